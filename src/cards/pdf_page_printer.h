#pragma once

#include "cards/printer.h"

#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>

class QIODevice;
class QPdfWriter;

namespace cards {

// The page as PDF, composed with Qt onto a device that a subclass supplies, and handed over by
// it once the document is complete. One device unit is one twip, from the top-left corner of the
// printable area; the card sheet is scaled down evenly when it does not fit the printable area.
// Sent and saved pages are the same drawing.
class PdfPagePrinter : public Printer {
public:
    ~PdfPagePrinter() override;

    bool drawPicture(qint16 index, const QImage &picture, float x, float y, float width, float height) override;
    bool drawSharpPicture(qint16 index, float x, float y, float side) override;
    bool drawGrid(float x, float y, float side, int columns, int rows) override;
    bool setLandscape() override;
    bool setCurrentX(float x) override;
    bool setCurrentY(float y) override;
    bool setFontSize(float points) override;
    bool printLine(const QString &text) override;
    bool printEmptyLine() override;
    bool newPage() override;
    // Finishes the PDF and, when nothing falls off the printable area, has it handed over.
    bool endDocument() override;

protected:
    explicit PdfPagePrinter(QString title);

    // The paper and its printable area; before the first drawing.
    void setPaper(const QPageLayout &paper) { paper_ = paper; }
    const QPageLayout &paper() const { return paper_; }

    // The open device the document is written to; null, after fail(), when there is none.
    virtual QIODevice *openOutput() = 0;
    // The document is complete on the device: send or keep it.
    virtual bool handOver() = 0;
    // Stops writing to the device; every subclass's destructor calls it before its device goes.
    void closeDocument();

private:
    bool open();
    bool newLine();
    bool fitsPaper() const;

    // What a sharp picture draws, prepared once for each cell size.
    struct SharpText {
        QString text;
        QFont font;
        qreal squeeze = 1; // across
        QPointF pen;       // where the text starts, from the cell's top-left (FREE: from its centre, before the turn)
    };
    const SharpText &sharpText(qint16 index, qreal side);

    QString title_;
    QPageLayout paper_;
    bool landscape_ = false;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    qreal scale_ = 1;
    QRectF drawn_;
    QFont font_;
    QPointF current_;
    bool ended_ = false;
    qreal sharpSide_ = 0;
    QHash<qint16, SharpText> sharp_;
};

// The sheet's scale on a printable area of `area` twips for a sheet of `sheet` twips: 1 where
// it fits, else the largest that fits across and down. Nothing when either has no width or no
// height, or the result is not a finite number above zero.
std::optional<qreal> fitScale(const QSizeF &area, const QSizeF &sheet);

} // namespace cards
