#pragma once

#include <QString>

namespace zorva {

// The About box's text: maker, version, description, author, disclaimer,
// the libraries the build uses, the data source and the maker notice.
QString about_text();

}  // namespace zorva
