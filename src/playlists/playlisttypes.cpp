// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/playlisttypes.h"

#include "foundations/translation.h"

namespace spotrel {

namespace {

struct TypeInfo
{
    const char16_t *name;
    const char16_t *ext;
    TColor light;
    TColor strong;
};

// Indexed by code; ltNone stores as "File" and uses the file playlist extension.
constexpr TypeInfo kTypes[8] = {
    {u"File", u".fpl", kButtonFaceColor, kButtonFaceColor},
    {u"File", u".fpl", 0xFFFFFF, 0xDDDDDD},
    {u"Mus", u".mpl", 0xEEEEFF, 0xBBBBFF},
    {u"Prg", u".ppl", 0xEEFFEE, 0xBBFFBB},
    {u"Jin", u".jpl", 0xFFEEEE, 0xFFBBBB},
    {u"News", u".npl", 0xFFFFEE, 0xFFFFBB},
    {u"Hot", u".hpl", 0xFFEEFF, 0xFFBBFF},
    {u"Src", u".spl", 0xEEFFFF, 0xBBFFFF},
};

// Bit 7 is not part of the type; codes 8..127 fall back to a file playlist.
const TypeInfo &InfoOf(quint8 code)
{
    // Only the low seven bits pick the row: 0x83 gives 3 (ltPrg), while 0x88 gives 8, which is
    // above ltSrc and so takes the ltFile row.
    const quint8 low = code & 0x7F;
    return kTypes[low <= ltSrc ? low : quint8(ltFile)];
}

} // namespace

QString ListTypeName(quint8 code)
{
    return QString::fromUtf16(InfoOf(code).name);
}

QString ListTypeCaption(quint8 code)
{
    // The mask here means 0x80 also counts as ltNone and gets an empty caption.
    if ((code & 0x7F) == ltNone)
        return {};
    // The untranslated key text is the lookup key, so every unknown code gets the caption of
    // "File".
    return Translate(InfoOf(code).name);
}

QString ListTypeExt(quint8 code)
{
    return QString::fromUtf16(InfoOf(code).ext);
}

TColor ListTypeColor(quint8 code, bool strong)
{
    const TypeInfo &i = InfoOf(code);
    return strong ? i.strong : i.light;
}

quint8 ListTypeFromText(QStringView text)
{
    // The digit codes do not follow the enum order: "2" is Jin (4) and "3" is Src (7), not Prg and
    // Mus.
    static constexpr struct
    {
        const char16_t *text;
        quint8 code;
    } kTexts[] = {
        {u"Src", ltSrc}, {u"File", ltFile}, {u"Mus", ltMus}, {u"Prg", ltPrg},
        {u"Jin", ltJin}, {u"News", ltNews}, {u"Hot", ltHot},
        // Digit codes of the older list format.
        {u"0", ltFile}, {u"1", ltMus}, {u"2", ltJin}, {u"3", ltSrc}, {u"4", ltHot},
    };
    // A linear search where the first match wins, ignoring case: "mus" gives ltMus. Empty or
    // unknown text falls through to ltFile.
    for (const auto &t : kTexts)
        if (text.compare(QStringView(t.text), Qt::CaseInsensitive) == 0)
            return t.code;
    return ltFile;
}

QString ListTypeDialogText(quint8 code)
{
    // Unlike the functions above, this switch uses the whole byte without masking, so 0x82 gives
    // empty text.
    switch (code) {
    case ltFile: return QStringLiteral("Файловый плейлист (низший приоритет)");
    case ltMus: return QStringLiteral("Музыкальный плейлист (низкий приоритет)");
    case ltPrg: return QStringLiteral("Программный плейлист (средний приоритет)");
    case ltJin: return QStringLiteral("Рекламный плейлист (высокий приоритет)");
    case ltNews: return QStringLiteral("Новостной лист (высший приоритет)");
    case ltHot: return QStringLiteral("Джингловый плейлист (самый высокий приоритет)");
    default: return {};
    }
}

quint8 ListTypeForDialog(quint8 code)
{
    // This is also unmasked: 0, 7 (ltSrc) and any code with bit 7 set all show as ltFile.
    return code >= ltFile && code <= ltHot ? code : quint8(ltFile);
}

QString StartModeText(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("Добавить в очередь с учетом приоритета");
    case 1: return QStringLiteral("Запустить с учетом приоритета");
    case 2: return QStringLiteral("Запустить четко по времени");
    case 3: return QStringLiteral("Запуск вручную после сообщения");
    case 4: return QStringLiteral("Запуск с Quillet");
    default: return {};
    }
}

QString StopModeText(int mode)
{
    switch (mode) {
    // The "c" of "поcле" is a Latin letter in the player's own text; kept as it is.
    case 0: return QStringLiteral("Остановить поcле играющего файла");
    case 1: return QStringLiteral("Остановить четко по времени");
    case 2: return QStringLiteral("Остановка вручную после сообщения");
    case 3: return QStringLiteral("Остановка с Quillet");
    default: return {};
    }
}

} // namespace spotrel
