// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/referencelists.h"

#include "database/folders.h"
#include "foundations/linefile.h"
#include "foundations/settingsstore.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace spotrel {

namespace {

// Upper bound for a priority's Value, the largest nine-digit number. Together with a lower bound
// of 0 it refuses negative values and anything longer.
constexpr qint64 kMaxPriorityValue = 999999999;

// Reports a value of one line that could not be used; the field keeps its default.
class TLineProblems
{
public:
    // problems may be null, in which case every report becomes a no-op.
    TLineProblems(const QString &file, QStringList *problems) : m_file(file), m_problems(problems) {}

    void Add(qsizetype lineIndex, const QString &text) const
    {
        if (m_problems)
            m_problems->append(LineProblemText(m_file, lineIndex + 1, text));
    }
    // The bad value is cut to 64 characters so a damaged line cannot flood the message. kept is
    // the text of the field's current value, the one that stays.
    void Unreadable(qsizetype lineIndex, const NameValue &nv, const QString &kept) const
    {
        Add(lineIndex, TranslateFormat(u"нечитаемое значение «%s» ключа «%s»; оставлено %s",
                                       {nv.value.left(64), nv.name, kept}));
    }

private:
    QString m_file;
    QStringList *m_problems;
};

// Control characters cannot come from the property dialogs; in a file they are
// damage, and written back they would break the line layout (a line break inside
// a value would become a key line of its own).
QString Printable(const QString &text, bool *changed = nullptr)
{
    // Text that is already one line is returned unchanged and changed is not touched, so the
    // caller's flag must start false.
    if (IsOneLineValue(text))
        return text;
    if (changed)
        *changed = true;
    return OneLineValue(text);
}

// Key matching ignores case: "sectionname" matches "SectionName".
bool SameKey(const QString &a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A whole number, also when written as a fraction without a fractional part
// (tariff numbers are all written by the fractional encoding).
std::optional<qint64> WholeNumber(QStringView text)
{
    // Integer text is taken as it is.
    if (const auto n = TextToInteger(text))
        return n;
    if (const auto f = TextToFloat(text)) {
        // Otherwise a fraction with no fractional part is accepted: 30.0 gives 30, while 30.5 is
        // refused. The 9.0e15 bound keeps the cast within qint64 and within the range where
        // doubles hold whole numbers exactly.
        if (*f == std::trunc(*f) && std::fabs(*f) < 9.0e15)
            return qint64(*f);
    }
    return std::nullopt;
}

// An empty value keeps the field silently. The default bounds are int's own, so int(*n) below can
// never overflow.
void ReadInt(int &field, const NameValue &nv, qsizetype line, const TLineProblems &report,
             qint64 low = std::numeric_limits<int>::min(), qint64 high = std::numeric_limits<int>::max())
{
    if (nv.value.isEmpty())
        return;
    const auto n = WholeNumber(nv.value);
    // Unreadable and out-of-range values are both reported with the field's current value, which
    // stays.
    if (!n || *n < low || *n > high)
        report.Unreadable(line, nv, QString::number(field));
    else
        field = int(*n);
}

// Same rule as ReadInt for fractions: empty keeps the field silently, unreadable is reported and
// keeps it.
void ReadFloat(double &field, const NameValue &nv, qsizetype line, const TLineProblems &report)
{
    if (nv.value.isEmpty())
        return;
    if (const auto f = TextToFloat(nv.value))
        field = *f;
    else
        report.Unreadable(line, nv, FloatToText(field));
}

// Same rule for colours, read and shown through TextToColor and ColorToText.
void ReadColor(TColor &field, const NameValue &nv, qsizetype line, const TLineProblems &report)
{
    if (nv.value.isEmpty())
        return;
    if (const auto c = TextToColor(nv.value))
        field = *c;
    else
        report.Unreadable(line, nv, ColorToText(field));
}

// Sets the field of the last entry named by the key; false for an unknown key.
template <typename Rec>
using TFieldReader = std::function<bool(Rec &, const NameValue &, qsizetype, const TLineProblems &)>;

// The common reading of a named list: the entry key starts an entry named by its
// value, every other key sets a field of the last entry. Lines before the first
// entry, unknown keys and lines without "=" are skipped.
template <typename Rec>
QList<Rec> ReadNamedList(const QString &file, QStringView entryKey, int nameWidth,
                         QString Rec::*name, const TFieldReader<Rec> &readField,
                         QStringList *problems, const std::function<void()> &onNewEntry = {})
{
    // Each line either starts an entry or sets a field of the last one. Reading stops only at the
    // end, so one bad line never loses the rest of the file.
    QList<Rec> list;
    TSPStringList lines;
    // When the lines cannot be read the list stays empty. Whatever ReadLinesIfExists has to say
    // goes into problems.
    if (!ReadLinesIfExists(file, &lines, problems))
        return list;
    const TLineProblems report(file, problems);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Section headers such as "[Sections]" and the blank lines between entries carry no "="
        // and are skipped.
        if (!lines.at(i).contains(u'='))
            continue;
        bool damaged = false;
        // The whole line is cleaned before splitting, so a control character in the key or in the
        // value is removed and reported once for that line.
        const NameValue nv = SplitNameValue(Printable(lines.at(i), &damaged));
        if (damaged)
            report.Add(i, Translate(u"управляющие символы удалены"));
        // A new entry starts from InitEntry's defaults. Duplicate names are not merged: two
        // "SectionName=News" lines give two entries.
        if (SameKey(nv.name, entryKey)) {
            Rec entry;
            InitEntry(entry);
            entry.*name = nv.value.left(nameWidth);
            list.append(entry);
            // Runs after the new entry is appended but before any of its fields are read.
            // LoadPrices relies on this to close the previous entry's row counters.
            if (onNewEntry)
                onNewEntry();
        } else if (!list.isEmpty()) {
            // The reader's false result for an unknown key is ignored here, so such lines are
            // dropped without a report.
            readField(list.last(), nv, i, report);
        }
    }
    // Sorted once after the whole file: by name for most lists, by Value for priorities.
    SortList(list);
    return list;
}

// One key line; the value loses what would break the line layout.
QString KeyLine(QStringView key, const QString &value)
{
    // For example, key "SectionName" and value "News" give "SectionName=News". The value is
    // cleaned so it cannot split into more lines.
    return key.toString() + u'=' + Printable(value);
}

bool WriteLines(const QString &file, const TSPStringList &lines, QString *error)
{
    // Every Save* function writes through here. Its result and error come straight from
    // SaveEnsuringFolder.
    return SaveEnsuringFolder(lines, file, error);
}

template <typename Rec>
void SortByName(QList<Rec> &list)
{
    // Case-insensitive and stable, so names that differ only in case keep the order they had.
    std::stable_sort(list.begin(), list.end(), [](const Rec &a, const Rec &b) {
        return EntryName(a).compare(EntryName(b), Qt::CaseInsensitive) < 0;
    });
}

template <typename Rec>
qsizetype FindName(const QList<Rec> &list, QStringView name)
{
    // An exact, case-sensitive comparison, unlike sorting and key matching: "news" and "News" are
    // different names here.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (EntryName(list.at(i)) == name)
            return i;
    return -1;
}

template <typename Rec>
bool AddNamed(QList<Rec> &list, const Rec &entry)
{
    const QString &name = EntryName(entry);
    // An empty or existing name leaves the list unchanged. After the append the list is re-sorted,
    // so earlier indexes may now point elsewhere.
    if (name.isEmpty() || FindName(list, name) >= 0)
        return false;
    list.append(entry);
    SortList(list);
    return true;
}

template <typename Rec>
bool ReplaceAt(QList<Rec> &list, qsizetype index, const Rec &entry)
{
    // Only the index is checked, and the new entry's name is taken as given. The re-sort can move
    // the entry away from index.
    if (index < 0 || index >= list.size())
        return false;
    list[index] = entry;
    SortList(list);
    return true;
}

template <typename Rec>
void DeleteAt(QList<Rec> &list, QList<qsizetype> indexes)
{
    // Sorted descending and without duplicates, so each removal leaves the lower indexes still
    // valid. For example, {1,3,3} becomes {3,1}: first entry 3 is removed, then entry 1. Indexes
    // out of range are ignored.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (const qsizetype i : indexes)
        if (i >= 0 && i < list.size())
            list.removeAt(i);
}

template <typename Rec>
bool AddName(QList<Rec> &list, const QString &name)
{
    // The name is checked whole but stored cut to kShortTextWidth.
    if (name.isEmpty() || FindName(list, name) >= 0)
        return false;
    Rec entry;
    InitEntry(entry);
    entry.Name = name.left(kShortTextWidth);
    list.append(entry);
    SortList(list);
    return true;
}

// ---- per list: keys and field readers -----------------------------------

template <typename Rec>
TFieldReader<Rec> ColourReader(QStringView colorKey)
{
    // Copied into a QString because the returned lambda outlives the QStringView argument.
    const QString key = colorKey.toString();
    return [key](Rec &e, const NameValue &nv, qsizetype line, const TLineProblems &report) {
        // False tells ReadNamedList the key belongs to no field.
        if (!SameKey(nv.name, key))
            return false;
        ReadColor(e.Color, nv, line, report);
        return true;
    };
}

template <typename Rec>
TSPStringList ColouredLines(const QList<Rec> &list, QStringView header, QStringView nameKey,
                            QStringView colorKey)
{
    // The header line comes first, then each entry as its name line, its colour line and a blank
    // line, the layout ReadNamedList reads back.
    TSPStringList lines{header.toString()};
    for (const Rec &e : list) {
        lines.append(KeyLine(nameKey, e.Name));
        lines.append(KeyLine(colorKey, ColorToText(e.Color)));
        lines.append(QString());
    }
    return lines;
}

// Pairs a client key with its member so that reading and writing walk the same table.
struct TTextField
{
    const char16_t *key;
    QString TContrAgentRec::*field;
};

// Client fields after "FirmName", in the order they are written.
const TTextField kContrAgentFields[] = {
    {u"FirmNameFull", &TContrAgentRec::FirmNameFull},
    {u"Address", &TContrAgentRec::Address},
    {u"Phone", &TContrAgentRec::Phone},
    {u"Email", &TContrAgentRec::Email},
    {u"Director", &TContrAgentRec::Director},
    {u"Person", &TContrAgentRec::Person},
    {u"Bank", &TContrAgentRec::Bank},
    {u"INN", &TContrAgentRec::INN},
    {u"OKPO", &TContrAgentRec::OKPO},
    {u"OKONH", &TContrAgentRec::OKONH},
    {u"Account", &TContrAgentRec::Account},
    {u"BIK", &TContrAgentRec::BIK},
    {u"C_Account", &TContrAgentRec::C_Account},
};

} // namespace

