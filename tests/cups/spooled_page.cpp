/*
 * Reads a spooled PDF through poppler's command-line tools, each run by runTool: pdfinfo gives the
 * page count and paper size, pdfimages gives the PDF object behind each picture, and pdftohtml's
 * XML gives the first page's picture rectangles and text lines. Pictures from the two picture
 * tools are paired by position, the n-th image element taking the n-th first-page object, so both
 * must list them in drawing order. Any failure leaves its message in error and returns what was
 * read so far.
 */
#include "cups/spooled_page.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

bool runTool(const QString &program, const QStringList &arguments, QByteArray *output, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    // Standard output is kept only on success, and standard error appears only in the failure
    // message; a tool still running after 60 s counts as failed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + process.errorString() + QLatin1Char(' ')
                 + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    *output = process.readAllStandardOutput();
    return true;
}

} // namespace

QList<SpooledDrawing> spooledDrawings(const QString &path, QString *error)
{
    QByteArray list;
    if (!runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}, &list, error))
        return {};
    // Two heading lines, then a row per drawing: page, number, type, ..., the object in column 11.
    QList<SpooledDrawing> drawings;
    const QList<QByteArray> rows = list.split('\n');
    for (qsizetype i = 2; i < rows.size(); ++i) {
        // simplified collapses runs of spaces so that splitting on one space yields the columns.
        // Rows of fewer than 11 fields, such as the empty last line, are skipped, as are rows
        // whose type is not image, such as masks.
        const QList<QByteArray> fields = rows[i].simplified().split(' ');
        if (fields.size() > 10 && fields[2] == "image")
            drawings.append({fields[0].toInt(), fields[10].toInt()});
    }
    return drawings;
}

QString spooledText(const QString &path, QString *error)
{
    QByteArray text;
    if (!runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, &text, error))
        return {};
    return QString::fromUtf8(text);
}

SpooledPdf readSpooledPdf(const QString &path)
{
    SpooledPdf pdf;
    QByteArray info;
    if (!runTool(QStringLiteral("pdfinfo"), {path}, &info, &pdf.error))
        return pdf;

    const QString infoText = QString::fromUtf8(info);
    // A missing line leaves the capture empty, which reads as 0 pages or a 0 x 0 paper.
    pdf.pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                    .match(infoText)
                    .captured(1)
                    .toInt();
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                                            QRegularExpression::MultilineOption)
                                             .match(infoText);
    pdf.paper = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());

    QList<int> objects;
    const QList<SpooledDrawing> drawings = spooledDrawings(path, &pdf.error);
    // spooledDrawings also returns empty for a document with no pictures, so only error tells a
    // failure.
    if (!pdf.error.isEmpty())
        return pdf;
    for (const SpooledDrawing &drawing : drawings) {
        if (drawing.page == 1)
            objects << drawing.object;
    }

    // pdftohtml gives each drawing's rectangle and each text line with its size.
    QTemporaryDir out;
    QByteArray ignored;
    // -zoom 1 keeps coordinates in points, and -f 1 -l 1 limits the output to the first page; the
    // prefix "page" makes pdftohtml write page.xml.
    if (!runTool(QStringLiteral("pdftohtml"),
                 {QStringLiteral("-xml"), QStringLiteral("-q"), QStringLiteral("-zoom"), QStringLiteral("1"),
                  QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), path,
                  out.filePath(QStringLiteral("page"))},
                 &ignored, &pdf.error))
        return pdf;
    QFile xml(out.filePath(QStringLiteral("page.xml")));
    if (!xml.open(QIODevice::ReadOnly)) {
        pdf.error = QStringLiteral("pdftohtml wrote no page.xml");
        return pdf;
    }
    // Each fontspec comes before the text that names it by id; an unknown id reads as 0 points.
    QHash<QString, int> fontPoints;
    QXmlStreamReader reader(&xml);
    auto number = [&reader](const char *name) { return reader.attributes().value(QLatin1String(name)).toDouble(); };
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("fontspec")) {
            fontPoints.insert(reader.attributes().value(QLatin1String("id")).toString(),
                              reader.attributes().value(QLatin1String("size")).toInt());
        } else if (reader.name() == QLatin1String("image")) {
            SpooledPdf::Picture picture;
            picture.place = QRectF(number("left"), number("top"), number("width"), number("height"));
            pdf.pictures << picture;
        } else if (reader.name() == QLatin1String("text")) {
            SpooledPdf::Text text;
            text.place = QRectF(number("left"), number("top"), number("width"), number("height"));
            text.points = fontPoints.value(reader.attributes().value(QLatin1String("font")).toString());
            // IncludeChildElements keeps the words inside bold or italic child elements.
            text.text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            pdf.texts << text;
        }
    }
    if (reader.hasError()) {
        pdf.error = reader.errorString();
        return pdf;
    }
    if (objects.size() != pdf.pictures.size()) {
        pdf.error = QStringLiteral("pdfimages and pdftohtml disagree on the number of pictures");
        return pdf;
    }
    for (qsizetype i = 0; i < objects.size(); ++i)
        pdf.pictures[i].object = objects[i];
    return pdf;
}
