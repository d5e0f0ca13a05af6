// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The English translation shipped with the program must cover every message key
// the code looks up and every caption of every window the tests build: a window
// added later fails the check as soon as a test shows it, until the file has its
// captions (texts that show data are marked as computed and left alone).
#include "database/referencelists.h"
#include "database/startup.h"
#include "foundations/settingsstore.h"
#include "foundations/translation.h"
#include "ui/common/messagedialog.h"
#include "ui/common/translateform.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/common/windowtexts.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTest>
#include <QTimer>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

const QString kEnglishFile = QStringLiteral(SPOTREL_SOURCE_DIR "/data/Language/SpotrelENG.lng");
const QString kRussianFile = QStringLiteral(SPOTREL_SOURCE_DIR "/data/Language/SpotrelRUS.lng");

bool HasRussian(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

QSet<QString> LowerKeys(const TIniFile32 &ini, const QString &section)
{
    QSet<QString> keys;
    for (const QString &key : ini.ReadSection(section))
        keys.insert(key.trimmed().toLower());
    return keys;
}

// Every window whose texts the translation reaches, seen while the tests ran.
class WindowCaptionCheck : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        // As the program does: every window is translated when it first shows.
        InstallWindowTranslation(qApp);
        SetWindowTranslationObserver([this](QWidget *window) {
            if (!IsProgramWindow(window))
                return; // a page or a test's own window shown alone
            const QList<TWindowText> texts = CollectWindowTexts(window, &m_unnamed);
            for (const TWindowText &t : texts)
                m_texts.insert(TranslationSection(window) + QLatin1Char('|') + t.Key, t.Text);
        });
    }

    void TearDown() override
    {
        SetWindowTranslationObserver({});
        const TIniFile32 english(kEnglishFile);
        QMap<QString, QSet<QString>> sections;
        QStringList missing;
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
            const QString section = it.key().section(QLatin1Char('|'), 0, 0);
            const QString key = it.key().section(QLatin1Char('|'), 1);
            const QString line = QStringLiteral("[%1] %2=%3").arg(section, key, it.value());
            if (!sections.contains(section))
                sections.insert(section, LowerKeys(english, section));
            if (!sections[section].contains(key.toLower()))
                missing.append(line);
        }
        m_unnamed.removeDuplicates();
        // SPOTREL_WINDOW_TEXTS=FILE appends every caption seen, for writing translations.
        if (const QString dump = qEnvironmentVariable("SPOTREL_WINDOW_TEXTS"); !dump.isEmpty()) {
            QFile out(dump);
            if (out.open(QIODevice::Append)) {
                for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
                    out.write((it.key() + QLatin1Char('=') + QString(it.value()).replace(u'\n', QStringLiteral(" ## "))
                               + QLatin1Char('\n')).toUtf8());
            }
        }
        EXPECT_TRUE(missing.isEmpty()) << "SpotrelENG.lng lacks these window captions:\n"
                                       << missing.join(QLatin1Char('\n')).toStdString();
        // A caption of a control without a name cannot be reached by any translation file.
        EXPECT_TRUE(m_unnamed.isEmpty()) << "Controls without an object name show these captions:\n"
                                         << m_unnamed.join(QLatin1Char('\n')).toStdString();
    }

private:
    QMap<QString, QString> m_texts;
    QStringList m_unnamed;
};

[[maybe_unused]] ::testing::Environment *const kCheck = ::testing::AddGlobalTestEnvironment(new WindowCaptionCheck);

