#include "app/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <csignal>

#include "access/accessibility.h"
#include "look/constants.h"
#include "look/ui_fonts.h"

namespace zorva {
namespace {

void load_polish_translations(QCoreApplication& app) {
    // Tests build many programs in one process; the translator goes in once.
    static const char* const loaded_flag = "zorva_translations_loaded";
    if (app.property(loaded_flag).toBool()) {
        return;
    }
    app.setProperty(loaded_flag, true);
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace

std::unique_ptr<QApplication> ensure_application() {
    // A write past a file-size limit (ulimit -f) then fails with EFBIG and is
    // reported like a full disk, instead of ending the program with no word.
    std::signal(SIGXFSZ, SIG_IGN);
    std::unique_ptr<QApplication> created;
    if (QApplication::instance() == nullptr) {
        // The program takes no command-line arguments; Qt still wants a name.
        static int argc = 1;
        static char name[] = "zorva";
        static char* argv[] = {name, nullptr};
        created = std::make_unique<QApplication>(argc, argv);
    }
    QApplication::setApplicationName(QStringLiteral("ZORVA"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zorva"));
    QApplication::setApplicationVersion(CURRENT_VERSION);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    load_polish_translations(*QCoreApplication::instance());
    install_font_substitutes();
    install_accessible_interfaces();
    return created;
}

}  // namespace zorva
