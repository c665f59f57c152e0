#pragma once

#include <QAbstractButton>

// One cell of the custom pattern editor: pressed in, it belongs to the pattern. The arrow keys
// ask for the neighbouring cell.
class PatternToggle final : public QAbstractButton {
    Q_OBJECT
public:
    PatternToggle(int column, int row, QWidget *parent = nullptr);

    QSize sizeHint() const override;

signals:
    void moveRequested(int columnStep, int rowStep);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateName();

    int column_;
    int row_;
};
