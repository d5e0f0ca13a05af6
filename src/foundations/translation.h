// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/userinteraction.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace spotrel {

class TIniFile32;

/// One entry of a message table: a key (compared ignoring case) and its text,
/// which may hold line breaks as CR LF.
struct TMessageValue
{
    QString Key;
    QString Text;
};

/// An ordered message table. When a key occurs twice the first entry wins,
/// both for lookups and for replacement, so a later duplicate is inert.
class TMessageValues
{
public:
    /// Index of the first entry whose key equals @p key ignoring case, or -1.
    qsizetype IndexOf(QStringView key) const;
    /// The text of the first matching entry; @p fallback when there is none.
    QString Text(QStringView key, const QString &fallback) const;
    bool Contains(QStringView key) const { return IndexOf(key) >= 0; }

    void Append(const QString &key, const QString &text);
    /// Replaces the text of the first matching entry (even by an empty text),
    /// or appends a new entry at the end.
    void SetText(const QString &key, const QString &text);
    void Clear();

    qsizetype Count() const { return qsizetype(m_values.size()); }
    const TMessageValue &At(qsizetype index) const { return m_values[size_t(index)]; }

private:
    std::vector<TMessageValue> m_values;
    // Case-folded key → index of its first entry: a translation file of tens of
    // thousands of keys is loaded once per window, so a lookup must not walk the list.
    QHash<QString, qsizetype> m_first;
};

/// A translator: the message table of one window and the settings that say
/// where that window's texts live in the translation file.
///
/// It is a plain QObject so that a window carries it as a child; TranslateForm
/// finds it there. The program-wide table is the one of GlobalTranslator().
class TLanguage : public QObject
{
    Q_OBJECT

public:
    /// With a parent, the parent becomes the main component and the section
    /// defaults to the parent's class name without namespace and first letter
    /// ("spotrel::TAboutForm" gives "AboutForm").
    explicit TLanguage(QObject *parent = nullptr);

    /// Lines "key=text" of the built-in table of this translator.
    const QStringList &MessageStrings() const { return m_messageStrings; }
    /// Sets the lines and reloads the table from them (file messages are dropped).
    void SetMessageStrings(const QStringList &lines);

    QObject *MainComponent() const { return m_mainComponent; }
    void SetMainComponent(QObject *component) { m_mainComponent = component; }

    const QString &LanguageFile() const { return m_languageFile; }
    void SetLanguageFile(const QString &file) { m_languageFile = file; }

    const QString &Separator() const { return m_separator; }
    /// An empty or blank separator means ";".
    void SetSeparator(const QString &separator);

    const QString &LineSeparator() const { return m_lineSeparator; }
    void SetLineSeparator(const QString &separator) { m_lineSeparator = separator; }

    const QString &Section() const { return m_section; }
    void SetSection(const QString &section) { m_section = section; }

    const QString &MessagesSection() const { return m_messagesSection; }
    void SetMessagesSection(const QString &section) { m_messagesSection = section; }

    TMessageValues &Messages() { return m_messages; }
    const TMessageValues &Messages() const { return m_messages; }

    /// Lookup in this translator's own table; the key itself when missing.
    QString Translate(QStringView key) const;

    /// Reads the messages section of @p file into the table: line separators
    /// become CR LF, known keys are replaced, new keys appended. Nothing happens
    /// when the file does not exist or the messages section name is empty.
    void LoadMessages(const QString &file);
    /// The same from a file already read (a window reads its section from it too).
    void LoadMessages(const TIniFile32 &file);

    /// Every occurrence of the line separator in @p value replaced by CR LF.
    QString ExpandLineBreaks(const QString &value) const;

private:
    void loadMessageStrings();

    QStringList m_messageStrings;
    QPointer<QObject> m_mainComponent;
    QString m_languageFile = QStringLiteral("language.ini");
    QString m_separator = QStringLiteral(";");
    QString m_lineSeparator = QStringLiteral(" ## ");
    QString m_section;
    QString m_messagesSection = QStringLiteral("Messages");
    TMessageValues m_messages;
};

