// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QApplication>

namespace spotrel {

/// The program's application object. An error that escapes an event handler is
/// reported with the error window and the event is dropped; the program goes on.
class TSpotrelApplication : public QApplication
{
    Q_OBJECT

public:
    TSpotrelApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace spotrel
