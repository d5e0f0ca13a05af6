// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "services/about.h"

#include "foundations/settingsstore.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrlQuery>

using namespace spotrel;
using namespace spotrel::test;

TEST(FeedbackMail, SubjectsCarryTheirKindAndVersion)
{
    const struct
    {
        TFeedbackKind kind;
        const char *subject;
    } cases[] = {
        {TFeedbackKind::Suggestion, "SPOTREL - Suggestion !!! [ver. 1.2.3.4]"},
        {TFeedbackKind::NeedHelp, "SPOTREL  - Need Your Help !!! [ver. 1.2.3.4]"}, // two blanks
        {TFeedbackKind::BugReport, "SPOTREL - Bug report !!! [ver. 1.2.3.4]"},
    };
    for (const auto &c : cases) {
        // The subject is built once and then passed through PreparedMail, so each case checks both
        // functions.
        const QString subject = FeedbackSubject(QStringLiteral("SPOTREL"), c.kind, QStringLiteral("1.2.3.4"));
        EXPECT_EQ(subject, QString::fromUtf8(c.subject));
        // PreparedMail builds a mailto URL whose decoded path is the quoted name followed by the
        // address in angle brackets.
        const QUrl url = PreparedMail(QStringLiteral("SPOTREL"), QStringLiteral("help@example.org"), subject);
        EXPECT_EQ(url.scheme(), u"mailto");
        EXPECT_EQ(url.path(QUrl::FullyDecoded), u"\"SPOTREL\" <help@example.org>");
        // Encoded, the blanks survive the trip through a mail program's parser.
        EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    }
    // AboutMailSubject takes no kind, only the name and the "[ver. …]" part.
    EXPECT_EQ(AboutMailSubject(QStringLiteral("SPOTREL"), QStringLiteral("1.0")), u"SPOTREL [ver. 1.0]");
}

TEST(FeedbackMail, AnAddressSettingCannotAddRecipientsOrHeaders)
{
    // Both the address and the subject contain '?', '&' and '=', which would start or split query
    // items if they were written into the URL unencoded.
    const QUrl url = PreparedMail(QStringLiteral("SPOTREL"), QStringLiteral("a@b.org?cc=x@evil.org&body=hi"),
                                  QStringLiteral("s&bcc=y@evil.org"));
    const QUrlQuery query(url);
    // Exactly one query item, the subject, is present: the text after '?' in the address stays in
    // the path, and "&bcc=" in the subject stays inside its value.
    EXPECT_EQ(query.queryItems().size(), 1);
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("cc")));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("bcc")));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), u"s&bcc=y@evil.org");
    EXPECT_TRUE(url.path(QUrl::FullyDecoded).contains(u"a@b.org?cc=x@evil.org&body=hi"));
}

TEST(FeedbackMail, SupportAddressComesFromTheSettings)
{
    QTemporaryDir tmp;
    const QString ini = tmp.filePath(QStringLiteral("Spotrel.ini"));
    // SupportMailAddress reads SupportMail from the [Internet] section, and falls back to
    // DefaultSupportMail both without a file and for a value that is only blanks.
    EXPECT_EQ(SupportMailAddress(ini), DefaultSupportMail()); // no file
    PutText(ini, QStringLiteral("[Internet]\r\nSupportMail=  \r\n"));
    EXPECT_EQ(SupportMailAddress(ini), DefaultSupportMail()); // blank value
    // The blanks around the value are trimmed off.
    PutText(ini, QStringLiteral("[Internet]\r\nSupportMail= desk@station.example \r\n"));
    EXPECT_EQ(SupportMailAddress(ini), u"desk@station.example");
}

TEST(WhatsNew, LinesOfTheFileOrNothing)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("WhatsNew.txt"));
    // A missing file gives an empty list, as does a path that names a folder.
    EXPECT_TRUE(ReadWhatsNew(file).isEmpty());
    EXPECT_TRUE(ReadWhatsNew(tmp.path()).isEmpty()); // a folder of that name
    // ReadWhatsNew must return exactly the three lines that Cp1251Lines wrote, with the Cyrillic
    // text and the empty middle line kept.
    PutBytes(file, Cp1251Lines({QStringLiteral("Версия 1.0"), QString(), QStringLiteral("- первая")}));
    EXPECT_EQ(ReadWhatsNew(file), QStringList({QStringLiteral("Версия 1.0"), QString(), QStringLiteral("- первая")}));
}

TEST(Manual, TopicsOpenTheirPageAndUnknownOnesTheContents)
{
    QTemporaryDir tmp;
    PutText(tmp.filePath(QStringLiteral("manual/index.html")), QStringLiteral("<html/>"));
    PutText(tmp.filePath(QStringLiteral("manual/setup.html")), QStringLiteral("<html/>"));
    // ManualPage returns a local file URL below the manual folder; without a topic it opens
    // index.html.
    EXPECT_TRUE(ManualPage(tmp.path()).toLocalFile().endsWith(u"/manual/index.html"));
    EXPECT_TRUE(ManualPage(tmp.path(), QStringLiteral("setup")).toLocalFile().endsWith(u"/manual/setup.html"));
    // A topic that has no page falls back to the contents page rather than to a file that does not
    // exist.
    EXPECT_TRUE(ManualPage(tmp.path(), QStringLiteral("nothing")).toLocalFile().endsWith(u"/manual/index.html"));
    // The shipped manual has the pages the program opens.
    for (const char *topic : {"index", "setup"})
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(SPOTREL_SOURCE_DIR "/data/manual/") + QLatin1String(topic)
                                      + QStringLiteral(".html")))
            << topic;
}