/// The built-in table of the program, lines "key=text", texts with real CR LF.
const QStringList &DefaultMessageStrings();

/// The program's translator. Its table holds the built-in texts from the start,
/// but Translate answers from it only after InitTranslation. Read-only: only
/// InitTranslation (once, at start-up) and ResetTranslation change it, so windows
/// and worker threads may read it side by side afterwards.
const TLanguage &GlobalTranslator();

/// Sets up the program-wide table: the current translation file is the
/// "[Language]" "Language" value of @p settingsFile made absolute against
/// @p programFolder (none when it names no file); without that value it is the
/// translation file shipped with the program, DefaultLanguageFile(), when present.
/// Its messages are loaded. Called once at start-up; later lookups see the file's texts.
void InitTranslation(const QString &programFolder, const QString &settingsFile);

/// The translation file shipped beside the program: the Russian texts of the keys
/// that have no built-in text ("Language/SpotrelRUS.lng" in the program folder).
QString DefaultLanguageFile(const QString &programFolder);

/// A translation file shipped with the program and the language it names.
struct TLanguageChoice
{
    QString File; ///< absolute path
    QString Name; ///< its "[Language]" "Language" value, else the file's name
};

/// The translation files "*.lng" of the program's language folder, by name.
QList<TLanguageChoice> LanguageChoices(const QString &programFolder);

/// The translation file the settings file chooses (absolute), empty when none.
QString ChosenLanguageFile(const QString &programFolder, const QString &settingsFile);

/// Makes @p file the translation of the next start: "[Language]" "Language" of
/// @p settingsFile becomes its path relative to the program folder (an empty
/// @p file removes the choice). False, with @p error, when the file cannot be written.
bool ChooseLanguageFile(const QString &programFolder, const QString &settingsFile, const QString &file,
                        QString *error = nullptr);

/// Back to the state before InitTranslation, for tests.
void ResetTranslation();

/// The translation file chosen by InitTranslation; empty when there is none.
QString CurrentLanguageFile();

/// The text of @p key in the program-wide table; the key itself when it has no
/// entry or the table is not set up yet.
QString Translate(QStringView key);

/// Translate(key) used as a pattern for FormatText.
QString TranslateFormat(QStringView key, const QVariantList &args);

/// Item @p index (from 0) of a message that lists texts separated by ";" (day
/// names, positions); empty when the list is shorter or the key has no text.
QString TranslateListItem(QStringView key, qsizetype index);
/// The name of a day of the week (1 Monday ... 7 Sunday) in the program's
/// language, long or short ("Пн"); empty outside 1...7.
QString TranslatedDayName(int day1to7, bool shortForm = false);

/// Fills "%s" (text) and "%d" (whole number) from @p args in order; "%%" is "%".
/// A placeholder without an argument stays as written, and a "%d" argument that
/// is not a number is written as text, so a faulty translation shows instead of
/// failing. Other "%" sequences are copied unchanged.
QString FormatText(const QString &pattern, const QVariantList &args);

/// The translation key of a message kind ("None" … "Question"); empty when out of range.
QString MessageKindKey(TMessageKind kind);
/// Translate of the kind's key; empty for a value outside 0…6.
QString MessageKindCaption(TMessageKind kind);

/// Cuts a list value of the translation file into items: every piece between
/// separators is trimmed and kept, even when empty, so later items keep their
/// positions; the rest after the last separator is kept only when not blank.
/// "first; ;third;" gives "first", "", "third". An empty separator means ";".
QStringList SplitTranslationList(const QString &value, const QString &separator);

/// A window key of the translation file taken apart.
struct TWindowKey
{
    bool Valid = false;       ///< false for a key without "." or without a property name
    QStringList Components;   ///< object names, outermost first
    QString Property;
};

/// "Form.Panel.Label.Caption" → components Panel, Label and property Caption.
/// The first segment is ignored (it names the window by convention).
TWindowKey ParseWindowKey(const QString &key);

} // namespace spotrel
