// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/startup.h"
#include "export/exportformat.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace spotrel {

class TBaseStore;
class TFirmPanel;
class TSPHMSTimePicker;
class TUserInteraction;

/// The filters of the dialog that picks the external player. On Windows a player
/// is an ".exe"; elsewhere programs have no extension, so every file is offered.
QString ExternalPlayerFilter();

/// The settings page of the main window: a navigation tree and one panel at a
/// time. Controls are named after their settings keys (control name + "_" +
/// property), so the settings file and translation files address them alike.
class TSettingsPage : public QWidget
{
    Q_OBJECT

public:
    /// With @p store and @p ui the panels of the lists edit them; without, they are left out.
    explicit TSettingsPage(TProgramContext &context, QWidget *parent = nullptr, TBaseStore *store = nullptr,
                           TUserInteraction *ui = nullptr);

    /// Shows the values of the program settings in the controls.
    void LoadControls();
    /// Copies the controls' values into the program settings.
    void StoreControls();

    /// Offers @p formats in the format box (the first selected).
    void SetExportFormats(const TExportFormats &formats);
    /// Whether a format and one of its file-name variants are chosen.
    bool HasExportFormatSelected() const;

    /// The node index in display order (the stored "ActiveSettings").
    int ActiveNode() const;
    void SelectNode(int index);

    /// The load steps of the layers above, run again when the folder they read moves.
    void SetLoadSteps(const std::vector<TLoadStep> *steps) { m_loadSteps = steps; }

    /// Handles a settings folder picked by the user: asks, writes "Spotrel.def"
    /// and asks the window to restart. Returns whether the change was made.
    bool ChangeSettingsFolder(const QString &chosenFolder);
    /// Handles a movable folder picked by the user (field object name, e.g.
    /// "AdsDir"): what lives there is read again. Returns whether it changed.
    bool ChangeMovableFolder(const QString &field, const QString &chosenFolder);

signals:
    /// "Сохранить настройки" was pressed.
    void saveRequested();
    /// The settings folder changed: the program must start again.
    void restartRequested();
    /// A movable folder changed; its contents must be loaded again.
    void cardFolderChanged();
    void timeTableFolderChanged();
    void miniBaseFolderChanged();

private:
    QWidget *buildFolderPanel();
    QWidget *buildExportPanel();
    QWidget *buildAccessPanel();
    QWidget *buildPricePanel();
    QWidget *buildTimePanel();
    QWidget *buildPlaceholder(const QString &title);
    QWidget *buildListPanel(const QString &panelName);
    QCheckBox *addCheck(QWidget *parent, const QString &name, const QString &caption, bool TProgramSettings::*member);
    void browseFolder(const QString &field);
    void refreshFolderTexts();

    TProgramContext &m_context;
    const std::vector<TLoadStep> *m_loadSteps = nullptr;
    TBaseStore *m_store = nullptr;
    TUserInteraction *m_ui = nullptr;
    TFirmPanel *m_firmPanel = nullptr;
    QTreeWidget *m_tree;
    QStackedWidget *m_panels;
    std::vector<std::pair<QCheckBox *, bool TProgramSettings::*>> m_checks;
    QLineEdit *m_iniDir = nullptr;
    std::vector<std::pair<QLineEdit *, QString TFolderTexts::*>> m_folderFields;
    QLineEdit *m_playerPath = nullptr;
    QLineEdit *m_proDir = nullptr;
    QLineEdit *m_copyDir = nullptr;
    QComboBox *m_typeBox = nullptr;
    QComboBox *m_fileNameBox = nullptr;
    TExportFormats m_formats;
    QComboBox *m_autoExportDay = nullptr;
    QSpinBox *m_autoExportInterval = nullptr;
    TSPHMSTimePicker *m_autoExportTime = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_reportPassword = nullptr;
    bool m_passwordEdited = false;
    bool m_reportPasswordEdited = false;
    QCheckBox *m_reportsAccess[6] = {};
    QDoubleSpinBox *m_taxNds = nullptr;
    QDoubleSpinBox *m_taxSale = nullptr;
    QDoubleSpinBox *m_taxAdvert = nullptr;
};

} // namespace spotrel
