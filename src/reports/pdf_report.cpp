/*
 * Draws the frame around each report page. Both methods read the text fields when they run, so a
 * text changed later does not reach pages already drawn, and they need the faces of kFamily
 * registered by then.
 */
#include "reports/pdf_report.h"

#include <QFileInfo>
#include <exception>

namespace zorva {

PDFReport::PDFReport(QString logo_path_, QString header_right_text_)
    : logo_path(std::move(logo_path_)), header_right_text(std::move(header_right_text_)) {
    set_margins(10, 10, 10);
    set_cell_margin(1);
    set_line_width(0.2);
}

void PDFReport::header() {
    if (!logo_path.isEmpty() && QFileInfo::exists(logo_path)) {
        try {
            image(logo_path, 10, 8, 65);
        } catch (const std::exception&) {
            // A damaged logo costs the page its logo, nothing more.
        }
    }
    // An absolute position, so the title stays in place with or without a logo.
    set_xy(40, 9);
    set_font(kFamily, QStringLiteral("B"), 14);
    cell(0, 7, QStringLiteral("Raport pogodowy"), false, Next::Below, Align::Right);
    set_font(kFamily, QString(), 10);
    cell(0, 6, header_right_text, false, Next::Below, Align::Right);
    set_draw_color(200, 200, 200);
    line(10, 25, page_width() - 10, 25);
    ln(6);
}

void PDFReport::footer() {
    set_y(-12);
    set_font(kFamily, QString(), 8);
    set_text_color(80, 80, 80);
    cell(0, 4, QStringLiteral("Strona %1 z {nb}").arg(page_no()), false, Next::Below, Align::Left);
    // Steps back over the page number's height of 4, so the first footer line shares its row at
    // the right.
    set_y(get_y() - 4);
    if (!footer_line1.isEmpty()) {
        cell(0, 4, footer_line1, false, Next::Below, Align::Right);
    } else {
        // Keeps the second footer line on its own row when the first is empty.
        ln(4);
    }
    if (!footer_line2.isEmpty()) {
        cell(0, 4, footer_line2, false, Next::Below, Align::Right);
    }
}

}  // namespace zorva
