// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/preview/soundplayer.h"

#include "foundations/settingsstore.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "preview/dsplayer.h"
#include "ui/common/dialoginteraction.h"
#include "ui/common/messagedialog.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace spotrel {
namespace {

// Refresh period of the display timer: 50 ms gives about 20 updates of the times and gauge per
// second while a file plays.
constexpr int kDisplayMs = 50;
// Ini section that holds this window's position, the auto-play option and the chosen device.
constexpr QStringView kSection = u"SoundPlayer";

// Function-local static shared by every player window and set through SetSettingsFile; while it is
// empty, RestorePlacement and StorePlacement do not touch any ini file.
QString &SettingsFile()
{
    static QString file;
    return file;
}

// Registry of the player windows that exist. The constructor appends each one and the destructor
// removes it. QPointer entries turn null once their window is destroyed, so readers have to skip
// null entries.
QList<QPointer<TSoundPlayer>> &OpenWindows()
{
    static QList<QPointer<TSoundPlayer>> windows;
    return windows;
}

// Formats a length given in seconds as text, converting it with FromSeconds first.
QString Duration(double seconds)
{
    return DurationText(FromSeconds(seconds), 0);
}

// The tooltip puts the key hint on a second line only when keys are given, while the accessible
// name gets the bare hint. The icon is set only when it is not null, and the text is set in both
// cases.
QToolButton *MakeButton(QWidget *parent, const QString &name, const QString &hint,
                        const QString &keys, const QIcon &icon, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(keys.isEmpty() ? hint : hint + u'\n' + keys);
    b->setAccessibleName(hint);
    b->setAutoRaise(true);
    if (icon.isNull()) {
        b->setText(text);
    } else {
        b->setIcon(icon);
        b->setText(text);
    }
    return b;
}

QFrame *MakeSeparator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// ---------------------------------------------------------------------------

TSPGauge::TSPGauge(QWidget *parent) : QWidget(parent)
{
    // Mouse tracking makes mouseMoveEvent fire without a pressed button, so the hover time follows
    // the cursor.
    setObjectName(QStringLiteral("Gauge"));
    setAccessibleName(QStringLiteral("Позиция"));
    setMouseTracking(true);
    setMinimumHeight(22);
}

QSize TSPGauge::sizeHint() const
{
    return {300, 24};
}

void TSPGauge::SetMax(double seconds)
{
    // Negative lengths become 0, and a zero length turns off every fill in paintEvent and every
    // position in PositionAt. The current position is not clamped again here, so callers set the
    // maximum before the position.
    m_max = std::max(seconds, 0.0);
    update();
}

void TSPGauge::SetPosition(double seconds)
{
    // The position is kept within [0, m_max], which is why UpdateDisplay and ResetDisplay call
    // SetMax before SetPosition.
    m_position = std::clamp(seconds, 0.0, m_max);
    update();
}

void TSPGauge::SetFades(double inStart, double inLength, double outStart, double outLength)
{
    // Stored as given; paintEvent clamps the drawn bands to the gauge through xOf.
    m_inStart = inStart;
    m_inLength = inLength;
    m_outStart = outStart;
    m_outLength = outLength;
    update();
}

double TSPGauge::PositionAt(int x) const
{
    // Returns -1 when there is no length, the widget is too narrow, or x lies outside it.
    // Otherwise the first pixel maps to 0 and the last to m_max; with a width of 301 and a maximum
    // of 60 s, x=150 gives 60*150/300 = 30 s.
    if (m_max <= 0 || width() <= 1 || x < 0 || x >= width())
        return -1;
    return m_max * double(x) / double(width() - 1);
}

void TSPGauge::SetText(const QString &text)
{
    // Equal text skips the repaint; UpdateGaugeText calls this on every mouse move and every timer
    // tick.
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void TSPGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Shrinking by one pixel keeps the right and bottom edges of the border drawRect inside the
    // widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, palette().base());
    if (m_max > 0) {
        // Maps seconds to a pixel column by clamping the ratio to [0,1] and scaling it to
        // r.width(); with a maximum of 60 s and a width of 299, 30 s gives lround(149.5) = 150.
        const auto xOf = [&](double s) { return int(std::lround(std::clamp(s / m_max, 0.0, 1.0) * r.width())); };
        const QColor fade(255, 200, 120);
        if (m_inLength > 0)
            p.fillRect(QRect(QPoint(xOf(m_inStart), 1), QPoint(xOf(m_inStart + m_inLength), r.bottom())), fade);
        if (m_outLength > 0) {
            // The fade-out start is counted back from the end: with a maximum of 180 s, an
            // OutStart of 10 and an OutLength of 10, the band covers 170 to 180 s.
            const double from = m_max - m_outStart;
            p.fillRect(QRect(QPoint(xOf(from), 1), QPoint(xOf(from + m_outLength), r.bottom())), fade);
        }
        // The progress fill is drawn after the fade bands with alpha 140 of 255, so the bands stay
        // visible through it.
        QColor done = palette().highlight().color();
        done.setAlpha(140);
        p.fillRect(QRect(QPoint(0, 1), QPoint(xOf(m_position), r.bottom())), done);
    }
    // The frame and the centred text are drawn even when there is no length.
    p.setPen(palette().mid().color());
    p.drawRect(r);
    if (!m_text.isEmpty()) {
        p.setPen(palette().text().color());
        p.drawText(r, Qt::AlignCenter, m_text);
    }
}

void TSPGauge::mouseMoveEvent(QMouseEvent *event)
{
    // Hover becomes -1 when the cursor lies outside the mapped range, and the signal is emitted on
    // every move.
    m_hovered = PositionAt(int(event->position().x()));
    emit HoverChanged();
}

void TSPGauge::leaveEvent(QEvent *)
{
    // Leaving the widget clears the hover, so UpdateGaugeText removes the time text.
    m_hovered = -1;
    emit HoverChanged();
}

void TSPGauge::mousePressEvent(QMouseEvent *event)
{
    // Only left clicks inside the mapped range emit Clicked; PositionAt returns -1 elsewhere.
    if (event->button() != Qt::LeftButton)
        return;
    const double at = PositionAt(int(event->position().x()));
    if (at >= 0)
        emit Clicked(at);
}

// ---------------------------------------------------------------------------

TSoundPlayer::TSoundPlayer(const TFileItem &entry, TPreviewHost *host, QWidget *parent)
    : QDialog(parent), m_entry(entry), m_host(host)
{
    setObjectName(QStringLiteral("SoundPlayer"));
    // OpenPreview decides ownership: a modeless window gets delete-on-close there, while the modal
    // path deletes the window itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(entry.Title.isEmpty() ? QFileInfo(entry.Path).fileName() : entry.Title);
    setProperty("spotrelComputedText", true); // the title names the file
    // Default error output; SetErrorShower may replace it, and OpenFile checks that the function
    // is not empty.
    m_showError = [this](const QString &text) { ShowMessageDialog(this, text, TMessageKind::Error); };

    m_player = new TDSPlayer(this);
    // When playback ends by itself, the display is cleared and the stop and mark buttons are
    // disabled.
    connect(m_player, &TDSPlayer::Stopped, this, &TSoundPlayer::ResetDisplay);

    auto *menus = new QMenuBar(this);
    auto *options = menus->addMenu(QStringLiteral("Опции"));
    options->setObjectName(QStringLiteral("OptionsMenu"));
    m_autoPlay = options->addAction(QStringLiteral("Сразу запускать проигрывание"));
    m_autoPlay->setObjectName(QStringLiteral("MAutoPlay"));
    m_autoPlay->setCheckable(true);
    m_deviceMenu = menus->addMenu(QStringLiteral("Устройство"));
    m_deviceMenu->setObjectName(QStringLiteral("DeviceMenu"));
    m_devices = new QActionGroup(this);
    m_devices->setExclusive(true);
    // One checkable action per device carries its index as data. The exclusive group keeps a
    // single device checked, and SelectDevice checks the right action when a device is chosen from
    // code.
    for (int i = 0; i < m_player->DeviceCount(); ++i) {
        QAction *a = m_deviceMenu->addAction(m_player->DeviceName(i));
        a->setCheckable(true);
        a->setData(i);
        m_devices->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { SelectDevice(i); });
    }

