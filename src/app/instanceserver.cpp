// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "app/instanceserver.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace spotrel {

TInstanceServer::TInstanceServer(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    // Only this user may talk to the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                while (socket->bytesAvailable() >= 4) {
                    QDataStream in(socket);
                    quint32 query = 0;
                    in >> query;
                    // Anything but the presence query is ignored: the socket takes no commands.
                    if (query == kPresenceQuery) {
                        QDataStream out(socket);
                        out << kPresenceAnswer;
                        socket->flush();
                    }
                }
            });
        }
    });
}

TInstanceServer::~TInstanceServer() = default;

QString TInstanceServer::ServerName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("spotrel-") + qEnvironmentVariable("USERNAME");
#else
    return QStringLiteral("spotrel-%1").arg(::getuid());
#endif
}

bool TInstanceServer::Listen()
{
    if (m_server->listen(ServerName()))
        return true;
    if (QueryPresence(500))
        return false;
    // A socket file left by an instance that crashed.
    QLocalServer::removeServer(ServerName());
    return m_server->listen(ServerName());
}

bool TInstanceServer::QueryPresence(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QDataStream out(&socket);
    out << kPresenceQuery;
    socket.flush();
    while (socket.bytesAvailable() < 4) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    QDataStream in(&socket);
    quint32 answer = 0;
    in >> answer;
    return answer == kPresenceAnswer;
}

} // namespace spotrel