// ---- Entries ---------------------------------------------------------------

void InitEntry(TSectionRec &entry) { entry = TSectionRec{}; }
// Each InitEntry resets a record to its default-constructed state. ReadNamedList and AddName start
// new entries from it.
void InitEntry(TGroupRec &entry) { entry = TGroupRec{}; }
void InitEntry(TPriorityRec &entry) { entry = TPriorityRec{}; }
void InitEntry(TManagerRec &entry) { entry = TManagerRec{}; }
void InitEntry(TContrAgentRec &entry) { entry = TContrAgentRec{}; }
void InitEntry(TPriceRec &entry) { entry = TPriceRec{}; }
void InitEntry(TTempletRec &entry) { entry = TTempletRec{}; }

// The name each list is found and sorted by. It is FirmName for clients and Description for prices
// and templates.
const QString &EntryName(const TSectionRec &entry) { return entry.Name; }
const QString &EntryName(const TGroupRec &entry) { return entry.Name; }
const QString &EntryName(const TPriorityRec &entry) { return entry.Name; }
const QString &EntryName(const TManagerRec &entry) { return entry.Name; }
const QString &EntryName(const TContrAgentRec &entry) { return entry.FirmName; }
const QString &EntryName(const TPriceRec &entry) { return entry.Description; }
const QString &EntryName(const TTempletRec &entry) { return entry.Description; }

