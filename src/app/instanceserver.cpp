// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "app/instanceserver.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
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

QString TInstanceServer::ServerNameFor(const QString &settingsFolder)
{
    // One folder however it is spelled: resolved, and without regard to case as
    // the folders' names are compared.
    const QFileInfo fi(settingsFolder);
    QString folder = fi.exists() ? fi.canonicalFilePath() : QString();
    if (folder.isEmpty())
        folder = QDir::cleanPath(fi.absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(folder.toLower().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return ServerName() + u'-' + QString::fromLatin1(hash);
}

bool TInstanceServer::Listen(const QString &name)
{
    if (m_server->listen(name))
        return true;
    if (QueryPresence(500, name))
        return false;
    // A socket file left by an instance that crashed.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

bool TInstanceServer::QueryPresence(int timeoutMs, const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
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
