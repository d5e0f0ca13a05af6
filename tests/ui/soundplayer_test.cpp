// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The preview window offscreen. This machine has no sound output, so the engine
// plays on its clock: the window's rules are the same.
#include "ui/preview/soundplayer.h"

#include "foundations/settingsstore.h"
#include "foundations/userinteraction.h"
#include "media/wavheader.h"
#include "preview/dsplayer.h"
#include "englishtexts.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace spotrel {
namespace {

// Opens the preview window on a generated ten-second WAV file and checks its buttons, keyboard
// shortcuts, mark taking, fade stop, error reports, remembered placement, and the rule that only
// one preview is open. TRecordingHost implements TPreviewHost by returning fixed settings and
// collecting the marks the window writes back; a null host opens the window as it is opened from a
// file list. Open routes error texts into the fixture's list instead of a message box. The
// settings file path is reset before and after each test, so placement read or stored by one test
// never reaches another.
struct TRecordingHost : TPreviewHost
{
    // Returned as is by PreviewSettings(); tests fill it before they open the window.
    TFileSettings settings;
    // One entry for each mark taken, in order: the field and its value in seconds.
    QList<QPair<TMarkField, double>> written;
    TFileSettings PreviewSettings() const override { return settings; }
    void SetPreviewField(TMarkField field, double seconds) override { written.append({field, seconds}); }
};

// Collects every informed text and ignores the kind; all other calls fall through to
// TSilentInteraction.
struct TRecordingInteraction : TSilentInteraction
{
    QStringList notices;
    void Inform(const QString &text, TMessageKind) override { notices.append(text); }
};

class SoundPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        entry.Path = dir.filePath(QStringLiteral("spot.wav"));
        entry.Settings.Volume = 100;
        // 10 * 44100 bytes of 8-bit mono at 44100 Hz is one byte per sample for ten seconds, so
        // the window sees a 10 s length.
        test::PutBytes(entry.Path, MonoPcm8Wav(QByteArray(10 * 44100, char(200)), 44100));
        // Reset here and in TearDown, so a settings path set by one test does not carry into the
        // next.
        TSoundPlayer::SetSettingsFile({});
    }
    void TearDown() override { TSoundPlayer::SetSettingsFile({}); }

    // Every window is made through this, so error texts land in errors instead of a dialog.
    std::unique_ptr<TSoundPlayer> Open(TPreviewHost *host)
    {
        auto w = std::make_unique<TSoundPlayer>(entry, host);
        w->SetErrorShower([this](const QString &text) { errors.append(text); });
        return w;
    }

    QTemporaryDir dir;
    TFileItem entry;
    QStringList errors;
};

TEST_F(SoundPlayerTest, FromAFileListShowsNoMarkButtons)
{
    // With no title, the window takes the file name as its title.
    entry.Title.clear();
    auto w = Open(nullptr);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("spot.wav"));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    // Each transport button must exist under its object name, carry its shortcut in the tooltip
    // after a newline, and have an accessible name.
    const struct
    {
        const char16_t *name;
        const char16_t *hint;
    } buttons[] = {
        {u"PlayBtn", u"Запустить проигрывание c начала файла\n[ Пробел ]"},
        {u"PlayEndBtn", u"Запустить проигрывание с конца файла\n[ Ctrl + Пробел ]"},
        {u"StopBtn", u"Стоп\n[ Shift + Пробел ]"},
        {u"StopFadeBtn", u"Остановка проигрывания используя принудительный фейд"},
    };
    for (const auto &b : buttons) {
        const auto *button = w->findChild<QToolButton *>(QString::fromUtf16(b.name));
        ASSERT_NE(button, nullptr) << QString::fromUtf16(b.name).toStdString();
        EXPECT_EQ(button->toolTip(), QString::fromUtf16(b.hint));
        EXPECT_FALSE(button->accessibleName().isEmpty());
    }
    // Nothing plays yet, so both stop buttons start disabled.
    EXPECT_FALSE(w->StopButton()->isEnabled());
    EXPECT_FALSE(w->StopFadeButton()->isEnabled());
    // With a null host, every mark button from field 0 through Mix is hidden.
    for (int f = 0; f <= int(TMarkField::Mix); ++f)
        EXPECT_FALSE(w->MarkButton(TMarkField(f))->isVisible());
    EXPECT_EQ(w->AutoPlayAction()->text(), QStringLiteral("Сразу запускать проигрывание"));
    EXPECT_EQ(w->DeviceMenu()->title(), QStringLiteral("Устройство"));
}

