// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/archivecommands.h"

#include "database/cardfile.h"
#include "database/startup.h"
#include "foundations/userinteraction.h"
#include "models/basestore.h"

#include "scriptedinteraction.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

using test::ScriptedInteraction;

// Each test gets a fresh program folder, a card store over it and scripted answers. The date is
// fixed, so archive names are predictable.
class ArchiveCommandsTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    ScriptedInteraction ui;
    std::unique_ptr<TBaseStore> store;
    const QDate today{2026, 12, 12};

    void SetUp() override
    {
        QString error;
        // Lays out the program folders under P. The card settings are then filled from them by
        // hand before the store is made.
        ASSERT_TRUE(InitializeProgram(context, tmp.filePath(u"P"_s) + u'/', u"spotrel"_s, {u"/Data=Data"_s}, &error))
            << error.toStdString();
        context.Cards.CardFolder = context.Folders.CardFolder;
        context.Cards.TrashFolder = context.Folders.TrashFolder;
        context.Cards.Lists = &context.Lists;
        QDir().mkpath(context.Folders.TrashFolder);
        store = std::make_unique<TBaseStore>(context);
    }

    // Writes a minimal loaded card whose file is named after its description.
    void Card(const QString &name)
    {
        TCardRec card;
        card.Loaded = true;
        card.Description = name;
        card.Priority = 1;
        QString error;
        ASSERT_TRUE(WriteCard(context.Folders.CardFolder + name + u".card"_s, card, &error)) << error.toStdString();
    }
    // Card file names sorted by name, so the lists compare exactly.
    QStringList Cards() const { return QDir(context.Folders.CardFolder).entryList({u"*.card"_s}, QDir::Files, QDir::Name); }
};

} // namespace

TEST_F(ArchiveCommandsTest, BaseArchiveAndRestoreWithItsQuestionAndMessages)
{
    Card(u"Alpha"_s);
    Card(u"Beta"_s);
    // Returns the archive's path, named by the date given. An empty path means refusal, as the
    // second test shows.
    const QString zip = ArchiveBaseCommand(context, ui, today);
    ASSERT_EQ(zip, context.Folders.ArchiveFolder + u"Base-2026-12-12.zip"_s);
    ASSERT_EQ(ui.told.size(), 1);
    EXPECT_EQ(ui.told.at(0), u"Архивирование базы успешно завершено.\r\nФайл архива \""_s
                                 + QDir::toNativeSeparators(zip) + u"\"."_s);

    // Restoring with "delete first": the card added since goes, the one deleted comes back.
    QFile::remove(context.Folders.CardFolder + u"Beta.card"_s);
    // Gamma is added after the archive was made, so the archive does not hold it.
    Card(u"Gamma"_s);
    ui.told.clear();
    // No answer is queued, and the expected result shows the cards were deleted before restoring:
    // Gamma is gone and Beta is back.
    ASSERT_TRUE(RestoreBaseCommand(context, *store, ui, zip));
    EXPECT_EQ(ui.asked, QStringList{u"Удалить все существующие карточки перед восстановлением?"_s});
    EXPECT_EQ(ui.told, QStringList{u"Восстановление базы успешно завершено."_s});
    EXPECT_EQ(Cards(), QStringList({u"Alpha.card"_s, u"Beta.card"_s}));
    // The store read the cards again after restoring.
    EXPECT_EQ(store->Collection(TCollection::Base).size(), 2) << "the cards were read again";

    // Answered No: nothing is deleted first.
    Card(u"Gamma"_s);
    // Answered No, Gamma stays beside the restored Alpha and Beta: three cards.
    ui.answers = {mrNo};
    ASSERT_TRUE(RestoreBaseCommand(context, *store, ui, zip));
    EXPECT_EQ(Cards().size(), 3);

    // The configuration archive is named by its date too.
    ui.told.clear();
    EXPECT_EQ(ArchiveConfigCommand(context, ui, today), context.Folders.ArchiveFolder + u"Config-2026-12-12.zip"_s);
    ASSERT_EQ(ui.told.size(), 1);
    EXPECT_TRUE(ui.told.at(0).startsWith(u"Архивирование конфигурации успешно завершено.\r\n"));
}

TEST_F(ArchiveCommandsTest, BrokenAndHostileArchivesChangeNothingAndSayWhy)
{
    // No card folder: the archive is refused with the folder named.
    QDir(context.Folders.CardFolder).removeRecursively();
    // The refusal returns an empty path and names the folder with native separators.
    EXPECT_TRUE(ArchiveBaseCommand(context, ui, today).isEmpty());
    EXPECT_EQ(ui.told, QStringList{u"Не найдена папка с карточками роликов \""_s
                                   + QDir::toNativeSeparators(context.Folders.CardFolder) + u"\"."_s});
    QDir().mkpath(context.Folders.TrashFolder);

    Card(u"Alpha"_s);
    const QString broken = tmp.filePath(u"base-broken.zip"_s);
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // It starts with a zip signature but is not a valid archive. The restore fails, gives one
    // message naming the file, and leaves the cards alone.
    f.write("PK\x03\x04 this is not an archive");
    f.close();
    ui.told.clear();
    EXPECT_FALSE(RestoreBaseCommand(context, *store, ui, broken));
    ASSERT_EQ(ui.told.size(), 1);
    EXPECT_TRUE(ui.told.at(0).contains(u"base-broken.zip")) << ui.told.at(0).toStdString();
    EXPECT_EQ(Cards(), QStringList{u"Alpha.card"_s});

    const QString hostile = tmp.filePath(u"base-hostile.zip"_s);
    // python3 must be on the path. It writes one normal entry and one whose name climbs out of the
    // card folder.
    ASSERT_EQ(QProcess::execute(u"python3"_s, {u"-c"_s,
                                               u"import zipfile,sys\n"
                                               "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                                               "z.writestr('Beta.card','[Card]\\r\\n')\n"
                                               "z.writestr('../evil.card','x')\n"_s,
                                               hostile}),
              0);
    ui.told.clear();
    ui.answers = {mrNo};
    // Answered No to deleting first, the restore still succeeds. Its first message names the
    // rejected entry, no file appears above the card folder, and Beta is restored.
    EXPECT_TRUE(RestoreBaseCommand(context, *store, ui, hostile));
    ASSERT_EQ(ui.told.size(), 2);
    EXPECT_TRUE(ui.told.at(0).contains(u"../evil.card")) << ui.told.at(0).toStdString();
    EXPECT_FALSE(QFile::exists(context.Folders.CardFolder + u"../evil.card"_s));
    EXPECT_EQ(Cards(), QStringList({u"Alpha.card"_s, u"Beta.card"_s}));
}
