#pragma once

// A real web server for the test world: nginx on 127.0.0.1, speaking HTTP/2 (and HTTP/1.1 to
// clients that do not offer HTTP/2) over TLS with the shared test certificate. It serves the
// files published into its folder, answers HEAD and GET "/" with 200 (the weather API's root)
// and logs each request as "METHOD PATH PROTOCOL STATUS".
//
//   testworld::NginxSite site;
//   if (!testworld::NginxSite::available()) QSKIP("nginx is not installed");
//   site.publish("/app/zestawienia/2024/05.png", png_bytes);
//   QVERIFY(site.start());
//   // ...point the program at site.base_url()...
//   QCOMPARE(site.requests().front(), std::string("HEAD /app/zestawienia/2024/05.png HTTP/2.0
//   200"));

#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "test_certificate.h"

namespace testworld {

class NginxSite {
  public:
    explicit NginxSite(TestCertificate certificate = shared_test_certificate());
    ~NginxSite();
    NginxSite(const NginxSite&) = delete;
    NginxSite& operator=(const NginxSite&) = delete;

    // Whether the nginx program is installed.
    static bool available();

    // Before start(): listen on ::1 as well (the same port), as a host of both
    // address families does.
    void listen_on_ipv6_too() { ipv6_too_ = true; }

    // Writes a file that the site then serves at `path`.
    void publish(const std::string& path, const std::string& body = "x");
    // Returns once the port accepts connections; false when nginx did not start.
    bool start();
    void stop();

    int port() const { return port_; }
    std::string host() const;      // "localhost:PORT"
    std::string base_url() const;  // "https://localhost:PORT"
    // The requests served so far, oldest first.
    std::vector<std::string> requests() const;

  private:
    TestCertificate certificate_;
    QTemporaryDir folder_;
    QProcess nginx_;
    int port_ = -1;
    bool ipv6_too_ = false;
};

}  // namespace testworld
