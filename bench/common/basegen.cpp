// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "basegen.h"

#include "foundations/atomicfile.h"
#include "foundations/storedpath.h"
#include "foundations/timetext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>

namespace spotrel::benchgen {

const QStringList &SampleDescriptions()
{
    // The sample lists are built once, on first use, and MakeCard draws from them through Pick.
    static const QStringList list = {
        QStringLiteral("Автосалон «Восток» - летняя распродажа"),
        QStringLiteral("Стоматология Улыбка, скидки пенсионерам"),
        QStringLiteral("Мебельная фабрика: кухни на заказ"),
        QStringLiteral("Кафе Пельменная №1 - бизнес-ланч"),
        QStringLiteral("Строительный рынок, открытие сезона"),
        QStringLiteral("Банк Доверие: вклад Надёжный"),
        QStringLiteral("Окна ПВХ от производителя"),
        QStringLiteral("Концерт симфонического оркестра 12 мая"),
        QStringLiteral("Аптека Здоровье - круглосуточно"),
        QStringLiteral("Шиномонтаж на Садовой, 24 часа"),
    };
    return list;
}

const QStringList &SampleClients()
{
    static const QStringList list = {
        QStringLiteral("ООО \"Восток-Авто\""), QStringLiteral("ИП Смирнова Е.В."),
        QStringLiteral("ЗАО Мебельщик"),      QStringLiteral("ООО \"Пельменная\""),
        QStringLiteral("АО Банк Доверие"),    QStringLiteral("ООО Окна-Сервис"),
    };
    return list;
}

const QStringList &SampleManagers()
{
    static const QStringList list = {QStringLiteral("Иванова Мария"), QStringLiteral("Петров Сергей"),
                                     QStringLiteral("Кузнецова Ольга")};
    return list;
}

const QStringList &SampleSections()
{
    static const QStringList list = {QStringLiteral("Коммерция"), QStringLiteral("Социальная реклама"),
                                     QStringLiteral("Анонсы")};
    return list;
}

const QStringList &SampleGroups()
{
    static const QStringList list = {QStringLiteral("Авто"), QStringLiteral("Медицина"),
                                     QStringLiteral("Еда"), QStringLiteral("Финансы")};
    return list;
}

const QStringList &SampleBlockTimes()
{
    // Block times run every 15 minutes from 06:00 to 23:45, which is 18 × 4 = 72 blocks; basegen
    // uses them as a day's slots.
    static const QStringList list = [] {
        QStringList times;
        for (int h = 6; h < 24; ++h)
            for (const int m : {0, 15, 30, 45})
                times.append(TimeText(FromSeconds(h * 3600 + m * 60)));
        return times;
    }();
    return list;
}

namespace {

template <typename T>
const T &Pick(const QList<T> &list, QRandomGenerator &rng)
{
    // The index is uniform over the list, which must not be empty.
    return list[qsizetype(rng.bounded(quint32(list.size())))];
}

} // namespace

// MakeCard takes values from @p rng in a fixed order. The same seed and the same sequence of
// indexes therefore give the same cards, which Fingerprint relies on.
TCardRec MakeCard(const TBaseShape &shape, int index, const QString &audioFolder, QRandomGenerator &rng)
{
    TCardRec card;
    card.Loaded = true;
    card.Description = Pick(SampleDescriptions(), rng) + QStringLiteral(" #%1").arg(index + 1);
    card.Firm = Pick(SampleClients(), rng);
    card.Manager = Pick(SampleManagers(), rng);
    card.Contract = QStringLiteral("Договор № %1/25 от 10.01.2025").arg(100 + index);
    card.Section = Pick(SampleSections(), rng);
    card.Group = Pick(SampleGroups(), rng);
    // Priority is index + 1, so no two cards in a base share a priority.
    card.Priority = index + 1;
    // Position falls in -1..3, and Checked is set on about nine cards in ten.
    card.Position = int(rng.bounded(5)) - 1;
    card.Checked = rng.bounded(10) != 0;
    card.WordsCount = int(rng.bounded(20, 80));
    card.FilesTime = FromSeconds(rng.bounded(10, 60));
    // Creation falls up to 29 days before the first plan day, and payment 3 days after creation.
    card.CreationDate = shape.FirstDate - rng.bounded(30);
    card.PayDate = card.CreationDate + 3;
    card.ExtInfo = {QStringLiteral("Текст согласован с заказчиком")};
    card.PayInfo = {QStringLiteral("Счёт № %1").arg(500 + index)};
    // For index 0 the price is 1500.5, the discounted price 1350.45, the tax 270.09 and the total
    // 1620.54. The prices repeat every 100 cards.
    card.Price = 1500.5 + index % 100;
    card.PriceDisc = card.Price * 0.9;
    card.TotalDisc = 10;
    card.Tax = card.PriceDisc * 0.2;
    card.UseTax = true;
    card.Total = card.PriceDisc + card.Tax;
    card.PayType = int(rng.bounded(4));

    for (int f = 0; f < shape.FilesPerCard; ++f) {
        TFileItem item;
        InitFileItem(item);
        item.Path = WithTrailingSeparator(audioFolder)
                    + QStringLiteral("ролик_%1_%2.mp3").arg(index + 1).arg(f + 1);
        item.Title = card.Description;
        item.Time = card.FilesTime;
        card.Files.append(item);
    }

    // Distinct (day, block) pairs, so normalising keeps every entry.
    const QStringList &blocks = SampleBlockTimes();
    // A slot is a (day, block) pair. With 90 days this gives 90 × 72 = 6,480 slots.
    const int slotCount = shape.Days * int(blocks.size());
    const QList<int> picked = DistinctSlots(rng, slotCount, shape.TimesPerCard);
    card.MaskTimes.reserve(picked.size());
    for (const int slot : picked) {
        TCardTimeRec t;
        // A slot is decoded as day = slot / 72 and block = slot % 72. For example, slot 150 is
        // FirstDate + 2 at block 6, which is 07:30.
        t.Date = shape.FirstDate + slot / int(blocks.size());
        t.Time = *ParseTimeText(blocks[slot % blocks.size()]);
        // About one airing in eight gets its own position, and, drawn separately, about one in
        // eight gets its own priority.
        if (rng.bounded(8) == 0) {
            t.PositionSet = true;
            t.Position = int(rng.bounded(5)) - 1;
        }
        if (rng.bounded(8) == 0) {
            t.PrioritySet = true;
            t.Priority = int(rng.bounded(10));
        }
        card.MaskTimes.append(t);
    }
    NormaliseCard(card);
    return card;
}

QStringList WriteBase(const QString &cardFolder, const TBaseShape &shape, const QString &audioFolder)
{
    QDir().mkpath(cardFolder);
    const QString audio = audioFolder.isEmpty() ? WithTrailingSeparator(cardFolder) + QStringLiteral("Audio/")
                                                : audioFolder;
    // One generator, seeded from the shape, serves the whole base, so card i depends on every card
    // drawn before it.
    QRandomGenerator rng(shape.Seed);
    QStringList files;
    files.reserve(shape.Cards);
    for (int i = 0; i < shape.Cards; ++i) {
        TCardRec card = MakeCard(shape, i, audio, rng);
        const QString file = WithTrailingSeparator(cardFolder) + CardFileNameOf(i);
        QString error;
        // A card that cannot be written stops the process, since a partial base would make the
        // timings meaningless.
        if (!WriteCard(file, card, &error))
            qFatal("%s", qPrintable(error));
        files.append(file);
    }
    return files;
}

QList<int> DistinctSlots(QRandomGenerator &rng, int slotCount, int wanted)
{
    // Clamping @p wanted to @p slotCount lets the loop end. The loop redraws until it has enough
    // distinct slots, and the sort returns them in date-then-block order.
    wanted = std::min(wanted, slotCount);
    QSet<int> used;
    used.reserve(wanted);
    while (int(used.size()) < wanted)
        used.insert(int(rng.bounded(quint32(slotCount))));
    QList<int> picked(used.begin(), used.end());
    std::sort(picked.begin(), picked.end());
    return picked;
}

QString CardFileNameOf(int index)
{
    // Index 0 gives card000001.card; the number is padded to six digits.
    return QStringLiteral("card%1.card").arg(index + 1, 6, 10, QLatin1Char('0'));
}

namespace {

// The bytes of the first card: a base written by an older writer is written again.
QByteArray Fingerprint(const TBaseShape &shape, const QString &audioFolder)
{
    // The first card is rebuilt from the same seed and its written bytes are hashed. Any change in
    // how cards are written changes this hash and forces the base to be written again.
    QRandomGenerator rng(shape.Seed);
    TCardRec card = MakeCard(shape, 0, audioFolder, rng);
    return QCryptographicHash::hash(CardToBytes(CardFileNameOf(0), card), QCryptographicHash::Sha1).toHex();
}

} // namespace

QStringList EnsureBase(const QString &cardFolder, const TBaseShape &shape, const QString &audioFolder)
{
    const QString marker = WithTrailingSeparator(cardFolder) + QStringLiteral("basegen.shape");
    // The marker holds every shape field, the audio folder and the fingerprint. A change to any
    // one of them makes the base be written again.
    const QByteArray description = QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                                       .arg(shape.Cards)
                                       .arg(shape.TimesPerCard)
                                       .arg(shape.FilesPerCard)
                                       .arg(shape.Seed)
                                       .arg(shape.FirstDate)
                                       .arg(shape.Days)
                                       .arg(audioFolder)
                                       .toUtf8()
                                       + Fingerprint(shape, audioFolder);
    QFile existing(marker);
    // On a match, the file list is rebuilt from the names alone, without opening any card.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == description) {
        QStringList files;
        for (int i = 0; i < shape.Cards; ++i)
            files.append(WithTrailingSeparator(cardFolder) + CardFileNameOf(i));
        return files;
    }
    existing.close();
    // The marker is removed before writing and written atomically only after every card is
    // written. A run that stops halfway therefore leaves no matching marker, and the next run
    // writes the base again.
    QFile::remove(marker);
    const QStringList files = WriteBase(cardFolder, shape, audioFolder);
    WriteFileAtomic(marker, description);
    return files;
}

} // namespace spotrel::benchgen
