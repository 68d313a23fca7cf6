#include "help/version.h"

#include <QStringList>
#include <algorithm>

#include "rules/plain_text.h"
#include "rules/value_text.h"

namespace zorva {
namespace {

bool read_piece(QString piece, VersionPiece& out) {
    piece = piece.trimmed();
    bool negative = false;
    if (piece.startsWith(QLatin1Char('+')) || piece.startsWith(QLatin1Char('-'))) {
        negative = piece.front() == QLatin1Char('-');
        piece.remove(0, 1);
    }
    if (piece.isEmpty()) {
        return false;
    }
    for (const QChar c : piece) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    std::string digits = piece.toStdString();
    const size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? "0" : digits.substr(first);
    out.digits = digits;
    out.negative = negative && digits != "0";
    return true;
}

int compare_pieces(const VersionPiece& a, const VersionPiece& b) {
    if (a.negative != b.negative) {
        return a.negative ? -1 : 1;
    }
    int magnitude = 0;
    if (a.digits.size() != b.digits.size()) {
        magnitude = a.digits.size() < b.digits.size() ? -1 : 1;
    } else {
        magnitude = a.digits.compare(b.digits);
        magnitude = magnitude < 0 ? -1 : (magnitude > 0 ? 1 : 0);
    }
    return a.negative ? -magnitude : magnitude;
}

}  // namespace

VersionSequence parse_version(const QString& text) {
    VersionSequence sequence;
    for (const QString& piece : text.trimmed().split(QLatin1Char('.'))) {
        VersionPiece value;
        if (!read_piece(piece, value)) {
            return {VersionPiece{}};
        }
        sequence.push_back(value);
    }
    return sequence;
}

int compare_versions(const VersionSequence& a, const VersionSequence& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (const int order = compare_pieces(a[i], b[i]); order != 0) {
            return order;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

QString version_text(const nlohmann::json& version_file) {
    const auto member = version_file.find("version");
    if (member == version_file.end()) {
        return {};
    }
    if (member->is_string()) {
        return without_format_controls(QString::fromStdString(member->get<std::string>()))
            .trimmed();
    }
    if (member->is_number_float()) {
        return shortest_double_text(member->get<double>());
    }
    return without_format_controls(QString::fromStdString(member->dump()));
}

}  // namespace zorva
