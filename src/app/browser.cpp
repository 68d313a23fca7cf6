#include "app/browser.h"

#include <QDesktopServices>

namespace zorva {
namespace {

std::function<void(const QUrl&)>& replacement() {
    static std::function<void(const QUrl&)> browser;
    return browser;
}

}  // namespace

void open_in_browser(const QUrl& url) {
    if (replacement()) {
        replacement()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void set_browser_for_tests(std::function<void(const QUrl&)> browser) {
    replacement() = std::move(browser);
}

}  // namespace zorva
