/*
 * Renders a recorded printer operation for test failure messages, and appends each operation a
 * printer carries out to the record its test shares.
 */
#include "cards/recording_printer.h"

char *toString(const PrinterOp &op)
{
    // Indexed by Kind, so these names must stay in the enum's order.
    static const char *const kNames[] = {"draw picture",     "set X",        "set Y",        "set font size",
                                         "print line",       "print empty line", "new page", "end document",
                                         "draw sharp picture", "draw grid",   "set landscape"};
    QString text = QString::fromLatin1(kNames[op.kind]);
    if (op.kind == PrinterOp::DrawGrid)
        text += QStringLiteral(" %1x%2 at (%3, %4) %5x%6")
                    .arg(op.cells.width())
                    .arg(op.cells.height())
                    .arg(op.place.x())
                    .arg(op.place.y())
                    .arg(op.place.width())
                    .arg(op.place.height());
    else if (op.kind == PrinterOp::DrawPicture || op.kind == PrinterOp::DrawSharpPicture)
        text += QStringLiteral(" %1 at (%2, %3) %4x%5")
                    .arg(op.picture)
                    .arg(op.place.x())
                    .arg(op.place.y())
                    .arg(op.place.width())
                    .arg(op.place.height());
    else if (op.kind == PrinterOp::PrintLine)
        text += QStringLiteral(" \"%1\"").arg(op.text);
    else if (op.kind == PrinterOp::SetCurrentX || op.kind == PrinterOp::SetCurrentY
             || op.kind == PrinterOp::SetFontSize)
        text += QStringLiteral(" %1").arg(op.value);
    // QTest frees the returned string with delete[], which is why it is copied with qstrdup.
    return qstrdup(text.toUtf8().constData());
}

bool RecordingPrinter::take(const PrinterOp &op)
{
    // With failAt 2, operations 0 and 1 are recorded and the third is refused; as nothing is
    // appended, every later call is refused too. The default -1 never equals a size, so nothing is
    // refused.
    if (record_->ops.size() == record_->failAt)
        return fail(QStringLiteral("operation %1 refused by the test").arg(record_->failAt));
    record_->ops << op;
    return true;
}
