#pragma once

#include <QLabel>

// One element of lblNumber: a board cell or a legend sample. Reports any mouse button going
// down, with its index.
class NumberCell final : public QLabel {
    Q_OBJECT
public:
    NumberCell(qint16 index, QWidget *parent);

    // The cell's background colour, which is its record.
    void setBackground(const QColor &colour);

signals:
    void pressed(qint16 index);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    qint16 index_;
};
