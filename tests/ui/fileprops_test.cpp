// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/fileprops/fileprops.h"

#include "foundations/settingsstore.h"
#include "foundations/translation.h"
#include "playlists/fadetypes.h"
#include "playlists/mp3tags.h"
#include "ui/common/timepicker.h"

#include "accessiblenames.h"
#include "englishtexts.h"
#include "scriptedinteraction.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// The default fade types plus one named "Soft", with its own colour and fade lengths. Later tests
// take index 1 of this array as Soft, and in the dialog's combo Soft sits at index 2, after the
// personal entry at index 0.
TFileArray Types()
{
    TFileArray types = DefaultFadeTypes();
    TFileItem soft;
    InitFileItem(soft);
    soft.FilePropType = u"Soft"_s;
    // The colour is read with its low byte as red. In the fade type mode test, 0x00FFCC gives the
    // name field a base colour of red 0xCC, green 0xFF and blue 0x00.
    soft.FilePropColor = 0x00FFCC;
    soft.Settings.InLength = 2;
    soft.Settings.OutStart = 3;
    soft.Settings.OutLength = 3;
    types.append(soft);
    return types;
}

// Types a value into a spin box as a person would: the text, then Enter.
void TypeValue(QDoubleSpinBox *box, double value)
{
    box->setFocus();
    box->selectAll();
    // QString::number always writes a dot, so the dot is swapped for the box's locale decimal
    // point. Otherwise a locale using a comma would reject the text. For example, 1.5 is typed as
    // "1.5" or "1,5".
    QTest::keyClicks(box, QString::number(value, 'f', 1).replace(u'.', box->locale().decimalPoint()));
    // Enter commits the typed text, so the dialog's clamping and linked-field logic runs just as
    // it would for a real user.
    QTest::keyClick(box, Qt::Key_Enter);
}

// Makes an 8-second, 330 Hz mono sine WAV with sox and encodes it to a 64 kbit/s MP3 with lame. If
// either tool is missing or fails, the returned bytes are empty and the caller's ASSERT stops the
// test.
QByteArray MakeMp3(const QTemporaryDir &dir)
{
    const QString wav = dir.filePath(u"src.wav"_s);
    const QString mp3 = dir.filePath(u"src.mp3"_s);
    QProcess sox;
    sox.start(u"sox"_s, {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"1"_s, wav, u"synth"_s, u"8"_s, u"sine"_s, u"330"_s});
    // Waits up to a minute for each tool. Exit codes are not checked; only the bytes of the
    // resulting file count.
    sox.waitForFinished(60000);
    QProcess lame;
    lame.start(u"lame"_s, {u"--quiet"_s, u"-b"_s, u"64"_s, wav, mp3});
    lame.waitForFinished(60000);
    return test::FileBytes(mp3);
}

TEST(FilePropertyDialog, EditingAValueOfANamedTypeMakesTheEntryPersonal)
{
    const TFileArray types = Types();
    TFileItem entry;
    InitFileItem(entry);
    // Time is a fraction of a day, so 20/86400 means 20 seconds.
    entry.Time = 20.0 / 86400;
    // Applying "Soft" copies its settings into the entry, so the dialog opens with Soft selected
    // and InLength set to 2.
    ApplyFadeType(types, entry, u"Soft", false);
    test::ScriptedInteraction ui;
    TFileProperty dialog(entry, types, nullptr, &ui);
    EXPECT_EQ(dialog.Pages()->count(), 3);
    EXPECT_EQ(dialog.FadeTypeBox()->currentText(), u"Soft"_s);
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::InLength)->value(), 2.0);
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::InLength)->objectName(), u"InLength"_s);
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::OutVolume)->objectName(), u"OutVolume"_s);

    // Typing 120 into the start volume is clamped to 100, the main volume. Any edit also switches
    // the type combo to index 0, the personal entry.
    TypeValue(dialog.SettingsBox(TSettingsField::InVolume), 120);
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::InVolume)->value(), 100.0) << "never above the volume";
    EXPECT_EQ(dialog.FadeTypeBox()->currentIndex(), 0) << "an edited value is a personal one";

    // The dialog keeps OutLength no greater than OutStart. Raising the length to 5 pushes the
    // start from 3 up to 5, and lowering the start to 1.5 pulls the length down to 1.5.
    TypeValue(dialog.SettingsBox(TSettingsField::OutLength), 5);
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::OutStart)->value(), 5.0);
    TypeValue(dialog.SettingsBox(TSettingsField::OutStart), 1.5);
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::OutLength)->value(), 1.5);

    // Lowering Volume to 80 drags InVolume, which is 100 after the clamp above, down to 80.
    TypeValue(dialog.SettingsBox(TSettingsField::Volume), 80);
    static_cast<QLineEdit *>(dialog.Control(u"Title"_s))->setText(u"Новое название"_s);
    dialog.show();
    // Return triggers the default button, so the dialog is accepted. Record then holds the edited
    // copy, marked "*" as a personal entry.
    QTest::keyClick(&dialog, Qt::Key_Return);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const TFileItem &saved = dialog.Record();
    EXPECT_EQ(saved.FilePropType, u"*"_s);
    EXPECT_EQ(saved.Settings.Volume, 80);
    EXPECT_EQ(saved.Settings.InVolume, 80) << "lowering the volume pulls the start volume down";
    EXPECT_EQ(saved.Settings.InLength, 2);
    EXPECT_EQ(saved.Settings.OutLength, 1.5f);
    EXPECT_EQ(saved.Title, u"Новое название"_s);
}

