// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Values that would break a line file and texts it cannot store, across the card
// file, the reference lists and the firm data.
#include "database/cardfile.h"
#include "database/firmdata.h"
#include "database/referencelists.h"
#include "foundations/linefile.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Each CR/LF starts a new line, so this text written raw would add a Path key and a [MaskTimes]
// section with its own Time to the file that holds it.
const QString kHostile = QStringLiteral("Song\r\nPath=/etc/passwd\r\n[MaskTimes]\r\nTime=10:00:00");

// The hostile text fills every text field, while price, priority, file and mask times hold plain
// values. The read-back can then show those records survive next to it.
TCardRec HostileCard(const QString &folder)
{
    TCardRec c;
    c.Loaded = true;
    c.Description = c.Firm = c.Manager = c.Contract = c.Group = c.Section = c.GridTemplet = kHostile;
    c.ExtInfo = {kHostile, QStringLiteral("second")};
    c.PayInfo = {kHostile};
    c.Price = 1500.5;
    c.Priority = 7;
    TFileItem f;
    InitFileItem(f);
    f.Path = folder + QStringLiteral("/spot.wav");
    f.Title = kHostile;
    f.Time = FromSeconds(30);
    c.Files = {f};
    const double day = DateToDays(QDate(2026, 12, 14));
    // The second mask time has its position flag set, which the read-back checks to see that
    // records after the hostile texts come back intact.
    c.MaskTimes = {{FromSeconds(8 * 3600), day, false, 0, false, 0},
                   {FromSeconds(9 * 3600), day, true, 2, false, 0}};
    return c;
}

} // namespace

TEST(DatabaseLineSafety, HostileValuesNeverAddRecords)
{
    QTemporaryDir dir;
    const QString folder = QDir::cleanPath(dir.path());
    // Every hostile text is expected to take this one-line form once stored. Card texts are also
    // cut to kCardTextWidth characters.
    const QString one = OneLineValue(kHostile);
    {
        SCOPED_TRACE("card");
        TCardRec card = HostileCard(folder);
        const QString file = folder + QStringLiteral("/a.card");
        ASSERT_TRUE(WriteCard(file, card));
        TCardRec back;
        ASSERT_TRUE(ReadCard(file, back, TCardEnv{folder + u'/', nullptr}));
        EXPECT_EQ(back.Description, one.left(kCardTextWidth));
        EXPECT_EQ(back.Firm, one.left(kCardTextWidth));
        // Unchanged entry counts show that the text added no extra info, pay, file or mask-time
        // lines.
        EXPECT_EQ(back.ExtInfo.size(), 2);
        EXPECT_EQ(back.PayInfo.size(), 1);
        ASSERT_EQ(back.Files.size(), 1);
        EXPECT_EQ(back.Files[0].Path, card.Files[0].Path);
        ASSERT_EQ(back.MaskTimes.size(), 2);
        EXPECT_TRUE(back.MaskTimes[1].PositionSet);
        EXPECT_EQ(back.Priority, 7);
        // 1500.5 is exact in binary, so the price must survive the round trip unchanged.
        EXPECT_DOUBLE_EQ(back.Price, 1500.5);
    }
    {
        SCOPED_TRACE("reference lists");
        const QString sections = folder + QStringLiteral("/Sections.ini");
        // The second section, read back with its own name and color, shows the first one did not
        // spill over into it.
        ASSERT_TRUE(SaveSections(sections, {{kHostile, 0x00FF00}, {QStringLiteral("Новости"), 0x0000FF}}));
        const TSectionRecArray back = LoadSections(sections);
        ASSERT_EQ(back.size(), 2);
        EXPECT_EQ(back[1].Name, QStringLiteral("Новости"));
        EXPECT_EQ(back[1].Color, 0x0000FFu);
        EXPECT_EQ(back[0].Color, 0x00FF00u);

        const QString managers = folder + QStringLiteral("/Managers.ini");
        ASSERT_TRUE(SaveManagers(managers, {{QStringLiteral("Иванов"), kHostile, QStringLiteral("a@b"), kHostile}}));
        const TManagerRecArray m = LoadManagers(managers);
        ASSERT_EQ(m.size(), 1);
        EXPECT_EQ(m[0].Name, QStringLiteral("Иванов"));
        EXPECT_EQ(m[0].Email, QStringLiteral("a@b"));
        // Only the field that held the hostile text changes, while name and email come back as
        // written.
        EXPECT_EQ(m[0].Phone, one);
    }
    {
        SCOPED_TRACE("firm data");
        TFirmRec firm;
        firm.Firm = kHostile;
        firm.Radio = QStringLiteral("Радио");
        const QString file = folder + QStringLiteral("/MyFirm.ini");
        ASSERT_TRUE(SaveFirm(file, firm));
        QStringList problems;
        const TFirmRec back = LoadFirm(file, &problems);
        EXPECT_EQ(back.Firm, one);
        EXPECT_EQ(back.Radio, QStringLiteral("Радио"));
        // A load without problems shows that the file stayed well formed.
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
}

TEST(DatabaseLineSafety, TextsWindows1251CannotHoldAreRefusedAndTheOldFileStays)
{
    QTemporaryDir dir;
    const QString folder = QDir::cleanPath(dir.path());
    const QString card = folder + QStringLiteral("/a.card");
    const QString firm = folder + QStringLiteral("/MyFirm.ini");
    const QString sections = folder + QStringLiteral("/Sections.ini");
    // Each target starts with known bytes, so a refused save can be seen to leave the old file in
    // place.
    for (const QString &f : {card, firm, sections})
        test::PutBytes(f, "old\r\n");

    TCardRec c = HostileCard(folder);
    // Cyrillic fits Windows-1251, so the card is refused only because of the ä in its file path.
    c.Description = QStringLiteral("Кафе");
    c.Files[0].Path = folder + QStringLiteral("/Anzeigenä/spot.wav");
    TFirmRec data;
    data.Firm = QStringLiteral("Café");
    QString cardError, firmError, sectionsError;
    // Each save must fail and report why through its own error text.
    EXPECT_FALSE(WriteCard(card, c, &cardError));
    EXPECT_FALSE(SaveFirm(firm, data, &firmError));
    EXPECT_FALSE(SaveSections(sections, {{QStringLiteral("日本"), 0}}, &sectionsError));
    for (const auto &[file, error, text] : {std::tuple{card, cardError, QStringLiteral("Anzeigenä")},
                                           std::tuple{firm, firmError, QStringLiteral("Café")},
                                           std::tuple{sections, sectionsError, QStringLiteral("日本")}}) {
        EXPECT_EQ(test::FileBytes(file), QByteArray("old\r\n")) << file.toStdString();
        // The message names the file with native separators and quotes the text that could not be
        // stored.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(file))) << error.toStdString();
        EXPECT_TRUE(error.contains(text)) << error.toStdString();
    }
}
