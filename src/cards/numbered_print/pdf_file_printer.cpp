#include "cards/numbered_print/pdf_file_printer.h"

#include "design/layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace numbered_print {

namespace {

constexpr qreal kTwipsPerPoint = 20;

QPageLayout paperOf(QPageSize::PageSizeId paper)
{
    constexpr qreal margin = layout::card_pages::kPdfMargin / kTwipsPerPoint;
    return QPageLayout(QPageSize(paper), QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin),
                       QPageLayout::Point);
}

} // namespace

PdfFilePrinter::PdfFilePrinter(const QString &path, QPageSize::PageSizeId paper)
    : PdfPagePrinter(QStringLiteral("Bingo Cards")), file_(std::make_unique<QSaveFile>(path))
{
    setPaper(paperOf(paper));
}

PdfFilePrinter::~PdfFilePrinter()
{
    closeDocument();
    // Uncommitted, the temporary file is removed and the chosen name left as it was.
    if (file_->isOpen())
        file_->cancelWriting();
}

QIODevice *PdfFilePrinter::openOutput()
{
    // Unbuffered: the document goes in one write, whose failure keeps the system's reason.
    if (file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        buffer_.setBuffer(&pdf_);
        buffer_.open(QIODevice::WriteOnly);
        return &buffer_;
    }
    const QFileInfo target(file_->fileName());
    fail(QCoreApplication::translate("numbered_print", "%1 cannot be written in the folder %2: %3")
             .arg(target.fileName(), QDir::toNativeSeparators(target.absolutePath()), file_->errorString()));
    return nullptr;
}

QString PdfFilePrinter::writeFailure() const
{
    return QCoreApplication::translate("numbered_print", "%1 could not be written: %2")
        .arg(QDir::toNativeSeparators(QFileInfo(file_->fileName()).absoluteFilePath()), file_->errorString());
}

bool PdfFilePrinter::handOver()
{
    // A full disk first takes part of a write without a word; the next write says why.
    qint64 written = 0;
    while (written < pdf_.size()) {
        const qint64 part = file_->write(pdf_.constData() + written, pdf_.size() - written);
        if (part <= 0)
            break;
        written += part;
    }
    if (written != pdf_.size()) {
        const QString reason = writeFailure();
        file_->cancelWriting();
        return fail(reason);
    }
    if (!file_->commit())
        return fail(writeFailure());
    return true;
}

} // namespace numbered_print
