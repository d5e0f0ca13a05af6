// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/fileprops.h"
#include "playlists/fileitem.h"
#include "ui/preview/soundplayer.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace spotrel {

class TColorSwatch;
class TSPFullTimePicker;
class TUserInteraction;

/// A small picture of one fade curve drawn from the values.
class TFadePicture : public QWidget
{
    Q_OBJECT

public:
    enum class TKind { In, Out, Stop };
    TFadePicture(TKind kind, QWidget *parent = nullptr);
    void SetSettings(const TFileSettings &settings);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TKind m_kind;
    TFileSettings m_settings;
};

/// The properties of one list entry ("Свойства"): its file, title, length, mark,
/// text file, tag information and playback settings, and what its MP3 file keeps
/// of them. In the fade type mode only the playback page is shown, for a type of
/// the fade type list. The dialog works on a copy; Record() is what OK made of it.
class TFileProperty : public QDialog, public TPreviewHost
{
    Q_OBJECT

public:
    enum TMode { mdEntry = 0, mdFadeType = 1 };

    /// Entry mode. @p types are the fade types the box offers.
    TFileProperty(const TFileItem &entry, const TFileArray &types, QWidget *parent = nullptr,
                  TUserInteraction *ui = nullptr);
    /// Fade type mode: @p isDefault for the first (default) type of the list.
    TFileProperty(const TFileItem &type, bool isDefault, QWidget *parent = nullptr, TUserInteraction *ui = nullptr);
    ~TFileProperty() override;

    TMode Mode() const { return m_mode; }
    const TFileItem &Record() const { return m_record; }
    /// The entry as the controls show it now (not yet saved).
    TFileItem CurrentValues() const;

    QWidget *Control(const QString &objectName) const;
    QDoubleSpinBox *SettingsBox(TSettingsField field) const { return m_boxes[size_t(field)]; }
    QComboBox *FadeTypeBox() const { return m_fadeType; }
    QTabWidget *Pages() const { return m_pages; }
    QPushButton *TagButton(TTagGroup group, int which) const; // 0 load, 1 save, 2 remove

    // TPreviewHost: the preview plays the dialog's values and takes positions into it.
    TFileSettings PreviewSettings() const override;
    void SetPreviewField(TMarkField field, double seconds) override;

    /// Opens the preview on the dialog's current values.
    void Listen();
    /// The file named in the field changed: title and length measured anew.
    void FileChosen(const QString &path);
    void RefreshTime();
    void ViewText();
    void ResetSettings();
    void TagAction(TTagGroup group, int which);

    void accept() override;

protected:
    void done(int result) override;

private:
    void build();
    QWidget *buildFilePage();
    QWidget *buildInfoPage();
    QWidget *buildPlaybackPage();
    void fill(const TFileItem &values);
    void fillSettings(const TFileSettings &settings);
    TFileSettings gatherSettings() const;
    void settingsEdited(TSettingsField field);
    void fadeTypeChosen(int choice);
    void autoFadeSwitched(bool on);
    void refreshTagButtons();
    void refreshPictures();
    void showTypeName();
    void inform(const QString &text);

    TMode m_mode;
    TFileItem m_record;       // the copy the dialog works on; OK makes it the result
    TFileArray m_types;
    bool m_isDefault = false;
    TUserInteraction *m_ui = nullptr;
    std::unique_ptr<TUserInteraction> m_ownUi;
    bool m_filling = false;

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_path = nullptr;
    QLineEdit *m_title = nullptr;
    QComboBox *m_markMode = nullptr;
    TSPFullTimePicker *m_time = nullptr;
    QLineEdit *m_cdLabel = nullptr;
    QLineEdit *m_txtFile = nullptr;
    QCheckBox *m_useTime = nullptr;
    QDoubleSpinBox *m_intro = nullptr;
    QDoubleSpinBox *m_outro = nullptr;
    std::array<QLineEdit *, 5> m_tagTexts{}; // Artist, Song, Album, Year, Style
    QComboBox *m_fadeType = nullptr;
    QCheckBox *m_useFileSettings = nullptr;
    std::array<QDoubleSpinBox *, kSettingsFieldCount> m_boxes{};
    QCheckBox *m_autoFade = nullptr;
    QWidget *m_autoFadeValues = nullptr;
    std::array<TFadePicture *, 3> m_pictures{};
    std::array<std::array<QPushButton *, 3>, 3> m_tagButtons{}; // group × load/save/remove
    QLineEdit *m_typeName = nullptr;
    TColorSwatch *m_color = nullptr;
    QPushButton *m_listen = nullptr;
};

/// Edits @p item in the entry mode with the fade types @p types; true (and
/// @p item changed) after OK.
bool EditFileProperties(QWidget *parent, TFileItem &item, const TFileArray &types, TUserInteraction *ui = nullptr);
/// Edits the fade type @p type (@p isDefault for the first of the list); true
/// after OK.
bool EditFadeType(QWidget *parent, TFileItem &type, bool isDefault, TUserInteraction *ui = nullptr);

/// The announcer text window ("Дикторский текст"): the text file in a window
/// above the others, its font scaled; "Дальше" only when asked for.
class TTextView : public QDialog
{
    Q_OBJECT

public:
    TTextView(const QString &file, bool withNext, QWidget *parent = nullptr);
    ~TTextView() override;

    /// Where position and scale are kept ("SpotrelSet.ini"); empty: nowhere.
    static void SetSettingsFile(const QString &iniFile);

    QWidget *Control(const QString &objectName) const;
    int Scale() const;
    void SetScale(int percent);

protected:
    void done(int result) override;

private:
    void restoreState();
    void storeState();
};

/// Shows the text of @p file modally; true when "Дальше" closed it.
bool ShowAnnouncerText(QWidget *parent, const QString &file, bool withNext = false);

} // namespace spotrel
