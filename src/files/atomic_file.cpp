/*
 * Replaces a file in one step, so that a reader sees the old content or the new, never a part.
 * Bytes go to a hidden temporary file in the target's folder, created at the first non-empty write
 * or at commit, and commit renames it over the target. Until that rename the target is untouched,
 * and discard(), which the destructor calls, removes the temporary file of an unfinished save.
 */
#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <stdexcept>

#include "files/file_errors.h"

namespace zorva {
namespace {

int refused_with = 0;

std::runtime_error file_failure(const QString& what, const QString& path, int error_number) {
    return std::runtime_error(QStringLiteral("%1 %2: %3")
                                  .arg(what, path, describe_file_error(error_number))
                                  .toStdString());
}

// Permissions for the finished file: those of the file it replaces, or what
// a newly created file gets.
mode_t target_mode(const QByteArray& target) {
    struct stat existing = {};
    if (::stat(target.constData(), &existing) == 0) {
        // Drops the file type bits from st_mode and keeps the permission bits with setuid, setgid
        // and sticky.
        return existing.st_mode & 07777;
    }
    // umask can be read only by setting it, hence the second call to restore it. A mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::open() {
    const QFileInfo target(path_);
    // rename() works only within one file system, so the temporary file sits beside its target.
    // mkostemp replaces the six X in this buffer, which then holds the real name for the later
    // rename or unlink.
    temporary_ = QFile::encodeName(
        QDir(target.absolutePath())
            .filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (refused_with != 0) {
        throw file_failure(QStringLiteral("nie można utworzyć pliku"), path_, refused_with);
    }
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error_number = errno;
        temporary_.clear();
        throw file_failure(QStringLiteral("nie można utworzyć pliku"), path_, error_number);
    }
}

void AtomicFile::write(const QByteArray& piece) {
    if (piece.isEmpty()) {
        return;
    }
    if (fd_ < 0) {
        open();
    }
    const char* next = piece.constData();
    qsizetype left = piece.size();
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    while (left > 0) {
        const ssize_t written = ::write(fd_, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw file_failure(QStringLiteral("nie można zapisać pliku"), path_, errno);
        }
        next += written;
        left -= written;
    }
}

void AtomicFile::commit() {
    if (fd_ < 0) {
        open();  // an empty body still makes a file
    }
    const QByteArray target = QFile::encodeName(path_);
    const mode_t mode = access_ == Access::OwnerOnly ? 0600 : target_mode(target);
    // mkostemp creates the file with mode 0600, so the final mode is set here. fsync comes before
    // the rename, so the target's name does not come to stand for data not yet written out.
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) {
        throw file_failure(QStringLiteral("nie można zapisać pliku"), path_, errno);
    }
    const int fd = fd_;
    // Cleared before close(), so that discard() cannot close the same descriptor number again.
    fd_ = -1;
    if (::close(fd) != 0) {
        const int error_number = errno;
        ::unlink(temporary_.constData());
        temporary_.clear();
        throw file_failure(QStringLiteral("nie można zapisać pliku"), path_, error_number);
    }
    if (::rename(temporary_.constData(), target.constData()) != 0) {
        const int error_number = errno;
        ::unlink(temporary_.constData());
        temporary_.clear();
        throw file_failure(QStringLiteral("nie można zapisać pliku"), path_, error_number);
    }
    // The temporary name no longer exists after the rename; clearing it leaves discard() nothing
    // to unlink.
    temporary_.clear();
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
}

void write_file_safely(const QString& path, const QByteArray& bytes) {
    // If write or commit throws, the destructor removes the temporary file on the way out.
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

void refuse_new_files_for_tests(int error_number) {
    refused_with = error_number;
}

}  // namespace zorva
