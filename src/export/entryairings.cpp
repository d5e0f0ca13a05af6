// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/entryairings.h"

#include "foundations/linefile.h"
#include "foundations/settingsstore.h"
#include "foundations/storedpath.h"
#include "foundations/valueformat.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace spotrel {

namespace {

// Reads a day's airing file into a table keyed by case-folded list file name and entry number,
// then says which entries of one list carry a planned airing. Read goes section by section: a
// section header opens a pending airing, key lines fill it, and finish keeps it only with an id, a
// list and a non-negative entry. Finish skips the header section and any id or list entry already
// kept, so the first occurrence wins. ForList finds the list by file name alone and gives an entry
// its airing only when the entry exists and still names the planned file, compared without regard
// to case or slash direction.
QString Slashed(QString path)
{
    return path.replace(u'\\', u'/');
}

QString ListKey(const QString &listFileName)
{
    // Only the file name is kept, so "Day\Morning.lst" and "morning.LST" give the same key.
    return QFileInfo(Slashed(listFileName)).fileName().toCaseFolded();
}

// Paths as the player's machine compares them: letter case and slashes ignored.
bool SamePath(const QString &a, const QString &b)
{
    return Slashed(a).compare(Slashed(b), Qt::CaseInsensitive) == 0;
}

// The file's own section ("Date", "Count"), never an airing.
constexpr QStringView kHeaderSection = u"Airings";

} // namespace

QString CardNumberOf(const QString &card)
{
    // The name starts after the last slash of either kind; with none, lastIndexOf gives -1 and the
    // whole text is taken: "a/b\0042.card" gives "0042.card" here.
    const QString name = card.mid(std::max(card.lastIndexOf(u'/'), card.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 or none keeps the whole name, so ".card" is not emptied.
    return dot <= 0 ? name : name.left(dot);
}

bool TDayAirings::Read(const QString &folder, QString *error)
{
    m_lists.clear();
    QStringList lines;
    QStringList problems;
    // A missing file gives false with no problems, which Read reports as true with no airings;
    // otherwise the first problem becomes the error.
    if (!ReadLinesIfExists(WithTrailingSeparator(folder) + kDayAiringsFileName.toString(), &lines, &problems)) {
        if (error && !problems.isEmpty())
            *error = problems.first();
        return problems.isEmpty();
    }

    // Only sections that name their list and entry are airings; the header and
    // anything a later version adds are passed over, as is a repeated id.
    QSet<QString> ids;
    QString id;
    QString list;
    int entry = -1;
    Planned planned;
    const auto finish = [&] {
        if (!id.isEmpty() && !list.isEmpty() && entry >= 0 && !ids.contains(id)) {
            ids.insert(id);
            planned.Fields.AiringId = id;
            QHash<int, Planned> &entries = m_lists[ListKey(list)];
            if (!entries.contains(entry))
                entries.insert(entry, planned);
        }
        id.clear();
        list.clear();
        entry = -1;
        planned = {};
    };
    for (const QString &line : std::as_const(lines)) {
        if (IsSectionLine(line)) {
            finish();
            // "[ A17 ]" gives "A17".
            id = line.trimmed().mid(1).chopped(1).trimmed();
            if (id.compare(kHeaderSection, Qt::CaseInsensitive) == 0)
                id.clear();
            continue;
        }
        const QStringView key = KeyOfLine(line);
        if (key.isEmpty() || id.isEmpty())
            continue;
        const QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
        if (key == u"Card") {
            planned.Fields.CardNumber = CardNumberOf(value);
        } else if (key == u"Client") {
            planned.Fields.ClientName = value;
        } else if (key == u"Description") {
            planned.Fields.CardDescription = value;
        } else if (key == u"List") {
            list = value;
        } else if (key == u"Entry") {
            const auto n = TextToInteger(value);
            // Only 0 to 999999 is accepted; anything else becomes -1, so finish drops the section.
            entry = n && *n >= 0 && *n < 1000000 ? int(*n) : -1;
        } else if (key == u"File") {
            planned.File = value;
        }
    }
    // The last section has no header after it, so it is finished here.
    finish();
    return true;
}

TEntryAirings TDayAirings::ForList(const QString &listFileName, const TPlayListRec &record) const
{
    // One empty airing per file, so unplanned entries stay empty.
    TEntryAirings out(record.Files.size());
    const auto list = m_lists.constFind(ListKey(listFileName));
    if (list == m_lists.cend())
        return out;
    for (auto it = list->cbegin(); it != list->cend(); ++it) {
        const int entry = it.key();
        // Keys are non-negative from Read, so only the upper bound needs checking before the path
        // match.
        if (entry < record.Files.size() && SamePath(record.Files.at(entry).Path, it->File))
            out[entry] = it->Fields;
    }
    return out;
}

} // namespace spotrel
