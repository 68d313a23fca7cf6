#pragma once

// What the record archive's tests share: weather answers in the service's
// own spelling, storing them, reading the file past the program, a limit on
// file sizes, another program's lock on the archive file, and a look at
// what the program writes to standard error.

#include <signal.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "archive/record_archive.h"

namespace testworld {

inline QDate jan(int day) {
    return QDate(2025, 1, day);
}

// One record in the service's own spelling, with `tmin` written as given.
inline std::string record_text(QDate day, const std::string& tmin = "-2.0") {
    return R"({"date":")" + day.toString(Qt::ISODate).toStdString() + R"( 00:00:00","tmin":)" +
           tmin + R"(,"tmax":3.5,"tavg":null,"prcp":0.0})";
}

inline std::string body_of(const std::vector<std::string>& records) {
    std::string body = R"({"meta":{"generated":"2025-06-17 08:00:00"},"data":[)";
    for (std::size_t i = 0; i < records.size(); ++i) {
        body += (i > 0 ? "," : "") + records[i];
    }
    return body + "]}";
}

// A range answer with a record for every `step`-th day.
inline std::string days_body(QDate first, QDate last, const std::string& tmin = "-2.0",
                             int step = 1) {
    std::vector<std::string> records;
    for (QDate day = first; day <= last; day = day.addDays(step)) {
        records.push_back(record_text(day, tmin));
    }
    return body_of(records);
}

inline const zorva::ArchivePlace kMakow{QStringLiteral("52.8661"), QStringLiteral("21.0998")};
inline const zorva::ArchivePlace kKarniewo{QStringLiteral("52.8"), QStringLiteral("21.0")};

inline QDateTime at(int day, int hour = 12) {
    return QDateTime(QDate(2025, 6, day), QTime(hour, 0));
}

inline std::vector<nlohmann::json> data_of(const std::string& body) {
    const nlohmann::json parsed = nlohmann::json::parse(body);
    const auto data = parsed.find("data");
    if (data == parsed.end() || !data->is_array()) {
        return {};
    }
    return {data->begin(), data->end()};
}

inline bool store_range(zorva::RecordArchive& archive, const zorva::ArchivePlace& place,
                        QDate first, QDate last, const std::string& body,
                        const QDateTime& fetched) {
    return archive.store_range_answer(
        {place, first, last, QByteArray::fromStdString(body), fetched}, data_of(body));
}

inline bool store_day(zorva::RecordArchive& archive, const zorva::ArchivePlace& place, QDate day,
                      const std::string& body, const QDateTime& fetched) {
    return archive.store_day_answer({place, day, day, QByteArray::fromStdString(body), fetched},
                                    data_of(body));
}

// What the archive file holds, read past the program: "day|record" rows.
inline QStringList stored_rows(const QString& path) {
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "test-reader");
        db.setDatabaseName(path);
        if (db.open()) {
            // Records are kept as text, not as bytes.
            QSqlQuery query(QStringLiteral("SELECT day, record FROM daily_records"
                                           " WHERE typeof(record) = 'text' ORDER BY day"),
                            db);
            while (query.next()) {
                rows << query.value(0).toString() + "|" + query.value(1).toString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("test-reader");
    return rows;
}

// Writes larger than `bytes` fail with EFBIG instead of killing the process,
// as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_handler_ = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_handler_);
    }

  private:
    rlimit saved_{};
    sighandler_t previous_handler_;
};

// Another program's connection that holds the file's write lock.
class ForeignLock {
  public:
    explicit ForeignLock(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        held_ = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~ForeignLock() {
        {
            QSqlDatabase db = QSqlDatabase::database(kName, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(kName);
    }
    bool held() const { return held_; }

  private:
    static inline const QString kName = QStringLiteral("test-foreign-lock");
    bool held_ = false;
};

// Lines written to standard error while it lives: the program's own, and
// Qt's warnings (a driver's complaints count as lines too).
class CapturedErrors {
  public:
    CapturedErrors() : saved_(std::cerr.rdbuf(buffer_.rdbuf())) {
        current_ = this;
        previous_handler_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) {
                current_->buffer_ << message.toStdString() << '\n';
            });
    }
    ~CapturedErrors() {
        qInstallMessageHandler(previous_handler_);
        current_ = nullptr;
        std::cerr.rdbuf(saved_);
    }
    QStringList lines() const {
        return QString::fromStdString(buffer_.str()).split('\n', Qt::SkipEmptyParts);
    }

  private:
    static inline CapturedErrors* current_ = nullptr;
    std::ostringstream buffer_;
    std::streambuf* saved_;
    QtMessageHandler previous_handler_ = nullptr;
};

}  // namespace testworld
