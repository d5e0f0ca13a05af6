// SPDX-License-Identifier: GPL-3.0-or-later
// One main for every test program: a QApplication when widgets are linked in,
// so widget tests run offscreen, a QCoreApplication otherwise.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#if defined(SPOTREL_TESTS_WITH_GUI)
#include <QGuiApplication>
#endif
#if __has_include(<QApplication>) && defined(SPOTREL_TESTS_WITH_WIDGETS)
#include <QApplication>
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QLocale::setDefault(QLocale::c());
#if defined(SPOTREL_TESTS_WITH_WIDGETS)
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
#elif defined(SPOTREL_TESTS_WITH_GUI)
    // Report pages measure and draw text, which takes fonts from a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
