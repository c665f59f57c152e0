#pragma once

#include <QMessageBox>
#include <QObject>
#include <QTimer>

#include <functional>

class QAbstractButton;
class QWidget;

// Answers the next modal dialog or question as a person at the screen would: a timer looks for
// QApplication::activeModalWidget() while the code that opened it waits in its own event loop,
// then `answer` runs on it once. The answer must close it (press a button, reject...).
class ModalAnswer final : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(QWidget *modal)>;

    // Starts looking at once; gives up after `timeoutMs` without a modal widget.
    explicit ModalAnswer(Answer answer, int timeoutMs = 5000);
    ~ModalAnswer() override;

    // The answer ran, on a modal widget that closed.
    bool answered() const { return answered_; }

    // Answers a question: checks it is a QMessageBox and presses `button`; returns the box, or
    // null (and presses nothing) when the modal widget is something else.
    static QMessageBox *pressOn(QWidget *modal, QMessageBox::StandardButton button);
    // Clicks a button with the mouse, as a person would.
    static void click(QAbstractButton *button);

private:
    void look();

    Answer answer_;
    QTimer poll_;
    int triesLeft_;
    bool answered_ = false;
};

// Runs `open` (which shows a modal widget and returns once it is closed) with `answer` ready
// for the modal widget; true when it was answered.
bool answerModal(const std::function<void()> &open, ModalAnswer::Answer answer);
