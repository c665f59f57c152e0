#pragma once

#include <QLabel>

// One element of lblNumber: reports any mouse button going down, with its index.
class NumberCell final : public QLabel {
    Q_OBJECT
public:
    NumberCell(qint16 index, QWidget *parent);

signals:
    void pressed(qint16 index);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    qint16 index_;
};
