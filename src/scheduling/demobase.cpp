// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// A complete demonstration installation, so that a new user sees a living base
// at the first start.
#include "scheduling/demobase.h"

#include "database/cardfile.h"
#include "database/columncatalogue.h"
#include "database/firmdata.h"
#include "database/folders.h"
#include "database/programsettings.h"
#include "database/referencelists.h"
#include "database/startup.h"
#include "foundations/atomicfile.h"
#include "foundations/settingsstore.h"
#include "foundations/storedpath.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"
#include "playlists/fadetypes.h"
#include "playlists/fileitem.h"
#include "playlists/minibase.h"
#include "scheduling/blocks.h"
#include "scheduling/price.h"
#include "media/wavheader.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace spotrel {
namespace {

constexpr int kSampleRate = 8000; // small files: the demo is about lengths, not sound

// A mono 8-bit PCM WAV of @p seconds: a soft tone of @p pitch Hz with short fades.
QByteArray ToneWav(double seconds, double pitch)
{
    // The length is truncated to whole samples at 8000 per second, so 3.5 s gives 28000 samples
    // and one byte each, as the file is 8-bit mono.
    const auto count = quint32(seconds * kSampleRate);
    QByteArray samples;
    samples.reserve(qsizetype(count));
    // Each end ramps over 1600 samples (0.2 s); a tone shorter than 0.4 s gets both ramps on the
    // same samples.
    const double fade = 0.2 * kSampleRate;
    for (quint32 i = 0; i < count; ++i) {
        // A quarter of full scale keeps the tone soft: the samples stay within 128 ± 32.
        double gain = 0.25;
        if (i < fade)
            gain *= i / fade;
        // The index stays below count, so count - i runs from count down to 1 and the closing ramp
        // ends just above zero.
        if (count - i < fade)
            gain *= (count - i) / fade;
        const double v = std::sin(2 * M_PI * pitch * i / kSampleRate) * gain;
        // Unsigned 8-bit PCM has its silence at 128, so the signed value is shifted up and rounded
        // into 96..160 before the byte is stored.
        samples.append(char(quint8(128 + std::lround(v * 127))));
    }
    return MonoPcm8Wav(samples, kSampleRate);
}

// Holds what the steps of MakeDemoBase share: the root path, the resolved folder table, the
// settings file names, one seeded generator and the errors collected so far.
struct Demo
{
    // Absolute root with a trailing separator; every relative path in the demo is appended to it
    // directly.
    QString P;
    TFolderTable Folders;
    TSettingsFiles Files;
    // A seeded QRandomGenerator is deterministic, so the same card count gives the same random
    // choices for positions, lengths and bookings on every run.
    QRandomGenerator Random{20241212};
    QStringList Errors;

    // A failed step only records its message and the build goes on; MakeDemoBase reports failure
    // at the end when anything was recorded.
    void Check(bool ok, const QString &error)
    {
        if (!ok)
            Errors.append(error);
    }

    // Writes a tone file under the root, creating its folders, and returns a file item for it. The
    // item is returned even when the write failed, because Check only records the failure.
    TFileItem Audio(const QString &relative, const QString &title, double seconds, double pitch)
    {
        const QString path = P + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        Check(WriteFileAtomic(path, ToneWav(seconds, pitch), &error), error);
        TFileItem item;
        InitFileItem(item);
        item.Path = QDir::toNativeSeparators(path);
        item.Title = title;
        // File lengths are kept in days, so 30 s becomes 30 / 86400 ≈ 0.000347.
        item.Time = seconds / 86400.0;
        return item;
    }
};

} // namespace