// An exact-match lookup; -1 when the name is absent.
qsizetype IndexByName(const TSectionRecArray &list, QStringView name) { return FindName(list, name); }
qsizetype IndexByName(const TGroupRecArray &list, QStringView name) { return FindName(list, name); }
qsizetype IndexByName(const TPriorityRecArray &list, QStringView name) { return FindName(list, name); }
qsizetype IndexByName(const TManagerRecArray &list, QStringView name) { return FindName(list, name); }
qsizetype IndexByName(const TContrAgentRecArray &list, QStringView name) { return FindName(list, name); }
qsizetype IndexByName(const TPriceRecArray &list, QStringView name) { return FindName(list, name); }
qsizetype IndexByName(const TTempletRecArray &list, QStringView name) { return FindName(list, name); }

void SortList(TSectionRecArray &list) { SortByName(list); }
void SortList(TGroupRecArray &list) { SortByName(list); }
void SortList(TManagerRecArray &list) { SortByName(list); }
void SortList(TContrAgentRecArray &list) { SortByName(list); }
void SortList(TPriceRecArray &list) { SortByName(list); }
void SortList(TTempletRecArray &list) { SortByName(list); }
// Priorities are ordered by Value, not by name. The stable sort keeps entries with equal values in
// their former order.
void SortList(TPriorityRecArray &list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const TPriorityRec &a, const TPriorityRec &b) { return a.Value < b.Value; });
}

// False for an empty or duplicate name, with the list unchanged.
bool AddEntry(TSectionRecArray &list, const TSectionRec &entry) { return AddNamed(list, entry); }
bool AddEntry(TGroupRecArray &list, const TGroupRec &entry) { return AddNamed(list, entry); }
bool AddEntry(TPriorityRecArray &list, const TPriorityRec &entry) { return AddNamed(list, entry); }
bool AddEntry(TManagerRecArray &list, const TManagerRec &entry) { return AddNamed(list, entry); }
bool AddEntry(TContrAgentRecArray &list, const TContrAgentRec &entry) { return AddNamed(list, entry); }
bool AddEntry(TPriceRecArray &list, const TPriceRec &entry) { return AddNamed(list, entry); }
bool AddEntry(TTempletRecArray &list, const TTempletRec &entry) { return AddNamed(list, entry); }

