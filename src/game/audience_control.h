#pragma once

#include <QObject>

#include <functional>
#include <memory>

class AudienceDisplay;
class QAction;
class QMainWindow;
class QMenu;
class QShortcut;
namespace audience {
struct AudienceState;
}

// The audience display's life: built the first time the caller opens it, opened beside the main
// window (or on the screen chosen from the menu), kept up to date, and closed from the menu, by
// Esc, or with the program.
class AudienceControl final : public QObject {
    Q_OBJECT
public:
    using StateSource = std::function<audience::AudienceState()>;

    // `toggle` is the menu's checkable "Audience Display", `screens` its screen list.
    AudienceControl(QMainWindow &window, QAction *toggle, QMenu *screens, StateSource state);
    ~AudienceControl() override;

    // Null until first opened.
    AudienceDisplay *display() const { return display_.get(); }
    bool isOpen() const;

public slots:
    void setOpen(bool open);
    // Something the room sees changed.
    void refresh();

private:
    AudienceDisplay &built();
    void listScreens();
    void displayClosed();

    QMainWindow &window_;
    QAction *toggle_;
    QMenu *screens_;
    StateSource state_;
    QShortcut *escape_;
    std::unique_ptr<AudienceDisplay> display_;
};