    const QStyle *st = style();
    m_playBtn = MakeButton(this, QStringLiteral("PlayBtn"),
                           QStringLiteral("Запустить проигрывание c начала файла"),
                           QStringLiteral("[ Пробел ]"), st->standardIcon(QStyle::SP_MediaPlay), {});
    m_playEndBtn = MakeButton(this, QStringLiteral("PlayEndBtn"),
                              QStringLiteral("Запустить проигрывание с конца файла"),
                              QStringLiteral("[ Ctrl + Пробел ]"),
                              st->standardIcon(QStyle::SP_MediaSeekForward), {});
    m_stopBtn = MakeButton(this, QStringLiteral("StopBtn"), QStringLiteral("Стоп"),
                           QStringLiteral("[ Shift + Пробел ]"), st->standardIcon(QStyle::SP_MediaStop), {});
    m_stopFadeBtn = MakeButton(this, QStringLiteral("StopFadeBtn"),
                               QStringLiteral("Остановка проигрывания используя принудительный фейд"),
                               {}, st->standardIcon(QStyle::SP_MediaPause), {});
    connect(m_playBtn, &QToolButton::clicked, this, &TSoundPlayer::Play);
    connect(m_playEndBtn, &QToolButton::clicked, this, &TSoundPlayer::PlayFromEnd);
    connect(m_stopBtn, &QToolButton::clicked, this, &TSoundPlayer::Stop);
    connect(m_stopFadeBtn, &QToolButton::clicked, this, &TSoundPlayer::StopWithFade);