bool ReplaceEntry(TSectionRecArray &list, qsizetype index, const TSectionRec &entry)
{
    return ReplaceAt(list, index, entry);
}
bool ReplaceEntry(TGroupRecArray &list, qsizetype index, const TGroupRec &entry)
{
    return ReplaceAt(list, index, entry);
}
bool ReplaceEntry(TPriorityRecArray &list, qsizetype index, const TPriorityRec &entry)
{
    return ReplaceAt(list, index, entry);
}
bool ReplaceEntry(TManagerRecArray &list, qsizetype index, const TManagerRec &entry)
{
    return ReplaceAt(list, index, entry);
}
bool ReplaceEntry(TContrAgentRecArray &list, qsizetype index, const TContrAgentRec &entry)
{
    return ReplaceAt(list, index, entry);
}
bool ReplaceEntry(TPriceRecArray &list, qsizetype index, const TPriceRec &entry)
{
    return ReplaceAt(list, index, entry);
}
bool ReplaceEntry(TTempletRecArray &list, qsizetype index, const TTempletRec &entry)
{
    return ReplaceAt(list, index, entry);
}

// The index list is taken by value because DeleteAt sorts and deduplicates it.
void DeleteEntries(TSectionRecArray &list, QList<qsizetype> indexes) { DeleteAt(list, std::move(indexes)); }
void DeleteEntries(TGroupRecArray &list, QList<qsizetype> indexes) { DeleteAt(list, std::move(indexes)); }
void DeleteEntries(TPriorityRecArray &list, QList<qsizetype> indexes) { DeleteAt(list, std::move(indexes)); }
void DeleteEntries(TManagerRecArray &list, QList<qsizetype> indexes) { DeleteAt(list, std::move(indexes)); }
void DeleteEntries(TContrAgentRecArray &list, QList<qsizetype> indexes) { DeleteAt(list, std::move(indexes)); }
void DeleteEntries(TPriceRecArray &list, QList<qsizetype> indexes) { DeleteAt(list, std::move(indexes)); }
void DeleteEntries(TTempletRecArray &list, QList<qsizetype> indexes) { DeleteAt(list, std::move(indexes)); }

// Adds a bare name with default fields when it is not yet there. This is only offered for sections
// and groups.
bool AddMissingName(TSectionRecArray &list, const QString &name) { return AddName(list, name); }
bool AddMissingName(TGroupRecArray &list, const QString &name) { return AddName(list, name); }

TTempletRec TempletByName(const TTempletRecArray &list, QStringView name,
                          const QStringList &presetStartTimes)
{
    // An unknown name gives an unnamed template whose times are presetStartTimes.
    const qsizetype i = FindName(list, name);
    if (i >= 0)
        return list.at(i);
    return TTempletRec{QString(), presetStartTimes};
}

bool AddTempletTime(TTempletRec &templet, const QString &time)
{
    // Duplicates are checked on the full text, but the stored time is cut. Times sort as text,
    // which is chronological for uniform "hh:nn:ss".
    if (time.isEmpty() || templet.Times.contains(time))
        return false;
    templet.Times.append(time.left(kShortTextWidth));
    templet.Times.sort();
    return true;
}

bool AddPriceLength(TPriceRec &price, int length, double cost)
{
    // A zero length, a zero cost or a length already present is refused.
    if (length == 0 || cost == 0 || price.JinLength.contains(length))
        return false;
    // Keep the pairs together and sorted by length: the price lookup takes the
    // first row whose length is long enough.
    qsizetype at = 0;
    // Finds the first length not smaller than the new one. For example, with lengths {10,30},
    // adding 20 gives at = 1 and lengths {10,20,30}.
    while (at < price.JinLength.size() && price.JinLength.at(at) < length)
        ++at;
    // Brings JinPrice to JinLength's size first, so both inserts land in the same row.
    price.JinPrice.resize(price.JinLength.size());
    price.JinLength.insert(at, length);
    price.JinPrice.insert(at, cost);
    return true;
}

void DeletePriceLength(TPriceRec &price, qsizetype index)
{
    if (index < 0 || index >= price.JinLength.size())
        return;
    price.JinLength.removeAt(index);
    // The price is removed only when that row has one.
    if (index < price.JinPrice.size())
        price.JinPrice.removeAt(index);
}

namespace {

// A price shown cut to a whole number; huge values stay digits, never overflow.
QString WholePriceText(double value)
{
    // NaN or infinity shows as "0".
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Truncates toward zero, and +0.0 turns -0.0 into 0. Format 'f' with 0 decimals never uses an
    // exponent: 12.9 gives "12" and -0.4 gives "0".
    return QString::number(std::trunc(value) + 0.0, 'f', 0);
}

} // namespace