TEST_F(SoundPlayerTest, PlaysFromTheFadeInStartAndTakesMarks)
{
    entry.Title = QStringLiteral("Весна");
    TRecordingHost host;
    host.settings.Volume = 100;
    host.settings.InStart = 2.5f; // the dialog's unsaved field wins over the entry
    host.settings.OutStart = 1;
    auto w = Open(&host);
    w->show();
    w->activateWindow();
    // Keys reach only the active window, so the test waits for it before sending Space.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Весна"));
    EXPECT_TRUE(w->MarkButton(TMarkField::Mix)->isVisible());

    QTest::keyClick(w.get(), Qt::Key_Space);
    ASSERT_TRUE(w->Player()->IsPlaying());
    // Space starts at the host's fade-in start of 2.5 s, so the position is at least 2500 ms; the
    // upper bound leaves room for start-up delay.
    EXPECT_GE(w->Player()->Position(), 2500);
    EXPECT_LT(w->Player()->Position(), 4000);
    // A short wait lets the labels update from the player before they are checked.
    QTest::qWait(120);
    EXPECT_TRUE(w->StopButton()->isEnabled());
    // 00:10 is the length of the ten-second file; the rest counts down behind a minus sign.
    EXPECT_EQ(w->LengthText()->text(), QStringLiteral("00:10"));
    EXPECT_TRUE(w->RestText()->text().startsWith(QStringLiteral("- 00:0")));
    EXPECT_DOUBLE_EQ(w->Gauge()->Max(), 10.0);

    w->MarkButton(TMarkField::Intro)->click();
    w->MarkButton(TMarkField::OutEnd)->click();
    // Each click writes its value to the host at once.
    ASSERT_EQ(host.written.size(), 2);
    EXPECT_EQ(host.written[0].first, TMarkField::Intro);
    const double pos = host.written[0].second;
    EXPECT_GE(pos, 2.5);
    EXPECT_LT(pos, 4.0);
    EXPECT_EQ(host.written[1].first, TMarkField::OutEnd);
    // For a mark taken at pos = 3 s the rest is 7 s, so OutEnd is 1 - 7 = -6; the 0.2 s tolerance
    // covers the time between the two clicks.
    EXPECT_NEAR(host.written[1].second, 1 - (10 - pos), 0.2); // dialog's OutStart less the rest

    // Shift+Space stops at once; the display is reset.
    QTest::keyClick(w.get(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_FALSE(w->Player()->IsPlaying());
    EXPECT_TRUE(w->PositionText()->text().isEmpty());
    EXPECT_FALSE(w->StopButton()->isEnabled());
    // A maximum of 0 shows the gauge was reset, not only paused.
    EXPECT_DOUBLE_EQ(w->Gauge()->Max(), 0.0);

    // Ctrl+Space: 5 s before the later of the fade-out start and the mix.
    QTest::keyClick(w.get(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(w->Player()->IsPlaying());
    // With OutStart at 1 s before the end of the 10 s file, the fade-out starts at 9 s; 5 s
    // earlier is 4 s, which is the 4000 ms lower bound.
    EXPECT_GE(w->Player()->Position(), 4000);
    EXPECT_LT(w->Player()->Position(), 5500);

    // The bar's text follows the pointer; a click moves the play position.
    QTest::mouseMove(w->Gauge(), QPoint(w->Gauge()->width() - 1, 5));
    // At the right edge the pointer stands for the full length: 00:10 played and 00:00 left.
    EXPECT_EQ(w->Gauge()->Text(), QStringLiteral("00:10 / - 00:00"));
    QTest::mouseClick(w->Gauge(), Qt::LeftButton, {}, QPoint(w->Gauge()->width() / 10, 5));
    // A tenth of the width is about 1 s of the 10, so the position falls below 1500 ms.
    EXPECT_LT(w->Player()->Position(), 1500);
    // Closing the window also stops playback.
    w->reject();
    EXPECT_FALSE(w->Player()->IsPlaying());
}

TEST_F(SoundPlayerTest, StopWithFadeOnceThenStop)
{
    entry.Settings.StopLength = 3;
    auto w = Open(nullptr);
    w->show();
    w->Play();
    // The fade cuts playback to end about StopLength seconds on, so the reported length falls
    // between 3000 and 4500 ms.
    w->StopWithFade();
    const qint64 end = w->Player()->Length();
    EXPECT_GE(end, 3000);
    EXPECT_LT(end, 4500);
    w->StopWithFade(); // a fade runs already: nothing changes
    EXPECT_EQ(w->Player()->Length(), end);
    w->Stop();
    EXPECT_FALSE(w->Player()->IsPlaying());
}

TEST_F(SoundPlayerTest, ABrokenFileIsReportedAndTheWindowStaysUsable)
{
    // 3000 bytes of text are not a WAV file, so the file reads as having zero duration.
    test::PutBytes(entry.Path, QByteArray(3000, 'x'));
    auto w = Open(nullptr);
    w->show();
    w->Play();
    // Playing from the end fails the same way and adds a second report.
    w->PlayFromEnd();
    // With the file gone, the next Play reports a missing file instead.
    QFile::remove(entry.Path);
    w->Play();
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Error.ZeroFileDuration"),
                                   QStringLiteral("Error.ZeroFileDuration"),
                                   QStringLiteral("Error.FileNotExist")}));
    // None of the three failures closes the window or leaves a stop button enabled.
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->Player()->IsPlaying());
    EXPECT_TRUE(w->PlayButton()->isEnabled());
    EXPECT_FALSE(w->StopButton()->isEnabled());
}

