// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/foldernames.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace spotrel;

// Two pairs of names differ only in case, and sub.card is a folder.
TEST(FolderNames, NamesMatchIgnoringCaseAndTwinsAreResolvedTheSameWayEveryTime)
{
    QTemporaryDir tmp;
    const QString d = tmp.path() + u'/';
    for (const char *name : {"SPOTRELSET.INI", "b.CARD", "A.card", "a.card", "notes.txt", "Export_A.XML", "export.xm",
                             "Groups.ini", "GROUPS.INI"})
        test::PutBytes(d + QLatin1String(name), "x");
    test::PutBytes(d + QStringLiteral("sub.card/inner.card"), "x"); // a folder is no file

    const TFolderNames names(d);
    struct Case
    {
        const char *asked;
        const char *found;
        int warnings;
    };
    // An exact name wins, and otherwise a case-insensitive match is returned. Each lookup that
    // meets a twin pair warns once. In both twin cases the expected pick is the name that sorts
    // first by code point. A missing name comes back unchanged with no warning.
    for (const Case &c : {Case{"SpotrelSet.ini", "SPOTRELSET.INI", 0}, Case{"groups.ini", "GROUPS.INI", 1},
                          Case{"Groups.ini", "Groups.ini", 1}, Case{"A.CARD", "A.card", 1},
                          Case{"Missing.ini", "Missing.ini", 0}}) {
        QStringList warnings;
        EXPECT_EQ(names.Find(QLatin1String(c.asked), &warnings), d + QLatin1String(c.found)) << c.asked;
        EXPECT_EQ(warnings.size(), c.warnings) << c.asked;
    }

    QStringList warnings;
    // Masks match without regard to case. The folder sub.card is left out, and the dropped twin
    // a.card is named in the one warning.
    EXPECT_EQ(names.Matching({QStringLiteral("?*.card")}, &warnings), (QStringList{QStringLiteral("A.card"), QStringLiteral("b.CARD")}));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).contains(u"«a.card»")) << warnings.at(0).toStdString();
    EXPECT_EQ(names.Matching({QStringLiteral("export*.xml"), QStringLiteral("*.txt")}),
              (QStringList{QStringLiteral("Export_A.XML"), QStringLiteral("notes.txt")}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(TFolderNames(d + QStringLiteral("none")).Matching({QStringLiteral("*")}).isEmpty());
}
