#pragma once

class QAction;
class QObject;
class QWidget;

namespace zorva {

// Puts the program's accessible interfaces in place of Qt's, once per
// process and before the first widget: drop-down lists named by what they
// hold, menu entries named by their words alone, decorations kept from the
// screen reader. Qt asks the newest factory first.
void install_accessible_interfaces();

// Qt keeps the first interface it was asked for; one asked for while
// `object` was still being built is Qt's own. Drops such a one, so the next
// question gets the program's.
void use_program_interface(QObject* object);

// A picture that only repeats the words beside it ("📍" before
// "Miejscowość:"): a screen reader passes it by.
void mark_decorative(QWidget* picture);

// A window of the program's own (change log, update notice) that a screen
// reader presents as a dialog: its title, then the texts it shows.
void mark_dialog(QWidget* window);

// A label that opens a web page on Return or a click: a screen reader says
// it is a link.
void mark_link(QWidget* label);

// A menu entry that stands for one of the views says by its checked state
// whether it is the shown one.
void mark_view_item(QAction* item, bool shown);

}  // namespace zorva
