// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "schedulegen.h"

#include "basegen.h"

#include "foundations/timetext.h"
#include "media/wavheader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace spotrel::benchgen {

namespace {

// Skips any path that already exists, so a second run keeps the files untouched, even when the
// length asked for has changed since. Otherwise it writes seconds × 8000 bytes of 0x80, the
// midpoint of unsigned 8-bit samples, at 8000 Hz. For example, 3 seconds gives 24,000 sample
// bytes. A failed open or a short write stops the program.
void WriteSilence(const QString &path, int seconds)
{
    if (QFileInfo::exists(path))
        return;
    // The qsizetype cast comes before the multiplication, so a large second count does not
    // overflow int.
    const QByteArray b = MonoPcm8Wav(QByteArray(qsizetype(seconds) * 8000, char(0x80)), 8000);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Adds a '/' only when one is missing, so "x" and "x/" both become "x/". An empty folder becomes
// "/".
QString Slash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

QStringList ScheduleBlockTimes(const TScheduleShape &shape)
{
    QStringList times;
    // Integer division: 48 blocks give a step of 1800 s, so the times run 00:00:00, 00:30:00 …
    // 23:30:00. With 7 blocks the step is 12342 s and the remainder is dropped. std::max only
    // avoids dividing by zero; a count of 0 or less still yields no times, because the loop does
    // not run.
    const int step = 86400 / std::max(1, shape.BlocksPerDay);
    for (int i = 0; i < shape.BlocksPerDay; ++i)
        times.append(TimeText(FromSeconds(double(i) * step)));
    return times;
}

TReferenceLists ScheduleLists(const TScheduleShape &shape)
{
    TReferenceLists lists;
    lists.StartTimes = ScheduleBlockTimes(shape);
    TTempletRec morning;
    morning.Description = QStringLiteral("Утро");
    // Plain string comparison is enough because the times are zero-padded and of fixed width. With
    // 48 blocks, the first 24 times (00:00:00 to 11:30:00) go into the template.
    for (const QString &t : lists.StartTimes)
        if (t < QStringLiteral("12:00:00"))
            morning.Times.append(t);
    lists.GridTemplets.append(morning);
    // These two names must match the texts ScheduleBlocks stores in each block's Price, or the
    // blocks name tariffs that are missing from the lists.
    for (const char *name : {"Дневной", "Вечерний"}) {
        TPriceRec price;
        InitEntry(price);
        price.Description = QString::fromUtf8(name);
        price.JinLength = {15, 30, 60};
        price.JinPrice = {300, 550, 1000};
        lists.Prices.append(price);
    }
    return lists;
}

TBlockRecArray ScheduleBlocks(const TScheduleShape &shape, const QString &jingleFolder)
{
    TBlockRecArray blocks;
    const QStringList times = ScheduleBlockTimes(shape);
    for (int i = 0; i < times.size(); ++i) {
        TBlockRec b;
        b.Description = QStringLiteral("Рекламный блок %1").arg(times[i]);
        // The dereference relies on the text coming from ScheduleBlockTimes, which produces times
        // that parse.
        b.BlockTime = *ParseTimeText(times[i]);
        b.AutoStart = true;
        b.UseStopTime = true;
        b.CheckAutoStop = true;
        b.BlockStopTime = b.BlockTime + FromSeconds(240);
        b.MaxSize = FromSeconds(180);
        b.MinSize = FromSeconds(150);
        b.AddSize = FromSeconds(20);
        b.StartJin = true;
        b.StartJinDir = Slash(jingleFolder) + QStringLiteral("start");
        // Only the blocks at even indexes (0, 2, 4 …) get the closing jingle from the base
        // section.
        if (i % 2 == 0) {
            b.StopJinBase = true;
            b.StopJinBaseName = QStringLiteral("Отбивки");
        }
        b.Music = true;
        b.MusicDir = Slash(jingleFolder) + QStringLiteral("music");
        // A block index divisible by 3 allows 1 music file, any other allows 3. So blocks 0, 1, 2,
        // 3 get 1, 3, 3, 1.
        b.MusicMaxCount = i % 3 == 0 ? 1 : 3;
        // The first half of the indexes get the daytime tariff. With 48 blocks that is 0–23; with
        // 7 blocks, 7/2 = 3, so 0–2 are daytime and 3–6 evening.
        b.Price = QString::fromUtf8(i < times.size() / 2 ? "Дневной" : "Вечерний");
        blocks.append(b);
    }
    return blocks;
}

void EnsureJingleFolders(const QString &jingleFolder, const TScheduleShape &shape)
{
    const QString start = Slash(jingleFolder) + QStringLiteral("start/");
    const QString music = Slash(jingleFolder) + QStringLiteral("music/");
    // The mkpath results are not checked. A folder that cannot be made shows up as WriteSilence's
    // fatal write error.
    QDir().mkpath(start);
    QDir().mkpath(music);
    for (int i = 0; i < shape.JingleFiles; ++i)
        WriteSilence(start + QStringLiteral("jingle%1.wav").arg(i + 1), 2 + i % 4);
    for (int i = 0; i < shape.MusicFiles; ++i)
        WriteSilence(music + QStringLiteral("bed%1.wav").arg(i + 1), 5 + (i * 11) % 56);
}

TCardRec MakeScheduledCard(const TScheduleShape &shape, int index)
{
    // A card of the usual make-up: most in rotation, a few groups and sections
    // shared by many cards, so filters and group separation have work to do.
    static const char *const groups[] = {"Банки", "Автосалоны", "Кафе", "Мебель", "Связь", "Аптеки"};
    static const char *const sections[] = {"Новости", "Музыка", "Утро"};
    // Each card has its own generator, seeded from the shape seed and the index (quint32
    // arithmetic wraps). A card therefore depends on nothing but these two values, whatever order
    // cards are made in.
    QRandomGenerator rng(shape.Seed * 7919u + quint32(index));
    TCardRec card;
    card.Loaded = true;
    card.Description = QStringLiteral("Ролик № %1").arg(index + 1);
    // Clients repeat every 300 cards: cards 0 and 300 both get client 1.
    card.Firm = QStringLiteral("Заказчик %1").arg(index % 300 + 1);
    // The bounds 6 and 3 must stay equal to the sizes of the arrays above.
    card.Group = QString::fromUtf8(groups[rng.bounded(6)]);
    card.Section = QString::fromUtf8(sections[rng.bounded(3)]);
    card.Priority = index + 1;
    // Uniform over -1 to 3. Checked is false for about one card in ten.
    card.Position = int(rng.bounded(5)) - 1;
    card.Checked = rng.bounded(10) != 0;
    // QRandomGenerator::bounded(10, 60) excludes 60, so lengths are 10–59 s.
    card.FilesTime = FromSeconds(rng.bounded(10, 60));
    TFileItem item;
    InitFileItem(item);
    item.Path = QStringLiteral("/audio/spot%1.mp3").arg(index + 1);
    item.Title = card.Description;
    item.Time = card.FilesTime;
    card.Files.append(item);

    // Airing times are parsed from the same texts that ScheduleBlocks parses, so they equal the
    // block times exactly.
    const QStringList texts = ScheduleBlockTimes(shape);
    QList<double> times;
    for (const QString &t : texts)
        times.append(*ParseTimeText(t));
    // With the defaults, 365 days × 48 blocks = 17,520 slots, of which 1000 are picked.
    // DistinctSlots returns them ascending, so the media plan comes out in date order.
    const int slotCount = shape.Days * int(times.size());
    const QList<int> picked = DistinctSlots(rng, slotCount, shape.AiringsPerCard);
    card.MaskTimes.clear();
    card.MaskTimes.reserve(picked.size());
    for (const int slot : picked) {
        TCardTimeRec t;
        // The slot splits into a day and a block. For example, slot 100 with 48 blocks is
        // FirstDate + 2 at block 4, i.e. 02:00:00.
        t.Date = shape.FirstDate + slot / int(times.size());
        t.Time = times[slot % times.size()];
        // About one airing in eight gets its own position, from -1 to 3.
        if (rng.bounded(8) == 0) {
            t.PositionSet = true;
            t.Position = int(rng.bounded(5)) - 1;
        }
        card.MaskTimes.append(t);
    }
    NormaliseCard(card);
    return card;
}

QStringList EnsureScheduleBase(const QString &cardFolder, const TScheduleShape &shape)
{
    const QString folder = Slash(cardFolder);
    const QString marker = folder + QStringLiteral("schedulegen.shape");
    // The marker holds every shape field that affects the cards, plus the tag "v2". Changing any
    // field, or the tag, makes the base be written anew. Jingle and music counts are left out
    // because they do not affect cards.
    const QByteArray description = QStringLiteral("%1 %2 %3 %4 %5 %6 v2\n")
                                       .arg(shape.Cards)
                                       .arg(shape.AiringsPerCard)
                                       .arg(shape.BlocksPerDay)
                                       .arg(shape.Days)
                                       .arg(shape.FirstDate)
                                       .arg(shape.Seed)
                                       .toUtf8();
    QStringList files;
    // Names are zero-padded to six digits, so index 0 gives card000001.card. The list is built
    // before the check, so both return paths give the same files.
    for (int i = 0; i < shape.Cards; ++i)
        files.append(folder + QStringLiteral("card%1.card").arg(i + 1, 6, 10, QLatin1Char('0')));
    QFile m(marker);
    // Only an exact byte match reuses the base. A missing or unreadable marker, or a different
    // shape, falls through to a full rewrite.
    if (m.open(QIODevice::ReadOnly) && m.readAll() == description)
        return files;
    m.close();
    // Everything in the card folder is deleted, not only card files.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < shape.Cards; ++i) {
        TCardRec card = MakeScheduledCard(shape, i);
        QString error;
        if (!WriteCard(files[i], card, &error))
            qFatal("%s", qPrintable(error));
    }
    // The marker is written only after every card succeeded. A run that stops halfway leaves no
    // marker, so the next run writes the base again.
    if (!m.open(QIODevice::WriteOnly) || m.write(description) != description.size())
        qFatal("cannot write %s", qPrintable(marker));
    return files;
}

} // namespace spotrel::benchgen
