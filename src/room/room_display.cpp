/*
 * Joins the main window to the room server. setOn starts or stops the server and shows the dialog,
 * and refresh hands the server a JSON snapshot from state_. The server is built once, on the first
 * switch-on, and reused. The dialog is created after the first successful start. sent_ holds the
 * last JSON published.
 */
#include "room/room_display.h"

#include "room/host_addresses.h"
#include "room/room_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QMessageBox>

RoomDisplay::RoomDisplay(QWidget &window, StateSource state) : QObject(&window), window_(window), state_(std::move(state))
{
}

RoomDisplay::~RoomDisplay() = default;

room::Assets RoomDisplay::pageAssets()
{
    const auto read = [](const char *name) {
        QFile file(QStringLiteral(":/room/") + QLatin1String(name));
        file.open(QIODevice::ReadOnly);
        return file.readAll().toStdString();
    };
    return {{"/", {"text/html; charset=utf-8", read("index.html")}},
            {"/room.css", {"text/css; charset=utf-8", read("room.css")}},
            {"/room.js", {"text/javascript; charset=utf-8", read("room.js")}}};
}

RoomDialog *RoomDisplay::dialog() const { return dialog_; }

bool RoomDisplay::isOn() const { return server_ && server_->running(); }

quint16 RoomDisplay::port() const { return isOn() ? server_->port() : 0; }

QString RoomDisplay::cornerAddress() const
{
    // The dialog's main URL only while running, with the dialog present and its box ticked.
    return isOn() && dialog_ && dialog_->cornerBox()->isChecked() ? dialog_->address() : QString();
}

room::ServerCounts RoomDisplay::counts() const { return server_ ? server_->counts() : room::ServerCounts{}; }

void RoomDisplay::setOn(bool on)
{
    if (on == isOn())
        return;
    if (!on) {
        // The server object is kept, so a later start reuses its assets and its last published
        // state.
        server_->stop();
        if (dialog_)
            dialog_->hide();
        emit cornerChanged();
        return;
    }
    if (!server_)
        server_ = std::make_unique<room::RoomServer>(pageAssets());
    // Clearing sent_ forces refresh to publish; while stopped, that only stores the state, which
    // start then hands to the first clients.
    sent_.clear();
    refresh();
    const quint16 port = server_->start(std::string(), kPort, kPortsTried);
    // 0 means ports 8075 to 8094 were all busy.
    if (port == 0) {
        QMessageBox::warning(&window_, tr("Room Display on the Network"),
                             tr("No network port from %1 to %2 is free: the room display could not start.")
                                 .arg(kPort)
                                 .arg(kPort + kPortsTried - 1));
        emit failed();
        return;
    }
    if (!dialog_) {
        dialog_ = new RoomDialog(&window_);
        connect(dialog_->cornerBox(), &QCheckBox::toggled, this, &RoomDisplay::cornerChanged);
    }
    dialog_->show(room::reachableAddresses(), port, kPort);
    emit cornerChanged();
}

void RoomDisplay::refresh()
{
    if (!server_)
        return;
    QByteArray json = room::toJson(state_());
    // Unchanged JSON is not published again, so live clients get a message only when what they see
    // changed.
    if (json == sent_)
        return;
    sent_ = json;
    server_->publish(std::make_shared<const std::string>(json.toStdString()));
}
