#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace testworld {

// What poppler reads back from a PDF file: text rows with their boxes in
// millimetres from the page's top-left corner, fonts and images. A row is
// every word of a page whose vertical middle lies within 0.5 mm of the
// first word's, left to right, so a table row reads as one line.
struct PdfLine {
    int page = 0;                    // from 1
    QString text;                    // words joined by single spaces
    QRectF box;                      // millimetres, around all the row's words
    std::vector<QRectF> word_boxes;  // left to right
};

struct PdfFont {
    QString name;
    QString type;
    bool embedded = false;
    bool subset = false;
    bool unicode = false;
};

struct PdfImage {
    int page = 0;
    int width = 0;
    int height = 0;
};

struct PdfContents {
    int pages = 0;
    std::vector<PdfLine> lines;

    // Lines of one page, top to bottom.
    std::vector<PdfLine> page_lines(int page) const;
    // The first line whose text starts with `start`, on `page` (any page when 0).
    const PdfLine* find(const QString& start, int page = 0) const;
    QString all_text() const;
};

PdfContents read_pdf_text(const QString& path);
std::vector<PdfFont> read_pdf_fonts(const QString& path);
std::vector<PdfImage> read_pdf_images(const QString& path);
// Page `page` (from 1) drawn by poppler at `dpi`; a null image when it cannot be.
QImage render_pdf_page(const QString& path, int page, int dpi);
// The document information pdfinfo shows ("Title" → its text, ...).
std::map<QString, QString> read_pdf_info(const QString& path);
// True when qpdf finds the file's structure sound.
bool pdf_structure_ok(const QString& path, QString* report = nullptr);

}  // namespace testworld
