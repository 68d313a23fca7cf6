#pragma once

#include <QString>
#include <QStringList>

namespace zorva {

// The extension of a save dialog's file type, lower case, without the dot:
// "CSV (*.csv)" gives "csv"; a type without one gives an empty text.
QString filter_suffix(const QString& filter);

// `name` made to follow the newly selected file type: when it ends with the
// extension of one of `filters`, that extension becomes `selected`'s;
// any other name is left as the user typed it.
QString name_for_filter(const QString& name, const QStringList& filters, const QString& selected);

}  // namespace zorva
