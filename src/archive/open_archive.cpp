#include "archive/open_archive.h"

#include <iostream>

#include "archive/server_archive.h"
#include "archive/sqlite_archive.h"

namespace zorva {
namespace {

// Stands where a setting that cannot be read would have put the archive.
class UnusableArchive : public RecordArchive {
  public:
    explicit UnusableArchive(QString problem) : problem_(std::move(problem)) {}

    // Not the setting itself: it may hold a password.
    QString location() const override { return QStringLiteral("ustawienie ARCHIVE (nieczytelne)"); }
    bool skipped() const override { return said_; }
    std::optional<ArchiveContents> contents() override {
        say();
        return std::nullopt;
    }

  protected:
    bool store_records(const RecordsToStore&) override {
        say();
        return false;
    }
    std::optional<std::optional<KeptRecord>> read_day(const ArchivePlace&,
                                                      const QString&) override {
        say();
        return std::nullopt;
    }
    std::optional<KeptRange> read_range(const ArchivePlace&, const QString&,
                                        const QString&) override {
        say();
        return std::nullopt;
    }
    bool store_normals_text(const ArchivePlace&, const QByteArray&, qint64) override {
        say();
        return false;
    }
    std::optional<std::optional<KeptRecord>> read_normals(const ArchivePlace&) override {
        say();
        return std::nullopt;
    }
    void report_damage(const QString&) override {}

  private:
    void say() {
        if (!said_) {
            std::cerr << "ZORVA: archiwum pominięte, ustawienie ARCHIVE nieczytelne: "
                      << problem_.toStdString() << std::endl;
            said_ = true;
        }
    }

    QString problem_;
    bool said_ = false;
};

}  // namespace

std::unique_ptr<RecordArchive> open_record_archive(const QString& setting,
                                                   const QString& password) {
    const ArchiveLocation location = archive_location(setting);
    switch (location.kind) {
        case ArchiveLocation::Kind::DefaultFile:
            return std::make_unique<SqliteArchive>();
        case ArchiveLocation::Kind::File:
            return std::make_unique<SqliteArchive>(location.file);
        case ArchiveLocation::Kind::Server:
            return std::make_unique<ServerArchive>(location.server, password);
        case ArchiveLocation::Kind::Invalid:
            break;
    }
    return std::make_unique<UnusableArchive>(location.problem);
}

}  // namespace zorva
