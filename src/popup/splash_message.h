#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// The yellow always-on-top notice. It exists at most once, is built on first use
// and is destroyed when the user presses a mouse button on it.
class frmSpashSetToPrinter final : public QWidget {
    Q_OBJECT
public:
    frmSpashSetToPrinter();

    QLabel *Label1() const { return label_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_MouseDown();

    QLabel *label_;
};

namespace modSplashMessage {

// The text the next ShowMessage displays.
extern QString MessageText;

// Shows MessageText in the popup and returns at once.
void ShowMessage();

// Hides and destroys the popup if there is one, and releases the reference.
void UnloadPopup();

// The popup, or null when none is loaded.
frmSpashSetToPrinter *Popup();

} // namespace modSplashMessage
