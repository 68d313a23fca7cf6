#pragma once

#include <QByteArray>
#include <QString>

namespace zorva {

// What a PDF reader, a file manager or a document archive shows of a
// document besides its pages.
struct PdfProperties {
    QString title;
    QString author;
    QString subject;
    QString keywords;
    QString creator;

    bool is_empty() const {
        return title.isEmpty() && author.isEmpty() && subject.isEmpty() && keywords.isEmpty() &&
               creator.isEmpty();
    }
};

// `pdf` as Qt wrote it, with an incremental update appended that replaces
// its document information (Qt itself writes a title and a creator at most):
// every property given, the producer and Qt's creation date. A document
// whose end cannot be read as Qt writes it is returned unchanged.
QByteArray with_document_properties(const QByteArray& pdf, const PdfProperties& properties);

}  // namespace zorva
