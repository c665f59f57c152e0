#pragma once

#include "cards/numbered_print/numbered_print.h"
#include "cards/print_run.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class BoardControls;
class Printer;
class RandomSource;

// The sheets the print commands print. The two design commands print four random cards whose
// picker uses the caller's board as its memory: the board is cleared before the first card and
// after each, so such a print ends the game in progress. Numbered cards never touch the board.
class CardSheet {
public:
    using PrinterFactory = print_run::PrinterFactory;

    // `pressClearBoard` presses "Clear Board" in code and returns when its handler has run.
    CardSheet(BoardControls &board, std::function<void()> pressClearBoard);

    // Draws come from here. Not owned.
    void setRandomSource(RandomSource *random) { random_ = random; }
    // Without a factory, prints go to the system's default CUPS printer.
    void setPrinterFactory(PrinterFactory factory) { printerFactory_ = std::move(factory); }
    // Makes the printer that saves a PDF file; without one, numbered_print::PdfFilePrinter.
    using PdfPrinterFactory = std::function<std::unique_ptr<Printer>(const QString &file, QPageSize::PageSizeId paper)>;
    void setPdfPrinterFactory(PdfPrinterFactory factory) { pdfPrinterFactory_ = std::move(factory); }

    // One sheet on the default printer, the FREE centre when FreeSpace is exactly 1.
    void PrintCards(quint8 FreeSpace);
    // A job of numbered cards, four a page, as one document; the game in progress is kept.
    void PrintNumberedCards(int pages, bool freeCentre);
    // A job of numbered cards as ordered, to the default printer or into a PDF file.
    void PrintNumberedCards(const numbered_print::Order &order);
    // Picks CardNumber from RangeLow..RangeHigh, drawing again while its cell is played.
    void PickCardNumber();

    qint16 RangeLow() const { return RangeLow_; }
    qint16 RangeHigh() const { return RangeHigh_; }
    qint16 CardNumber() const { return CardNumber_; }
    void setRangeLow(qint16 low) { RangeLow_ = low; }
    void setRangeHigh(qint16 high) { RangeHigh_ = high; }

private:
    bool printSheet(Printer &printer, quint8 FreeSpace);
    qint16 pickCell(int column, int row, quint8 FreeSpace);

    BoardControls &board_;
    std::function<void()> pressClearBoard_;
    RandomSource *random_ = nullptr;
    PrinterFactory printerFactory_;
    PdfPrinterFactory pdfPrinterFactory_;
    qint16 RangeLow_ = 0;
    qint16 RangeHigh_ = 0;
    qint16 CardNumber_ = 0;
};
