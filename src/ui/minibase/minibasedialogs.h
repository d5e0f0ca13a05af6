// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/minibasemodel.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace spotrel {

class TSPHMSTimePicker;
class TUserInteraction;

/// "Название списка": one field "Название"; OK gives the text, Отмена keeps the old name.
class THotTabProperty : public QDialog
{
    Q_OBJECT

public:
    explicit THotTabProperty(const QString &name, QWidget *parent = nullptr);
    QString Name() const;
    QLineEdit *NameEdit() const { return m_name; }

private:
    QLineEdit *m_name = nullptr;
};

/// Asks for a section's new name; the old one when cancelled.
QString AskSectionName(QWidget *parent, const QString &name);

/// "Выбор раздела": where the selected entries of a section are copied or moved
/// to: another section of the base, or another folder (optionally changing the
/// entries' references).
class TBaseMoveCopy : public QDialog
{
    Q_OBJECT

public:
    /// @p captionKey "CopyFiles" or "MoveFiles".
    TBaseMoveCopy(const TMiniBase &base, const QString &captionKey, QWidget *parent = nullptr);

    bool ToSection() const;
    int Section() const; // from 1
    QString Folder() const;
    bool ChangeReferences() const;

    QCheckBox *SectionCheck() const { return m_toSection; }
    QCheckBox *FolderCheck() const { return m_toFolder; }
    QComboBox *SectionBox() const { return m_sections; }
    QLineEdit *FolderEdit() const { return m_folder; }
    QCheckBox *ReferencesCheck() const { return m_references; }

private:
    QCheckBox *m_toSection = nullptr;
    QCheckBox *m_toFolder = nullptr;
    QComboBox *m_sections = nullptr;
    QLineEdit *m_folder = nullptr;
    QCheckBox *m_references = nullptr;
};

/// "Поиск по базе": the search fields; "Искать" runs SearchMiniBase over the
/// base and hands the result to the owner's display ("FoundFiles").
class TBaseSearch : public QDialog
{
    Q_OBJECT

public:
    using TShowResult = std::function<void(const TFileArray &found)>;
    TBaseSearch(TMiniBaseStore &store, TUserInteraction &ui, TShowResult show, QWidget *parent = nullptr);

    /// The conditions as the fields stand.
    TMiniBaseSearch Conditions() const;
    /// "Искать": the message "NoSearch" without conditions, "NoFoundFiles"
    /// without a match, otherwise the result shown. Returns the number found.
    int Search();
    /// "Очистить": every field emptied.
    void Clear();
    /// The section box filled again (sections were added or renamed).
    void FillSections();

    QLineEdit *Field(const QString &objectName) const;
    QCheckBox *ExtraCheck() const { return m_extra; }
    QRadioButton *OrButton() const { return m_or; }
    QComboBox *SectionBox() const { return m_section; }
    TSPHMSTimePicker *MinTimeEdit() const { return m_min; }
    TSPHMSTimePicker *MaxTimeEdit() const { return m_max; }

private:
    TMiniBaseStore &m_store;
    TUserInteraction &m_ui;
    TShowResult m_show;
    QCheckBox *m_extra = nullptr;
    QRadioButton *m_and = nullptr;
    QRadioButton *m_or = nullptr;
    QComboBox *m_section = nullptr;
    TSPHMSTimePicker *m_min = nullptr;
    TSPHMSTimePicker *m_max = nullptr;
    QList<QLineEdit *> m_extraFields;
};

} // namespace spotrel