// Type 0 lists "length=price" rows joined by spaces: lengths {10,20} with prices {100.5,180} give
// "10=100 20=180". Type 1 shows the per-second price as "1=…". Other types give an empty text.
QString PriceTimeText(const TPriceRec &price)
{
    switch (price.PriceType) {
    case 0: {
        QStringList pairs;
        for (qsizetype i = 0; i < price.JinLength.size(); ++i)
            pairs.append(QString::number(price.JinLength.at(i)) + u'='
                         + WholePriceText(price.JinPrice.value(i, 0.0)));
        return pairs.join(u' ');
    }
    case 1:
        return QStringLiteral("1=") + WholePriceText(price.Price1Sec);
    default:
        return {};
    }
}

QString EntryNameCheckText(TEntryNameCheck check)
{
    // Looked up beside the built-in table, so a translation file can replace them.
    const TMessageValues &messages = GlobalTranslator().Messages();
    switch (check) {
    case TEntryNameCheck::Ok:
        break;
    case TEntryNameCheck::Empty:
        return messages.Text(u"EntryNameEmpty", QStringLiteral("Укажите название!"));
    case TEntryNameCheck::Duplicate:
        return messages.Text(u"EntryNameExists", QStringLiteral("Запись с таким названием уже существует!"));
    }
    return {};
}

QString PriceWordText(const TPriceRec &price)
{
    // The per-word price, cut to a whole number like the others.
    return WholePriceText(price.Price1Word);
}

// ---- Sections and groups ---------------------------------------------------

TSectionRecArray LoadSections(const QString &file, QStringList *problems)
{
    // Sections and groups read alike: a name key and a colour key, both names cut to
    // kShortTextWidth.
    return ReadNamedList<TSectionRec>(file, u"SectionName", kShortTextWidth, &TSectionRec::Name,
                                      ColourReader<TSectionRec>(u"SectionColor"), problems);
}

TGroupRecArray LoadGroups(const QString &file, QStringList *problems)
{
    return ReadNamedList<TGroupRec>(file, u"GroupName", kShortTextWidth, &TGroupRec::Name,
                                    ColourReader<TGroupRec>(u"GroupColor"), problems);
}

static TSPStringList SectionsLines(const TSectionRecArray &list)
{
    // The same lines feed both SaveSections and SectionsToBytes, so the bytes equal the file that
    // would be written.
    return ColouredLines(list, u"[Sections]", u"SectionName", u"SectionColor");
}

static TSPStringList GroupsLines(const TGroupRecArray &list)
{
    return ColouredLines(list, u"[Groups]", u"GroupName", u"GroupColor");
}

// The bytes of exactly the lines SaveSections writes.
QByteArray SectionsToBytes(const TSectionRecArray &list)
{
    return SectionsLines(list).ToBytes();
}

QByteArray GroupsToBytes(const TGroupRecArray &list)
{
    return GroupsLines(list).ToBytes();
}

bool SaveSections(const QString &file, const TSectionRecArray &list, QString *error)
{
    return WriteLines(file, SectionsLines(list), error);
}

bool SaveGroups(const QString &file, const TGroupRecArray &list, QString *error)
{
    return WriteLines(file, GroupsLines(list), error);
}

// ---- Priorities ------------------------------------------------------------

TPriorityRecArray LoadPriorities(const QString &file, QStringList *problems)
{
    // Only "Value" is a field. It must be a whole number from 0 to kMaxPriorityValue, or it is
    // reported and stays at its default.
    const TFieldReader<TPriorityRec> read = [](TPriorityRec &e, const NameValue &nv, qsizetype line,
                                               const TLineProblems &report) {
        if (!SameKey(nv.name, u"Value"))
            return false;
        ReadInt(e.Value, nv, line, report, 0, kMaxPriorityValue);
        return true;
    };
    return ReadNamedList<TPriorityRec>(file, u"ID", kShortTextWidth, &TPriorityRec::Name, read,
                                       problems);
}

static TSPStringList PrioritiesLines(const TPriorityRecArray &list)
{
    // The header is written as "[Prioritys]". Reading skips header lines, so it does not matter to
    // LoadPriorities.
    TSPStringList lines{QStringLiteral("[Prioritys]")};
    for (const TPriorityRec &e : list) {
        lines.append(KeyLine(u"ID", e.Name));
        lines.append(KeyLine(u"Value", QString::number(e.Value)));
        lines.append(QString());
    }
    return lines;
}

QByteArray PrioritiesToBytes(const TPriorityRecArray &list)
{
    return PrioritiesLines(list).ToBytes();
}

