#include <QMainWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/zorva_app.h"
#include "dialogs/dialogs.h"
#include "help/about.h"
#include "help/change_log.h"
#include "look/constants.h"
#include "widgets/pop_up.h"

namespace zorva {

void ZorvaApp::pokaz_log_zmian() {
    QWidget* window =
        make_pop_up(root, QStringLiteral("Log zmian"), QSize(400, 300), true, icon_path);
    window->setObjectName(QStringLiteral("change_log"));
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(10, 10, 10, 10);
    auto* text = new QPlainTextEdit;
    text->setFont(make_font(QStringLiteral("Segoe UI"), 10));
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WordWrap);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setPlainText(change_log_text());
    text->setReadOnly(true);
    // A caret the arrow keys move, so a screen reader reads line by line.
    text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text->setAccessibleName(QStringLiteral("Log zmian"));
    column->addWidget(text);
    present_pop_up(window, root);
    // The scroll keys work at once, without a Tab into the text first.
    text->setFocus(Qt::ActiveWindowFocusReason);
}

void ZorvaApp::pokaz_o_programie() {
    show_info(root, QStringLiteral("O programie"), about_text());
}

}  // namespace zorva
