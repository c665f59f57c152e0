#pragma once

#include "cards/pdf_page_printer.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageSize>
#include <QString>

#include <memory>

class QSaveFile;

namespace numbered_print {

// Pages written as a PDF file. The document is composed in memory, then written in one go to a
// temporary file beside the chosen one, which takes its name only once the whole document is
// written: a failure at any point leaves no partial file, and a file of that name as it was.
class PdfFilePrinter final : public cards::PdfPagePrinter {
public:
    // A4 or Letter, with the default printer's quarter-inch margins.
    PdfFilePrinter(const QString &path, QPageSize::PageSizeId paper);
    ~PdfFilePrinter() override;

protected:
    QIODevice *openOutput() override;
    bool handOver() override;

private:
    QString writeFailure() const;

    std::unique_ptr<QSaveFile> file_;
    QByteArray pdf_;
    QBuffer buffer_;
};

} // namespace numbered_print
