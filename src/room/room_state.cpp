/*
 * Turns a RoomState into one compact JSON document for the page. toJson takes its top-level fields
 * from the audience board, the optional game strip and the optional claim, and adds a set of
 * translated captions; each helper builds one nested object. A part that is absent becomes JSON
 * null rather than being left out. That part may be no call yet, a hidden pattern, no game or no
 * claim, and the reader still finds every key.
 */
#include "room/room_state.h"

#include "caller/board.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace room {

namespace {

// The name joins the column letter and the number with a hyphen, so the page needs no letter logic
// of its own.
QJsonObject callObject(int n)
{
    const QString letter = QString::fromLatin1(board::columnOf(n).letter);
    return {{QStringLiteral("number"), n},
            {QStringLiteral("letter"), letter},
            {QStringLiteral("name"), letter + QLatin1Char('-') + QString::number(n)}};
}

// Keeps the list's order; an empty list gives an empty array, not null.
QJsonArray numbers(const QList<qint16> &list)
{
    QJsonArray array;
    for (const qint16 n : list)
        array.append(n);
    return array;
}

// Cells follow patternCells' order as 1 or 0, and freeCentre is sent as true whatever the pattern.
QJsonObject patternObject(const audience::AudienceState &board)
{
    QJsonArray cells;
    for (const bool cell : board.patternCells)
        cells.append(cell ? 1 : 0);
    return {{QStringLiteral("name"), board.patternName},
            {QStringLiteral("cells"), cells},
            {QStringLiteral("freeCentre"), true}};
}

QJsonObject autoCallObject(const audience::AudienceState &board)
{
    // While paused, the paused wording replaces the countdown text.
    const QString text = board.paused ? audience::pausedText() : audience::countdownText(board);
    // running depends only on whether a countdown value exists, so it can be true while paused is
    // also true.
    QJsonObject object{{QStringLiteral("running"), board.secondsToNextCall.has_value()},
                       {QStringLiteral("paused"), board.paused},
                       {QStringLiteral("text"), text}};
    // secondsLeft is null when there is no countdown, instead of a number such as 0.
    object.insert(QStringLiteral("secondsLeft"),
                  board.secondsToNextCall ? QJsonValue(*board.secondsToNextCall) : QJsonValue());
    return object;
}

// An empty optional gives JSON null, so the "game" key is always present.
QJsonValue gameObject(const std::optional<GameStrip> &game)
{
    if (!game)
        return QJsonValue();
    return QJsonObject{{QStringLiteral("number"), game->number}, {QStringLiteral("of"), game->of},
                       {QStringLiteral("name"), game->name},     {QStringLiteral("pattern"), game->pattern},
                       {QStringLiteral("prize"), game->prize}};
}

QJsonValue claimObject(const std::optional<Claim> &claim)
{
    if (!claim)
        return QJsonValue();
    QJsonArray marked;
    for (const bool cell : claim->marked)
        marked.append(cell ? 1 : 0);
    // cells keep the header's 0 for FREE, and marked turns each bool into 1 or 0 in the same
    // 25-cell order.
    return QJsonObject{{QStringLiteral("code"), claim->code},   {QStringLiteral("cells"), numbers(claim->cells)},
                       {QStringLiteral("marked"), marked},       {QStringLiteral("bingo"), claim->bingo},
                       {QStringLiteral("verdict"), claim->verdict}};
}

// The page's own words, in the program's language.
QJsonObject texts()
{
    return {{QStringLiteral("title"), QCoreApplication::translate("RoomPage", "Bingo")},
            {QStringLiteral("previous"), audience::previousCaption()},
            {QStringLiteral("called"), QCoreApplication::translate("RoomPage", "called")},
            {QStringLiteral("free"), QCoreApplication::translate("RoomPage", "FREE")},
            {QStringLiteral("game"), QCoreApplication::translate("RoomPage", "Game")},
            {QStringLiteral("lost"), QCoreApplication::translate("RoomPage", "Connection lost \u2013 trying again\u2026")}};
}

} // namespace

QByteArray toJson(const RoomState &state)
{
    const audience::AudienceState &board = state.board;
    QJsonObject document{
        {QStringLiteral("version"), kDocumentVersion},
        {QStringLiteral("calls"), numbers(board.calls)},
        {QStringLiteral("count"), board.calls.size()},
        {QStringLiteral("of"), board::kNumbers},
        {QStringLiteral("countText"), audience::countText(board.calls.size())},
        {QStringLiteral("last"), board.calls.isEmpty() ? QJsonValue() : QJsonValue(callObject(board.calls.last()))},
        {QStringLiteral("previous"), numbers(audience::previousCalls(board.calls))},
        {QStringLiteral("pattern"), board.patternShown ? QJsonValue(patternObject(board)) : QJsonValue()},
        {QStringLiteral("autoCall"), autoCallObject(board)},
        {QStringLiteral("game"), gameObject(state.game)},
        {QStringLiteral("claim"), claimObject(state.claim)},
        {QStringLiteral("texts"), texts()},
    };
    // Compact output carries no indentation or line breaks.
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

} // namespace room
