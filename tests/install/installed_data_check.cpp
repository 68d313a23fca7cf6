// Runs from inside an installed tree (copied into its bin/ beside the
// installed program) and drives the program there against the local test
// world, so the tree's data files and the lookup relative to the executable
// are what a PDF export uses. Not run from the build folder: see
// check_installed_tree.sh.
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "lists/read_only_combo.h"
#include "look/resource_paths.h"
#include "pdf_reader.h"
#include "rules/clock.h"
#include "test_server.h"

using namespace zorva;
using testworld::Reply;

class InstalledDataCheck : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void data_folder_is_the_trees_own();
    void window_shows_logo_and_icon();
    void pdf_export_embeds_the_trees_logo_and_fonts();

  private:
    testworld::TestServer server_;
    testworld::RunningProgram program_;
    QTemporaryDir out_;
};

void InstalledDataCheck::initTestCase() {
    QVERIFY(server_.start());
    QVERIFY(program_.start_with(
        [this](testworld::Environment& env) {
            env.use_server(server_);
            // The test world points the program at the source tree's data; this
            // check wants exactly what the program finds for itself from where it lies.
            set_base_path_for_tests(data_folder_for(QCoreApplication::applicationDirPath()));
        },
        QDateTime(QDate(2025, 3, 5), QTime(14, 7, 31))));
    QVERIFY(program_.dialogs->messages.isEmpty());
}

void InstalledDataCheck::cleanupTestCase() {
    program_.stop();
}

void InstalledDataCheck::data_folder_is_the_trees_own() {
    const QString expected =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zorva"));
    QCOMPARE(BASE_PATH(), expected);
    QVERIFY(BASE_PATH() != testworld::source_resources());
}

void InstalledDataCheck::window_shows_logo_and_icon() {
    QVERIFY2(!program_.app->logo_img.isNull(), "logo-aplikacja.png not found or not decoded");
    QVERIFY2(!program_.app->root->windowIcon().availableSizes().isEmpty(),
             "ikona.ico not found or not decoded");
}

void InstalledDataCheck::pdf_export_embeds_the_trees_logo_and_fonts() {
    program_.app->set_tab(QStringLiteral("Raporty"));
    program_.app->combo_r_od_rok->pick(QStringLiteral("2025"));
    program_.app->combo_r_od_miesiac->pick(QStringLiteral("Styczeń"));
    program_.app->combo_r_od_dzien->set_text(QStringLiteral("01"));
    program_.app->combo_r_do_rok->pick(QStringLiteral("2025"));
    program_.app->combo_r_do_miesiac->pick(QStringLiteral("Styczeń"));
    program_.app->combo_r_do_dzien->set_text(QStringLiteral("02"));
    server_.script("GET", "/point/daily",
                   Reply::ok(R"({"data":[)"
                             R"({"date":"2025-01-01","tmin":-2.0,"tmax":3.5,"tavg":0.4,)"
                             R"("prcp":0.0,"wspd":12.0,"pres":1009.6},)"
                             R"({"date":"2025-01-02","tmin":-4.5,"tmax":1.0,"tavg":null,)"
                             R"("prcp":1.2,"wspd":8.5,"pres":1012.0}]})",
                             "application/json"));
    const QString path = out_.filePath(QStringLiteral("raport.pdf"));
    program_.dialogs->next_file_names = QStringList{path};

    QTest::mouseClick(program_.app->btn_generuj, Qt::LeftButton);

    QCOMPARE(program_.dialogs->messages.size(), 1);
    QCOMPARE(program_.dialogs->messages[0].text, QStringLiteral("Zapisano raport PDF:\n") + path);
    QVERIFY(testworld::pdf_structure_ok(path));
    QVERIFY(testworld::read_pdf_text(path).find(QStringLiteral("02-01-2025 -4.5 1.0")));

    const std::vector<testworld::PdfFont> fonts = testworld::read_pdf_fonts(path);
    QVERIFY(!fonts.empty());
    for (const testworld::PdfFont& font : fonts) {
        QVERIFY2(font.embedded && font.name.contains(QLatin1String("DejaVuSans")),
                 qPrintable(font.name));
    }

    const QSize logo = QImage(resource_file(QStringLiteral("logo-pdf.png"))).size();
    QVERIFY(!logo.isEmpty());
    const std::vector<testworld::PdfImage> images = testworld::read_pdf_images(path);
    // The logo heads every page: the table's and the chart page.
    QCOMPARE(images.size(), size_t(testworld::read_pdf_text(path).pages));
    for (const testworld::PdfImage& image : images) {
        QCOMPARE(QSize(image.width, image.height), logo);
    }
}

QTEST_MAIN(InstalledDataCheck)
#include "installed_data_check.moc"
