#include "look/ui_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QSet>
#include <QStringList>

#include "look/resource_paths.h"

namespace zorva {
namespace {

const QStringList kShippedFonts = {
    QStringLiteral("LiberationSans-Regular.ttf"),
    QStringLiteral("LiberationSans-Bold.ttf"),
    QStringLiteral("LiberationSans-Italic.ttf"),
    QStringLiteral("LiberationMono-Regular.ttf"),
};

void load_shipped_fonts() {
    // Tests build many programs in one process: each file goes in once.
    static QSet<QString> loaded;
    for (const QString& name : kShippedFonts) {
        const QString path = resource_file(QStringLiteral("fonts/") + name);
        if (!loaded.contains(path) && QFontDatabase::addApplicationFont(path) >= 0) {
            loaded.insert(path);
        }
    }
}

void substitute_if_missing(const QString& family, const QStringList& look_alikes) {
    if (QFontDatabase::hasFamily(family)) {
        return;
    }
    QFont::insertSubstitutions(family, look_alikes);
}

}  // namespace

void install_font_substitutes() {
    load_shipped_fonts();
    // DejaVu stays behind as the last resort of a resource folder without fonts.
    substitute_if_missing(QStringLiteral("Segoe UI"),
                          {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    substitute_if_missing(QStringLiteral("Courier New"),
                          {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

}  // namespace zorva