    // m_markBtns receives the buttons in this order and MarkButton looks one up by int(field), so
    // the rows must stay in the enum's numeric order.
    const struct
    {
        TMarkField field;
        const char16_t *name;
        const char16_t *hint;
        const char16_t *text;
    } marks[] = {
        {TMarkField::Intro, u"IntroBtn", u"Установить Intro", u"Intro"},
        {TMarkField::Outro, u"OutroBtn", u"Установить Outro", u"Outro"},
        {TMarkField::InStart, u"InStartBtn", u"Установить начало начального фейда", u"[In"},
        {TMarkField::InEnd, u"InEndBtn", u"Установить окончание начального фейда", u"In]"},
        {TMarkField::OutStart, u"OutStartBtn", u"Установить начало конечного фейда", u"[Out"},
        {TMarkField::OutEnd, u"OutEndBtn", u"Установить окончание конечного фейда", u"Out]"},
        {TMarkField::Mix, u"MixBtn", u"Установить время начала микса", u"Mix"},
    };
    for (const auto &m : marks) {
        QToolButton *b = MakeButton(this, QString::fromUtf16(m.name), QString::fromUtf16(m.hint), {},
                                    {}, QString::fromUtf16(m.text));
        const TMarkField field = m.field;
        connect(b, &QToolButton::clicked, this, [this, field] { TakeMark(field); });
        m_markBtns.append(b);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (QToolButton *b : {m_playBtn, m_playEndBtn, m_stopBtn, m_stopFadeBtn})
        buttons->addWidget(b);
    for (int i = 0; i < m_markBtns.size(); ++i) {
        // Separators between the groups: intro/outro, fade-in, fade-out, mix.
        if (i == 0 || i == 2 || i == 4 || i == 6) {
            QFrame *sep = MakeSeparator(this);
            m_markSeparators.append(sep);
            buttons->addWidget(sep);
        }
        buttons->addWidget(m_markBtns[i]);
    }
    buttons->addStretch(1);

    auto *times = new QHBoxLayout;
    times->setSpacing(1);
    // Each time label gets stretch 1, so the position, remaining and length labels share the row
    // equally.
    const auto makeTime = [this, times](const char16_t *name, const char16_t *accessible) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromUtf16(name));
        l->setAccessibleName(QString::fromUtf16(accessible));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(60);
        times->addWidget(l, 1);
        return l;
    };
    m_posText = makeTime(u"PositionText", u"Позиция");
    m_restText = makeTime(u"RestText", u"Осталось");
    m_lengthText = makeTime(u"LengthText", u"Длительность");

    m_gauge = new TSPGauge(this);
    connect(m_gauge, &TSPGauge::HoverChanged, this, &TSoundPlayer::UpdateGaugeText);
    connect(m_gauge, &TSPGauge::Clicked, this, [this](double seconds) {
        // Clicks seek only during playback, with seconds truncated to milliseconds: 12.3456 s
        // becomes 12345 ms.
        if (m_player->IsPlaying())
            m_player->Seek(qint64(std::trunc(seconds * 1000.0)));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(buttons);
    layout->addLayout(times);
    layout->addWidget(m_gauge);

    // Mark buttons and their separators appear only with a host; TakeMark also does nothing
    // without one.
    const bool withMarks = host != nullptr;
    for (QWidget *w : std::as_const(m_markBtns))
        w->setVisible(withMarks);
    for (QWidget *w : std::as_const(m_markSeparators))
        w->setVisible(withMarks);

    // The window sees the keys before its buttons do.
    const auto key = [this](QKeyCombination k, void (TSoundPlayer::*slot)()) {
        auto *s = new QShortcut(QKeySequence(k), this);
        // The window context lets the space-bar keys work while any child widget of this window
        // has focus.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    key(QKeyCombination(Qt::Key_Space), &TSoundPlayer::Play);
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Space), &TSoundPlayer::PlayFromEnd);
    key(QKeyCombination(Qt::ShiftModifier, Qt::Key_Space), &TSoundPlayer::Stop);

    // UpdateDisplay runs on this timer; Play and PlayFromEnd start it and ResetDisplay stops it.
    m_display.setInterval(kDisplayMs);
    connect(&m_display, &QTimer::timeout, this, &TSoundPlayer::UpdateDisplay);

    // RestorePlacement also selects the device and the auto-play option before the size is fixed.
    // The height is locked to the size hint, and the minimum width is the full button row only
    // when the mark buttons are shown.
    RestorePlacement();
    adjustSize();
    setMinimumWidth(withMarks ? sizeHint().width() : 360);
    setFixedHeight(sizeHint().height());
    // Starts with cleared times and with the stop and mark buttons disabled until something plays.
    ResetDisplay();
    OpenWindows().append(this);
}

