// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/filelistmodel.h"
#include "playlists/fileitem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace spotrel {

class TUserInteraction;

/// The list view of the frame: takes files dropped from other programs and offers
/// its rows' files when dragged out.
class TFileListView : public QTreeView
{
    Q_OBJECT

public:
    explicit TFileListView(QWidget *parent = nullptr);

signals:
    /// Files dropped from outside onto @p row (-1: below the last row).
    void FilesDropped(const QStringList &paths, int row);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptable(const QDropEvent *event) const;
};

/// What every frame takes from the program's settings. The main window sets a
/// provider once; frames ask it whenever they need a value, so a changed option
/// counts at once.
struct TContainerEnvironment
{
    bool AllowDiskDelete = true; // off when deleting files from disk in lists is forbidden
    QString ExternalPlayer;      // the program "Подслушка" runs, when it exists
    QString TempFolder;          // the program's temporary folder: never taken from a drop
    QString ColumnFile;          // where list column widths are kept ("SpotrelColumnSet.ini")
    QString SettingsFile;        // the program settings ("SpotrelSet.ini")
    TFileArray FadeTypes;        // the base's fade types; empty: the default type alone
    QString TimeTableRoot;       // the time-table folder lists read into a frame resolve against
};

/// The file list frame every window that edits a list of audio files hosts: the
/// list with its toolbars, commands, keys and totals over a copy of the host's
/// TFileArray. The host hands the list in with ShowList or SetFiles, reads it back
/// with Files, and hears every change through Changed.
class TContainerFrame : public QWidget
{
    Q_OBJECT

public:
    /// Opens the file properties of an entry; gives the changed entry, or nothing
    /// when the user cancelled.
    using TPropertiesHook = std::function<std::optional<TFileItem>(QWidget *parent, const TFileItem &entry)>;
    /// Chooses files to add (the open dialog): gives the chosen paths.
    using TChooseFiles = std::function<QStringList(QWidget *parent)>;
    /// Chooses a folder to add: the folder (empty: cancelled) and whether its
    /// sub-folders count.
    using TChooseFolder = std::function<std::pair<QString, bool>(QWidget *parent)>;
    /// Chooses the file a list is saved to (empty: cancelled).
    using TChooseSaveFile = std::function<QString(QWidget *parent, bool html)>;

    explicit TContainerFrame(QWidget *parent = nullptr);
    ~TContainerFrame() override;

    // --- the list
    /// Binds a copy of @p files in the named mode ("NewList", "ViewOnly",
    /// "ListManager", "Card", "Buffer", "Base", "BaseNoEdit", "File_Functions");
    /// an unknown name is shown as a warning and the defaults are used. Clears the
    /// changed flag.
    void ShowList(const TFileArray &files, const QString &modeName);
    void ShowList(const TFileArray &files, const TContainerShowMode &mode);
    /// Replaces the list, keeping the mode; clears the changed flag.
    void SetFiles(const TFileArray &files);
    const TFileArray &Files() const;
    /// Adds entries as the add commands do (-1: at the end).
    TAddResult InsertFiles(const TFileArray &entries, int position = -1);

    // --- what it allows
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const;
    const TContainerShowMode &Mode() const;
    void SetDefaultFadeType(const QString &name);
    /// The fade types of the host's base; without them the program's, from the environment.
    void SetFadeTypes(const TFileArray &types);
    void SetAllowDiskDelete(bool allow);
    /// Hides the copy and paste buttons (the clipboard's own window).
    void SetCopyPasteShown(bool shown);

    bool Modified() const;
    void SetModified(bool modified);

