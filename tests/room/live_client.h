/*
 * Opens a QWebSocket to the /live path of the given port on loopback and appends every text
 * message to messages_. Each wait spins the event loop through QTest::qWaitFor for at most 5 s and
 * returns whether its condition came true.
 */
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>
#include <QWebSocket>

// A browser's live channel, as QtWebSockets speaks it, on loopback.
class LiveClient {
public:
    explicit LiveClient(quint16 port)
    {
        QObject::connect(&socket_, &QWebSocket::textMessageReceived,
                         [this](const QString &message) { messages_.append(message); });
        socket_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/live").arg(port)));
    }
    bool waitForOpen()
    {
        return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    // Until the last message's "count" is `count`.
    bool waitForCount(int count)
    {
        // Looks only at the latest message; a missing count reads as -1, so it never matches zero
        // or more.
        return QTest::qWaitFor([&] { return !messages_.isEmpty() && last().value(QStringLiteral("count")).toInt(-1) == count; },
                               5000);
    }
    bool waitForClose()
    {
        return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, 5000);
    }
    // Needs at least one message; text that is not a JSON object gives an empty object.
    QJsonObject last() const { return QJsonDocument::fromJson(messages_.last().toUtf8()).object(); }

    QWebSocket socket_;
    QStringList messages_;
};
