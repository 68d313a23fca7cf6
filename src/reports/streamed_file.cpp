#include "reports/streamed_file.h"

#include <stdexcept>

namespace zorva {
namespace {

std::runtime_error file_failure(const QString& what, const QString& path, const QString& why) {
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, path, why).toStdString());
}

}  // namespace

void StreamedFile::open() {
    file_ = std::make_unique<QSaveFile>(path_);
    // In a folder that takes no new files, an existing file is written in place.
    file_->setDirectWriteFallback(true);
    if (!file_->open(QIODevice::WriteOnly)) {
        throw file_failure(QStringLiteral("nie można utworzyć pliku"), path_, file_->errorString());
    }
}

void StreamedFile::write(const QByteArray& piece) {
    if (piece.isEmpty()) {
        return;
    }
    if (!file_) {
        open();
    }
    if (file_->write(piece) != piece.size()) {
        throw file_failure(QStringLiteral("nie można zapisać pliku"), path_, file_->errorString());
    }
}

void StreamedFile::commit() {
    if (!file_) {
        open();  // an empty body still makes a file
    }
    if (!file_->commit()) {
        throw file_failure(QStringLiteral("nie można zapisać pliku"), path_, file_->errorString());
    }
}

}  // namespace zorva
