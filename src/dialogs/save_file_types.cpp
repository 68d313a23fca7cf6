/*
 * Derives a file name's extension from the save dialog's type filters, using the first "*.ext"
 * pattern found in each.
 */
#include "dialogs/save_file_types.h"

#include <QRegularExpression>

namespace zorva {

QString filter_suffix(const QString& filter) {
    // "(*.PNG *.jpg)" gives "png"; "(*)" does not match and gives an empty text.
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([A-Za-z0-9]+))"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QString name_for_filter(const QString& name, const QStringList& filters, const QString& selected) {
    const QString wanted = filter_suffix(selected);
    if (wanted.isEmpty()) {
        return name;
    }
    for (const QString& filter : filters) {
        const QString suffix = filter_suffix(filter);
        const QString ending = QLatin1Char('.') + suffix;
        if (!suffix.isEmpty() && name.endsWith(ending, Qt::CaseInsensitive)) {
            // "raport.CSV" with PDF selected keeps its first 10 - 4 = 6 characters and becomes
            // "raport.pdf".
            return name.left(name.size() - ending.size()) + QLatin1Char('.') + wanted;
        }
    }
    return name;
}

}  // namespace zorva
