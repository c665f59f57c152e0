#pragma once

#include <QObject>

#include <memory>

class AudienceDisplay;
class GameSession;
class QAction;
class QMainWindow;
class QMenu;
class QShortcut;
struct GameState;
namespace audience {
struct AudienceState;
}

// The audience display's life: built the first time the caller opens it, opened beside the main
// window (or on the screen chosen from the menu), following the session's state while open, and
// closed from the menu, by Esc, or with the program.
class AudienceItems final : public QObject {
    Q_OBJECT
public:
    // `toggle` is the menu's checkable "Audience Display", `screens` its screen list.
    AudienceItems(QMainWindow &window, QAction *toggle, QMenu *screens, const GameSession &session);
    ~AudienceItems() override;

    // What the room sees of a state: the calls, the pattern, the countdown while calling runs.
    static audience::AudienceState roomView(const GameState &state);

    // Null until first opened.
    AudienceDisplay *display() const { return display_.get(); }
    bool isOpen() const;

public slots:
    void setOpen(bool open);

private:
    AudienceDisplay &built();
    void refresh();
    void listScreens();
    void displayClosed();

    QMainWindow &window_;
    QAction *toggle_;
    QMenu *screens_;
    const GameSession &session_;
    QShortcut *escape_;
    std::unique_ptr<AudienceDisplay> display_;
};
