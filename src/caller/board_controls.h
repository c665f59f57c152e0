#pragma once

#include "caller/board.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class NumberCell;
class PictureBox;
class QListWidget;

// The controls whose contents are the game, and the one way the rules read and write them:
// the 75 board cells and the two legend samples (a cell's background colour is its record),
// the call display (two pictures and two hidden texts) and the call log (one entry per call).
class BoardControls final : public QObject {
    Q_OBJECT
public:
    struct Controls {
        std::array<NumberCell *, board::kCellCount> lblNumber;
        std::array<PictureBox *, 2> ImageNumbersPicked; // 0: letter picture, 1: number picture
        QListWidget *lstOrderNumber;
    };
    explicit BoardControls(const Controls &controls, QObject *parent = nullptr);

    // Element `index` of lblNumber, 0..76.
    QColor cellColour(int index) const;
    QString caption(int index) const;
    // Played: the cell of n (1..75) is exactly the played yellow.
    bool isPlayed(int n) const;
    void markPlayed(int n);
    void markUnplayed(int n);

    // The texts of the hidden labels lblNumberPicked and lblLetterPicked: the last call.
    const QString &lblNumberPickedText() const { return lblNumberPicked_; }
    const QString &lblLetterPickedText() const { return lblLetterPicked_; }
    // A candidate or a pick: the number as text, and its picture unless only the text is asked for.
    void showCandidate(qint16 n);
    void setNumberPickedText(qint16 n);

    int callCount() const;
    QStringList callLog() const;
    // The numbers of the log's entries, in call order.
    QList<qint16> calls() const;
    // The call of n: its cell played, its letter shown, its entry at the end of the log.
    void recordCall(qint16 n);
    // Clear Board: the log, the call display, then cells 0..74 white; the samples stay.
    void clear();
    // Takes the last call back as if it had never been made; the display shows the call before
    // it. Returns the number withdrawn, 0 when the log is empty.
    qint16 withdrawLastCall();
    // The number of the last log entry, 0 when the log is empty.
    qint16 lastCall() const;

signals:
    // The board or the log changed: once per call, clear, withdrawal or pick.
    void changed();
    void called(qint16 n);
    void withdrawn(qint16 n);
    // Clear Board, pressed or pressed in code by a print: a new game.
    void cleared();

private:
    void setCellColour(int index, const QColor &colour);
    void showLetter(qint16 n);
    void clearDisplay();

    Controls controls_;
    QString lblNumberPicked_;
    QString lblLetterPicked_;
};