TEST(FilePropertyDialog, ChoosingATypeShowsItsValuesAndAutoFadeSuggestsValues)
{
    const TFileArray types = Types();
    TFileItem entry;
    InitFileItem(entry);
    entry.FilePropType = u"*"_s;
    entry.Settings.Volume = 70;
    TFileProperty dialog(entry, types, nullptr);
    EXPECT_EQ(dialog.FadeTypeBox()->currentIndex(), 0);
    // Index 2 is Soft. Choosing it replaces the personal volume of 70 with Soft's values (volume
    // 100, InLength 2), and the combo keeps Soft selected rather than switching to the personal
    // entry.
    dialog.FadeTypeBox()->setCurrentIndex(2);
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::Volume)->value(), 100.0);
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::InLength)->value(), 2.0);
    EXPECT_EQ(dialog.FadeTypeBox()->currentIndex(), 2);

    auto *autoFade = static_cast<QCheckBox *>(dialog.Control(u"AutoFade"_s));
    // Checking AutoFade shows its value group and fills in the suggested start 10, volume 20 and
    // delay 2. Unchecking it hides the group again.
    autoFade->click();
    EXPECT_FALSE(dialog.Control(u"AutoFadeValues"_s)->isHidden());
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::AFadeStart)->value(), 10.0);
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::AFadeVolume)->value(), 20.0);
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::AFadeDelay)->value(), 2.0);
    autoFade->click();
    EXPECT_TRUE(dialog.Control(u"AutoFadeValues"_s)->isHidden());

    static_cast<QPushButton *>(dialog.Control(u"ResetSettingsBtn"_s))->click();
    dialog.reject();
    EXPECT_EQ(dialog.Record().Settings.Volume, 100) << "Cancel hands nothing back, the copy is only shown";
}

