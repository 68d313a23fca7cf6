#pragma once

#include <QDate>
#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <vector>

#include "net/record_archive.h"

class QWidget;

namespace zorva {

// "Brak połączenia z serwisem pogodowym. Utworzyć raport z archiwum
// lokalnego (dane z DD-MM-YYYY)?", dated with the oldest fetch used.
QString archived_report_question(QDate fetched_on);

struct ArchivedReportOffer {
    enum class Choice { NotOffered, Declined, Accepted };
    Choice choice = Choice::NotOffered;
    std::vector<nlohmann::json> records;  // oldest first, when accepted
};

// After a range query has failed: when the failure is an outage of the
// service and the archive covers the whole range, asks the user whether to
// make the report from the archive. Not offered otherwise.
ArchivedReportOffer offer_archived_report(RecordArchive& archive, QWidget* parent,
                                          const std::exception& failure, const ArchivePlace& place,
                                          QDate first, QDate last);

}  // namespace zorva
