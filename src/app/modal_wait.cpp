#include "app/modal_wait.h"

#include <memory>

#include "app/input_guard.h"
#include "dialogs/close_request.h"
#include "net/network_wait.h"
#include "widgets/busy_cursor.h"

namespace zorva {
namespace {

// What the program is like while it waits on the network: deaf to input,
// and showing the busy pointer.
struct ModalWait {
    explicit ModalWait(std::function<void()> stop) : guard(std::move(stop)) {}
    InputGuard guard;
    BusyCursor cursor;
};

}  // namespace

void install_modal_wait() {
    WaitPolicy policy;
    policy.stop_requested = [] { return close_requested(); };
    policy.during_wait = [](std::function<void()> stop) -> std::shared_ptr<void> {
        return std::make_shared<ModalWait>(std::move(stop));
    };
    set_wait_policy(std::move(policy));
}

}  // namespace zorva