bool SavePriorities(const QString &file, const TPriorityRecArray &list, QString *error)
{
    return WriteLines(file, PrioritiesLines(list), error);
}

// ---- Managers --------------------------------------------------------------

TManagerRecArray LoadManagers(const QString &file, QStringList *problems)
{
    // Manager fields are cut to kLongTextWidth and never reported: any text is a valid value.
    const TFieldReader<TManagerRec> read = [](TManagerRec &e, const NameValue &nv, qsizetype,
                                              const TLineProblems &) {
        QString *field = nullptr;
        if (SameKey(nv.name, u"Phone"))
            field = &e.Phone;
        else if (SameKey(nv.name, u"Email"))
            field = &e.Email;
        else if (SameKey(nv.name, u"Address"))
            field = &e.Address;
        if (!field)
            return false;
        *field = nv.value.left(kLongTextWidth);
        return true;
    };
    return ReadNamedList<TManagerRec>(file, u"ID", kShortTextWidth, &TManagerRec::Name, read,
                                      problems);
}

static TSPStringList ManagersLines(const TManagerRecArray &list)
{
    TSPStringList lines{QStringLiteral("[Managers]")};
    for (const TManagerRec &e : list) {
        lines.append(KeyLine(u"ID", e.Name));
        lines.append(KeyLine(u"Phone", e.Phone));
        lines.append(KeyLine(u"Email", e.Email));
        lines.append(KeyLine(u"Address", e.Address));
        lines.append(QString());
    }
    return lines;
}

QByteArray ManagersToBytes(const TManagerRecArray &list)
{
    return ManagersLines(list).ToBytes();
}

bool SaveManagers(const QString &file, const TManagerRecArray &list, QString *error)
{
    return WriteLines(file, ManagersLines(list), error);
}

// ---- Clients ---------------------------------------------------------------

TContrAgentRecArray LoadContrAgents(const QString &file, QStringList *problems)
{
    const TFieldReader<TContrAgentRec> read = [](TContrAgentRec &e, const NameValue &nv, qsizetype,
                                                 const TLineProblems &) {
        // "Info" may repeat; each line adds one more entry to the list.
        if (SameKey(nv.name, u"Info")) {
            e.Info.append(nv.value.left(kShortTextWidth));
            return true;
        }
        for (const TTextField &f : kContrAgentFields) {
            if (SameKey(nv.name, f.key)) {
                e.*(f.field) = nv.value.left(kLongTextWidth);
                return true;
            }
        }
        return false;
    };
    // Client names use the long width, unlike the other lists.
    return ReadNamedList<TContrAgentRec>(file, u"FirmName", kLongTextWidth,
                                         &TContrAgentRec::FirmName, read, problems);
}

static TSPStringList ContrAgentsLines(const TContrAgentRecArray &list)
{
    TSPStringList lines{QStringLiteral("[ContrAgents]")};
    for (const TContrAgentRec &e : list) {
        lines.append(KeyLine(u"FirmName", e.FirmName));
        // Fields are written in kContrAgentFields order, then every Info line, so a save and load
        // keep the Info order.
        for (const TTextField &f : kContrAgentFields)
            lines.append(KeyLine(f.key, e.*(f.field)));
        for (const QString &info : e.Info)
            lines.append(KeyLine(u"Info", info));
        lines.append(QString());
    }
    return lines;
}

QByteArray ContrAgentsToBytes(const TContrAgentRecArray &list)
{
    return ContrAgentsLines(list).ToBytes();
}

bool SaveContrAgents(const QString &file, const TContrAgentRecArray &list, QString *error)
{
    return WriteLines(file, ContrAgentsLines(list), error);
}

// ---- Tariff plans ----------------------------------------------------------

