#pragma once

#include <QByteArray>

namespace zorva {

// Qt writes embedded font subsets with the subset tag ("ABCDEF+") on the
// font descriptor's /FontName but not on the font's /BaseFont, which PDF
// wants there too and which readers use to tell a subset from a whole
// font. Puts the tag on every /BaseFont that has one and moves the
// cross-reference offsets along. A file of another shape comes back as it was.
QByteArray tag_subset_font_names(const QByteArray& pdf);

}  // namespace zorva