TEST_F(SoundPlayerTest, RemembersItsPlacement)
{
    const QString ini = dir.filePath(QStringLiteral("SpotrelSet.ini"));
    // Placement, auto play and the device are read from the [SoundPlayer] section when the window
    // is made.
    test::PutBytes(ini, "[SoundPlayer]\r\nLeft=40\r\nTop=50\r\nMAutoPlay.Checked=TRUE\r\nDeviceID=3\r\n");
    TSoundPlayer::SetSettingsFile(ini);
    auto w = Open(nullptr);
    EXPECT_TRUE(w->AutoPlay());
    EXPECT_EQ(w->Player()->Device(), 0); // no third device: the first one
    w->show();
    // Auto play starts on show; the short wait gives it time to begin.
    QTest::qWait(20);
    EXPECT_TRUE(w->Player()->IsPlaying()); // auto play
    // Triggering the action turns auto play off, and the new setting is stored on close.
    w->AutoPlayAction()->trigger();
    w->move(70, 80);
    w->reject();
    EXPECT_FALSE(w->Player()->IsPlaying());
    const TIniFile32 stored(ini);
    EXPECT_EQ(stored.ReadInteger(u"SoundPlayer", u"Left", -1), 70);
    EXPECT_EQ(stored.ReadInteger(u"SoundPlayer", u"Top", -1), 80);
    EXPECT_FALSE(stored.ReadBool(u"SoundPlayer", u"MAutoPlay.Checked", true));
    // The device stored is the one used, 0, not the 3 read from the file.
    EXPECT_EQ(stored.ReadInteger(u"SoundPlayer", u"DeviceID", -1), 0);
}

TEST_F(SoundPlayerTest, OnlyOnePreviewIsOpen)
{
    auto first = Open(nullptr);
    auto second = Open(nullptr);
    first->show();
    second->show();
    // Closes every preview except the one passed, so the first window goes.
    ClosePreviewWindows(second.get());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());

    TRecordingInteraction ui;
    if (TDSPlayer().DeviceCount() > 0)
        GTEST_SKIP() << "this machine has a sound output";
    test::BuiltInRussian texts; // the notice comes from the message table
    // With no output device OpenPreview returns null and informs the user once.
    EXPECT_EQ(OpenPreview(entry, false, nullptr, nullptr, &ui), nullptr);
    EXPECT_EQ(ui.notices, QStringList{QStringLiteral("Нет устройства вывода звука")});
    EXPECT_TRUE(second->isVisible()); // nothing opened, nothing closed
}

} // namespace
} // namespace spotrel
