#pragma once

#include <set>
#include <vector>

namespace zorva {

// Which months of a newest-first run to ask about, and when the answers so
// far settle the run: the months found are those from the newest back to the
// first one without an image. The newest month is asked alone, so that a site
// that is down costs one exchange, until its answer is in or the site has
// shown that it answers (open()); once it exists, questions go out newest
// first for the `window` months from the newest one still unanswered. No
// month older than a known missing one is ever asked for.
class ProbeWindow {
  public:
    ProbeWindow(int months, int window);

    // The months (0 is the newest) to ask about now; each is then in flight.
    std::vector<int> next_to_send();
    // Records an answer for a month in flight. Returns the months still in
    // flight whose answers no longer matter; they count as settled.
    std::vector<int> record(int month, bool exists);
    bool done() const { return found_ == first_missing_; }
    // From now on, questions go up to `window` months past the newest one
    // still unanswered.
    void set_window(int window);
    // The site has shown it answers: the window's questions may go out
    // before the newest month's answer is in.
    void open() { open_ = true; }
    // While not done, how many of the newest months are known to exist.
    int found() const { return found_; }
    const std::set<int>& in_flight() const { return in_flight_; }

  private:
    int months_;
    int window_;
    int next_ = 0;
    int first_missing_;
    int found_ = 0;
    bool open_ = false;
    std::vector<bool> exists_;
    std::set<int> in_flight_;
};

}  // namespace zorva
