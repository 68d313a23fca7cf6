#pragma once

#include <QRectF>
#include <cstddef>
#include <vector>

namespace zorva {

// One mark on a page, in millimetres: a text and the box around its ink,
// or a shape (line, rectangle, polygon, image) and the box it may paint.
struct PageMark {
    bool text = false;
    QRectF box;
};

// The order to draw a page's marks in, as indexes into `marks`: the shapes
// first and the texts after them, so the pen, brush and font change a few
// times a page rather than at every table cell, but never so that the page
// looks different: a text still comes before any later shape that reaches
// within `clearance` of its ink. Shapes keep their order among themselves,
// texts theirs.
std::vector<size_t> drawing_order(const std::vector<PageMark>& marks, double clearance);

}  // namespace zorva
