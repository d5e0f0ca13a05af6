// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/storedpath.h"

#include <gtest/gtest.h>

using namespace spotrel;

namespace {
// One row: a base folder, an absolute path, and the stored form expected for that path.
struct PathCase
{
    const char *name;
    const char *base;
    const char *path;
    const char *stored;
};
} // namespace

TEST(StoredPath, RelativeFormsAndBack)
{
    // Stored forms always use backslashes, for Linux bases too. Drive letters and server names
    // compare without case. Another drive or server stays absolute, and up to three ".." stay
    // relative, while four or more give a drive-less path from the root.
    const PathCase cases[] = {
        {"sibling folder", "c:\\P\\Ini\\", "c:\\P\\Ads\\", "..\\Ads\\"},
        {"same folder is empty", "c:\\P\\Ini\\", "c:\\P\\Ini\\", ""},
        {"below", "c:\\P\\", "c:\\P\\Ini\\a.ini", "Ini\\a.ini"},
        {"drive letter case ignored", "C:\\P\\", "c:\\p\\Ads\\", "Ads\\"},
        {"other drive stays absolute", "c:\\P\\Ini\\", "d:\\Cards\\", "d:\\Cards\\"},
        {"three levels up stays relative", "c:\\a\\b\\c\\", "c:\\x\\", "..\\..\\..\\x\\"},
        {"four levels up is drive-less", "c:\\a\\b\\c\\d\\", "c:\\x\\", "\\x\\"},
        {"network same server", "\\\\srv\\share\\P\\", "\\\\SRV\\share\\Q\\", "..\\Q\\"},
        {"network other server", "\\\\srv\\share\\P\\", "\\\\other\\share\\Q\\", "\\\\other\\share\\Q\\"},
        {"linux sibling", "/home/u/P/Ini/", "/home/u/P/Ads/", "..\\Ads\\"},
        {"linux far up", "/a/b/c/d/", "/x/y/", "\\x\\y\\"},
        {"windows path met on linux base", "/home/u/", "c:\\x\\", "c:\\x\\"},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = QString::fromUtf8(c.base);
        const QString path = QString::fromUtf8(c.path);
        const QString stored = MakeRelativePath(base, path);
        EXPECT_EQ(stored.toStdString(), c.stored);
        // The comparison ignores case because resolving keeps the base's spelling: "Ads\\" under
        // "C:\\P\\" gives "C:\\P\\Ads\\", not the original "c:\\p\\Ads\\".
        EXPECT_EQ(MakeAbsolutePath(base, stored).compare(path, Qt::CaseInsensitive), 0)
            << MakeAbsolutePath(base, stored).toStdString();
    }
}

TEST(StoredPath, AbsoluteForms)
{
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("c:\\P\\"), QStringLiteral("..\\Data\\Ini\\")), u"c:\\Data\\Ini\\");
    // A base without a trailing separator is taken as a file, and its folder is used.
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("c:\\P\\file.exe"), QStringLiteral("Ini\\")), u"c:\\P\\Ini\\");
    // An empty stored path or a lone backslash resolves to the base itself.
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("c:\\P\\"), QString()), u"c:\\P\\");
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("c:\\P\\"), QStringLiteral("\\")), u"c:\\P\\");
    // A leading backslash starts at the root of the base's drive. On a network base this is the
    // server root, so the share is dropped.
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("c:\\P\\"), QStringLiteral("\\x\\y")), u"c:\\x\\y");
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("\\\\srv\\share\\P\\"), QStringLiteral("\\x")), u"\\\\srv\\x");
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("c:\\P\\"), QStringLiteral("d:\\z")), u"d:\\z");
    // On a Linux base, backslashes in the stored path are turned into '/'.
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("/home/u/P/"), QStringLiteral("..\\Data/Ini\\")), u"/home/u/Data/Ini/");
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("/home/u/P/"), QStringLiteral("\\srv\\x")), u"/srv/x");
    // Going above the root stops at the root.
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("/a/"), QStringLiteral("..\\..\\..\\b")), u"/b");
}

// Plain names below a folder in normal form, or above it by leading "..", take a
// short way; the same folder written with a detour takes the general one. Both
// must agree, and forms that are not plain must never take the short way.
TEST(StoredPath, PlainNamesBelowANormalFolderResolveLikeAnyOther)
{
    // The bases cover a drive folder, a drive root, a network share, a Linux folder, the Linux
    // root and a relative folder.
    const char *bases[] = {"c:\\P\\Ads\\", "C:\\", "\\\\srv\\share\\Ads\\", "/home/u/Ads/", "/", "rel/Ads/"};
    // The stored forms mix plain names with ".", "..", doubled separators, a drive-relative name
    // and names that only look like dots, so that both resolution ways are exercised.
    const char *stored[] = {"a.mp3", "Audio\\ролик 1.mp3", "Audio/x/y.wav", "Audio\\", "Audio\\\\x.mp3",
                            ".\\a.mp3", "Audio\\..\\a.mp3", "..\\a.mp3", "Audio\\.\\a.mp3", "\\a.mp3",
                            "d:x.mp3", "a.mp3\\..", "Audio//", "..\\..\\..\\audio\\spot1.mp3",
                            "../Audio/a.mp3", "..\\..\\..\\..\\..\\x.mp3", "..\\..\\", "..\\.\\a.mp3",
                            "..\\Audio\\", "...\\a.mp3", "..a\\b.mp3"};
    for (const char *b : bases) {
        const QString base = QString::fromUtf8(b);
        // A backslash or a colon marks a Windows-style base, which gets a backslash separator;
        // other bases get '/'.
        const QChar sep = base.contains(u'\\') || base.contains(u':') ? u'\\' : u'/';
        // "sub" followed by ".." names the same folder but not in normal form, which forces the
        // general resolution.
        const QString detour = base + QStringLiteral("sub") + sep + QStringLiteral("..") + sep;
        for (const char *s : stored) {
            const QString path = QString::fromUtf8(s);
            EXPECT_EQ(MakeAbsolutePath(base, path), MakeAbsolutePath(detour, path)) << b << " + " << s;
            // Alternating bases must not mix up what is remembered of the last one.
            EXPECT_EQ(MakeAbsolutePath(detour, path), MakeAbsolutePath(base, path)) << b << " + " << s;
        }
    }
    // The result follows the base's separator style, whatever the stored path uses.
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("/home/u/Ads/"), QStringLiteral("Audio\\a.mp3")),
              u"/home/u/Ads/Audio/a.mp3");
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("c:\\Ads\\"), QStringLiteral("Audio/a.mp3")), u"c:\\Ads\\Audio\\a.mp3");
}

// Off Windows, drive-letter and network forms name no possible place. Linux paths, relative forms
// even when written with backslashes, and the empty path do.
TEST(StoredPath, PathsOfAnotherSystemCannotExistHere)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "every form names a place on Windows";
#endif
    for (const char *foreign : {"c:\\arch\\", "C:/x", "d:", "\\\\server\\share\\Ads\\"})
        EXPECT_FALSE(PathCanExistHere(QString::fromUtf8(foreign))) << foreign;
    for (const char *here : {"/home/u/Archive/", "//tmp/x", "Archive/", "..\\Ads\\", ""})
        EXPECT_TRUE(PathCanExistHere(QString::fromUtf8(here))) << here;
}