TEST(FilePropertyDialog, SettingsWrittenIntoTheMp3EnableLoadAndCanBeReadBack)
{
    QTemporaryDir dir;
    const QByteArray audio = MakeMp3(dir);
    ASSERT_FALSE(audio.isEmpty()) << "sox and lame make the fixture";
    const QString file = dir.filePath(u"Jingle.mp3"_s);
    test::PutBytes(file, audio);
    // The translation state is process-wide, and ResetTranslation at the end of the test undoes
    // it.
    InitTranslation(dir.path(), dir.filePath(u"SpotrelSet.ini"_s)); // the refusal is a message of the table

    TFileItem entry;
    InitFileItem(entry);
    entry.Path = file;
    // 8 seconds as a fraction of a day, the same length as the generated MP3.
    entry.Time = 8.0 / 86400;
    entry.FilePropType = u"*"_s;
    test::ScriptedInteraction ui;
    TFileProperty dialog(entry, Types(), nullptr, &ui);
    // Load (settings button 0) and the marks button 0 stay disabled while the file carries none of
    // the dialog's tags.
    QPushButton *load = dialog.TagButton(TTagGroup::Settings, 0);
    EXPECT_FALSE(load->isEnabled());
    EXPECT_FALSE(dialog.TagButton(TTagGroup::Marks, 0)->isEnabled());

    TypeValue(dialog.SettingsBox(TSettingsField::Volume), 80);
    TypeValue(dialog.SettingsBox(TSettingsField::InStart), 1.5);
    static_cast<QDoubleSpinBox *>(dialog.Control(u"Intro"_s))->setValue(2.5);
    // Button 1 of each group writes into the MP3. ui.told collects every message the dialog gives,
    // so it must still be empty afterwards.
    dialog.TagButton(TTagGroup::Settings, 1)->click();
    dialog.TagButton(TTagGroup::Marks, 1)->click();
    EXPECT_TRUE(ui.told.isEmpty()) << ui.told.join(u'|').toStdString();
    EXPECT_TRUE(load->isEnabled());
    EXPECT_TRUE(dialog.TagButton(TTagGroup::Settings, 2)->isEnabled());
    TFileItem read;
    // ReadTagSettings reads the file without the dialog, so Volume 80 and InStart 1.5 prove the
    // write reached the file.
    ASSERT_TRUE(ReadTagSettings(file, read, false));
    EXPECT_EQ(read.Settings.Volume, 80);
    EXPECT_EQ(read.Settings.InStart, 1.5f);
    // An independent reader finds the same texts.
    QProcess mutagen;
    // Python's mutagen prints the first COMM and the first TCOP frame. These should match, line
    // for line, the texts the dialog wrote for settings and marks.
    mutagen.start(u"/usr/bin/python3"_s,
                  {u"-c"_s, u"import sys, mutagen.id3 as m; t = m.ID3(sys.argv[1]); "
                            "print(t.getall('COMM')[0].text[0]); print(t.getall('TCOP')[0].text[0])"_s,
                   file});
    ASSERT_TRUE(mutagen.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(mutagen.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              QStringList({u"DATA TV800 IS15"_s, u"DATA IT25"_s}))
        << mutagen.readAllStandardError().toStdString();

    // The fields are moved away from the stored values first. Loading settings and marks then
    // restores 80 and 2.5 from the file and ticks UseFileSettings.
    TypeValue(dialog.SettingsBox(TSettingsField::Volume), 40);
    static_cast<QDoubleSpinBox *>(dialog.Control(u"Intro"_s))->setValue(0);
    load->click();
    dialog.TagButton(TTagGroup::Marks, 0)->click();
    EXPECT_EQ(dialog.SettingsBox(TSettingsField::Volume)->value(), 80.0);
    EXPECT_EQ(static_cast<QDoubleSpinBox *>(dialog.Control(u"Intro"_s))->value(), 2.5);
    EXPECT_TRUE(static_cast<QCheckBox *>(dialog.Control(u"UseFileSettings"_s))->isChecked());

    // A file made read-only is not written, and the user hears why.
    const QByteArray before = test::FileBytes(file);
    // With the file readable by its owner only, both writes fail. Each failure adds one message to
    // ui.told, the first one names the file, and the file's bytes stay as they were. Write
    // permission is given back afterwards.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    dialog.TagButton(TTagGroup::Info, 1)->click();
    dialog.TagButton(TTagGroup::Settings, 2)->click();
    ASSERT_EQ(ui.told.size(), 2);
    EXPECT_TRUE(ui.told.first().contains(file));
    EXPECT_EQ(test::FileBytes(file), before);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ResetTranslation();
}

TEST(FilePropertyDialog, PreviewPositionsGoIntoTheFields)
{
    TFileItem entry;
    InitFileItem(entry);
    entry.FilePropType = u"*"_s;
    TFileProperty dialog(entry, Types(), nullptr);
    dialog.SetPreviewField(TMarkField::Intro, 3.2);
    dialog.SetPreviewField(TMarkField::InEnd, 2.5);
    dialog.SetPreviewField(TMarkField::OutStart, 4);
    // OutEnd sets OutLength to 6. Because 6 exceeds OutStart 4, OutStart is raised to 6 as well.
    dialog.SetPreviewField(TMarkField::OutEnd, 6); // longer than its start: the start follows
    dialog.SetPreviewField(TMarkField::Mix, 1.5);
    EXPECT_DOUBLE_EQ(static_cast<QDoubleSpinBox *>(dialog.Control(u"Intro"_s))->value(), 3.2);
    // PreviewSettings returns InEnd as InLength and OutEnd as OutLength.
    const TFileSettings s = dialog.PreviewSettings();
    EXPECT_EQ(s.InLength, 2.5f);
    EXPECT_EQ(s.OutLength, 6);
    EXPECT_EQ(s.OutStart, 6);
    EXPECT_EQ(s.Mix, 1.5f);
}

TEST(FilePropertyDialog, FadeTypeModeShowsOnlyThePlaybackPage)
{
    const TFileArray types = Types();
    // The constructor with a bool edits a single fade type: there is one page, no type combo and a
    // hidden listen button. With true, the name field is read-only and shows the translated
    // "Default".
    TFileProperty defaultType(types.at(0), true, nullptr);
    EXPECT_EQ(defaultType.Pages()->count(), 1);
    EXPECT_EQ(defaultType.FadeTypeBox(), nullptr);
    EXPECT_TRUE(defaultType.Control(u"ListenBtn"_s)->isHidden());
    auto *name = static_cast<QLineEdit *>(defaultType.Control(u"TypeName"_s));
    EXPECT_EQ(name->text(), Translate(u"Default"));
    EXPECT_TRUE(name->isReadOnly());

    TFileProperty named(types.at(1), false, nullptr);
    auto *typeName = static_cast<QLineEdit *>(named.Control(u"TypeName"_s));
    EXPECT_FALSE(typeName->isReadOnly());
    // With false the name is editable, and its base colour comes from Soft's FilePropColor.
    EXPECT_EQ(typeName->palette().color(QPalette::Base), QColor(0xCC, 0xFF, 0x00));
    typeName->setText(u"Мягкий"_s);
    TypeValue(named.SettingsBox(TSettingsField::StopLength), 4);
    // accept() stores the typed name and StopLength 4 while keeping Soft's InLength of 2.
    named.accept();
    EXPECT_EQ(named.Record().FilePropType, u"Мягкий"_s);
    EXPECT_EQ(named.Record().Settings.StopLength, 4);
    EXPECT_EQ(named.Record().Settings.InLength, 2);
}

TEST(FilePropertyDialog, AnnouncerTextScalesAndKeepsItsScale)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(u"Text.txt"_s);
    const QString ini = dir.filePath(u"SpotrelSet.ini"_s);
    test::PutText(text, u"Текст диктора"_s);
    // TTextView keeps its scale in a settings file chosen process-wide. It is cleared at the end
    // so other tests do not write to this file.
    TTextView::SetSettingsFile(ini);
    {
        TTextView view(text, false, nullptr);
        EXPECT_EQ(static_cast<QPlainTextEdit *>(view.Control(u"Text"_s))->toPlainText(), u"Текст диктора"_s);
        EXPECT_TRUE(view.Control(u"NextBtn"_s)->isHidden());
        // Setting the scale to 250 gives the text a point size of 25 here.
        static_cast<QSpinBox *>(view.Control(u"Scale"_s))->setValue(250);
        EXPECT_EQ(view.Control(u"Text"_s)->font().pointSize(), 25);
        view.show();
        // Escape rejects the view. By the time the block ends, the scale 250 has been written to
        // the ini.
        QTest::keyClick(&view, Qt::Key_Escape);
        EXPECT_EQ(view.result(), QDialog::Rejected);
    }
    EXPECT_EQ(TIniFile32(ini).ReadInteger(u"ViewText", u"Scale.Value", 0), 250);
    {
        // A missing file opens with empty text, and true shows NextBtn. The scale comes back as
        // 250 from the ini.
        TTextView again(dir.filePath(u"Missing.txt"_s), true, nullptr);
        EXPECT_EQ(again.Scale(), 250);
        EXPECT_FALSE(again.Control(u"NextBtn"_s)->isHidden());
        EXPECT_TRUE(static_cast<QPlainTextEdit *>(again.Control(u"Text"_s))->toPlainText().isEmpty());
    }
    TTextView::SetSettingsFile(QString());
}

