#pragma once

#include <QImage>
#include <QString>

// The page operations that card printing needs. Positions and sizes are twips from
// the top-left corner of the printable area. The first drawing opens the document;
// a printer destroyed before endDocument() drops its document and sends nothing.
// Every operation returns false when it failed, and errorString() then says why.
class Printer {
public:
    virtual ~Printer() = default;

    // Draws picture `index` of the picture store, scaled into the rectangle.
    virtual bool drawPicture(qint16 index, const QImage &picture, float x, float y, float width, float height) = 0;
    // Draws what picture `index` shows (a number, a letter, FREE) in type, centred in the square
    // of side `side` at (x, y), without its frame: sharp at any size.
    virtual bool drawSharpPicture(qint16 index, float x, float y, float side) = 0;
    // Rules a grid of `columns` by `rows` squares of side `side` from (x, y), its border included.
    virtual bool drawGrid(float x, float y, float side, int columns, int rows) = 0;
    // Turns the document's pages a quarter, wider than high; before the first drawing.
    virtual bool setLandscape() = 0;
    virtual bool setCurrentX(float x) = 0;
    virtual bool setCurrentY(float y) = 0;
    virtual bool setFontSize(float points) = 0;
    // Prints text at the text position; the position then moves to the start of the next line.
    virtual bool printLine(const QString &text) = 0;
    // Only moves the text position down one line of the current font.
    virtual bool printEmptyLine() = 0;
    // Finishes the page and starts the next one; the text position goes back to the top-left.
    virtual bool newPage() = 0;
    // Finishes the page and hands the document over; true only once it has been accepted.
    virtual bool endDocument() = 0;

    QString errorString() const { return error_; }

protected:
    bool fail(const QString &reason)
    {
        error_ = reason;
        return false;
    }

private:
    QString error_;
};
