#pragma once

#include <QString>
#include <QStringList>

namespace zorva {

// The About box's text: maker, version, description, author, disclaimer,
// the libraries the build uses, the data source and the maker notice.
QString about_text();

// The libraries the program links, as the build names them ("Qt6::Sql").
QStringList linked_libraries();
// The About box's line for each of `linked` that it has words for, in its
// order; `unworded` receives those it has none for.
QStringList library_lines(const QStringList& linked, QStringList* unworded = nullptr);

}  // namespace zorva
