#pragma once

// What the record archive's tests share: weather answers in the service's
// own spelling, another program's lock on the archive file, and a look at
// what the program writes to standard error.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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

// Lines written to standard error while it lives.
class CapturedErrors {
  public:
    CapturedErrors() : saved_(std::cerr.rdbuf(buffer_.rdbuf())) {}
    ~CapturedErrors() { std::cerr.rdbuf(saved_); }
    QStringList lines() const {
        return QString::fromStdString(buffer_.str()).split('\n', Qt::SkipEmptyParts);
    }

  private:
    std::ostringstream buffer_;
    std::streambuf* saved_;
};

}  // namespace testworld
