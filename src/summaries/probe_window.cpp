#include "summaries/probe_window.h"

#include <algorithm>

namespace zorva {

ProbeWindow::ProbeWindow(int months, int window)
    : months_(std::max(months, 0)),
      window_(std::max(window, 1)),
      first_missing_(months_),
      exists_(static_cast<size_t>(months_), false) {}

void ProbeWindow::set_window(int window) {
    window_ = std::max(window, 1);
}

std::vector<int> ProbeWindow::next_to_send() {
    std::vector<int> sending;
    // Questions go no further than the window past the newest unanswered
    // month, however long its answer takes, so that a miss there wastes at
    // most the window. Until the newest month has answered, or the site has
    // shown that it answers (open()), it is the only question out.
    const int end = std::min(first_missing_, found_ == 0 && !open_ ? 1 : found_ + window_);
    while (next_ < end) {
        in_flight_.insert(next_);
        sending.push_back(next_++);
    }
    return sending;
}

std::vector<int> ProbeWindow::record(int month, bool exists) {
    if (in_flight_.erase(month) == 0) {
        return {};
    }
    exists_[static_cast<size_t>(month)] = exists;
    if (!exists && month < first_missing_) {
        first_missing_ = month;
    }
    while (found_ < first_missing_ && found_ < next_ && exists_[static_cast<size_t>(found_)] &&
           in_flight_.count(found_) == 0) {
        ++found_;
    }
    std::vector<int> moot;
    for (auto older = in_flight_.upper_bound(first_missing_); older != in_flight_.end();) {
        moot.push_back(*older);
        older = in_flight_.erase(older);
    }
    return moot;
}

}  // namespace zorva
