#pragma once

#include "audience/audience_layout.h"
#include "audience/audience_state.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QString>

namespace audience {

enum class Part {
    Heading,
    Cell,
    LastCall,
    Count,
    Caption,
    Previous,
    PatternName,
    PatternWays,
    PatternCell,
    PatternFree,
    Countdown,
    Paused,
    GameLine,
    ClaimHeading,
    ClaimCell,
    ClaimOutline,
    ClaimVerdict,
    ClaimText
};

// A filled box, or an outline drawn inside rect.
struct SceneBox {
    Part part;
    QRectF rect;
    QColor colour;
    bool filled;
    int number = 0; // the board number, for cells
};

// A text drawn from origin in font; its ink lies inside box.
struct SceneText {
    Part part;
    QString text;
    QFont font;
    QPointF origin;
    QRectF box;
    QColor colour;
    int number = 0; // the board number, for cells
};

// What one state looks like in one layout, in paint order: boxes, then texts.
struct AudienceScene {
    QList<SceneBox> boxes;
    QList<SceneText> texts;
};

AudienceScene buildScene(const AudienceLayout &layout, const AudienceState &state);

// The part of the window that differs between two states: all that needs repainting.
QRegion changedArea(const AudienceLayout &layout, const AudienceState &before, const AudienceState &after);

} // namespace audience