// The keys the program looks up: the built-in table, the message kinds, the
// keys with Russian texts in the shipped file and every literal key the sources
// hand to Translate or TranslateFormat.
QStringList KnownKeys()
{
    QStringList keys;
    for (const QString &line : DefaultMessageStrings())
        keys.append(line.section(QLatin1Char('='), 0, 0));
    for (int kind = 0; kind <= 6; ++kind)
        keys.append(MessageKindKey(TMessageKind(kind)));
    keys += TIniFile32(kRussianFile).ReadSection(QStringLiteral("Messages"));
    static const QRegularExpression call(
        QStringLiteral(R"re(\bTranslate(?:Format)?\(\s*(?:u|QStringLiteral\()"([^"]+)")re"));
    QDirIterator sources(QStringLiteral(SPOTREL_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                         QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = call.globalMatch(text); it.hasNext();)
            keys.append(it.next().captured(1));
    }
    keys.removeDuplicates();
    return keys;
}

} // namespace

TEST(EnglishTranslation, EveryMessageKeyHasAnEnglishAndARussianText)
{
    const QStringList keys = KnownKeys();
    ASSERT_GT(keys.size(), 80); // the scan found the program's lookups
    const TIniFile32 english(kEnglishFile);
    const QSet<QString> englishKeys = LowerKeys(english, QStringLiteral("Messages"));
    const QSet<QString> russianKeys = LowerKeys(TIniFile32(kRussianFile), QStringLiteral("Messages"));
    QSet<QString> builtIn;
    for (const QString &line : DefaultMessageStrings())
        builtIn.insert(line.section(QLatin1Char('='), 0, 0).toLower());
    QStringList noEnglish;
    QStringList bare;
    for (const QString &key : keys) {
        if (!englishKeys.contains(key.toLower()))
            noEnglish.append(key);
        // A key written in Russian is its own Russian text.
        const bool russianKey = std::any_of(key.begin(), key.end(),
                                            [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
        if (!russianKey && !builtIn.contains(key.toLower()) && !russianKeys.contains(key.toLower()))
            bare.append(key);
    }
    EXPECT_TRUE(noEnglish.isEmpty()) << "SpotrelENG.lng lacks: " << noEnglish.join(u' ').toStdString();
    EXPECT_TRUE(bare.isEmpty()) << "No Russian text for: " << bare.join(u' ').toStdString();
    EXPECT_EQ(english.ReadString(u"Language", u"Language", QString()), u"English");
}

TEST(EnglishTranslation, ChosenInTheSettingsItReplacesTheMessages)
{
    ResetTranslation();
    QTemporaryDir tmp;
    const QString settings = tmp.filePath(QStringLiteral("SpotrelSet.ini"));
    TIniFile32 ini(settings);
    ini.WriteString(u"Language", u"Language", kEnglishFile);
    ASSERT_TRUE(ini.UpdateFile());
    InitTranslation(tmp.path(), settings);
    EXPECT_EQ(Translate(u"Yes"), u"Yes");
    EXPECT_EQ(Translate(u"Question"), u"Question");
    EXPECT_EQ(TranslateFormat(u"DuplicatesDeleted", {3}), u"3 duplicate files found and removed");
    EXPECT_TRUE(Translate(u"AddResult").contains(u"\r\n"));
    ResetTranslation();
}

TEST(WindowTexts, EveryCollectedKeyReachesItsControl)
{
    // Two panels each holding a control of the same name: the key must say which.
    QDialog window;
    window.setObjectName(QStringLiteral("Probe"));
    window.setWindowTitle(QStringLiteral("Окно"));
    auto *outer = new QVBoxLayout(&window);
    for (const char *panelName : {"Left", "Right"}) {
        auto *panel = new QGroupBox(QStringLiteral("Панель"), &window);
        panel->setObjectName(QLatin1String(panelName));
        auto *form = new QFormLayout(panel);
        auto *field = new QLineEdit(panel);
        field->setObjectName(QStringLiteral("NameEdt"));
        form->addRow(QStringLiteral("Имя"), field);
        auto *ok = new QPushButton(QStringLiteral("Применить"), panel);
        ok->setObjectName(QStringLiteral("ApplyBtn"));
        form->addRow(ok);
        outer->addWidget(panel);
    }
    auto *row = new QHBoxLayout;
    auto *value = new QLineEdit(&window);
    value->setObjectName(QStringLiteral("ValueEdt"));
    row->addWidget(new QLabel(QStringLiteral("Значение"), &window));
    row->addWidget(value);
    outer->addLayout(row);
    auto *clock = new QLabel(QStringLiteral("суббота 12:00"), &window);
    clock->setObjectName(QStringLiteral("Clock"));
    clock->setProperty("spotrelComputedText", true);
    outer->addWidget(clock);
    outer->addWidget(new QPushButton(QStringLiteral("Безымянная"), &window));
    outer->addWidget(new QPushButton(QStringLiteral("OK"), &window)); // not Russian: nothing to translate

    QStringList unnamed;
    const QList<TWindowText> texts = CollectWindowTexts(&window, &unnamed);
    EXPECT_EQ(unnamed, QStringList({QStringLiteral("Probe: QPushButton \"Безымянная\"")}));
    QStringList keys;
    for (const TWindowText &t : texts)
        keys.append(t.Key);
    keys.sort();
    // The nearest control of a name needs no panel in its key; the farther one does.
    EXPECT_EQ(keys, QStringList({u"Probe.ApplyBtn.Caption"_s, u"Probe.Caption"_s, u"Probe.Left.Caption"_s,
                                 u"Probe.NameEdtLab.Caption"_s, u"Probe.Right.ApplyBtn.Caption"_s,
                                 u"Probe.Right.Caption"_s, u"Probe.Right.NameEdtLab.Caption"_s,
                                 u"Probe.ValueEdtLab.Caption"_s}));

    // Every key, written into a translation file, changes exactly its own control.
    QTemporaryDir tmp;
    QStringList lines{QStringLiteral("[Probe]")};
    for (qsizetype i = 0; i < texts.size(); ++i)
        lines.append(texts[i].Key + QStringLiteral("=T%1").arg(i));
    TIniFile32 settings(tmp.filePath(QStringLiteral("SpotrelSet.ini")));
    settings.WriteString(u"Language", u"Language", QStringLiteral("Probe.lng"));
    ASSERT_TRUE(settings.UpdateFile());
    QFile file(tmp.filePath(QStringLiteral("Probe.lng")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join(QStringLiteral("\r\n")).toLatin1());
    file.close();
    InitTranslation(tmp.path(), tmp.filePath(QStringLiteral("SpotrelSet.ini")));
    auto *translator = new TLanguage(&window);
    translator->SetSection(QStringLiteral("Probe"));
    TranslateForm(&window, translator);
    const QList<TWindowText> after = CollectWindowTexts(&window);
    EXPECT_TRUE(after.isEmpty()) << after.first().Key.toStdString(); // no Russian caption is left
    const auto textOf = [&texts](const QString &key) {
        for (qsizetype i = 0; i < texts.size(); ++i)
            if (texts[i].Key == key)
                return QStringLiteral("T%1").arg(i);
        return QString();
    };
    for (const auto &[panel, key] : {std::pair{"Left", u"Probe.ApplyBtn.Caption"},
                                     std::pair{"Right", u"Probe.Right.ApplyBtn.Caption"}})
        EXPECT_EQ(window.findChild<QGroupBox *>(QLatin1String(panel))->findChild<QPushButton *>()->text(),
                  textOf(QString::fromUtf16(key)));
    EXPECT_EQ(clock->text(), u"суббота 12:00");
    ResetTranslation();
}

TEST(EnglishTranslation, ChosenOnTheSettingsPageTheNextStartShowsNoRussianCaption)
{
    ResetTranslation();
    // Every message (the notice after the choice, the export warning at start) is answered.
    QString told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&told] {
        if (auto *dialog = qobject_cast<TForm_Dialog *>(QApplication::activeModalWidget())) {
            told = dialog->MessageLabel()->text();
            QTest::keyClick(dialog, Qt::Key_Return);
        }
    });
    answer.start(30);
    QTemporaryDir tmp;
    const QString P = tmp.filePath(QStringLiteral("P")) + u'/';
    QDir().mkpath(P + QStringLiteral("Language"));
    for (const char *name : {"SpotrelRUS.lng", "SpotrelENG.lng"})
        QFile::copy(QStringLiteral(SPOTREL_SOURCE_DIR "/data/Language/") + QLatin1String(name),
                    P + QStringLiteral("Language/") + QLatin1String(name));
    {
        TProgramContext context;
        QString error;
        ASSERT_TRUE(InitializeProgram(context, P, QStringLiteral("spotrel"), {}, &error));
        TSpotrel window(context);
        auto *box = window.findChild<QComboBox *>(QStringLiteral("LanguageBox"));
        ASSERT_TRUE(box);
        ASSERT_EQ(box->count(), 2); // the program's own Russian, and English
        EXPECT_EQ(box->itemText(1), u"English");
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_FALSE(told.isEmpty());
        EXPECT_EQ(QFileInfo(ChosenLanguageFile(P, context.Files.ProgramSettings)).fileName(), u"SpotrelENG.lng");
        window.SaveAll(); // the settings saved afterwards keep the choice
        EXPECT_EQ(QFileInfo(ChosenLanguageFile(P, context.Files.ProgramSettings)).fileName(), u"SpotrelENG.lng");
    }
    ResetTranslation();
    TProgramContext context;
    QString error;
    ASSERT_TRUE(InitializeProgram(context, P, QStringLiteral("spotrel"), {}, &error));
    EXPECT_EQ(Translate(u"Yes"), u"Yes");
    // A base with a section and a group: the trees show fixed nodes before them.
    ASSERT_TRUE(SaveSections(context.Files.Sections, {{QStringLiteral("Новости"), 0x00FF00}}));
    ASSERT_TRUE(SaveGroups(context.Files.Groups, {{QStringLiteral("Музыка"), 0x0000FF}}));
    TSpotrel window(context);
    ASSERT_TRUE(window.LoadDatabase());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList unnamed;
    QStringList left;
    for (const TWindowText &t : CollectWindowTexts(&window, &unnamed))
        left.append(t.Key + QLatin1Char('=') + t.Text);
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
    EXPECT_EQ(window.Pages()->tabText(0), u"Spot cards");
    // Texts the window writes itself: the trees' fixed nodes, the list's caption
    // and the day in the title; the names of the base's own entries stay as stored.
    const auto nodes = [&window](const char *name) {
        QStringList texts;
        auto *tree = window.findChild<QTreeWidget *>(QLatin1String(name));
        for (QTreeWidgetItemIterator it(tree); tree && *it; ++it)
            texts.append((*it)->text(0));
        return texts;
    };
    EXPECT_EQ(nodes("SectionTree"), (QStringList{u"All sections"_s, u"No section"_s, u"Новости"_s}));
    EXPECT_EQ(nodes("GroupTree"), (QStringList{u"All groups"_s, u"No group"_s, u"Музыка"_s}));
    QTest::qWait(20); // the caption follows the translated tab once the window has shown
    auto *caption = window.findChild<QLabel *>(QStringLiteral("ListCaption"));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), u"Spot list - "_s + window.findChild<QTabBar *>(QStringLiteral("Selector"))->tabText(0));
    EXPECT_FALSE(HasRussian(caption->text())) << caption->text().toStdString();
    auto *tables = window.findChild<QAbstractItemView *>(QStringLiteral("TimeTableView"));
    ASSERT_TRUE(tables && tables->model());
    EXPECT_EQ(tables->model()->headerData(1, Qt::Horizontal).toString(), u"Date"_s);
    EXPECT_EQ(tables->model()->headerData(5, Qt::Horizontal).toString(), u"Grid template"_s);
    static const QRegularExpression day(QStringLiteral(R"(\((Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)\))"));
    EXPECT_TRUE(day.match(window.windowTitle()).hasMatch()) << window.windowTitle().toStdString();
    QTest::qWait(100); // the export warning of a base without formats, in English
    EXPECT_TRUE(told.startsWith(u"No export format")) << told.toStdString();
    window.close();
    ResetTranslation();
}
