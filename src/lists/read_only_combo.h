#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace zorva {

// The program's drop-down list. The user can only pick one of its entries;
// the program can show any text, also one that is not among them (a year
// list left empty still shows its year). Every pick by the user is
// reported, also a pick of the entry already shown.
class ReadOnlyCombo : public QComboBox {
    Q_OBJECT
  public:
    // `width_chars`: how many characters of the list's font fit in its field.
    explicit ReadOnlyCombo(int width_chars, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void set_text(const QString& text);
    QStringList entries() const;
    // Replaces the entries and keeps the shown text as it is.
    void set_entries(const QStringList& entries);

    // Picks an entry as the user would, reporting it.
    void pick(const QString& entry);

    // What the list says while it has no entries: one entry that cannot be
    // picked, also shown in the field while no text is set. Not an entry.
    void set_empty_note(const QString& note);

  signals:
    void picked(const QString& entry);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Typing picks an entry here, not in the hidden drop-down: Qt's own
    // search moves the drop-down's current entry, which a screen reader then
    // takes for the focus and reads as an item of a list nobody opened.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void show_text(const QString& text);
    void sync_index();

    QString text_;
    QString empty_note_;
    // What was typed in a row, and when the last of it was.
    QString typed_;
    QElapsedTimer typing_;
    // The list holds the note alone, not entries.
    bool showing_note_ = false;
};

}  // namespace zorva
