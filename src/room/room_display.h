#pragma once

#include "room/room_server.h"
#include "room/room_state.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;
class RoomDialog;

// The room display on the hall's network: the server switched on and off, the dialog with the address
// and its QR code, and the state handed to the server after every change. Off until switched on.
class RoomDisplay final : public QObject {
    Q_OBJECT
public:
    using StateSource = std::function<room::RoomState()>;
    static constexpr quint16 kPort = 8075; // the one a hall can print on a sign
    static constexpr int kPortsTried = 20;

    RoomDisplay(QWidget &window, StateSource state);
    ~RoomDisplay() override;

    bool isOn() const;
    quint16 port() const;
    // The address for the audience display's corner: empty unless on and asked for.
    QString cornerAddress() const;
    // Null until first switched on.
    RoomDialog *dialog() const;
    room::ServerCounts counts() const;

    // The page, its style and its script, compiled into the program.
    static room::Assets pageAssets();

public slots:
    void setOn(bool on);
    // Something the room sees changed.
    void refresh();

signals:
    // It could not start (no free port): the menu item goes off again.
    void failed();
    void cornerChanged();

private:
    QWidget &window_;
    StateSource state_;
    std::unique_ptr<room::RoomServer> server_;
    QPointer<RoomDialog> dialog_;
    QByteArray sent_;
};
