// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fileitem.h"
#include "preview/envelope.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolButton;

namespace spotrel {

class TDSPlayer;
class TUserInteraction;

/// What a file properties dialog lends the preview: its current, unsaved
/// settings, and its fields to take a play position into.
class TPreviewHost
{
public:
    virtual ~TPreviewHost() = default;
    virtual TFileSettings PreviewSettings() const = 0;
    virtual void SetPreviewField(TMarkField field, double seconds) = 0;
};

/// The position bar: play position and length in seconds, the fade regions
/// shaded, the time under the pointer as its text.
class TSPGauge : public QWidget
{
    Q_OBJECT

public:
    explicit TSPGauge(QWidget *parent = nullptr);
    void SetMax(double seconds);
    void SetPosition(double seconds);
    double Max() const { return m_max; }
    double Position() const { return m_position; }
    /// Regions in seconds; the fade-out one is measured back from the end.
    void SetFades(double inStart, double inLength, double outStart, double outLength);
    /// The time under @p x, -1 when there is none (no length, outside the bar).
    double PositionAt(int x) const;
    /// The time under the pointer, -1 when the pointer is elsewhere.
    double Hovered() const { return m_hovered; }
    void SetText(const QString &text);
    const QString &Text() const { return m_text; }
    QSize sizeHint() const override;

signals:
    void Clicked(double seconds);
    void HoverChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    double m_max = 0;
    double m_position = 0;
    double m_hovered = -1;
    double m_inStart = 0, m_inLength = 0, m_outStart = 0, m_outLength = 0;
    QString m_text;
};

/// The preview window: plays one entry with its own settings; opened from a file
/// properties dialog it also takes the play position into the dialog's fields.
class TSoundPlayer : public QDialog
{
    Q_OBJECT

public:
    /// @p host may be null (a file list); then the mark buttons are hidden and the
    /// entry's own settings are played.
    TSoundPlayer(const TFileItem &entry, TPreviewHost *host, QWidget *parent = nullptr);
    ~TSoundPlayer() override;

    /// Where the window's placement is remembered ("SpotrelSet.ini"); empty: nowhere.
    static void SetSettingsFile(const QString &iniFile);
    /// Shows errors to the user; the default is the message dialog.
    void SetErrorShower(std::function<void(const QString &)> shower);

    TDSPlayer *Player() const { return m_player; }
    const TFileItem &Entry() const { return m_entry; }

    void Play();
    void PlayFromEnd();
    void Stop();
    void StopWithFade();
    void TakeMark(TMarkField field);
    void SelectDevice(int index);
    bool AutoPlay() const;

    QToolButton *PlayButton() const { return m_playBtn; }
    QToolButton *PlayEndButton() const { return m_playEndBtn; }
    QToolButton *StopButton() const { return m_stopBtn; }
    QToolButton *StopFadeButton() const { return m_stopFadeBtn; }
    QToolButton *MarkButton(TMarkField field) const;
    QLabel *PositionText() const { return m_posText; }
    QLabel *RestText() const { return m_restText; }
    QLabel *LengthText() const { return m_lengthText; }
    TSPGauge *Gauge() const { return m_gauge; }
    QAction *AutoPlayAction() const { return m_autoPlay; }
    QMenu *DeviceMenu() const { return m_deviceMenu; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    TFileSettings CurrentSettings() const;
    bool OpenFile();
    void UpdateDisplay();
    void ResetDisplay();
    void UpdateGaugeText();
    void RestorePlacement();
    void StorePlacement();

    TFileItem m_entry;
    TPreviewHost *m_host = nullptr;
    TDSPlayer *m_player = nullptr;
    std::function<void(const QString &)> m_showError;
    QTimer m_display;
    bool m_shownOnce = false;
    bool m_closed = false;

    QToolButton *m_playBtn = nullptr;
    QToolButton *m_playEndBtn = nullptr;
    QToolButton *m_stopBtn = nullptr;
    QToolButton *m_stopFadeBtn = nullptr;
    QList<QToolButton *> m_markBtns; // in TMarkField order
    QList<QWidget *> m_markSeparators;
    QLabel *m_posText = nullptr;
    QLabel *m_restText = nullptr;
    QLabel *m_lengthText = nullptr;
    TSPGauge *m_gauge = nullptr;
    QAction *m_autoPlay = nullptr;
    QMenu *m_deviceMenu = nullptr;
    QActionGroup *m_devices = nullptr;
};

/// Opens the preview of @p entry and closes every other one. Without any sound
/// output no window opens and @p ui (or a message dialog) says so. A modal
/// preview returns once it is closed, with null.
TSoundPlayer *OpenPreview(const TFileItem &entry, bool modal, TPreviewHost *host,
                          QWidget *parent = nullptr, TUserInteraction *ui = nullptr);

/// Closes every open preview window but @p except (null: all).
void ClosePreviewWindows(const TSoundPlayer *except);

/// The open preview windows.
QList<TSoundPlayer *> PreviewWindows();

} // namespace spotrel
