/*
 * Edits a finished PDF as bytes, in two passes. The first pairs font names with their tags and
 * lists where a tag has to go, in ascending order of offset; the second copies the file with those
 * insertions and rewrites the offsets they push along. Offsets are kept in terms of the original
 * file until shift_at converts them. The input is returned untouched if there is nothing to insert
 * or if the table or trailer is not found.
 */
#include "pdf/pdf_font_names.h"

#include <QRegularExpression>
#include <map>
#include <vector>

namespace zorva {
namespace {

struct Insertion {
    qsizetype at;  // offset in the original file
    QByteArray text;
};

// How far the byte at `offset` of the original file moves.
qsizetype shift_at(const std::vector<Insertion>& insertions, qsizetype offset) {
    // With 7 bytes inserted at 100 and at 300, offset 200 moves by 7 and offset 300 by 14: a byte
    // right at an insertion point is pushed along too.
    qsizetype shift = 0;
    for (const Insertion& insertion : insertions) {
        if (insertion.at <= offset) {
            shift += insertion.text.size();
        }
    }
    return shift;
}

QByteArray ten_digits(qsizetype value) {
    return QByteArray::number(static_cast<qlonglong>(value)).rightJustified(10, '0');
}

}  // namespace

QByteArray tag_subset_font_names(const QByteArray& pdf) {
    // Latin-1 turns each byte into exactly one character, so match positions in the string are
    // byte offsets in `pdf`, even past binary streams.
    const QString text = QString::fromLatin1(pdf);
    std::map<QString, QString> tags;  // font name -> its subset tag
    static const QRegularExpression font_name(
        QStringLiteral(R"(/FontName /([A-Z]{6})\+([!-~]+?)[\s/>])"));
    for (auto match = font_name.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        tags[found.captured(2)] = found.captured(1);
    }
    static const QRegularExpression base_font(QStringLiteral(R"(/BaseFont /([!-~]+?)(?=[\s/>]))"));
    std::vector<Insertion> insertions;
    for (auto match = base_font.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        // A /BaseFont that already carries its tag is looked up with the tag included, finds no
        // entry and stays as it is.
        const auto tag = tags.find(found.captured(1));
        if (tag != tags.end()) {
            insertions.push_back(
                {found.capturedStart(1), (tag->second + QLatin1Char('+')).toLatin1()});
        }
    }
    static const QRegularExpression start_xref(QStringLiteral(R"(startxref\s+(\d+)\s+%%EOF\s*$)"));
    const auto xref_at = start_xref.match(text);
    if (insertions.empty() || !xref_at.hasMatch()) {
        return pdf;
    }
    const qsizetype table = xref_at.captured(1).toLongLong();
    if (!text.mid(table, 4).startsWith(QLatin1String("xref"))) {
        return pdf;
    }

    QByteArray result;
    // A tag is six letters and a plus sign, 7 bytes.
    result.reserve(pdf.size() + static_cast<qsizetype>(insertions.size()) * 7);
    qsizetype copied = 0;
    for (const Insertion& insertion : insertions) {
        result += pdf.mid(copied, insertion.at - copied);
        result += insertion.text;
        copied = insertion.at;
    }
    // The cross-reference table and the trailer follow every insertion.
    QByteArray tail = pdf.mid(copied);
    const qsizetype table_in_tail = table - copied;
    // Only entries in use, marked n, hold a byte offset; free entries, marked f, do not match and
    // are copied as they stand.
    static const QRegularExpression entry(QStringLiteral(R"((\d{10}) (\d{5}) n)"));
    const qsizetype trailer = tail.indexOf("trailer", table_in_tail);
    if (trailer < 0) {
        return pdf;
    }
    QString entries = QString::fromLatin1(tail.mid(table_in_tail, trailer - table_in_tail));
    QString moved;
    qsizetype last = 0;
    for (auto match = entry.globalMatch(entries); match.hasNext();) {
        const auto found = match.next();
        const qsizetype offset = found.captured(1).toLongLong();
        moved += entries.mid(last, found.capturedStart(1) - last);
        // Padding back to ten digits keeps each entry's length, so the table itself does not grow.
        moved += QString::fromLatin1(ten_digits(offset + shift_at(insertions, offset)));
        last = found.capturedEnd(1);
    }
    moved += entries.mid(last);
    QString trailer_part = QString::fromLatin1(tail.mid(trailer));
    static const QRegularExpression start_number(QStringLiteral(R"(startxref\s+(\d+))"));
    const auto number = start_number.match(trailer_part);
    // The number after startxref must point at the moved table: with two tags inserted before it,
    // 5000 becomes 5014.
    trailer_part.replace(number.capturedStart(1), number.capturedLength(1),
                         QString::number(table + shift_at(insertions, table)));
    result += tail.left(table_in_tail) + moved.toLatin1() + trailer_part.toLatin1();
    return result;
}

}  // namespace zorva
