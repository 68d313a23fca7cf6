#include "pdf_reader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>

namespace testworld {
namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;

QByteArray run(const QString& program, const QStringList& arguments, int* exit_code = nullptr) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exit_code != nullptr) {
        *exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return process.readAllStandardOutput();
}

double attribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1String(name)).toDouble() * kMillimetresPerPoint;
}

}  // namespace

std::vector<PdfLine> PdfContents::page_lines(int page) const {
    std::vector<PdfLine> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [page](const PdfLine& line) { return line.page == page; });
    std::sort(found.begin(), found.end(),
              [](const PdfLine& a, const PdfLine& b) { return a.box.top() < b.box.top(); });
    return found;
}

const PdfLine* PdfContents::find(const QString& start, int page) const {
    for (const PdfLine& line : lines) {
        if ((page == 0 || line.page == page) && line.text.startsWith(start)) {
            return &line;
        }
    }
    return nullptr;
}

QString PdfContents::all_text() const {
    QStringList texts;
    for (const PdfLine& line : lines) {
        texts << line.text;
    }
    return texts.join(QLatin1Char('\n'));
}

PdfContents read_pdf_text(const QString& path) {
    PdfContents contents;
    std::vector<PdfLine> words;
    QXmlStreamReader xml(run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox-layout"), path, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("page")) {
            ++contents.pages;
        } else if (xml.name() == QLatin1String("word")) {
            PdfLine word;
            word.page = contents.pages;
            word.box = QRectF(QPointF(attribute(xml, "xMin"), attribute(xml, "yMin")),
                              QPointF(attribute(xml, "xMax"), attribute(xml, "yMax")));
            word.text = xml.readElementText();
            word.word_boxes = {word.box};
            words.push_back(word);
        }
    }
    std::stable_sort(words.begin(), words.end(), [](const PdfLine& a, const PdfLine& b) {
        return a.page != b.page ? a.page < b.page : a.box.left() < b.box.left();
    });
    std::vector<bool> used(words.size(), false);
    for (size_t i = 0; i < words.size(); ++i) {
        if (used[i]) {
            continue;
        }
        PdfLine row = words[i];
        used[i] = true;
        for (size_t j = i + 1; j < words.size(); ++j) {
            if (!used[j] && words[j].page == row.page &&
                qAbs(words[j].box.center().y() - words[i].box.center().y()) < 0.5) {
                row.text += QLatin1Char(' ') + words[j].text;
                row.box = row.box.united(words[j].box);
                row.word_boxes.push_back(words[j].box);
                used[j] = true;
            }
        }
        contents.lines.push_back(row);
    }
    std::stable_sort(contents.lines.begin(), contents.lines.end(),
                     [](const PdfLine& a, const PdfLine& b) {
                         return a.page != b.page ? a.page < b.page : a.box.top() < b.box.top();
                     });
    return contents;
}

std::vector<PdfFont> read_pdf_fonts(const QString& path) {
    // name type encoding emb sub uni object ID; the name has no blanks.
    std::vector<PdfFont> fonts;
    const QStringList rows = QString::fromUtf8(run(QStringLiteral("pdffonts"), {path}))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& row : rows.mid(2)) {
        const QStringList cells =
            row.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (cells.size() < 7) {
            continue;
        }
        const int n = static_cast<int>(cells.size());
        PdfFont font;
        font.name = cells[0];
        font.type = cells.mid(1, n - 7).join(QLatin1Char(' '));
        font.embedded = cells[n - 5] == QLatin1String("yes");
        font.subset = cells[n - 4] == QLatin1String("yes");
        font.unicode = cells[n - 3] == QLatin1String("yes");
        fonts.push_back(font);
    }
    return fonts;
}

std::vector<PdfImage> read_pdf_images(const QString& path) {
    // page num type width height ...
    std::vector<PdfImage> images;
    const QStringList rows =
        QString::fromUtf8(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& row : rows.mid(2)) {
        const QStringList cells =
            row.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (cells.size() < 5 || cells[2] != QLatin1String("image")) {
            continue;  // soft masks belong to the image before them
        }
        images.push_back({cells[0].toInt(), cells[3].toInt(), cells[4].toInt()});
    }
    return images;
}

std::map<QString, QString> read_pdf_info(const QString& path) {
    std::map<QString, QString> info;
    const QString text = QString::fromUtf8(
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path}));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            info[line.left(colon)] = line.mid(colon + 1).trimmed();
        }
    }
    return info;
}

bool pdf_structure_ok(const QString& path, QString* report) {
    int exit_code = -1;
    const QByteArray output =
        run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &exit_code);
    if (report != nullptr) {
        *report = QString::fromUtf8(output);
    }
    return exit_code == 0;
}

QImage render_pdf_page(const QString& path, int page, int dpi) {
    QTemporaryDir folder;
    const QString stem = folder.filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    int exit_code = -1;
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
         QString::number(dpi), QStringLiteral("-f"), number, QStringLiteral("-l"), number, path,
         stem},
        &exit_code);
    return exit_code == 0 ? QImage(stem + QStringLiteral(".png")) : QImage();
}

}  // namespace testworld
