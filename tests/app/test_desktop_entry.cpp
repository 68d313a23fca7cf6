#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTest>

#include "app/application.h"

// The desktop ties a running window to its menu entry and icon by names that
// live in two places: the program (desktop file name, window class) and the
// installed entry. A rename on one side only loses the dock icon.
class DesktopEntryTest : public QObject {
    Q_OBJECT
  private slots:
    void entry_names_the_program_and_its_window();
    void icon_exists_at_every_size();
};

namespace {

const QDir packaging(QStringLiteral(ZORVA_PACKAGING_DIR));

QMap<QString, QString> read_entry(const QString& path) {
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return keys;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0) {
            keys.insert(line.left(equals), line.mid(equals + 1));
        }
    }
    return keys;
}

}  // namespace

void DesktopEntryTest::entry_names_the_program_and_its_window() {
    zorva::ensure_application();
    const QString desktop_id = QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
    const QMap<QString, QString> entry = read_entry(packaging.filePath(desktop_id));
    QVERIFY2(!entry.isEmpty(), qPrintable(desktop_id));
    // X11 window managers match the class part of WM_CLASS, which is the application name.
    QCOMPARE(entry.value(QStringLiteral("StartupWMClass")), QApplication::applicationName());
    QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral(ZORVA_PROGRAM_NAME));
    QCOMPARE(entry.value(QStringLiteral("Icon")), QGuiApplication::desktopFileName());

    QFile metainfo(packaging.filePath(QStringLiteral("pl.zorva.zorva.metainfo.xml")));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    const QByteArray launchable =
        "<launchable type=\"desktop-id\">" + desktop_id.toUtf8() + "</launchable>";
    QVERIFY(metainfo.readAll().contains(launchable));
}

void DesktopEntryTest::icon_exists_at_every_size() {
    zorva::ensure_application();
    const QString icon = QGuiApplication::desktopFileName() + QStringLiteral(".png");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString path =
            packaging.filePath(QStringLiteral("icons/hicolor/%1x%1/apps/").arg(size) + icon);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
    }
}

QTEST_MAIN(DesktopEntryTest)
#include "test_desktop_entry.moc"
