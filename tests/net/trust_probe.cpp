// Asks each address once through a session that trusts the system's
// authorities, and those of a CA file when one is named, with the system
// store replaced by a folder of the caller's choosing. The replacement is a
// bind mount in a mount namespace of this process's own, so the machine's
// store is never touched.
//
//   trust_probe STORE_FOLDER CA_FILE|- URL...
//
// Prints one line per address: "ok", "failed tls" for a refused certificate,
// or "failed other: <description>". Exits 77 when no mount namespace can be
// made here, 1 on any other trouble (the store cannot be replaced, say).

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "net/request_failure.h"
#include "net/timeout_session.h"

namespace {

constexpr int kCannotIsolate = 77;
constexpr const char* kSystemStore = "/etc/ssl/certs";

bool write_file(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// Must run while the process has one thread: a user namespace can only be
// entered then.
bool enter_own_mount_namespace() {
    if (::unshare(CLONE_NEWNS) == 0) {
        return true;
    }
    // Without the right to make one directly, a user namespace grants it.
    const std::string uid = std::to_string(::getuid());
    const std::string gid = std::to_string(::getgid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
           write_file("/proc/self/setgroups", "deny") &&
           write_file("/proc/self/uid_map", "0 " + uid + " 1") &&
           write_file("/proc/self/gid_map", "0 " + gid + " 1");
}

bool replace_system_store(const char* folder) {
    // Private first, so that the bind mount cannot spread to the machine's
    // own mount table.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(folder, kSystemStore, nullptr, MS_BIND, nullptr) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: trust_probe STORE_FOLDER CA_FILE|- URL...\n");
        return 1;
    }
    if (!enter_own_mount_namespace()) {
        std::perror("trust_probe: no mount namespace of its own");
        return kCannotIsolate;
    }
    if (!replace_system_store(argv[1])) {
        std::perror("trust_probe: cannot replace the system store");
        return 1;
    }
    QCoreApplication application(argc, argv);
    zorva::TimeoutSession session(5);
    if (std::string(argv[2]) != "-" &&
        session.trust_ca_file(QString::fromLocal8Bit(argv[2])) == 0) {
        std::fprintf(stderr, "trust_probe: no certificate in %s\n", argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        try {
            session.get(QString::fromLocal8Bit(argv[i]));
            std::printf("ok\n");
        } catch (const zorva::RequestFailure& failure) {
            if (failure.kind() == zorva::RequestFailure::Kind::Tls) {
                std::printf("failed tls\n");
            } else {
                std::printf("failed other: %s\n", failure.what());
            }
        }
    }
    return 0;
}