// The order matters: existing bases are refused before anything is written, folders exist before
// any file is saved, and the fade type names, tariffs and blocks are saved before the cards that
// refer to them and are priced by them. Returns true only when no step recorded an error; the
// messages are appended to @p errors.
bool MakeDemoBase(const QString &folder, int cardCount, const QString &templatesFrom, QStringList *errors)
{
    QStringList ignored;
    // With no list from the caller, the messages go to a local list that is thrown away.
    if (!errors)
        errors = &ignored;
    QString error;
    Demo d;
    d.P = WithTrailingSeparator(QDir(folder).absolutePath());
    // An Ads folder or a settings file marks an existing base; the function then returns at once
    // and writes nothing.
    if (QFileInfo::exists(d.P + QStringLiteral("Ads")) || QFileInfo::exists(d.P + QStringLiteral("Ini/SpotrelSet.ini"))) {
        errors->append(QStringLiteral("\"%1\" already holds a base; choose an empty or new folder")
                           .arg(QDir::toNativeSeparators(d.P)));
        return false;
    }
    if (!QDir().mkpath(d.P)) {
        errors->append(QStringLiteral("cannot create \"%1\"").arg(QDir::toNativeSeparators(d.P)));
        return false;
    }

    // The definition file names the settings folder explicitly.
    d.Folders = ResolveFolders(d.P);
    d.Check(WriteDefinitionFile(d.Folders, QStringLiteral("Ini\\"), &error), error);
    // Resolved a second time so that the table picks up the settings folder that the definition
    // file just written names.
    d.Folders = ResolveFolders(d.P);
    EnsureFolders(d.Folders);
    // Every Save call below writes to one of these names inside the settings folder.
    d.Files = SettingsFilesIn(d.Folders.SettingsFolder);

    // Export templates come from the program's own folder when DIR has none.
    const QString shipped = WithTrailingSeparator(templatesFrom);
    // Only templates the folder does not yet hold are copied, so files already there are kept.
    QDir().mkpath(d.Folders.ExportFormats);
    for (const QString &name : QDir(shipped).entryList({QStringLiteral("export*.xml")}, QDir::Files))
        if (!QFileInfo::exists(d.Folders.ExportFormats + name))
            QFile::copy(shipped + name, d.Folders.ExportFormats + name);
    // And the import templates that read the players' as-run logs back.
    const QString imports = QDir(shipped + QStringLiteral("../ImportFormats")).absolutePath() + u'/';
    QDir().mkpath(d.Folders.ImportFormats);
    for (const QString &name : QDir(imports).entryList({QStringLiteral("import*.xml")}, QDir::Files))
        if (!QFileInfo::exists(d.Folders.ImportFormats + name))
            QFile::copy(imports + name, d.Folders.ImportFormats + name);
    // So are the default report forms, which start-up copies into the base's forms folder.
    const QString forms = QDir(shipped + QStringLiteral("../DefReportForms")).absolutePath() + u'/';
    QDir().mkpath(d.Folders.DefaultReportForms);
    for (const QString &name : QDir(forms).entryList({QStringLiteral("*.frf")}, QDir::Files))
        if (!QFileInfo::exists(d.Folders.DefaultReportForms + name))
            QFile::copy(forms + name, d.Folders.DefaultReportForms + name);

    TReferenceLists lists;
    // Card sections are picked from this list by index later on, so its order matters there.
    for (const char16_t *name : {u"Реклама", u"Спонсорство", u"Анонсы"})
        AddEntry(lists.Sections, TSectionRec{QString::fromUtf16(name), kWhiteColor});
    const QList<QPair<const char16_t *, TColor>> groups = {
        {u"Автомобили", 0xE0F0FF}, {u"Банки", 0xFFF0E0}, {u"Продукты", 0xE0FFE0}, {u"Медицина", 0xF0E0FF},
        {u"Недвижимость", 0xE0FFFF}, {u"Связь", 0xFFE0F0}, {u"Туризм", 0xF0FFE0}, {u"Одежда", 0xE8E8E8}};
    for (const auto &[name, colour] : groups)
        AddEntry(lists.Groups, TGroupRec{QString::fromUtf16(name), colour});
    // Four priorities with the values 10, 20, 30 and 40.
    for (int i = 0; i < 4; ++i)
        AddEntry(lists.Priorities, TPriorityRec{QStringLiteral("Приоритет %1").arg(i + 1), (i + 1) * 10});
    const char16_t *managers[] = {u"Иванова Анна", u"Петров Сергей", u"Смирнова Ольга", u"Кузнецов Игорь"};
    for (const char16_t *m : managers) {
        TManagerRec r;
        r.Name = QString::fromUtf16(m);
        // The suffix comes from the size of the list before this manager is added.
        r.Phone = QStringLiteral("+7 495 000-00-%1").arg(10 + lists.Managers.size());
        AddEntry(lists.Managers, r);
    }
    const char16_t *stems[] = {u"Автомир", u"Банк Северный", u"Вкусный дом", u"Доктор Плюс", u"Дом у реки",
                               u"Связь-Телеком", u"Турлайн", u"Модный квартал", u"Моторс", u"Кредит-Инвест",
                               u"Фермер", u"Клиника Здоровье", u"Новострой", u"Мобилайн", u"Путешествия"};
    const char16_t *streets[] = {u"ул. Тверская", u"Ленинский пр-т", u"ул. Профсоюзная", u"ул. Новослободская",
                                 u"Кутузовский пр-т", u"ул. Бауманская"};
    const char16_t *directors[] = {u"Соколов Андрей Викторович", u"Морозова Елена Петровна",
                                   u"Волков Дмитрий Сергеевич", u"Фёдорова Наталья Игоревна",
                                   u"Лебедев Павел Андреевич"};
    const char16_t *clientBanks[] = {u"АО «Банк Столичный расчетный», г. Москва", u"ООО «Волга-Кредит», г. Москва",
                                     u"АО «Эфир-Банк», г. Москва"};
    const char16_t *clientBiks[] = {u"044525901", u"044525902", u"044525903"};
    const char16_t *clientCorr[] = {u"30101810000000000901", u"30101810000000000902", u"30101810000000000903"};
    // Thirty clients: the first 15 are the stems as they are, and 15..29 reuse the same stems (i %
    // 15) as branch firms with another address.
    for (int i = 0; i < 30; ++i) {
        TContrAgentRec c;
        // The second branch of a client is a firm of its own, told apart by its city.
        const QString stem = QString::fromUtf16(stems[i % 15]);
        c.FirmName = i < 15 ? QStringLiteral("ООО «%1»").arg(stem) : QStringLiteral("ООО «%1-Подмосковье»").arg(stem);
        // mid(5, size - 6) drops the five-character prefix «ООО «» and the closing quote, so the
        // full name quotes the bare firm name.
        c.FirmNameFull = QStringLiteral("Общество с ограниченной ответственностью «%1»")
                             .arg(c.FirmName.mid(5, c.FirmName.size() - 6));
        // The postcode and house number come from the index: client 0 gets 101000 and house 3,
        // client 15 gets 141415 and house 5.
        c.Address = i < 15 ? QStringLiteral("%1, г. Москва, %2, д. %3").arg(101000 + 17 * i).arg(QString::fromUtf16(streets[i % 6])).arg(3 + 2 * i)
                           : QStringLiteral("%1, Московская обл., г. Химки, %2, д. %3").arg(141400 + i).arg(QString::fromUtf16(streets[i % 6])).arg(i - 10);
        c.Phone = QStringLiteral("+7 495 123-45-%1").arg(10 + i);
        c.Email = QStringLiteral("reklama%1@example.ru").arg(i + 1);
        c.Director = QString::fromUtf16(directors[i % 5]);
        c.Person = c.Director;
        // A single index picks the bank name, BIK and correspondent account, so the three details
        // always belong to the same bank.
        const int bank = i % 3;
        c.Bank = QString::fromUtf16(clientBanks[bank]);
        c.BIK = QString::fromUtf16(clientBiks[bank]);
        c.C_Account = QString::fromUtf16(clientCorr[bank]);
        // Eleven zero-padded digits follow the fixed prefix; client 1 gets 38000104729.
        c.Account = QStringLiteral("407028108%1").arg(38000000000LL + 104729LL * i, 11, 10, QLatin1Char('0'));
        // The prefix differs between the first fifteen firms and the branches; the rest is
        // 10000000 + 7919·i.
        c.INN = QStringLiteral("%1%2").arg(i < 15 ? 77 : 50).arg(10000000 + i * 7919);
        c.OKPO = QStringLiteral("%1").arg(12345000 + i * 37);
        AddEntry(lists.ContrAgents, c);
    }
    // Builds a tariff from a price per second. Every listed length is priced as the rounded
    // product, so at 60 per second 10 s costs 600 and 45 s costs 2700; a word costs 0.4 of a
    // second.
    const auto tariff = [&](const QString &name, double perSecond) {
        TPriceRec p;
        InitEntry(p);
        p.Description = name;
        p.PriceType = 0;
        for (int len : {10, 15, 20, 30, 45, 60})
            AddPriceLength(p, len, std::round(perSecond * len));
        p.Price1Sec = perSecond;
        p.Price1Word = perSecond * 0.4;
        p.TopPercent = 120;
        p.BottomPercent = 110;
        AddEntry(lists.Prices, p);
    };
    // These names must stay equal to the ones the blocks use as Price below, since the cards are
    // priced through them.
    tariff(QStringLiteral("Прайм-тайм"), 60);
    tariff(QStringLiteral("Дневной"), 35);
    tariff(QStringLiteral("Ночной"), 15);

    // 48 zero-padded half-hour times from 00:00:00 to 23:30:00; time h:m sits at index 2h + m/30,
    // so 14 is 07:00 and 43 is 21:30.
    QStringList times;
    for (int h = 0; h < 24; ++h)
        for (int m : {0, 30})
            times.append(QStringLiteral("%1:%2:00").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')));
    lists.StartTimes = times;
    TTempletRec grid;
    grid.Description = QStringLiteral("Основная сетка");
    grid.Times = times;
    AddEntry(lists.GridTemplets, grid);
    TTempletRec day;
    day.Description = QStringLiteral("Дневные блоки");
    for (const QString &t : times)
        if (t >= QStringLiteral("07:00:00") && t <= QStringLiteral("21:00:00"))
            day.Times.append(t);
    AddEntry(lists.GridTemplets, day);
    TTempletRec fill;
    fill.Description = QStringLiteral("Каждый час");
    // Fifteen whole hours, 07:00:00 to 21:00:00.
    for (int h = 7; h <= 21; ++h)
        fill.Times.append(QStringLiteral("%1:00:00").arg(h, 2, 10, QLatin1Char('0')));
    AddEntry(lists.Templets, fill);

    // Each list goes to its own settings file; a failure is recorded and the other saves still
    // run.
    d.Check(SaveSections(d.Files.Sections, lists.Sections, &error), error);
    d.Check(SaveGroups(d.Files.Groups, lists.Groups, &error), error);
    d.Check(SavePriorities(d.Files.Priority, lists.Priorities, &error), error);
    d.Check(SaveManagers(d.Files.Managers, lists.Managers, &error), error);
    d.Check(SaveContrAgents(d.Files.Agents, lists.ContrAgents, &error), error);
    d.Check(SavePrices(d.Files.Prices, lists.Prices, &error), error);
    d.Check(SaveTemplets(d.Files.GridTemplets, lists.GridTemplets, &error), error);
    d.Check(SaveTemplets(d.Files.Templets, lists.Templets, &error), error);
    d.Check(SavePresetTimes(d.Files.TimePreset, times, &error), error);
    // The preset list of stop times starts out empty.
    d.Check(SavePresetTimes(d.Files.StopTimePreset, {}, &error), error);

    TFirmRec firm;
    firm.Firm = QStringLiteral("ООО «Радио Волна»");
    firm.Radio = QStringLiteral("Радио Волна 101.7 FM");
    firm.Adress = QStringLiteral("г. Москва, ул. Эфирная, д. 1");
    firm.Phone = QStringLiteral("+7 495 101-17-17");
    firm.Email = QStringLiteral("reklama@radiovolna.example.ru");
    firm.Chief = QStringLiteral("Орлов В. Н.");
    firm.Accountant = QStringLiteral("Белова Т. А.");
    firm.Cashier = QStringLiteral("Зайцева М. С.");
    // Bank details, so that bills and invoices print filled boxes.
    firm.Bank = QStringLiteral("АО «Эфир-Банк», г. Москва");
    firm.BIK = QStringLiteral("044525903");
    firm.C_Account = QStringLiteral("30101810000000000903");
    firm.Account = QStringLiteral("40702810938000012345");
    firm.INN = QStringLiteral("7705123456/770501001"); // INN/KPP
    firm.OKPO = QStringLiteral("45678912");
    firm.OKONH = QStringLiteral("83100");
    d.Check(SaveFirmData(d.Files, firm, &error), error);

    TColumnIDRecArray columns;
    const TColumnIDRecArray catalogue = ColumnCatalogue();
    // Columns appear in the order of these ids; id 2 is 260 wide and the others 110, and an id
    // missing from the catalogue is left out.
    for (int id : {0, 2, 3, 5, 7, 12, 13})
        for (const TColumnIDRec &c : catalogue)
            if (c.Id == id)
                columns.append({c.Id, id == 2 ? 260 : 110, c.Caption});
    d.Check(SaveColumnSet(d.Files, columns, &error), error);

    // Fade types: the default and two presets used by jingles and music.
    TFileArray fadeTypes = DefaultFadeTypes();
    // The names of these two fade types are what the blocks use as StartJinType, StopJinType and
    // MusicType, so the names must match.
    TFileItem jingleType;
    InitFileItem(jingleType);
    jingleType.FilePropType = QStringLiteral("Джингл");
    jingleType.FilePropColor = 0xD0FFD0;
    jingleType.Settings.Volume = 100;
    jingleType.Settings.Mix = 0.5f;
    fadeTypes.append(jingleType);
    // The music type starts as a copy of the jingle type and then changes its name, colour,
    // fade-out and mix.
    TFileItem musicType = jingleType;
    musicType.FilePropType = QStringLiteral("Подложка");
    musicType.FilePropColor = 0xFFE0D0;
    musicType.Settings.OutStart = 3;
    musicType.Settings.OutLength = 3;
    musicType.Settings.Mix = 1;
    fadeTypes.append(musicType);
    d.Check(SaveFadeTypes(d.Files.DefFades, fadeTypes, &error), error);

    // Audio: jingles, filler music and the spots themselves.
    const TFileItem openJingle = d.Audio(QStringLiteral("Audio/Jingles/Начало блока.wav"), QStringLiteral("Начало рекламы"), 4, 660);
    const TFileItem closeJingle = d.Audio(QStringLiteral("Audio/Jingles/Конец блока.wav"), QStringLiteral("Конец рекламы"), 3.5, 550);
    TMiniBase mini;
    TProListRec jingles;
    jingles.Description = QStringLiteral("Джинглы");
    jingles.Files = {openJingle, closeJingle};
    // Four short jingles of 2 to 5 seconds, pitched 700, 740, 780 and 820 Hz.
    for (int i = 0; i < 4; ++i)
        jingles.Files.append(d.Audio(QStringLiteral("Audio/Jingles/Отбивка %1.wav").arg(i + 1),
                                     QStringLiteral("Отбивка %1").arg(i + 1), 2 + i, 700 + 40 * i));
    jingles.Count = qint32(jingles.Files.size());
    TProListRec beds;
    beds.Description = QStringLiteral("Музыкальные подложки");
    // Twelve music beds of 20, 30 … 130 seconds, so the padding has lengths to choose from.
    for (int i = 0; i < 12; ++i) {
        const double seconds = 20 + 10 * i;
        beds.Files.append(d.Audio(QStringLiteral("Audio/Music/Подложка %1.wav").arg(i + 1, 2, 10, QLatin1Char('0')),
                                  QStringLiteral("Подложка %1 (%2 с)").arg(i + 1).arg(seconds), seconds, 220 + 15 * i));
    }
    beds.Count = qint32(beds.Files.size());
    // The mini base holds two sections: the jingles and the music beds.
    mini = {jingles, beds};
    d.Check(SaveBase(d.Folders.MiniBaseFolder, mini, &error), error);

    // 48 blocks a day, framed by the jingles, padded with music from the folder.
    TBlockRecArray blocks;
    // One block for each grid time, valid on any day (BlockDay 0).
    for (const QString &t : times) {
        TBlockRec b;
        const int hour = t.left(2).toInt();
        b.Description = QStringLiteral("Рекламный блок ") + t.left(5);
        b.BlockTime = *ParseTimeText(t);
        b.BlockDay = 0;
        // The hours 07–09 and 17–19 are coloured; the same test chooses the prime-time tariff
        // below.
        b.GridColor = (hour >= 7 && hour < 10) || (hour >= 17 && hour < 20) ? 0xC0E0FF : 0xFFFFFF;
        b.ListType = ltJin;
        // One source per jingle: the fixed file.
        b.StartJinFile = true;
        b.StartJinFileName = openJingle.Path;
        b.StartJinType = QStringLiteral("Джингл");
        b.StopJinFile = true;
        b.StopJinFileName = closeJingle.Path;
        b.StopJinType = QStringLiteral("Джингл");
        b.Music = true;
        b.MusicDir = QDir::toNativeSeparators(d.P + QStringLiteral("Audio/Music/"));
        b.MusicType = QStringLiteral("Подложка");
        // Sizes are fractions of a day: music up to 120 s, and a standard length of 360 s.
        b.MinSize = 120.0 / 86400;
        b.MaxSize = 360.0 / 86400;
        // For example 08:30 is prime time, 05:30 is night and 06:00 is daytime.
        b.Price = (hour >= 7 && hour < 10) || (hour >= 17 && hour < 20) ? QStringLiteral("Прайм-тайм")
                  : hour < 6                                                 ? QStringLiteral("Ночной")
                                                                             : QStringLiteral("Дневной");
        blocks.append(b);
    }
    // SaveBlocks normalises the array before it writes it.
    d.Check(SaveBlocks(d.Files.BlockSettings, blocks, &error), error);

    // Settings: the player's list folder inside the demo, the player's own format.
    TProgramSettings settings;
    settings.Folders = FolderTextsOf(d.Folders);
    // A relative list folder inside the demo; the folder is created next so that the player finds
    // it.
    settings.ProDir_Text = QStringLiteral("Player\\List\\");
    QDir().mkpath(d.P + QStringLiteral("Player/List"));
    settings.GroupChk_Checked = true;
    // A VAT rate of 20; TaxRatesOf derives from the settings the rates that the card prices use.
    settings.Tax_NDS_Value = 20;
    d.Check(SaveSettingsFile(d.Files.ProgramSettings, settings, &error), error);

    // 200 cards with media plans over the next 60 days.
    // Each priced as the card editor prices it, so that bills and statements of the
    // demonstration show real amounts.
    const TTaxRates rates = TaxRatesOf(settings);
    // Seconds of spots booked into each block of the 60 days. A block is sold up to
    // three quarters of its largest size (360 s): full, it would leave no room for a
    // new spot, and the grid would show a sold-out station.
    constexpr double kSpotSeconds = 270;
    // Seconds booked per block over 60 days × 48 times; day d, time s sits at d·48 + s.
    QList<double> booked(60 * times.size(), 0.0);
    // Midnight of today as whole days, so every booked date is a whole day.
    const double today = std::floor(NowDays());
    const char16_t *products[] = {u"скидки недели", u"новая модель", u"вклад «Надёжный»", u"открытие магазина",
                                  u"бесплатная консультация", u"тариф «Безлимит»", u"горящие туры", u"распродажа"};
    for (int i = 0; i < cardCount; ++i) {
        TCardRec card;
        InitCard(card);
        const TContrAgentRec &client = lists.ContrAgents.at(i % lists.ContrAgents.size());
        // Only what the card editor's name filter keeps: the name is the one a user could type.
        card.Description = QStringLiteral("%1 - %2").arg(client.FirmName, QString::fromUtf16(products[i % 8]));
        card.Firm = client.FirmName;
        card.Manager = lists.Managers.at(i % lists.Managers.size()).Name;
        card.Group = lists.Groups.at(i % lists.Groups.size()).Name;
        card.Section = i % 10 == 0 ? lists.Sections.at(1).Name : lists.Sections.at(i % 7 == 0 ? 0 : 2).Name;
        card.Contract = QStringLiteral("Договор № %1/%2").arg(100 + i).arg(QDate::currentDate().year());
        card.Priority = i + 1;
        const int positions[] = {-1, 0, 1, 1, 1, 1, 2, 3};
        // Index 0..7 into the table above, so position 1 comes up in half of the cards.
        card.Position = positions[d.Random.bounded(8)];
        // Creation dates fall between 30 and 6 days before today.
        card.CreationDate = today - 30 + d.Random.bounded(25);
        // Every 25th card (i = 24, 49 …) is left unchecked.
        card.Checked = i % 25 != 24;
        // Spot lengths of 10, 15 … 45 seconds.
        const double seconds = 10 + 5 * d.Random.bounded(8);
        card.Files = {d.Audio(QStringLiteral("Audio/Spots/%1.wav").arg(i + 1, 3, 10, QLatin1Char('0')), card.Description,
                              seconds, 300 + (i % 40) * 12)};
        card.FilesTime = EffectiveLength(card.Files.first());
        // The effective length is in days; times 86400 gives the seconds that the bookings count.
        const double spotSeconds = card.FilesTime * 86400.0;
        const int start = d.Random.bounded(20);
        const int length = 10 + d.Random.bounded(50);
        // The campaign starts on day 0..19 and lasts 10..59 days, cut off after day 59.
        for (int offset = start; offset < std::min(60, start + length); ++offset) {
            const int airings = 1 + d.Random.bounded(4);
            for (int a = 0; a < airings; ++a) {
                // A block that this spot would overfill, or that airs it already, is
                // passed over: a sales department sells no more than a block holds.
                const int slot = 14 + d.Random.bounded(30); // 07:00 … 21:30
                double &used = booked[offset * times.size() + slot];
                // The card already airs at this date and time.
                const bool taken = std::any_of(card.MaskTimes.cbegin(), card.MaskTimes.cend(), [&](const TCardTimeRec &m) {
                    return m.Date == today + offset && m.Time == *ParseTimeText(times.at(slot));
                });
                // With 45 s spots, six fill the 270 s of a block and a seventh is passed over. A
                // passed airing is not retried, so a card can end up with fewer airings than were
                // drawn.
                if (taken || used + spotSeconds > kSpotSeconds)
                    continue;
                used += spotSeconds;
                TCardTimeRec t;
                t.Date = today + offset;
                t.Time = *ParseTimeText(times.at(slot));
                card.MaskTimes.append(t);
            }
        }
        NormaliseCard(card);
        card.UseTax = true; // the station charges VAT, as its settings say
        // UseTax is set before pricing so the amount includes VAT; the price comes from the block
        // that fits each airing and the tariff named there.
        CalculatePrice(card, blocks, lists.Prices, rates);
        // Card files are numbered with four digits from 1, for example 0001.card.
        const QString file = d.Folders.CardFolder + QStringLiteral("%1.card").arg(i + 1, 4, 10, QLatin1Char('0'));
        d.Check(WriteCard(file, card, &error), error);
    }

    *errors += d.Errors;
    // The result is true only when no step recorded an error.
    return d.Errors.isEmpty();
}

bool IsFirstStartOfUser(const TProgramContext &context)
{
    // A first start is a user base with neither a settings file nor a card folder yet.
    return context.Folders.UserBase && !QFileInfo::exists(context.Files.ProgramSettings)
           && !QFileInfo::exists(context.Folders.CardFolder);
}

bool OfferDemoBase(const TProgramContext &context, TUserInteraction &ui, QStringList *errors, int cardCount)
{
    if (!IsFirstStartOfUser(context))
        return false;
    // Nothing is built unless the user answers yes.
    if (ui.Ask(Translate(u"DemoBaseQuestion"), TMessageKind::Question, mbYes | mbNo) != mrYes)
        return false;
    // The progress display may be absent, and the status is only set when it exists.
    const std::unique_ptr<TProgress> progress = ui.StartProgress(false, false);
    if (progress)
        progress->SetStatus(Translate(u"DemoBaseMaking"));
    // Events are processed so that the question closes and the status shows before the long build
    // blocks the thread.
    ui.ProcessEvents();
    // The export formats folder is the template source, and the import templates and report forms
    // are looked up beside it.
    return MakeDemoBase(context.Folders.DatabaseRoot, cardCount, context.Folders.ExportFormats, errors);
}

} // namespace spotrel
