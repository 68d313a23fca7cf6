#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <memory>

namespace zorva {

// A file written piece by piece as a download arrives. It is created on the
// first piece, beside the target, and takes the target's place only on
// commit(): an interrupted download leaves no partial file and an existing
// file as it was. Failures throw std::runtime_error.
class StreamedFile {
  public:
    explicit StreamedFile(QString path) : path_(std::move(path)) {}

    void write(const QByteArray& piece);
    void commit();

  private:
    void open();

    QString path_;
    std::unique_ptr<QSaveFile> file_;
};

}  // namespace zorva
