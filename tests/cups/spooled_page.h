#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// What poppler finds in a spooled PDF: pages, paper, and the first page's pictures
// and text lines, in points from the top-left corner of the paper (whole points).
struct SpooledPdf {
    struct Picture {
        QRectF place;
        int object = 0; // the PDF object holding the picture's data
    };
    struct Text {
        QString text;
        QRectF place;
        int points = 0;
    };

    int pages = 0;
    QSizeF paper;
    QList<Picture> pictures; // in the order they are drawn
    QList<Text> texts;
    QString error; // empty when the document could be read
};

SpooledPdf readSpooledPdf(const QString &path);

// One drawing of a picture anywhere in the document, in drawing order.
struct SpooledDrawing {
    int page = 0;   // from 1
    int object = 0; // the PDF object holding the picture's data
};
// Every drawing of a picture in the document (pdfimages -list); empty, with `error` set, when it
// cannot be read.
QList<SpooledDrawing> spooledDrawings(const QString &path, QString *error);
// The document's text, all pages (pdftotext); empty, with `error` set, when it cannot be read.
QString spooledText(const QString &path, QString *error);
