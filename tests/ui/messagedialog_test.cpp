// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/textcodec.h"
#include "foundations/translation.h"
#include "ui/common/dialoginteraction.h"
#include "ui/common/messagedialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace spotrel;
using namespace Qt::Literals::StringLiterals;

namespace {

enum class Act { Enter, Esc, Close };

// Runs @p act on the dialog once it is shown modally; what @p act sees is
// stored through the dialog pointer it gets.
void whenShown(std::function<void(TForm_Dialog *)> act)
{
    // A zero-delay single-shot timer fires only once an event loop runs. Here that is the modal
    // loop of the dialog call made right after whenShown, so whenShown has to be armed before that
    // blocking call.
    QTimer::singleShot(0, [act] {
        // While the dialog runs modally it is the active modal widget. ASSERT_NE returns only from
        // this lambda, so on failure act is skipped and the dialog stays open.
        auto *dialog = qobject_cast<TForm_Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// Performs @p act; when the dialog is still open afterwards (a refused close),
// presses the first button so the test goes on, and reports the refusal.
void perform(TForm_Dialog *dialog, Act act, bool *refused)
{
    // Each act ends the dialog the way a user would, so the dialog's own key and close handling
    // decides the result, not a direct call to done().
    switch (act) {
    case Act::Enter: {
        // Return goes to the focused widget when there is one, because the focused button takes
        // Enter. With nothing focused, the key is sent to the dialog itself.
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, Qt::Key_Return);
        break;
    }
    case Act::Esc:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Act::Close:
        dialog->close();
        break;
    }
    *refused = dialog->isVisible();
    // A dialog still visible after the act refused to close. Clicking its first button ends the
    // modal loop so the call returns. In refused cases the expected result is therefore the first
    // button's: yesNoCloseRefused expects mrYes.
    if (*refused)
        dialog->Buttons().first()->click();
}

// The fixture resets translation before and after each test. Captions then start as the
// untranslated keys, and a language loaded by one test does not reach the next.
class MessageDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetTranslation(); }
    void TearDown() override { ResetTranslation(); }
};

TEST_F(MessageDialogTest, KeysAndCloseBoxGiveTheResultsOfTheButtonSet)
{
    // Each row gives the button flags, the act, the expected result and whether closing was
    // refused. For example, okEsc gives mrOk because a lone Ok answers Escape, and flags of 0
    // still yield a single Ok button.
    const struct
    {
        const char *name;
        int flags;
        Act act;
        int result;
        bool refused;
    } cases[] = {
        {"yesNoEscIsNo", mbYes | mbNo, Act::Esc, mrNo, false},
        {"yesNoEnterIsYes", mbYes | mbNo, Act::Enter, mrYes, false},
        {"yesNoCloseRefused", mbYes | mbNo, Act::Close, mrYes, true},
        {"yesNoCancelEsc", mbYes | mbNo | mbCancel, Act::Esc, mrCancel, false},
        {"yesNoCancelClose", mbYes | mbNo | mbCancel, Act::Close, mrCancel, false},
        {"yesNoCancelEnter", mbYes | mbNo | mbCancel, Act::Enter, mrYes, false},
        {"okEnter", mbOk, Act::Enter, mrOk, false},
        {"okEsc", mbOk, Act::Esc, mrOk, false},
        {"okCloseRefused", mbOk, Act::Close, mrOk, true},
        {"noFlagsGiveOk", 0, Act::Esc, mrOk, false},
        {"cancelOnlyFromItsButtonAndClose", mbOk | mbCancel, Act::Close, mrCancel, false},
        // A destructive question: Enter does nothing harmful, Esc stays the last button.
        {"destructiveEnterIsNo", mbYes | mbNo | mbDestructive, Act::Enter, mrNo, false},
        {"destructiveEnterIsCancel", mbYes | mbNo | mbCancel | mbDestructive, Act::Enter, mrCancel, false},
        {"destructiveEscIsNo", mbYes | mbNo | mbDestructive, Act::Esc, mrNo, false},
    };
    // Each iteration arms a fresh timer before ShowDialog blocks. The lambda runs inside
    // ShowDialog, within this iteration, so capturing refused and c by reference is valid when it
    // fires.
    for (const auto &c : cases) {
        bool refused = false;
        whenShown([&](TForm_Dialog *d) { perform(d, c.act, &refused); });
        const int result = ShowDialog(nullptr, u"Text"_s, u"Caption"_s, {},
                                      TMessageKind::Question, c.flags);
        // The row name is streamed into the failure message so a failing row can be told apart
        // inside the loop.
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(refused, c.refused) << c.name;
    }
}

TEST_F(MessageDialogTest, ExplicitButtonListKeepsOrderAndResults)
{
    QStringList shown;
    bool refused = false;
    whenShown([&](TForm_Dialog *d) {
        for (QPushButton *b : d->Buttons())
            shown << b->text();
        // The close request is refused because no button in the list carries the result a close
        // would need.
        d->close(); // no result 2 among the buttons: refused
        refused = d->isVisible();
        // Escape picks the last button, Stop, so the call returns its result 9.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Results and captions pair by position: 5 with Retry, 3 with Skip, 9 with Stop. The dialog
    // keeps this order.
    const TDialogButtons buttons{{5, 3, 9}, {u"Retry"_s, u"Skip"_s, u"Stop"_s}};
    EXPECT_EQ(ShowButtonDialog(nullptr, u"Text"_s, u"Caption"_s, {}, TMessageKind::Warning,
                               buttons),
              9);
    EXPECT_EQ(shown, (QStringList{u"Retry"_s, u"Skip"_s, u"Stop"_s}));
    EXPECT_TRUE(refused);
}

TEST_F(MessageDialogTest, CaptionsComeFromTheTranslationTable)
{
    // Before start-up the keys show; a translation file may rename any button.
    TDialogButtons buttons = ButtonsFromFlags(mbOk | mbYes | mbNo | mbCancel);
    // With no language loaded, each caption is its own key.
    EXPECT_EQ(buttons.Captions, (QStringList{u"Ok"_s, u"Yes"_s, u"No"_s, u"Cancel"_s}));
    EXPECT_EQ(buttons.Results, (QList<int>{mrOk, mrYes, mrNo, mrCancel}));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile language(dir.filePath(u"lang.lng"_s));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    // The language file is written in CP1251 with CRLF lines and renames only Yes and Cancel. No,
    // which is absent from it, and the question window title fall back to the program's built-in
    // Russian captions checked below.
    language.write(ToCp1251(u"[Messages]\r\nYes=Jawohl\r\nCancel=Abbrechen\r\n"_s));
    language.close();
    QFile settings(dir.filePath(u"set.ini"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Language]\r\nLanguage=lang.lng\r\n");
    settings.close();
    // Translation must be initialised before the dialog is built, since captions are taken when
    // the buttons are made.
    InitTranslation(dir.path(), dir.filePath(u"set.ini"_s));

    QStringList shown;
    QString title;
    whenShown([&](TForm_Dialog *d) {
        title = d->windowTitle();
        for (QPushButton *b : d->Buttons())
            shown << b->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // AskYesNoCancel builds Yes, No and Cancel in that order. Escape answers Cancel.
    EXPECT_EQ(AskYesNoCancel(nullptr, u"Sure?"_s, TMessageKind::Question), mrCancel);
    EXPECT_EQ(shown, (QStringList{u"Jawohl"_s, QString::fromUtf16(u"Нет"), u"Abbrechen"_s}));
    EXPECT_EQ(title, QString::fromUtf16(u"Вопрос"));
}

TEST_F(MessageDialogTest, CheckBoxAnswersAreWrittenBackToTheCallersBoxes)
{
    // The caller's boxes start in different states: keep is checked and again is not. This shows
    // that each copy takes its own original's state.
    QCheckBox keep(u"Keep files"_s);
    keep.setChecked(true);
    QCheckBox again(u"Ask again"_s);
    QStringList captions;
    bool copiedState = false;
    whenShown([&](TForm_Dialog *d) {
        // Only non-null entries get copies. Three entries with a null in the middle give two
        // copies, kept in order.
        ASSERT_EQ(d->CheckBoxCopies().size(), 2);
        for (QCheckBox *copy : d->CheckBoxCopies())
            captions << copy->text();
        copiedState = d->CheckBoxCopies()[0]->isChecked();
        // Clicking flips each copy. The expectations after the call show the copies' states are
        // written back, so keep ends unchecked and again ends checked, even though the answer was
        // No.
        d->CheckBoxCopies()[0]->click();
        d->CheckBoxCopies()[1]->click();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(AskYesNo(nullptr, u"Delete?"_s, TMessageKind::Question, {&keep, nullptr, &again}),
              mrNo);
    EXPECT_EQ(captions, (QStringList{u"Keep files"_s, u"Ask again"_s}));
    EXPECT_TRUE(copiedState);
    EXPECT_FALSE(keep.isChecked());
    EXPECT_TRUE(again.isChecked());
}

TEST_F(MessageDialogTest, MeasuresFollowTheStyle)
{
    const QString longCaption = u"A rather long caption for one button"_s;
    // Four hundred repeated words are far wider than the screen, so the label has to wrap. The
    // appended tag must appear literally because the label uses plain text.
    const QString longText = QString(u"word "_s).repeated(400);
    TForm_Dialog dialog(nullptr, longText + u"<b>not bold</b>"_s, u"Caption"_s, {},
                        TMessageKind::None,
                        TDialogButtons{{1, 2}, {u"Ok"_s, longCaption}});
    const QList<QPushButton *> &buttons = dialog.Buttons();
    ASSERT_EQ(buttons.size(), 2);
    QFont bold = dialog.font();
    bold.setBold(true);
    // The short caption gets a width of 100. The long one gets its width in a bold font plus 10,
    // so caption width is measured as if bold.
    EXPECT_EQ(buttons[0]->width(), 100);
    EXPECT_EQ(buttons[1]->width(), QFontMetrics(bold).horizontalAdvance(longCaption) + 10);
    EXPECT_EQ(buttons[0]->height(), 26);
    EXPECT_EQ(dialog.font().pointSize(), 9);
    // TMessageKind::None shows no icon. The Warning dialog below does.
    EXPECT_FALSE(dialog.HasIcon());
    EXPECT_EQ(dialog.MessageLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(buttons[0]->isDefault());

    // Width, label height and button positions are checked only after show, once the layout has
    // been applied.
    dialog.show();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(dialog.width(), work.width());
    // A label taller than two text lines proves the long text wrapped instead of widening the
    // dialog past the work area.
    EXPECT_GT(dialog.MessageLabel()->height(), QFontMetrics(dialog.font()).height() * 2);
    // Right-aligned row with twice the spacing after the last button.
    EXPECT_EQ(buttons[1]->geometry().right(), dialog.width() - 1 - 20);
    // The gap between buttons is 10, while the last button ends 20 from the right edge.
    EXPECT_EQ(buttons[1]->x() - buttons[0]->geometry().right() - 1, 10);
    dialog.Buttons().first()->click();

    // An empty button set still yields a single Ok button.
    TForm_Dialog warning(nullptr, u"short"_s, QString(), {}, TMessageKind::Warning, {});
    EXPECT_TRUE(warning.HasIcon());
    ASSERT_EQ(warning.Buttons().size(), 1);
    EXPECT_EQ(warning.Buttons()[0]->text(), u"Ok"_s);
}

TEST(PlaceDialogTest, CentresAndKeepsInsideTheWorkArea)
{
    const QRect work(0, 0, 1000, 800);
    // The work area is 1000x800 with a margin of 10. Centred on it: (1000-200)/2=400,
    // (800-100)/2=350. On the owner: 100+(400-200)/2=200 on both axes. Near the corner the centred
    // point 850,725 is pulled back to 1000-200-10=790 and 800-100-10=690. Off the left and top it
    // goes to 10,10, as does a size larger than the area.
    const struct
    {
        const char *name;
        QSize size;
        QRect owner;
        QPoint topLeft;
    } cases[] = {
        {"centredOnWorkArea", {200, 100}, QRect(), {400, 350}},
        {"centredOnOwner", {200, 100}, QRect(100, 100, 400, 300), {200, 200}},
        {"pushedInFromRightAndBottom", {200, 100}, QRect(900, 750, 100, 50), {790, 690}},
        {"pushedInFromLeftAndTop", {200, 100}, QRect(-300, -300, 100, 100), {10, 10}},
        {"tooLargeKeepsLeftTop", {1200, 900}, QRect(), {10, 10}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlaceDialog(c.size, c.owner, work).topLeft(), c.topLeft) << c.name;
}

TEST_F(MessageDialogTest, InteractionAsksWithTheDialogAndFallsBackToSilentProgress)
{
    TDialogInteraction interaction;
    // Escape on a Yes/No question answers No.
    whenShown([](TForm_Dialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(interaction.Ask(u"Go on?"_s, TMessageKind::Question, mbYes | mbNo), mrNo);

    // Built without a factory, StartProgress still returns a progress object, and it starts
    // uncancelled.
    auto progress = interaction.StartProgress(true, true);
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->Cancelled());

    int made = 0;
    // The factory is called once per StartProgress. The counter proves the given factory is used
    // instead of the default.
    TDialogInteraction withFactory(nullptr, [&made](bool, bool) {
        ++made;
        return TSilentInteraction().StartProgress(false, false);
    });
    EXPECT_NE(withFactory.StartProgress(false, false), nullptr);
    EXPECT_EQ(made, 1);
}

} // namespace
