// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "export/exportrun.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace spotrel {

/// The export wizard: the export settings of the main window, changeable for
/// this one run, and "Экспорт" for the given time-table folders.
class TExportTimeTableForm : public QDialog
{
    Q_OBJECT

public:
    TExportTimeTableForm(const TExportFormats &formats, const TExportSettings &settings,
                         const QString &programFolder, const QStringList &folders, QWidget *parent = nullptr);

    /// The settings as the controls show them.
    TExportSettings Settings() const;

    /// "Экспорт": exports every folder in order. A missing target folder or a
    /// list that cannot be read stops the run and keeps the dialog open;
    /// otherwise it closes with OK. @p automatic gives no result message.
    void Export(bool automatic = false);
    const TExportOutcome &Outcome() const { return m_outcome; }

    QLineEdit *ProDirEdit() const { return m_proDir; }
    QLineEdit *CopyDirEdit() const { return m_copyDir; }
    QComboBox *TypeBox() const { return m_typeBox; }
    QComboBox *FileNameBox() const { return m_fileNameBox; }
    QCheckBox *ClearListsCheck() const { return m_clearLists; }
    QCheckBox *ExportNewOnlyCheck() const { return m_newOnly; }

private:
    void typeChanged(int index);
    void browse(QLineEdit *field);

    const TExportFormats &m_formats;
    QString m_programFolder;
    QString m_timeTableFolder; // kept out of the targets by the run
    TFileArray m_fadeTypes;
    QStringList m_folders;
    TExportOutcome m_outcome;
    QLineEdit *m_proDir = nullptr;
    QLineEdit *m_copyDir = nullptr;
    QComboBox *m_typeBox = nullptr;
    QComboBox *m_fileNameBox = nullptr;
    QCheckBox *m_clearLists = nullptr;
    QCheckBox *m_newOnly = nullptr;
};

/// Opens the export for @p folders: shown modally, or with @p automatic not
/// shown and exported at once without a result message. Returns the outcome.
TExportOutcome OpenExport(QWidget *parent, const TExportFormats &formats, const TExportSettings &settings,
                          const QString &programFolder, const QStringList &folders, bool automatic);

} // namespace spotrel