TPriceRecArray LoadPrices(const QString &file, QStringList *problems)
{
    // The n-th "JinLength" and the n-th "JinPrice" of an entry make its n-th row,
    // in whatever order the lines come (a file edited by hand may hold all the
    // lengths first, or all the prices), so a missing price stays 0. A price that
    // never gets its length still keeps a row (length 0) rather than being dropped.
    struct TRows
    {
        qsizetype lengths = 0;
        QList<qsizetype> priceLines; // line of each price, for naming a lone one
    };
    // Shared through a pointer because the reader and closeEntry are copied into separate
    // std::function objects but must count the same entry's rows.
    auto rows = std::make_shared<TRows>();
    // Grows both lists together, so a row made by a length always has a price slot and the other
    // way round.
    const auto growTo = [](TPriceRec &e, qsizetype count) {
        if (e.JinLength.size() < count) {
            e.JinLength.resize(count);
            e.JinPrice.resize(count);
        }
    };
    QList<qsizetype> lonePrices; // lines of prices whose entry has fewer lengths
    // Prices beyond the number of lengths seen for the entry are collected as lone, then the
    // counters are reset. It runs for each new entry via onNewEntry and once more after the file
    // for the last entry.
    const auto closeEntry = [rows, &lonePrices] {
        for (qsizetype i = rows->lengths; i < rows->priceLines.size(); ++i)
            lonePrices.append(rows->priceLines.at(i));
        *rows = TRows();
    };
    const TFieldReader<TPriceRec> read = [rows, growTo](TPriceRec &e, const NameValue &nv, qsizetype line,
                                                        const TLineProblems &report) {
        if (SameKey(nv.name, u"JinLength")) {
            int length = 0;
            // An unreadable length is reported, yet its row still counts, with length 0, so the
            // following rows keep their pairing.
            ReadInt(length, nv, line, report);
            // The n-th length fills row n. For example, the lines JinPrice=100, JinPrice=180,
            // JinLength=10, JinLength=20 give the rows 10→100 and 20→180.
            const qsizetype row = rows->lengths++;
            growTo(e, row + 1);
            e.JinLength[row] = length;
        } else if (SameKey(nv.name, u"JinPrice")) {
            double price = 0;
            ReadFloat(price, nv, line, report);
            // A price's row is the number of prices seen so far in this entry; its line is kept
            // for the lone-price report.
            const qsizetype row = rows->priceLines.size();
            rows->priceLines.append(line);
            growTo(e, row + 1);
            e.JinPrice[row] = price;
        } else if (SameKey(nv.name, u"PriceType")) {
            // PriceType is written as a fraction and read through WholeNumber, so "1.0"-style text
            // still gives 1.
            ReadInt(e.PriceType, nv, line, report);
        } else if (SameKey(nv.name, u"Price1Sec")) {
            ReadFloat(e.Price1Sec, nv, line, report);
        } else if (SameKey(nv.name, u"Price1Word")) {
            ReadFloat(e.Price1Word, nv, line, report);
        } else if (SameKey(nv.name, u"TopPercent")) {
            ReadFloat(e.TopPercent, nv, line, report);
        } else if (SameKey(nv.name, u"BottomPercent")) {
            ReadFloat(e.BottomPercent, nv, line, report);
        } else {
            return false;
        }
        return true;
    };
    TPriceRecArray list = ReadNamedList<TPriceRec>(file, u"Description", kShortTextWidth, &TPriceRec::Description,
                                                   read, problems, closeEntry);
    // Closes the last entry, which no following entry key would close.
    closeEntry();
    const TLineProblems report(file, problems);
    for (const qsizetype line : lonePrices)
        report.Add(line, QStringLiteral("\"JinPrice\" without its \"JinLength\"; length 0 used"));
    return list;
}

static TSPStringList PricesLines(const TPriceRecArray &list)
{
    TSPStringList lines{QStringLiteral("[Prices]")};
    for (const TPriceRec &e : list) {
        lines.append(KeyLine(u"Description", e.Description));
        lines.append(KeyLine(u"TopPercent", FloatToText(e.TopPercent)));
        lines.append(KeyLine(u"BottomPercent", FloatToText(e.BottomPercent)));
        // Lengths and PriceType go through the fractional encoding as well; ReadInt accepts them
        // back because WholeNumber takes whole fractions.
        lines.append(KeyLine(u"PriceType", FloatToText(e.PriceType)));
        lines.append(KeyLine(u"Price1Sec", FloatToText(e.Price1Sec)));
        lines.append(KeyLine(u"Price1Word", FloatToText(e.Price1Word)));
        for (qsizetype i = 0; i < e.JinLength.size(); ++i) {
            lines.append(KeyLine(u"JinLength", FloatToText(e.JinLength.at(i))));
            // A row without a price is written as 0.
            lines.append(KeyLine(u"JinPrice", FloatToText(e.JinPrice.value(i, 0.0))));
        }
        lines.append(QString());
    }
    return lines;
}

QByteArray PricesToBytes(const TPriceRecArray &list)
{
    return PricesLines(list).ToBytes();
}

bool SavePrices(const QString &file, const TPriceRecArray &list, QString *error)
{
    return WriteLines(file, PricesLines(list), error);
}

// ---- Templates -------------------------------------------------------------

TTempletRecArray LoadTemplets(const QString &file, QStringList *problems)
{
    const TFieldReader<TTempletRec> read = [](TTempletRec &e, const NameValue &nv, qsizetype,
                                              const TLineProblems &) {
        if (!SameKey(nv.name, u"Time"))
            return false;
        // Each "Time" line adds one time, in file order; times are not sorted or deduplicated on
        // reading.
        e.Times.append(nv.value.left(kShortTextWidth));
        return true;
    };
    // A template's name is read from "ID" into Description.
    return ReadNamedList<TTempletRec>(file, u"ID", kShortTextWidth, &TTempletRec::Description, read,
                                      problems);
}

