#pragma once

#include <QUrl>
#include <functional>

namespace zorva {

// Hands `url` to the system's web browser. Whether a browser came up is not
// reported: the program shows nothing either way.
void open_in_browser(const QUrl& url);

// Replaces the browser for tests; an empty function puts it back.
void set_browser_for_tests(std::function<void(const QUrl&)> browser);

}  // namespace zorva
