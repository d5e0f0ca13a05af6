// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/spotrelapplication.h"

#include "foundations/errorreport.h"

#include <exception>

namespace spotrel {

TSpotrelApplication::TSpotrelApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TSpotrelApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ReportException(error, {}, true);
    } catch (...) {
        ReportCurrentException({}, true);
    }
    return false;
}

} // namespace spotrel
