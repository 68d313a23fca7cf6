#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "look/resource_paths.h"

using namespace zorva;

// Where the program takes its data files from, for the trees it runs in: an
// installed prefix (bin/ beside share/zorva/), a build folder (data beside the
// executable), and broken or mixed trees.
class ResourcePathsTest : public QObject {
    Q_OBJECT
  private slots:
    void data_folder_for_each_tree_data();
    void data_folder_for_each_tree();
};

void ResourcePathsTest::data_folder_for_each_tree_data() {
    QTest::addColumn<QStringList>("folders");  // made under the tree's root
    QTest::addColumn<QStringList>("files");    // made under the tree's root, empty
    QTest::addColumn<QString>("program");      // folder of the executable, from the root
    QTest::addColumn<QString>("expected");     // from the root

    QTest::newRow("installed prefix")
        << QStringList{"usr/bin", "usr/share/zorva/fonts"} << QStringList{} << "usr/bin"
        << "usr/share/zorva";
    QTest::newRow("build folder") << QStringList{"build/src/fonts"} << QStringList{} << "build/src"
                                  << "build/src";
    QTest::newRow("both: the installed tree wins")
        << QStringList{"p/bin/fonts", "p/share/zorva/fonts"} << QStringList{} << "p/bin"
        << "p/share/zorva";
    QTest::newRow("installed folder without fonts")
        << QStringList{"p/bin/fonts", "p/share/zorva"} << QStringList{"p/share/zorva/ikona.ico"}
        << "p/bin"
        << "p/bin";
    QTest::newRow("fonts is a file")
        << QStringList{"p/bin", "p/share/zorva"} << QStringList{"p/share/zorva/fonts"} << "p/bin"
        << "p/bin";
    // Missing files are then reported beside the executable, where a build would put them.
    QTest::newRow("no data anywhere") << QStringList{"p/bin"} << QStringList{} << "p/bin"
                                      << "p/bin";
}

void ResourcePathsTest::data_folder_for_each_tree() {
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(QString, expected);

    QTemporaryDir tree;
    const QDir root(tree.path());
    for (const QString& folder : folders) {
        QVERIFY(root.mkpath(folder));
    }
    for (const QString& file : files) {
        QFile made(root.filePath(file));
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    QCOMPARE(data_folder_for(root.filePath(program)), root.filePath(expected));
}

QTEST_GUILESS_MAIN(ResourcePathsTest)
#include "test_resource_paths.moc"
