// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/filelist/containerframe.h"

#include "playlists/fadetypes.h"

#include "scriptedinteraction.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

TFileItem Entry(const QString &path, const QString &title, double seconds = 10)
{
    TFileItem item;
    InitFileItem(item);
    item.Path = path;
    item.Title = title;
    item.Time = seconds / 86400.0;
    return item;
}

QStringList Titles(const TFileArray &files)
{
    QStringList out;
    for (const TFileItem &f : files)
        out.append(f.Title);
    return out;
}

// A shown, active frame over a list of three files that exist, and a missing fourth.
class ContainerFrameTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    test::ScriptedInteraction ui;
    std::unique_ptr<QWidget> window;
    TContainerFrame *frame = nullptr;
    TFileArray files;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ResetDefFades();
        TFileBuffer::Instance().SetFiles({});
        for (const char *name : {"a", "b", "c"}) {
            const QString path = tmp.filePath(QString::fromLatin1(name) + u".mp3"_s);
            test::PutBytes(path, QByteArray(100, 'x'));
            files.append(Entry(path, QString::fromLatin1(name).toUpper()));
        }
        files.append(Entry(tmp.filePath(u"gone.mp3"_s), u"Gone"_s));
        window = std::make_unique<QWidget>();
        frame = new TContainerFrame(window.get());
        frame->SetInteraction(&ui);
        frame->resize(800, 400);
        window->resize(800, 400);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        frame->ShowList(files, u"NewList"_s);
        frame->View()->setFocus();
    }

    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(frame->View(), Qt::Key(key), mods);
    }
};

TEST_F(ContainerFrameTest, KeysMoveRemoveAndMark)
{
    frame->SelectRows({0});
    Key(Qt::Key_Up, Qt::AltModifier); // at the top: nothing
    EXPECT_EQ(Titles(frame->Files()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"Gone"_s}));
    EXPECT_FALSE(frame->Modified());

    frame->SelectRows({0, 2});
    Key(Qt::Key_Down, Qt::AltModifier); // each selected row one down
    EXPECT_EQ(Titles(frame->Files()), (QStringList{u"B"_s, u"A"_s, u"Gone"_s, u"C"_s}));
    EXPECT_EQ(frame->SelectedRows(), (QList<int>{1, 3}));
    EXPECT_TRUE(frame->Modified());

    frame->SelectRows({1});
    frame->Command(u"CycleMarkAction"_s)->trigger();
    EXPECT_EQ(frame->Files()[1].Mode, fmCycle);
    frame->Command(u"CycleMarkAction"_s)->trigger(); // twice: the mark goes
    EXPECT_EQ(frame->Files()[1].Mode, fmNone);

    Key(Qt::Key_Delete);
    EXPECT_EQ(Titles(frame->Files()), (QStringList{u"B"_s, u"Gone"_s, u"C"_s}));
    EXPECT_EQ(frame->SelectedRows(), QList<int>{1}); // the row at the old place
}

TEST_F(ContainerFrameTest, CopyAndPasteThroughTheProgramBuffer)
{
    TContainerFrame other(window.get());
    other.SetInteraction(&ui);
    other.ShowList({}, u"NewList"_s);
    frame->SelectRows({1, 2});
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Titles(TFileBuffer::Instance().Files()), (QStringList{u"B"_s, u"C"_s}));
    other.PasteFromBuffer();
    EXPECT_EQ(Titles(other.Files()), (QStringList{u"B"_s, u"C"_s}));
}

TEST_F(ContainerFrameTest, ReadOnlyFrameRefusesEveryEdit)
{
    frame->SetReadOnly(true);
    frame->SelectRows({0});
    Key(Qt::Key_Delete);
    Key(Qt::Key_Down, Qt::AltModifier);
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(frame->Files().size(), 4);
    EXPECT_FALSE(frame->Command(u"AddFilesAction"_s)->isEnabled());
    EXPECT_TRUE(frame->Command(u"ShowLastAction"_s)->isEnabled());
    EXPECT_TRUE(frame->Command(u"SaveAction"_s)->isEnabled());
}

TEST_F(ContainerFrameTest, MissingFileIsMarked)
{
    const QModelIndex gone = frame->Model()->index(3, TFileListModel::ColTitle);
    EXPECT_TRUE(gone.data(TFileListModel::MissingRole).toBool());
    EXPECT_FALSE(frame->Model()->index(0, 0).data(TFileListModel::MissingRole).toBool());
}

} // namespace
