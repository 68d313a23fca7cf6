// The yardsticks of the idle-memory benchmark: a bare Qt main window of a
// given size, shown and left idle, as little as a Qt program with a window
// is (`bare_window`, linked with Qt Widgets alone); and the same window once
// it has asked an address one HEAD over HTTPS, trusting the authority in
// ZORVA_CA_FILE (`bare_https_window`, built with BARE_HTTPS), which brings
// in what any program that speaks HTTPS keeps loaded.
//
//   build/bench/bare_window WIDTH HEIGHT
//   build/bench/bare_https_window WIDTH HEIGHT URL

#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>
#ifdef BARE_HTTPS
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#endif

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    if (argc > 2) {
        window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    }
    window.show();
#ifdef BARE_HTTPS
    QNetworkAccessManager network;
    if (argc > 3) {
        QNetworkRequest request(QUrl(QString::fromLocal8Bit(argv[3])));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(qEnvironmentVariable("ZORVA_CA_FILE"));
        request.setSslConfiguration(tls);
        QNetworkReply* reply = network.head(request);
        QObject::connect(reply, &QNetworkReply::finished, [reply] {
            if (reply->error() != QNetworkReply::NoError) {
                // Measured idle after a failed request, it would be no yardstick.
                std::fprintf(stderr, "bare window: %s\n", qPrintable(reply->errorString()));
                QCoreApplication::exit(1);
            }
            reply->deleteLater();
        });
    }
#endif
    return QApplication::exec();
}
