/*
 * Walks a page's marks once and decides when each is drawn. A shape goes into the result as soon
 * as it is met, while texts wait in WaitingTexts until a shape touches the grown ink of one of
 * them or the marks run out. One hit releases all waiting texts, not just the one touched, which
 * keeps the texts in page order. The bands only narrow the search; touch makes the decision.
 */
#include "pdf/pdf_draw_order.h"

#include <algorithm>
#include <cmath>

namespace zorva {
namespace {

// Height of the horizontal bands that texts waiting to be drawn are filed
// under, so a shape is compared only with the texts beside it.
constexpr double kBand = 5;

bool touch(const QRectF& a, const QRectF& b) {
    // Shared edges count as touching, and so do boxes of zero width or height, which
    // QRectF::intersects would reject.
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
}

class WaitingTexts {
  public:
    explicit WaitingTexts(const std::vector<PageMark>& marks) {
        // Both limits start at 0, so even an empty page gets one band and band_of has a valid
        // range to clamp to.
        double top = 0;
        double bottom = 0;
        for (const PageMark& mark : marks) {
            top = std::min(top, mark.box.top());
            bottom = std::max(bottom, mark.box.bottom());
        }
        first_band_ = static_cast<int>(std::floor(top / kBand));
        const int last_band = static_cast<int>(std::floor(bottom / kBand));
        bands_.resize(static_cast<size_t>(last_band - first_band_ + 1));
    }

    // A text without ink (spaces) can wait for any shape.
    void add(size_t index, const QRectF& ink, double clearance) {
        waiting_.push_back(index);
        if (ink.isEmpty()) {
            return;
        }
        const QRectF reach = ink.adjusted(-clearance, -clearance, clearance, clearance);
        reaches_.push_back(reach);
        // With first_band_ at 0, a reach from 3 to 11 is filed in bands 0, 1 and 2. The entries
        // index reaches_, not the marks, since blank texts have no reach.
        for (int band = band_of(reach.top()); band <= band_of(reach.bottom()); ++band) {
            bands_[static_cast<size_t>(band)].push_back(reaches_.size() - 1);
        }
    }

    bool reached_by(const QRectF& box) const {
        for (int band = band_of(box.top()); band <= band_of(box.bottom()); ++band) {
            for (const size_t waiting : bands_[static_cast<size_t>(band)]) {
                if (touch(reaches_[waiting], box)) {
                    return true;
                }
            }
        }
        return false;
    }

    void move_into(std::vector<size_t>& order) {
        order.insert(order.end(), waiting_.begin(), waiting_.end());
        waiting_.clear();
        reaches_.clear();
        for (std::vector<size_t>& band : bands_) {
            band.clear();
        }
    }

  private:
    int band_of(double y) const {
        const int band = static_cast<int>(std::floor(y / kBand)) - first_band_;
        // The constructor measures boxes without the clearance, so a reach can stick out: a top of
        // -0.5 gives band -1 and is filed under 0.
        return std::clamp(band, 0, static_cast<int>(bands_.size()) - 1);
    }

    int first_band_ = 0;
    std::vector<std::vector<size_t>> bands_;
    std::vector<size_t> waiting_;  // mark indexes, in the page's order
    std::vector<QRectF> reaches_;  // their inks' boxes grown by the clearance
};

}  // namespace

std::vector<size_t> drawing_order(const std::vector<PageMark>& marks, double clearance) {
    std::vector<size_t> order;
    order.reserve(marks.size());
    WaitingTexts texts(marks);
    for (size_t index = 0; index < marks.size(); ++index) {
        const PageMark& mark = marks[index];
        if (mark.text) {
            texts.add(index, mark.box, clearance);
        } else {
            if (texts.reached_by(mark.box)) {
                texts.move_into(order);
            }
            order.push_back(index);
        }
    }
    texts.move_into(order);
    return order;
}

}  // namespace zorva
