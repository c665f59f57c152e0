#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

// Text sized to the room it is given: the largest pixel size at which the ink fits, measured, not guessed.
namespace audience::fit {

// Baseline start, on a whole pixel, that centres the ink across box and the font's cap height down it,
// so texts of one font in a row share a baseline.
QPointF originIn(const QFont &font, const QString &text, const QRectF &box);

// The ink of text drawn from origin.
QRectF inkAt(const QFont &font, const QString &text, QPointF origin);

// Does text's ink, placed by originIn, lie inside box?
bool fits(const QFont &font, const QString &text, const QRectF &box);

// The largest pixel size (at least 1) at which every text fits box in every one of the faces.
int largestPixelSize(const QList<QFont> &faces, const QStringList &texts, const QRectF &box);

// font at the largest pixel size at which text fits box, never larger than font's own size.
QFont shrunkToFit(const QFont &font, const QString &text, const QRectF &box);

} // namespace audience::fit
