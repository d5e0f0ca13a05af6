// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/columncatalogue.h"

#include "database/folders.h"
#include "foundations/settingsstore.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"

#include <QDir>

namespace spotrel {

namespace {

// A set never needs more rows than this; a larger "Count" is a broken file, and
// honouring it would build a list no view can show.
constexpr int kMaxStoredColumns = 1000;

// Indexed by column id. Each entry is both the stored key and the text ColumnCaption passes to
// Translate, so the order here fixes what every stored Id means.
constexpr const char16_t *kColumnKeys[kColumnCount] = {
    u"Column_Number",      u"Column_FileName",     u"Column_Description",
    u"Column_FilesTime",   u"Column_WordsCount",   u"Column_Start",
    u"Column_Stop",        u"Column_Period",       u"Column_FilesCount",
    u"Column_TimesCount",  u"Column_PayDate",      u"Column_CreationDate",
    u"Column_ContrAgent",  u"Column_Manager",      u"Column_Group",
    u"Column_Section",     u"Column_P_Price_Create", u"Column_P_Price",
    u"Column_P_PriceTotal", u"Column_P_Price_Payed", u"Column_Contract",
};

// Prefix for every problem message LoadColumns and LoadListWidths report, naming the file with
// native separators and the section.
QString Where(const QString &file, const QString &section)
{
    return TranslateFormat(u"«%s», раздел [%s]", {QDir::toNativeSeparators(file), section});
}

// The value of @p key, or of the bracketed form "Width[n]" older writers used.
QString WidthText(const TIniFile32 &ini, const QString &section, int n, bool *present)
{
    // When both forms exist, the plain key wins. *present reports whether either key exists, even
    // if its value is empty.
    const QString plain = QStringLiteral("Width") + QString::number(n);
    const QString bracketed = QStringLiteral("Width[") + QString::number(n) + u']';
    if (ini.ValueExists(section, plain)) {
        *present = true;
        return ini.ReadString(section, plain, {});
    }
    *present = ini.ValueExists(section, bracketed);
    return *present ? ini.ReadString(section, bracketed, {}) : QString();
}

} // namespace

QString CardColumnsSection()
{
    return QStringLiteral("Spotrel.Cards");
}

// An id outside 0 … kColumnCount-1 gives an empty key, not a crash.
QString ColumnKey(int id)
{
    if (id < 0 || id >= kColumnCount)
        return {};
    return QString::fromUtf16(kColumnKeys[id]);
}

QString ColumnCaption(int id)
{
    if (id < 0 || id >= kColumnCount)
        return {};
    return Translate(ColumnKey(id));
}

// Lists every column id in order, so the index of each entry equals its Id, and each entry gets
// the default width.
TColumnIDRecArray ColumnCatalogue()
{
    TColumnIDRecArray list;
    list.reserve(kColumnCount);
    for (int id = 0; id < kColumnCount; ++id)
        list.append({id, kDefaultColumnWidth, ColumnCaption(id)});
    return list;
}

// The set is replaced only when the section holds a readable, non-empty Count. A missing file
// section, an empty Count or an unreadable Count leaves the list as it was. Problems go to @p
// problems and never stop the load.
void LoadColumns(const QString &file, const QString &section, TColumnIDRecArray &list,
                 QStringList *problems)
{
    auto problem = [&](const QString &text) {
        if (problems)
            problems->append(Where(file, section) + QStringLiteral(": ") + text);
    };
    TIniFile32 ini(file);
    // A file that cannot be loaded leaves the list untouched. Its error is passed on without the
    // Where prefix.
    if (!ini.LoadError().isEmpty()) {
        if (problems)
            problems->append(ini.LoadError());
        return;
    }
    const QString countKey = QStringLiteral("Count");
    if (!ini.ValueExists(section, countKey))
        return;

    const QString countText = ini.ReadString(section, countKey, {});
    if (countText.isEmpty())
        return; // an empty value is the default: the set stays as it is
    qint64 count = list.size();
    if (const auto n = TextToInteger(countText)) {
        count = *n;
    } else {
        problem(TranslateFormat(u"нечитаемое число столбцов «%s»; набор столбцов оставлен прежним", {countText}));
        return;
    }
    // A Count of "-3" becomes 0 and gives an empty set, which LoadColumnSet then swaps for the
    // default columns.
    if (count < 0) {
        problem(TranslateFormat(u"число столбцов «%s» меньше нуля; столбцов нет", {countText}));
        count = 0;
    } else if (count > kMaxStoredColumns) {
        problem(TranslateFormat(u"число столбцов «%s» слишком велико; прочитано столбцов: %d",
                                {countText, kMaxStoredColumns}));
        count = kMaxStoredColumns;
    }

    TColumnIDRecArray result;
    result.reserve(count);
    for (int n = 0; n < count; ++n) {
        TColumnIDRec column;
        // The fallback width is the width at the same position in the incoming list. For example,
        // an old list of 3 columns with Count 5 gives rows 3 and 4 kDefaultColumnWidth, unless the
        // file sets them.
        column.Width = n < list.size() ? list.at(n).Width : kDefaultColumnWidth;
        bool present = false;
        const QString widthText = WidthText(ini, section, n, &present);
        // An absent or empty width keeps the fallback. An unreadable or out-of-range width also
        // keeps it, but is reported.
        if (present && !widthText.isEmpty()) {
            const auto w = TextToInteger(widthText);
            if (!w || *w < 0 || *w > kMaxColumnWidth)
                problem(TranslateFormat(u"столбец %s: непригодная ширина «%s»; оставлена %s",
                                        {QString::number(n), widthText, QString::number(column.Width)}));
            else
                column.Width = int(*w);
        }
        // SaveColumns writes no Id key for id 0, so a missing key leaves the record's own Id. A
        // bad or unknown id is reported and likewise not taken.
        const QString idKey = QStringLiteral("Id") + QString::number(n);
        const QString idText = ini.ReadString(section, idKey, {});
        if (!idText.isEmpty()) {
            const auto id = TextToInteger(idText);
            if (!id || *id < 0 || *id >= kColumnCount)
                problem(TranslateFormat(u"столбец %s: неизвестный код «%s»; взят 0", {QString::number(n), idText}));
            else
                column.Id = int(*id);
        }
        // Captions are never read from the file. They come from the final id, so they follow the
        // current translation.
        column.Caption = ColumnCaption(column.Id);
        result.append(column);
    }
    // The list is assigned only after every row is built, so callers never see a half-read set.
    list = result;
}

bool SaveColumns(const QString &file, const QString &section, const TColumnIDRecArray &list,
                 QString *error)
{
    TIniFile32 ini(file);
    if (!ini.LoadError().isEmpty()) {
        // Rewriting a file we could not read would drop every other list's set.
        if (error)
            *error = ini.LoadError();
        return false;
    }
    // Erasing first keeps rows of a longer earlier set from outliving the new Count. Only the
    // plain "Width n" form is written, never the bracketed one.
    ini.EraseSection(section);
    ini.WriteInteger(section, QStringLiteral("Count"), int(list.size()));
    for (qsizetype n = 0; n < list.size(); ++n) {
        const TColumnIDRec &column = list.at(n);
        ini.WriteInteger(section, QStringLiteral("Width") + QString::number(n), column.Width);
        // Id 0 is left out, matching how LoadColumns treats a missing Id.
        if (column.Id != 0)
            ini.WriteInteger(section, QStringLiteral("Id") + QString::number(n), column.Id);
    }
    // Nothing reaches disk before UpdateFile. If it fails, ErrorString carries the reason.
    if (!ini.UpdateFile()) {
        if (error)
            *error = ini.ErrorString();
        return false;
    }
    return true;
}

// Seven columns by id into kColumnKeys: number, description, files time, period, client, group and
// section.
TColumnIDRecArray DefaultCardColumns()
{
    const struct
    {
        int id;
        int width;
    } columns[] = {{0, 70}, {2, 250}, {3, 90}, {7, 160}, {12, 150}, {14, 100}, {15, 100}};
    TColumnIDRecArray set;
    for (const auto &c : columns)
        set.append({c.id, c.width, ColumnCaption(c.id)});
    return set;
}

// An empty list after loading gets the defaults. This covers a Count of 0 or below, and also an
// unreadable or Count-less file when the list came in empty. A non-empty list with no stored Count
// is kept as it was.
void LoadColumnSet(const TSettingsFiles &files, TColumnIDRecArray &list, QStringList *problems)
{
    LoadColumns(files.Columns, CardColumnsSection(), list, problems);
    if (list.isEmpty())
        list = DefaultCardColumns();
}

bool SaveColumnSet(const TSettingsFiles &files, const TColumnIDRecArray &list, QString *error)
{
    return SaveColumns(files.Columns, CardColumnsSection(), list, error);
}

QString BlockViewSection()
{
    return QStringLiteral("Spotrel.BlockView");
}

QString FadeViewSection()
{
    return QStringLiteral("Spotrel.FadeView");
}

// The length of these lists fixes how many widths LoadListWidths will look for.
QList<int> DefaultBlockViewWidths()
{
    return {90, 250, 150}; // start time, description, tariff
}

QList<int> DefaultFadeViewWidths()
{
    return {40, 250}; // number, name
}

namespace {

QString BracketedWidthKey(qsizetype n)
{
    return QStringLiteral("Width[") + QString::number(n) + u']';
}

} // namespace

// Only the bracketed "Width[n]" keys are read, and only for n below widths.size(). For example,
// with defaults {90, 250, 150}, a stored Width[5] is ignored. Absent or bad entries keep the
// current width.
void LoadListWidths(const QString &file, const QString &section, QList<int> &widths, QStringList *problems)
{
    const TIniFile32 ini(file);
    if (!ini.LoadError().isEmpty()) {
        if (problems)
            problems->append(ini.LoadError());
        return;
    }
    for (qsizetype n = 0; n < widths.size(); ++n) {
        const QString text = ini.ReadString(section, BracketedWidthKey(n), {});
        if (text.isEmpty())
            continue;
        const auto w = TextToInteger(text);
        if (!w || *w < 0 || *w > kMaxColumnWidth) {
            if (problems)
                problems->append(Where(file, section)
                                 + QStringLiteral(": ")
                                 + TranslateFormat(u"столбец %s: непригодная ширина «%s»; оставлена %s",
                                                   {QString::number(n), text, QString::number(widths.at(n))}));
            continue;
        }
        widths[n] = int(*w);
    }
}

// Like SaveColumns, this refuses to rewrite an unreadable file. It clears the section first and
// writes one bracketed key per width.
bool SaveListWidths(const QString &file, const QString &section, const QList<int> &widths, QString *error)
{
    TIniFile32 ini(file);
    if (!ini.LoadError().isEmpty()) {
        if (error)
            *error = ini.LoadError();
        return false;
    }
    ini.EraseSection(section);
    for (qsizetype n = 0; n < widths.size(); ++n)
        ini.WriteInteger(section, BracketedWidthKey(n), widths.at(n));
    if (!ini.UpdateFile()) {
        if (error)
            *error = ini.ErrorString();
        return false;
    }
    return true;
}

// A linear search that returns the first match, or -1 when the id is not in the set.
qsizetype IndexOfColumn(const TColumnIDRecArray &set, int id)
{
    for (qsizetype i = 0; i < set.size(); ++i)
        if (set.at(i).Id == id)
            return i;
    return -1;
}

// Out-of-range ids and ids already present return -1 and change nothing. A valid @p after inserts
// right behind it; any other value appends. For example, in a set of 3, after=1 inserts at 2,
// while after=-1 or 7 inserts at 3.
qsizetype InsertColumn(TColumnIDRecArray &set, int id, qsizetype after)
{
    if (id < 0 || id >= kColumnCount || IndexOfColumn(set, id) >= 0)
        return -1;
    const TColumnIDRec column{id, kDefaultColumnWidth, ColumnCaption(id)};
    const qsizetype at = after >= 0 && after < set.size() ? after + 1 : set.size();
    set.insert(at, column);
    return at;
}

// Goes through the ids in order, letting InsertColumn skip those already present, and returns how
// many columns were added.
int AddAllColumns(TColumnIDRecArray &set)
{
    int added = 0;
    for (int id = 0; id < kColumnCount; ++id)
        if (InsertColumn(set, id) >= 0)
            ++added;
    return added;
}

// Returns the index to select next: the entry before the removed one, or 0 when the first was
// removed. It returns -1 for a bad index or when the set becomes empty. For example, removing
// index 2 of 3 returns 1.
qsizetype RemoveColumn(TColumnIDRecArray &set, qsizetype index)
{
    if (index < 0 || index >= set.size())
        return -1;
    set.removeAt(index);
    if (set.isEmpty())
        return -1;
    return index > 0 ? index - 1 : 0;
}

// Only the sign of @p delta counts, and the column moves one step at most. For example, delta=5 at
// index 1 of 4 swaps with 2 and returns 2. At either end, or with delta 0, nothing moves and the
// index is returned unchanged.
qsizetype MoveColumn(TColumnIDRecArray &set, qsizetype index, int delta)
{
    const qsizetype to = index + (delta < 0 ? -1 : 1);
    if (index < 0 || index >= set.size() || to < 0 || to >= set.size() || delta == 0)
        return index;
    set.swapItemsAt(index, to);
    return to;
}

} // namespace spotrel
