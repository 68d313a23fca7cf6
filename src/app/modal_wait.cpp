#include "app/modal_wait.h"

#include <memory>

#include "app/close_request.h"
#include "app/input_guard.h"
#include "net/network_wait.h"

namespace zorva {

void install_modal_wait() {
    WaitPolicy policy;
    policy.stop_requested = [] { return close_requested(); };
    policy.during_wait = [](std::function<void()> stop) -> std::shared_ptr<void> {
        return std::make_shared<InputGuard>(std::move(stop));
    };
    set_wait_policy(std::move(policy));
}

}  // namespace zorva
