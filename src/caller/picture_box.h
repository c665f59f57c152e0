#pragma once

#include <QImage>
#include <QWidget>

// An image control: its picture, if any, scaled smoothly to fill it.
class PictureBox final : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent);

    const QImage &picture() const { return picture_; }
    void setPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
};
