/*
 * Stands in for a real printer in tests. Each Printer call becomes a PrinterOp value and is
 * appended to a PrintRecord that the test holds and every printer from recordingPrinters shares,
 * so a test can compare the whole run with a list of expected operations and count the printers
 * made and destroyed. One operation, chosen by failAt, can be refused to drive the print run's
 * failure path.
 */
#pragma once

#include "cards/print_run.h"
#include "cards/printer.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

// One printer operation as the print run issued it.
struct PrinterOp {
    // toString indexes its name table by these values, so new kinds go at the end of both.
    enum Kind {
        DrawPicture,
        SetCurrentX,
        SetCurrentY,
        SetFontSize,
        PrintLine,
        PrintEmptyLine,
        NewPage,
        EndDocument,
        DrawSharpPicture,
        DrawGrid,
        SetLandscape,
    };
    Kind kind = EndDocument;
    // -1 for every operation that draws no picture.
    qint16 picture = -1;
    QRectF place;    // DrawPicture, DrawSharpPicture, DrawGrid
    QSize cells;     // DrawGrid: columns and rows
    float value = 0; // SetCurrentX, SetCurrentY, SetFontSize
    QString text;    // PrintLine

    static PrinterOp draw(qint16 index, const QRectF &place)
    {
        PrinterOp op = of(DrawPicture);
        op.picture = index;
        op.place = place;
        return op;
    }
    static PrinterOp sharp(qint16 index, const QRectF &place)
    {
        // Built as a plain draw and then retagged, so both kinds record picture and place alike.
        PrinterOp op = draw(index, place);
        op.kind = DrawSharpPicture;
        return op;
    }
    static PrinterOp grid(const QRectF &place, const QSize &cells)
    {
        PrinterOp op = of(DrawGrid);
        op.place = place;
        op.cells = cells;
        return op;
    }
    // Fields a kind does not use keep their defaults, which lets expected and recorded operations
    // compare equal.
    static PrinterOp of(Kind kind, float value = 0, const QString &text = {})
    {
        PrinterOp op;
        op.kind = kind;
        op.value = value;
        op.text = text;
        return op;
    }
    // Compares every field, including those the kind ignores, so expected operations must be built
    // with these same factories.
    bool operator==(const PrinterOp &) const = default;
};

// How QCOMPARE shows an operation.
char *toString(const PrinterOp &op);

// Shared by a test and every printer its factory makes.
struct PrintRecord {
    QList<PrinterOp> ops; // operations the printers carried out
    int failAt = -1;      // index of the operation that fails; -1: none does
    int printersMade = 0;
    int printersDestroyed = 0;
};

// Records the operations of a print run; fails at operation failAt.
class RecordingPrinter final : public Printer {
public:
    explicit RecordingPrinter(std::shared_ptr<PrintRecord> record) : record_(std::move(record))
    {
        ++record_->printersMade;
    }
    ~RecordingPrinter() override { ++record_->printersDestroyed; }

    // Only the picture's index is recorded; the image itself is not compared.
    bool drawPicture(qint16 index, const QImage &, float x, float y, float width, float height) override
    {
        return take(PrinterOp::draw(index, QRectF(x, y, width, height)));
    }
    bool drawSharpPicture(qint16 index, float x, float y, float side) override
    {
        return take(PrinterOp::sharp(index, QRectF(x, y, side, side)));
    }
    bool drawGrid(float x, float y, float side, int columns, int rows) override
    {
        // The recorded place covers the whole grid: side 0.5 with 5 columns and 4 rows gives 2.5 x
        // 2.0.
        return take(PrinterOp::grid(QRectF(x, y, columns * side, rows * side), QSize(columns, rows)));
    }
    bool setLandscape() override { return take(PrinterOp::of(PrinterOp::SetLandscape)); }
    bool setCurrentX(float x) override { return take(PrinterOp::of(PrinterOp::SetCurrentX, x)); }
    bool setCurrentY(float y) override { return take(PrinterOp::of(PrinterOp::SetCurrentY, y)); }
    bool setFontSize(float points) override { return take(PrinterOp::of(PrinterOp::SetFontSize, points)); }
    bool printLine(const QString &text) override { return take(PrinterOp::of(PrinterOp::PrintLine, 0, text)); }
    bool printEmptyLine() override { return take(PrinterOp::of(PrinterOp::PrintEmptyLine)); }
    bool newPage() override { return take(PrinterOp::of(PrinterOp::NewPage)); }
    bool endDocument() override { return take(PrinterOp::of(PrinterOp::EndDocument)); }

private:
    bool take(const PrinterOp &op);

    std::shared_ptr<PrintRecord> record_;
};

// Makes printers that record into `record`.
inline print_run::PrinterFactory recordingPrinters(const std::shared_ptr<PrintRecord> &record)
{
    // The lambda holds its own copy of the shared pointer, so the record outlives both the factory
    // and every printer it makes.
    return [record] { return std::make_unique<RecordingPrinter>(record); };
}