TSoundPlayer::~TSoundPlayer()
{
    // Also drops entries whose windows were already destroyed.
    OpenWindows().removeAll(this);
    OpenWindows().removeAll(nullptr);
}

void TSoundPlayer::SetSettingsFile(const QString &iniFile)
{
    // RestorePlacement reads this only in the constructor, so the file must be set before windows
    // are created to have any effect.
    SettingsFile() = iniFile;
}

void TSoundPlayer::SetErrorShower(std::function<void(const QString &)> shower)
{
    m_showError = std::move(shower);
}

QToolButton *TSoundPlayer::MarkButton(TMarkField field) const
{
    // QList::value returns nullptr for an index out of range.
    return m_markBtns.value(int(field));
}

bool TSoundPlayer::AutoPlay() const
{
    return m_autoPlay->isChecked();
}

TFileSettings TSoundPlayer::CurrentSettings() const
{
    // With a host, its current preview settings are used, so edits made there are heard on the
    // next play. Otherwise the entry's own settings are used.
    return m_host ? m_host->PreviewSettings() : m_entry.Settings;
}

bool TSoundPlayer::OpenFile()
{
    // TDSPlayer::Open reports failure as non-empty text; on failure the display is cleared and the
    // text goes to m_showError.
    const QString error = m_player->Open(m_entry.Path);
    if (error.isEmpty())
        return true;
    ResetDisplay();
    if (m_showError)
        m_showError(error);
    return false;
}

