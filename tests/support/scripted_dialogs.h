#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "dialogs/dialogs.h"

namespace testworld {

// Stands in for the program's message boxes and save dialogs: records what
// the user would have seen and answers questions and save dialogs from a
// script (an empty file name, or none left, means the user cancelled).
class ScriptedDialogs final : public zorva::Dialogs {
  public:
    struct Message {
        zorva::MessageKind kind;
        QString title;
        QString text;
        QPointer<QWidget> parent;
    };

    ScriptedDialogs() { zorva::set_dialogs(this); }
    ~ScriptedDialogs() override { zorva::set_dialogs(nullptr); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void show_message(QWidget* parent, zorva::MessageKind kind, const QString& title,
                      const QString& text) override {
        if (on_show) {
            on_show();
        }
        messages.append({kind, title, text, parent});
    }

    // Questions are recorded with the messages, as MessageKind::Question.
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override {
        if (on_show) {
            on_show();
        }
        messages.append({zorva::MessageKind::Question, title, text, parent});
        return next_answers.isEmpty() ? false : next_answers.takeFirst();
    }

    // Recorded with the messages, as MessageKind::Information.
    bool offer_to_open(QWidget* parent, const QString& title, const QString& text) override {
        show_message(parent, zorva::MessageKind::Information, title, text);
        return next_open_answers.isEmpty() ? false : next_open_answers.takeFirst();
    }

    zorva::SaveFileChoice choose_save_file(const zorva::SaveFileRequest& request) override {
        if (on_show) {
            on_show();
        }
        save_requests.append(request);
        zorva::SaveFileChoice choice;
        choice.path = next_file_names.isEmpty() ? QString() : next_file_names.takeFirst();
        choice.filter = !next_filters.isEmpty()          ? next_filters.takeFirst()
                        : request.name_filters.isEmpty() ? QString()
                                                         : request.name_filters.first();
        return choice;
    }

    QList<Message> messages;
    QList<zorva::SaveFileRequest> save_requests;
    QStringList next_file_names;
    // The file type selected with each answer; none left means the first offered.
    QStringList next_filters;
    // Answers to questions in order; none left means "no".
    QList<bool> next_answers;
    // Whether to choose "Otwórz" in each box that offers it; none left means "OK".
    QList<bool> next_open_answers;
    // Runs while each box or dialog is "open", to look at the window then.
    std::function<void()> on_show;
};

}  // namespace testworld
