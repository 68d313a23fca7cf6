/*
 * Extends a PDF without altering its existing bytes. It reads the last trailer for the numbers an
 * update has to repeat, takes the creation date out of the old information object, and appends a
 * new object under the same number, followed by a one-entry cross-reference section and a trailer.
 * Readers start from the last startxref, so they find the new object first and reach the rest
 * through /Prev.
 */
#include "pdf/pdf_properties.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <optional>

namespace zorva {
namespace {

// A text string as PDF readers take any Unicode: UTF-16BE with its byte
// order mark, written in hexadecimal so that no byte needs escaping.
QByteArray pdf_text(const QString& text) {
    QByteArray hex("<FEFF");
    // Goes by UTF-16 units, so a character outside the basic plane comes out as its surrogate
    // pair, as UTF-16BE wants. "Aż" gives <FEFF0041017C>.
    for (const QChar unit : text) {
        hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
    }
    return hex + '>';
}

std::optional<qint64> number_after(const QByteArray& text, const char* pattern) {
    const QRegularExpression expression(QString::fromLatin1(pattern));
    const QRegularExpressionMatch match = expression.match(QString::fromLatin1(text));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    // Digits too long for 64 bits count as no number, which makes the caller return the file
    // unchanged.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

QByteArray with_document_properties(const QByteArray& pdf, const PdfProperties& properties) {
    const qsizetype start_xref = pdf.lastIndexOf("startxref");
    // Searching backwards from startxref finds the trailer that belongs to it, not one from an
    // earlier section.
    const qsizetype trailer_at = pdf.lastIndexOf("trailer", start_xref);
    if (start_xref < 0 || trailer_at < 0) {
        return pdf;
    }
    const QByteArray trailer = pdf.mid(trailer_at, start_xref - trailer_at);
    const std::optional<qint64> previous = number_after(pdf.mid(start_xref), "startxref\\s+(\\d+)");
    const std::optional<qint64> size = number_after(trailer, "/Size\\s+(\\d+)");
    const std::optional<qint64> root = number_after(trailer, "/Root\\s+(\\d+)\\s+0\\s+R");
    const std::optional<qint64> info = number_after(trailer, "/Info\\s+(\\d+)\\s+0\\s+R");
    if (!previous || !size || !root || !info) {
        return pdf;
    }
    // Qt's creation date stays: the moment the document was drawn.
    QByteArray created;
    const QByteArray info_start = QByteArray::number(*info) + " 0 obj";
    // The line break in front keeps object 12 from being found inside "112 0 obj".
    const qsizetype info_at = pdf.indexOf("\n" + info_start);
    if (info_at >= 0) {
        const qsizetype info_end = pdf.indexOf("endobj", info_at);
        const QRegularExpression date(QStringLiteral("/CreationDate\\s*\\((D:[0-9+\\-Z']*)\\)"));
        const QRegularExpressionMatch match =
            date.match(QString::fromLatin1(pdf.mid(info_at, info_end - info_at)));
        if (match.hasMatch()) {
            created = match.captured(1).toLatin1();
        }
    }

    QByteArray updated = pdf;
    if (!updated.endsWith('\n')) {
        updated += '\n';
    }
    // Taken after the line break is added, since the table entry must point at the object's first
    // digit.
    const qint64 object_at = updated.size();
    updated += info_start + "\n<<\n";
    const auto add = [&updated](const char* key, const QString& value) {
        // The new object replaces the old one whole, so a property left out here is gone even if
        // Qt had written it.
        if (!value.isEmpty()) {
            updated += QByteArray("/") + key + ' ' + pdf_text(value) + '\n';
        }
    };
    add("Title", properties.title);
    add("Author", properties.author);
    add("Subject", properties.subject);
    add("Keywords", properties.keywords);
    add("Creator", properties.creator);
    add("Producer", QStringLiteral("Qt ") + QLatin1String(qVersion()));
    if (!created.isEmpty()) {
        // The pattern that captured the date admits no parentheses or backslashes, so it needs no
        // escaping.
        updated += "/CreationDate (" + created + ")\n";
    }
    updated += ">>\nendobj\n";
    const qint64 xref_at = updated.size();
    // Each entry of a cross-reference section is exactly 20 bytes.
    updated += "xref\n" + QByteArray::number(*info) + " 1\n" +
               QByteArray::number(object_at).rightJustified(10, '0') + " 00000 n \n";
    // /Size stays as it was because the update reuses an object number and adds none.
    updated += "trailer\n<<\n/Size " + QByteArray::number(*size) + "\n/Info " +
               QByteArray::number(*info) + " 0 R\n/Root " + QByteArray::number(*root) +
               " 0 R\n/Prev " + QByteArray::number(*previous) + "\n>>\nstartxref\n" +
               QByteArray::number(xref_at) + "\n%%EOF\n";
    return updated;
}

}  // namespace zorva
