/*
 * Answers one modal widget by polling. A 5 ms timer and a zero-delay single shot both call look,
 * which runs the answer once on the active modal widget and then checks that the widget closed.
 * answerModal creates the ModalAnswer before calling open, so the polling is already armed when
 * open blocks in the modal's own event loop.
 */
#include "support/modal_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {

constexpr int kPollMs = 5;

} // namespace

// At 5 ms a look, the default 5000 ms gives 1000 tries.
ModalAnswer::ModalAnswer(Answer answer, int timeoutMs) : answer_(std::move(answer)), triesLeft_(timeoutMs / kPollMs)
{
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &ModalAnswer::look);
    // The first look comes as soon as the opener's event loop runs.
    QTimer::singleShot(0, this, &ModalAnswer::look);
    poll_.start();
}

ModalAnswer::~ModalAnswer() = default;

void ModalAnswer::look()
{
    // Once answered, or once answer_ has been moved out, later ticks do nothing, so the answer
    // runs at most once.
    if (answered_ || !answer_)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        if (--triesLeft_ <= 0)
            poll_.stop();
        return;
    }
    poll_.stop();
    // The answer may delete the modal; the QPointer then turns null, which also counts as closed.
    QPointer<QWidget> guard(modal);
    // answer_ is emptied before the answer runs, so a look reached from the answer's own event
    // processing returns at once.
    const Answer answer = std::exchange(answer_, Answer());
    answer(modal);
    answered_ = !guard || !guard->isVisible();
    // An answer that left it open would leave the test waiting for ever: it is shut, unanswered.
    if (!answered_) {
        if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
            dialog->reject();
        else
            guard->close();
    }
}

QMessageBox *ModalAnswer::pressOn(QWidget *modal, QMessageBox::StandardButton button)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box || !box->button(button))
        return nullptr;
    click(box->button(button));
    return box;
}

void ModalAnswer::click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

bool answerModal(const std::function<void()> &open, ModalAnswer::Answer answer)
{
    ModalAnswer answering(std::move(answer));
    open();
    return answering.answered();
}