void TSoundPlayer::Play()
{
    // Any playback is stopped and the file is opened again, so each press restarts from the
    // beginning.
    Stop();
    if (!OpenFile())
        return;
    m_player->Play(CurrentSettings());
    UpdateDisplay();
    m_display.start();
}

void TSoundPlayer::PlayFromEnd()
{
    Stop();
    if (!OpenFile())
        return;
    const TFileSettings settings = CurrentSettings();
    m_player->Play(settings);
    // Playback starts first and then jumps to the point that PlayFromEndPosition derives from the
    // settings and the file length.
    m_player->Seek(PlayFromEndPosition(settings, m_player->Length()));
    UpdateDisplay();
    m_display.start();
}

void TSoundPlayer::Stop()
{
    if (m_player->IsPlaying())
        m_player->Stop();
}

void TSoundPlayer::StopWithFade()
{
    if (m_player->IsPlaying())
        m_player->StopWithFade(CurrentSettings());
}

void TSoundPlayer::TakeMark(TMarkField field)
{
    // Needs a host and running playback. MarkFieldValue derives the value from the current
    // position, the length and the host's settings, and the result is written back to the host.
    if (!m_host || !m_player->IsPlaying())
        return;
    const double value = MarkFieldValue(field, m_player->Position(), m_player->Length(),
                                        m_host->PreviewSettings());
    m_host->SetPreviewField(field, value);
}

void TSoundPlayer::SelectDevice(int index)
{
    // Out-of-range indexes are ignored, which also covers a machine with no devices. Playback
    // stops before the device changes.
    if (index < 0 || index >= m_player->DeviceCount())
        return;
    Stop();
    m_player->SelectDevice(index);
    if (QAction *a = m_devices->actions().value(index))
        a->setChecked(true);
}

void TSoundPlayer::UpdateDisplay()
{
    if (!m_player->IsPlaying()) {
        ResetDisplay();
        return;
    }
    // Player times are in milliseconds. The position is capped at the length so the remaining time
    // cannot go negative; 180000 ms and 45500 ms give 45.5 s played and 134.5 s left.
    const double length = double(m_player->Length()) / 1000.0;
    const double pos = std::min(double(m_player->Position()) / 1000.0, length);
    m_posText->setText(Duration(pos));
    m_restText->setText(QStringLiteral("- ") + Duration(length - pos));
    m_lengthText->setText(Duration(length));
    // Settings are read on every tick, so fade changes made in the host show on the gauge while
    // the file plays.
    const TFileSettings s = CurrentSettings();
    m_gauge->SetMax(length);
    m_gauge->SetPosition(pos);
    m_gauge->SetFades(s.InStart, s.InLength, s.OutStart, s.OutLength);
    for (QToolButton *b : {m_stopBtn, m_stopFadeBtn})
        b->setEnabled(true);
    for (QToolButton *b : std::as_const(m_markBtns))
        b->setEnabled(true);
    UpdateGaugeText();
}

void TSoundPlayer::ResetDisplay()
{
    // Stopping the timer here also ends the refresh loop when UpdateDisplay finds playback over. A
    // zero maximum hides the fills and turns hover positions off.
    m_display.stop();
    for (QToolButton *b : {m_stopBtn, m_stopFadeBtn})
        b->setEnabled(false);
    for (QToolButton *b : std::as_const(m_markBtns))
        b->setEnabled(false);
    m_posText->clear();
    m_restText->clear();
    m_lengthText->clear();
    m_gauge->SetMax(0);
    m_gauge->SetPosition(0);
    UpdateGaugeText();
}

void TSoundPlayer::UpdateGaugeText()
{
    const double at = m_gauge->Hovered();
    // No text without a hover point or while the position is still 0. With a maximum of 180 s and
    // a hover at 60 s, the text shows 60 s elapsed and 120 s left.
    if (at < 0 || m_player->Position() == 0) {
        m_gauge->SetText({});
        return;
    }
    m_gauge->SetText(Duration(at) + QStringLiteral(" / ") + QStringLiteral("- ") + Duration(m_gauge->Max() - at));
}

