// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/blockdialog.h"

#include "foundations/translation.h"
#include "playlists/fadetypes.h"

#include <gtest/gtest.h>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// Checks the helpers behind the block dialog. They turn a block's jingle and music flags into a
// single source choice and back again. They reset stored values the dialog cannot show to its
// defaults. They also build the mini-base section list and the fade-type list, each with a reverse
// lookup. Each test builds its records directly and needs no files or window.
TEST(BlockDialogRules, SourceChoiceFollowsTheGenerationPrecedenceAndSetsOneFlag)
{
    TBlockRec b;
    b.StopJin = true;
    b.StopJinBase = true;
    b.StopJinFile = true;
    // With all three stop-jingle flags set, File wins over Folder. Once the file flag is cleared,
    // Folder is chosen. Passing true instead of false turns the same flags into None.
    EXPECT_EQ(JingleSourceOf(b, false), TBlockSource::File);
    b.StopJinFile = false;
    EXPECT_EQ(JingleSourceOf(b, false), TBlockSource::Folder);
    EXPECT_EQ(JingleSourceOf(b, true), TBlockSource::None);
    // Setting a source rewrites all three flags together, so only the chosen one stays set and the
    // others are cleared.
    SetJingleSource(b, false, TBlockSource::MiniBase);
    EXPECT_FALSE(b.StopJin);
    EXPECT_TRUE(b.StopJinBase);
    EXPECT_FALSE(b.StopJinFile);

    b.Music = b.MusicBase = true;
    // Music and MusicBase set together read as Folder, matching the order used for jingles.
    EXPECT_EQ(MusicSourceOf(b), TBlockSource::Folder);
    SetMusicSource(b, TBlockSource::None);
    EXPECT_FALSE(b.Music || b.MusicBase);
}

TEST(BlockDialogRules, ValuesTheDialogCannotShowTakeTheDefaults)
{
    TBlockRec odd;
    odd.BlockDay = 9;
    odd.ListType = 7;
    odd.StartMode = 5;
    odd.StopMode = 3;
    odd.BlockTime = 1.5;
    odd.MaxSize = -0.1;
    odd.MusicMaxCount = -1;
    odd.MusicTimeDelta = -2;
    odd.StartSamples[4] = -7;
    // BlockForDialog returns a corrected copy. Each out-of-range field falls back to a fixed
    // value: BlockDay 9 becomes 0, MaxSize -0.1 becomes 0, MusicMaxCount -1 becomes 1,
    // MusicTimeDelta -2 becomes 5. The valid StopMode 3 is kept.
    const TBlockRec shown = BlockForDialog(odd);
    EXPECT_EQ(shown.BlockDay, 0);
    EXPECT_EQ(shown.ListType, 1) << "a type outside the list shows the first one";
    EXPECT_EQ(shown.StartMode, 0);
    // The checker flags are set next to the modes: the reset start mode 0 comes with CheckerStart
    // off, and the kept stop mode 3 comes with CheckerStop on.
    EXPECT_FALSE(shown.CheckerStart);
    EXPECT_EQ(shown.StopMode, 3) << "a valid value stays";
    EXPECT_TRUE(shown.CheckerStop);
    EXPECT_EQ(shown.BlockTime, 0);
    EXPECT_EQ(shown.MaxSize, 0);
    EXPECT_EQ(shown.MusicMaxCount, 1);
    EXPECT_EQ(shown.MusicTimeDelta, 5);
    EXPECT_EQ(shown.StartSamples[4], 0);
    EXPECT_EQ(BlockForDialog(TBlockRec{}), TBlockRec{}) << "a fresh block shows as it is";
}

TEST(BlockDialogRules, SectionAndTypeLists)
{
    TMiniBase base(2);
    base[0].Description = u"Джинглы"_s;
    base[1].Description = u"Музыка"_s;
    // Choice 0 is the whole base, and section i sits at choice i + 1, shown as "number:
    // description". Lookup ignores case, so "музыка" finds choice 2. An empty name gives 0 and an
    // unknown name gives -1.
    EXPECT_EQ(MiniBaseChoices(base), QStringList({Translate(u"AllBaseParts"), u"1: Джинглы"_s, u"2: Музыка"_s}));
    EXPECT_EQ(MiniBaseChoiceOf(base, u"музыка"), 2);
    EXPECT_EQ(MiniBaseChoiceOf(base, u""), 0);
    EXPECT_EQ(MiniBaseChoiceOf(base, u"Нет"), -1);
    // MiniBaseNameOf reverses the lookup, and choice 0 gives an empty name.
    EXPECT_EQ(MiniBaseNameOf(base, 2), u"Музыка"_s);
    EXPECT_EQ(MiniBaseNameOf(base, 0), QString());

    TFileArray types = DefaultFadeTypes();
    TFileItem personal;
    InitFileItem(personal);
    personal.FilePropType = u"*"_s;
    types.append(personal);
    // A fade type named "*" is listed as Personal after Default. An empty type name selects
    // Default.
    EXPECT_EQ(BlockFadeTypeChoices(types), QStringList({Translate(u"Default"), Translate(u"Personal")}));
    EXPECT_EQ(BlockFadeTypeChoiceOf(types, u""), 0);
    EXPECT_EQ(BlockFadeTypeChoiceOf(types, u"*"), 1);
    EXPECT_EQ(BlockFadeTypeChoiceOf(DefaultFadeTypes(), u"*"), -1) << "personal without such a type selects nothing";
}

} // namespace
