// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QObject>

class QLocalServer;

namespace spotrel {

/// Lets other programs of the suite recognise a running instance: a local
/// socket named per user answers the presence query with a fixed value.
class TInstanceServer : public QObject
{
    Q_OBJECT

public:
    /// The query and the answer the suite's programs agree on.
    static constexpr quint32 kPresenceQuery = 100;
    static constexpr quint32 kPresenceAnswer = 0x53505452; // "SPTR"

    explicit TInstanceServer(QObject *parent = nullptr);
    ~TInstanceServer() override;

    /// Starts listening on @p name (the per-user name by default); false when
    /// another instance already listens there.
    bool Listen(const QString &name = ServerName());

    /// The per-user socket name.
    static QString ServerName();
    /// The name a program answers on while it runs on the settings folder
    /// @p settingsFolder, so that other programs (spotrel-cli) can tell whether
    /// it works on their folders.
    static QString ServerNameFor(const QString &settingsFolder);
    /// Asks whether an instance runs (true when it answered the presence query on @p name).
    static bool QueryPresence(int timeoutMs = 1000, const QString &name = ServerName());

private:
    QLocalServer *m_server;
};

} // namespace spotrel