    // --- where it finds things
    /// Files of this folder are never taken from a drop (the program's temporary folder).
    void SetTempFolder(const QString &folder);
    /// The program that "Подслушка" runs; when it names no existing file the preview opens.
    void SetExternalPlayer(const QString &program);
    /// The folder and filter index the add dialog starts with.
    void SetLastFolder(const QString &folder, int filterIndex = 0);
    QString LastFolder() const { return m_lastFolder; }
    int LastFilterIndex() const { return m_lastFilter; }
    /// Where column widths are kept: the columns settings file and the section
    /// named after the list ("File.List"). Loaded at once, saved when the frame goes.
    void SetColumnStore(const QString &iniFile, const QString &section);
    /// The questions and notices of the frame; the message dialog by default.
    void SetInteraction(TUserInteraction *ui);
    TUserInteraction &Interaction() const;

    /// The program's side of every frame; without a provider, the defaults.
    static void SetEnvironment(std::function<TContainerEnvironment()> provider);
    static TContainerEnvironment Environment();

    // --- replaceable dialogs
    void SetPropertiesHook(TPropertiesHook hook);
    /// The properties dialog every frame uses unless given its own.
    static void SetDefaultPropertiesHook(TPropertiesHook hook);
    void SetChooseFiles(TChooseFiles chooser);
    void SetChooseFolder(TChooseFolder chooser);
    void SetChooseSaveFile(TChooseSaveFile chooser);

    // --- parts, for hosts and tests
    TFileListModel *Model() const { return m_model; }
    TFileListView *View() const { return m_view; }
    QList<int> SelectedRows() const;
    void SelectRows(const QList<int> &rows);
    /// The command whose object name is @p name ("RemoveAction", …).
    QAction *Command(const QString &name) const;
    QComboBox *FadeBox() const { return m_fadeBox; }
    QLineEdit *SearchLine() const { return m_searchLine; }
    QLabel *TotalsLabel() const { return m_totals; }

    // --- commands
    void AddFiles(int where); // 0 end, 1 start, 2 after the selection
    void AddFolder();
    void RemoveSelected();
    void DeleteSelectedFromDisk();
    void PurgeMissing();
    void ClearList();
    void Properties();
    void Listen();
    void MoveUp();
    void MoveDown();
    void MoveToStart();
    void MoveToEnd();
    void ShowFirst();
    void ShowLast();
    void Shuffle();
    void SortTitles();
    void Remeasure();
    void SaveList();
    void SaveHtml();
    void CopyToBuffer();
    void PasteFromBuffer();
    void SetMark(quint8 mark); // 0 clears the marks of the selection
    void FindNext(bool fromSelection);

signals:
    /// After every change of the list.
    void Changed();

private:
    void build();
    QAction *command(const QString &name, const QString &hint, const QString &text,
                     const QList<QKeySequence> &keys, void (TContainerFrame::*slot)());
    void applyMode();
    void updateActions();
    void updateTotals();
    void fillFadeBox();
    void showFadeOfCurrent();
    void selectAndShow(const QList<int> &rows);
    void loadColumns();
    void syncEnvironment();
    void saveColumns();

    TFileListModel *m_model = nullptr;
    TFileListView *m_view = nullptr;
    QList<QToolBar *> m_toolbars;
    QComboBox *m_fadeBox = nullptr;
    QWidget *m_searchBar = nullptr;
    QLineEdit *m_searchLine = nullptr;
    QLabel *m_totals = nullptr;
    QMenu *m_addMenu = nullptr;
    QMenu *m_contextMenu = nullptr;
    bool m_readOnly = false;
    bool m_copyPasteShown = true;
    bool m_ownFadeTypes = false;
    QString m_tempFolder;
    QString m_externalPlayer;
    QString m_lastFolder;
    int m_lastFilter = 0;
    QString m_columnFile;
    QString m_columnSection;
    TUserInteraction *m_ui = nullptr;
    std::unique_ptr<TUserInteraction> m_ownUi;
    TPropertiesHook m_properties;
    TChooseFiles m_chooseFiles;
    TChooseFolder m_chooseFolder;
    TChooseSaveFile m_chooseSaveFile;
};

} // namespace spotrel