// In English no Russian is left in the properties (also after choosing another
// fade type refills the values), in the fade type mode nor in the announcer text.
TEST(FilePropertyDialog, InEnglishNoRussianIsLeft)
{
    QTemporaryDir dir;
    test::ShippedEnglish english;
    ASSERT_TRUE(english.Chosen());
    TFileItem entry;
    InitFileItem(entry);
    // The path points to a file that does not exist, and the title is Latin. Any Cyrillic that
    // RussianTexts finds is therefore a caption that was not translated.
    entry.Path = dir.filePath(u"Spot.mp3"_s);
    entry.Title = u"Spot"_s;
    TFileProperty dialog(entry, Types(), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Choosing Soft refills the values before the check, so captions written during the refill are
    // checked too.
    dialog.FadeTypeBox()->setCurrentIndex(2);
    EXPECT_EQ(test::RussianTexts(&dialog), "");
    EXPECT_EQ(dialog.windowTitle(), u"Properties"_s);

    TFileProperty type(Types().at(0), true, nullptr);
    type.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&type));
    EXPECT_EQ(test::RussianTexts(&type), "");

    TTextView view(QString(), true, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(test::RussianTexts(&view), "");
    EXPECT_EQ(view.windowTitle(), u"Announcer text"_s);
    ResetTranslation();
}

TEST(FilePropertyDialog, EveryControlHasAnAccessibleName)
{
    TFileItem entry;
    InitFileItem(entry);
    TFileProperty dialog(entry, Types(), nullptr);
    // Each window, both dialog modes and the text view alike, must report an empty list of unnamed
    // controls.
    EXPECT_EQ(test::UnnamedControls(dialog), QStringList());
    TFileProperty type(Types().at(1), false, nullptr);
    EXPECT_EQ(test::UnnamedControls(type), QStringList());
    TTextView view(QString(), true, nullptr);
    EXPECT_EQ(test::UnnamedControls(view), QStringList());
}

} // namespace
