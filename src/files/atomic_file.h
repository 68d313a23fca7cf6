#pragma once

#include <QByteArray>
#include <QString>

namespace zorva {

// A file written piece by piece (a download as it arrives, a document at
// once; the settings file). The pieces go into a new file beside the target, which takes the
// target's place only on commit(): an interrupted or failed write leaves no
// partial file and an existing file byte for byte as it was. A folder that
// takes no new files is refused rather than written in place, since an
// existing file overwritten in place is lost if the write fails part-way.
// Failures throw std::runtime_error with a Polish description.
class AtomicFile {
  public:
    // Who may read the finished file: whoever could read the file it
    // replaces (a new file as the umask allows), or its owner alone (0600)
    // for a file that may hold a secret. Either way the unfinished file is
    // the owner's alone.
    enum class Access { AsBefore, OwnerOnly };

    explicit AtomicFile(QString path, Access access = Access::AsBefore)
        : path_(std::move(path)), access_(access) {}
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const QByteArray& piece);
    void commit();

  private:
    void open();
    void discard();

    QString path_;
    Access access_;
    QByteArray temporary_;
    int fd_ = -1;
};

// Writes `bytes` as the whole content of the file at `path`, as above.
void write_file_safely(const QString& path, const QByteArray& bytes);

// Makes creating any new file fail with `error_number`, as a folder without
// write permission does (a test run by root cannot meet one otherwise);
// 0 puts things back.
void refuse_new_files_for_tests(int error_number);

}  // namespace zorva
