// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/blockdialog.h"

#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "playlists/playlisttypes.h"

namespace spotrel {

namespace {

struct TJingleFlags
{
    bool *file;
    bool *folder;
    bool *base;
};

TJingleFlags FlagsOf(TBlockRec &b, bool start)
{
    return start ? TJingleFlags{&b.StartJinFile, &b.StartJin, &b.StartJinBase}
                 : TJingleFlags{&b.StopJinFile, &b.StopJin, &b.StopJinBase};
}

} // namespace

TBlockSource JingleSourceOf(const TBlockRec &block, bool start)
{
    const bool file = start ? block.StartJinFile : block.StopJinFile;
    const bool folder = start ? block.StartJin : block.StopJin;
    const bool base = start ? block.StartJinBase : block.StopJinBase;
    if (file)
        return TBlockSource::File;
    if (folder)
        return TBlockSource::Folder;
    if (base)
        return TBlockSource::MiniBase;
    return TBlockSource::None;
}

void SetJingleSource(TBlockRec &block, bool start, TBlockSource source)
{
    const TJingleFlags f = FlagsOf(block, start);
    *f.file = source == TBlockSource::File;
    *f.folder = source == TBlockSource::Folder;
    *f.base = source == TBlockSource::MiniBase;
}

TBlockSource MusicSourceOf(const TBlockRec &block)
{
    if (block.Music)
        return TBlockSource::Folder;
    if (block.MusicBase)
        return TBlockSource::MiniBase;
    return TBlockSource::None;
}

void SetMusicSource(TBlockRec &block, TBlockSource source)
{
    block.Music = source == TBlockSource::Folder;
    block.MusicBase = source == TBlockSource::MiniBase;
}

// Works on a copy and returns it, so the caller's block is untouched. Each bad value gets a fresh
// block's default or 0, and valid values pass through unchanged.
TBlockRec BlockForDialog(const TBlockRec &block)
{
    const TBlockRec fresh;
    TBlockRec b = block;
    // Only days 0 to 7 are kept; any other value takes the fresh block's day.
    if (b.BlockDay < 0 || b.BlockDay > 7)
        b.BlockDay = fresh.BlockDay;
    b.ListType = ListTypeForDialog(b.ListType);
    // Modes ordered after smChecker are out of range and fall back to the fresh block's mode.
    if (b.StartMode > smChecker)
        b.StartMode = fresh.StartMode;
    if (b.StopMode > stChecker)
        b.StopMode = fresh.StopMode;
    // The checker flags are rebuilt from the modes, so flag and mode always agree in the result.
    b.CheckerStart = b.StartMode == smChecker;
    b.CheckerStop = b.StopMode == stChecker;
    const auto dayTime = [](double &t) {
        // Written as a negated range test so that NaN also fails and becomes 0; 1.25 and -0.1
        // become 0 as well.
        if (!(t >= 0 && t < 1))
            t = 0;
    };
    dayTime(b.BlockTime);
    dayTime(b.BlockStopTime);
    for (double *d : {&b.MaxSize, &b.AddSize, &b.MinSize})
        if (!(*d >= 0 && *d < 1))
            *d = 0;
    // The waits keep values from 0 up to, but not including, 86400; anything else, NaN included,
    // becomes 0.
    for (double *d : {&b.StartWait, &b.StopWait})
        if (!(*d >= 0 && *d < 86400))
            *d = 0;
    // A negative music count or delta takes the fresh block's default rather than 0.
    if (b.MusicMaxCount < 0)
        b.MusicMaxCount = fresh.MusicMaxCount;
    if (b.MusicTimeDelta < 0)
        b.MusicTimeDelta = fresh.MusicTimeDelta;
    for (qint32 *n : {&b.ChkStartTime, &b.StartDelay, &b.ChkStopTime, &b.StopDelay, &b.NoteStart, &b.NoteDelay,
                      &b.NoteStop, &b.NoteStopDelay, &b.PreloadTime})
        if (*n < 0)
            *n = 0;
    for (qint32 &n : b.StartSamples)
        if (n < 0)
            n = 0;
    for (qint32 &n : b.StopSamples)
        if (n < 0)
            n = 0;
    return b;
}

QStringList MiniBaseChoices(const TMiniBase &base)
{
    // Item 0 is the all-parts entry, so section i appears as item i + 1 and is numbered from 1.
    // Two sections "A" and "B" give the all-parts entry, "1: A" and "2: B".
    QStringList choices{Translate(u"AllBaseParts")};
    for (qsizetype i = 0; i < base.size(); ++i)
        choices.append(QStringLiteral("%1: %2").arg(i + 1).arg(base.at(i).Description));
    return choices;
}

int MiniBaseChoiceOf(const TMiniBase &base, QStringView name)
{
    return FindSection(base, name);
}

QString MiniBaseNameOf(const TMiniBase &base, int choice)
{
    // The inverse of MiniBaseChoices: choice 0, or any out-of-range value, gives an empty name;
    // choice 2 gives the Description of section 1.
    if (choice <= 0 || choice > base.size())
        return QString();
    return base.at(choice - 1).Description;
}

QStringList BlockFadeTypeChoices(const TFileArray &types)
{
    QStringList choices;
    // Exactly one item is added per type, so item i always stands for types[i]. Only an empty name
    // at index 0 becomes the default label; an empty name further down is shown as it is.
    for (qsizetype i = 0; i < types.size(); ++i) {
        const QString &name = types.at(i).FilePropType;
        if (i == 0 && name.isEmpty())
            choices.append(Translate(u"Default"));
        else if (name == kPersonalFadeType)
            choices.append(Translate(u"Personal"));
        else
            choices.append(name);
    }
    return choices;
}

int BlockFadeTypeChoiceOf(const TFileArray &types, QStringView name)
{
    // An empty name selects item 0, the default type, but only when there are types at all.
    if (name.isEmpty())
        return types.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < types.size(); ++i)
        if (types.at(i).FilePropType.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TBlockSummary BlockSummaryOf(const TBlockRec &b)
{
    const auto yesNo = [](bool v) { return Translate(v ? u"Yes" : u"No"); };
    TBlockSummary s;
    s.Start = BlockDescription(b);
    s.AutoStart = yesNo(b.AutoStart);
    s.AutoDelete = yesNo(b.AutoDelete);
    s.StartMethod = StartModeText(b.StartMode);
    s.Stop = TimeText(b.BlockStopTime);
    s.AutoStop = yesNo(b.UseStopTime);
    s.AutoDeleteStop = yesNo(b.AutoDeleteStop);
    s.StopMethod = StopModeText(b.StopMode);
    // The price is copied as stored, not formatted.
    s.Price = b.Price;
    return s;
}

QString BlockDialogCaption(const QString &caption, const TBlockRec &block)
{
    return caption + QStringLiteral(" - [") + BlockDescription(block) + u']';
}

bool TimeListHas(const QStringList &times, double time)
{
    // The match is on TimeText's output, so times that print the same text count as equal.
    return times.contains(TimeText(time));
}

} // namespace spotrel