static TSPStringList TempletsLines(const TTempletRecArray &list)
{
    TSPStringList lines{QStringLiteral("[Templets]")};
    for (const TTempletRec &e : list) {
        lines.append(KeyLine(u"ID", e.Description));
        for (const QString &time : e.Times)
            lines.append(KeyLine(u"Time", time));
        lines.append(QString());
    }
    return lines;
}

QByteArray TempletsToBytes(const TTempletRecArray &list)
{
    return TempletsLines(list).ToBytes();
}

bool SaveTemplets(const QString &file, const TTempletRecArray &list, QString *error)
{
    return WriteLines(file, TempletsLines(list), error);
}

// ---- All named lists -------------------------------------------------------

void LoadReferenceLists(const TSettingsFiles &files, TReferenceLists &lists, QStringList *problems)
{
    // Each list loads on its own and problems collect across all files. A missing or damaged file
    // affects only its own list.
    lists.Sections = LoadSections(files.Sections, problems);
    lists.Groups = LoadGroups(files.Groups, problems);
    lists.ContrAgents = LoadContrAgents(files.Agents, problems);
    lists.Managers = LoadManagers(files.Managers, problems);
    lists.Prices = LoadPrices(files.Prices, problems);
    lists.Templets = LoadTemplets(files.Templets, problems);
    // Grid templates share the template file layout and reader.
    lists.GridTemplets = LoadTemplets(files.GridTemplets, problems);
    lists.Priorities = LoadPriorities(files.Priority, problems);
}

// ---- Preset block times ----------------------------------------------------

QStringList LoadPresetTimes(const QString &file, bool validate, QStringList *problems)
{
    // One time per line, with no keys or header.
    QStringList times;
    TSPStringList lines;
    if (!ReadLinesIfExists(file, &lines, problems))
        return times;
    const TLineProblems report(file, problems);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString time = lines.at(i).trimmed();
        if (time.isEmpty())
            continue;
        // Short "hh:nn" text gains seconds: "07:30" becomes "07:30:00".
        if (time.size() == 5)
            time += QStringLiteral(":00");
        // After padding the text must be eight characters. With validate it must also parse as a
        // time, so a line like "7:3" is skipped and reported.
        if (time.size() != 8 || (validate && !ParseTimeText(time))) {
            report.Add(i, QStringLiteral("\"%1\" is not a time \"hh:nn:ss\"; skipped").arg(time.left(64)));
            continue;
        }
        // Duplicates are dropped, and the first occurrence keeps its place.
        if (!times.contains(time))
            times.append(time);
    }
    return times;
}

bool SavePresetTimes(const QString &file, const QStringList &times, QString *error)
{
    TSPStringList lines;
    // One time per line without a header, the layout LoadPresetTimes reads.
    for (const QString &time : times)
        lines.append(Printable(time));
    return WriteLines(file, lines, error);
}

void LoadPresetTimeLists(const TSettingsFiles &files, TReferenceLists &lists, QStringList *problems)
{
    // Start times are checked as strictly as stop times: a start time that is no
    // time would reach templates and block settings and fail there instead.
    lists.StartTimes = LoadPresetTimes(files.TimePreset, true, problems);
    // Start times are sorted, while stop times keep their file order.
    lists.StartTimes.sort();
    lists.StopTimes = LoadPresetTimes(files.StopTimePreset, true, problems);
}

QStringList PresetTimeRange(double from, double to, double step)
{
    // The last second of a day, 86399.
    constexpr qint64 kLastSecondOfDay = 24 * 60 * 60 - 1;
    QStringList times;
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step))
        return times;
    // Both ends are clamped into one day, so a range reaching past midnight stops at 23:59:59. A
    // start after the end gives no times.
    const qint64 first = std::clamp<qint64>(SecondsOf(from), 0, kLastSecondOfDay);
    const qint64 last = std::clamp<qint64>(SecondsOf(to), 0, kLastSecondOfDay);
    const qint64 seconds = SecondsOf(step);
    // A step shorter than one second would never advance the loop, so it gives an empty list.
    if (seconds <= 0)
        return times;
    // For example, a first second of 0, a last of 3600 and a step of 1800 give the times at 0,
    // 1800 and 3600 seconds.
    for (qint64 s = first; s <= last; s += seconds)
        times.append(TimeText(FromSeconds(double(s))));
    return times;
}

// Empty and already present times are skipped, and the count of those added is returned. sorted
// also re-sorts the times that were there before.
int AddPresetTimes(QStringList &times, const QStringList &toAdd, bool sorted)
{
    int added = 0;
    for (const QString &time : toAdd) {
        if (time.isEmpty() || times.contains(time))
            continue;
        times.append(time);
        ++added;
    }
    if (sorted)
        times.sort();
    return added;
}

} // namespace spotrel
