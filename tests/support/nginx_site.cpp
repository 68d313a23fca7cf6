#include "nginx_site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include "app_harness.h"

namespace testworld {
namespace {

constexpr int kStartAttempts = 3;
constexpr int kReadyTimeoutMs = 5000;

QString nginx_program() {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (!found.isEmpty()) {
        return found;
    }
    // Debian puts it where a normal user's PATH does not look.
    return QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin")});
}

bool accepts_connections(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return socket.waitForConnected(200);
}

QString config(const QString& prefix, int port, const TestCertificate& certificate, bool ipv6_too) {
    QString listen = QStringLiteral("listen 127.0.0.1:%1 ssl http2;").arg(port);
    if (ipv6_too) {
        listen += QStringLiteral("\n        listen [::1]:%1 ssl http2;").arg(port);
    }
    return QStringLiteral(R"(daemon off;
master_process off;
worker_processes 1;
pid %1/nginx.pid;
error_log %1/error.log warn;
events { worker_connections 1024; }
http {
    log_format probe '$request_method $uri $server_protocol $status';
    access_log %1/access.log probe;
    client_body_temp_path %1/temp/body;
    proxy_temp_path %1/temp/proxy;
    fastcgi_temp_path %1/temp/fastcgi;
    uwsgi_temp_path %1/temp/uwsgi;
    scgi_temp_path %1/temp/scgi;
    keepalive_requests 100000;
    keepalive_timeout 60s;
    server {
        %2
        ssl_certificate %3;
        ssl_certificate_key %4;
        root %1/www;
        location = / { return 200; }
    }
}
)")
        .arg(prefix, listen)
        .arg(QString::fromStdString(certificate.cert_path),
             QString::fromStdString(certificate.key_path));
}

}  // namespace

NginxSite::NginxSite(TestCertificate certificate) : certificate_(std::move(certificate)) {
    QDir(folder_.path()).mkpath(QStringLiteral("www"));
    QDir(folder_.path()).mkpath(QStringLiteral("temp"));
}

NginxSite::~NginxSite() {
    stop();
}

bool NginxSite::available() {
    return !nginx_program().isEmpty();
}

void NginxSite::publish(const std::string& path, const std::string& body) {
    const QString file = folder_.filePath(QStringLiteral("www") + QString::fromStdString(path));
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(body.data(), static_cast<qint64>(body.size()));
    }
}

bool NginxSite::start() {
    const QString program = nginx_program();
    if (program.isEmpty() || !folder_.isValid()) {
        return false;
    }
    const QString conf = folder_.filePath(QStringLiteral("nginx.conf"));
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        port_ = closed_port();
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        file.write(config(folder_.path(), port_, certificate_, ipv6_too_).toUtf8());
        file.close();
        // -e: the error log named before the configuration is read, so nginx never tries
        // the system's log folder.
        nginx_.start(program,
                     {QStringLiteral("-p"), folder_.path(), QStringLiteral("-c"), conf,
                      QStringLiteral("-e"), folder_.filePath(QStringLiteral("error.log"))});
        if (!nginx_.waitForStarted()) {
            return false;
        }
        for (int waited = 0; waited < kReadyTimeoutMs && nginx_.state() == QProcess::Running;
             waited += 20) {
            if (accepts_connections(port_)) {
                return true;
            }
            QThread::msleep(20);
        }
        stop();  // most likely the port was taken meanwhile: try another
    }
    return false;
}

void NginxSite::stop() {
    if (nginx_.state() != QProcess::NotRunning) {
        nginx_.terminate();
        if (!nginx_.waitForFinished(3000)) {
            nginx_.kill();
            nginx_.waitForFinished(3000);
        }
    }
}

std::string NginxSite::host() const {
    return "localhost:" + std::to_string(port_);
}

std::string NginxSite::base_url() const {
    return "https://" + host();
}

std::vector<std::string> NginxSite::requests() const {
    std::vector<std::string> lines;
    QFile log(folder_.filePath(QStringLiteral("access.log")));
    if (log.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (!line.isEmpty()) {
                lines.push_back(line.toStdString());
            }
        }
    }
    return lines;
}

}  // namespace testworld