void TSoundPlayer::RestorePlacement()
{
    // The window is moved only when both coordinates are stored. A stored device outside the
    // current device list falls back to 0, and SelectDevice runs even without a settings file so
    // that a device menu entry is checked.
    int device = 0;
    if (!SettingsFile().isEmpty()) {
        const TIniFile32 ini(SettingsFile());
        if (ini.ValueExists(kSection, u"Left") && ini.ValueExists(kSection, u"Top"))
            move(ini.ReadInteger(kSection, u"Left", 0), ini.ReadInteger(kSection, u"Top", 0));
        m_autoPlay->setChecked(ini.ReadBool(kSection, u"MAutoPlay.Checked", false));
        device = ini.ReadInteger(kSection, u"DeviceID", 0);
    }
    if (device < 0 || device >= m_player->DeviceCount())
        device = 0;
    SelectDevice(device);
}

void TSoundPlayer::StorePlacement()
{
    // Nothing is written without a settings file. UpdateFile writes the changed keys back to disk.
    if (SettingsFile().isEmpty())
        return;
    TIniFile32 ini(SettingsFile());
    if (!ini.LoadError().isEmpty())
        return; // an unreadable file is not replaced by the few keys of this window
    ini.WriteInteger(kSection, u"Left", pos().x());
    ini.WriteInteger(kSection, u"Top", pos().y());
    ini.WriteBool(kSection, u"MAutoPlay.Checked", m_autoPlay->isChecked());
    ini.WriteInteger(kSection, u"DeviceID", m_player->Device());
    ini.UpdateFile();
}

void TSoundPlayer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Auto-play fires only on the first show. The zero-delay timer runs Play after the show event
    // has finished.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_autoPlay->isChecked())
        QTimer::singleShot(0, this, &TSoundPlayer::Play);
}

void TSoundPlayer::done(int result)
{
    // m_closed makes stopping and storing the placement happen once, however often done is called.
    if (!m_closed) {
        m_closed = true;
        Stop();
        StorePlacement();
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------------------

QList<TSoundPlayer *> PreviewWindows()
{
    QList<TSoundPlayer *> out;
    // Only windows that still exist are returned.
    for (const QPointer<TSoundPlayer> &w : std::as_const(OpenWindows()))
        if (w)
            out.append(w);
    return out;
}

void ClosePreviewWindows(const TSoundPlayer *except)
{
    // The loop walks the copy returned by PreviewWindows, so windows leaving OpenWindows as they
    // close do not disturb it.
    for (TSoundPlayer *w : PreviewWindows()) {
        if (w == except)
            continue;
        // reject goes through done, which stops playback and stores the window's placement.
        w->reject();
    }
}

TSoundPlayer *OpenPreview(const TFileItem &entry, bool modal, TPreviewHost *host, QWidget *parent,
                          TUserInteraction *ui)
{
    // The window is built first to learn the device count. With none, it is deleted, the warning
    // goes to ui or to a dialog-based fallback, and nullptr is returned.
    auto *window = new TSoundPlayer(entry, host, parent);
    if (window->Player()->DeviceCount() == 0) {
        delete window;
        TDialogInteraction fallback(parent);
        (ui ? *ui : fallback).Inform(Translate(u"NoSoundDevice"), TMessageKind::Warning);
        return nullptr;
    }
    // Only one preview stays open: every other player window is closed.
    ClosePreviewWindows(window);
    if (modal) {
        // The guard's pointer is null if the window was destroyed during exec, and deleting null
        // does nothing. The modal path returns nullptr.
        const QPointer<TSoundPlayer> guard(window);
        window->exec();
        delete guard.data();
        return nullptr;
    }
    // A modeless window deletes itself when closed, so the returned pointer is valid only while it
    // is open.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

} // namespace spotrel
