// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/filelist/containernew.h"

#include "foundations/settingsstore.h"
#include "foundations/translation.h"
#include "ui/filelist/containerframe.h"

#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace spotrel {

namespace {

// Registry of every window the constructor makes. Each entry is a QPointer, which turns null once
// its window is deleted, so Find has to prune null entries before it searches.
QList<QPointer<TContainerNew>> &OpenWindows()
{
    static QList<QPointer<TContainerNew>> windows;
    return windows;
}

// Settings section that holds the add dialog's last folder and filter index. The constructor reads
// it and storeFolder writes it, both in the environment's settings file.
constexpr QStringView kSection = u"ContainerNew";

} // namespace

TContainerNew::TContainerNew(const QString &caption, bool buffer, QWidget *parent)
    : QDialog(parent), m_buffer(buffer)
{
    setObjectName(u"ContainerNew"_s);
    // Closing deletes the window. Its QPointer in OpenWindows then becomes null, so a later Find
    // cannot hand back a dead window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    // The caption names the list shown (the buffer, found files) and comes from the message table.
    setProperty("spotrelComputedText", true);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    setModal(false);
    resize(900, 560);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QMenuBar(this);
    bar->setObjectName(u"MainMenu"_s);
    layout->setMenuBar(bar);
    QMenu *files = bar->addMenu(u"Файлы"_s);
    files->setObjectName(u"FilesMenu"_s);
    m_refresh = files->addAction(u"Обновить содержимое"_s);
    m_refresh->setObjectName(u"RefreshAction"_s);
    m_removeMissing = files->addAction(u"Удалить несуществующие файлы"_s);
    m_removeMissing->setObjectName(u"RemoveMissingAction"_s);
    m_removeDuplicates = files->addAction(u"Удалить дубликаты файлов"_s);
    m_removeDuplicates->setObjectName(u"RemoveDuplicatesAction"_s);
    connect(m_refresh, &QAction::triggered, this, &TContainerNew::Refresh);
    connect(m_removeMissing, &QAction::triggered, this, &TContainerNew::RemoveMissing);
    connect(m_removeDuplicates, &QAction::triggered, this, &TContainerNew::RemoveDuplicates);

    m_frame = new TContainerFrame(this);
    layout->addWidget(m_frame, 1);
    m_frame->setFocus(); // the list's keys work at once

    // The last folder is restored only when the environment names a settings file. An empty name
    // leaves the frame's own defaults in place.
    const QString settings = TContainerFrame::Environment().SettingsFile;
    if (!settings.isEmpty()) {
        const TIniFile32 ini(settings);
        m_frame->SetLastFolder(ini.ReadString(kSection, u"LastFolder", {}),
                               ini.ReadInteger(kSection, u"LastFilterIndex", 0));
    }

    if (m_buffer) {
        // The clipboard's own window cannot copy into or paste from itself.
        m_frame->SetCopyPasteShown(false);
        // A change to the buffer made elsewhere re-lists this window. The change this window makes
        // itself, while writing back, is skipped; otherwise its own edit would reload the frame in
        // the middle of the change.
        connect(&TFileBuffer::Instance(), &TFileBuffer::Changed, this, [this] {
            if (!m_writingBack)
                Refresh();
        });
        connect(m_frame, &TContainerFrame::Changed, this, [this] {
            // m_writingBack wraps the write, so a Changed signal the buffer sends during SetFiles
            // is ignored by the handler above.
            m_writingBack = true;
            TFileBuffer::Instance().SetFiles(m_frame->Files());
            m_writingBack = false;
        });
    }
    OpenWindows().append(this);
}

// Searches the open windows by title, and the first live one whose title equals caption wins.
// Because ShowFiles reuses that window, it never opens a second window with the same caption.
TContainerNew *TContainerNew::Find(const QString &caption)
{
    OpenWindows().removeAll(nullptr);
    for (const QPointer<TContainerNew> &w : std::as_const(OpenWindows()))
        if (w && w->windowTitle() == caption)
            return w;
    return nullptr;
}

TContainerNew *TContainerNew::ShowFiles(const TFileArray &files, const QString &caption, const QString &modeName,
                                        QWidget *parent)
{
    // A window that already has this caption is reused: ShowList replaces its files and mode with
    // the new ones.
    TContainerNew *w = Find(caption);
    if (!w)
        w = new TContainerNew(caption, false, parent);
    w->m_frame->ShowList(files, modeName);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

TContainerNew *TContainerNew::ShowBuffer(QWidget *parent)
{
    const QString caption = Translate(u"BufferFiles");
    TContainerNew *w = Find(caption);
    // Only a newly built buffer window loads the buffer here. A reused one is already kept in step
    // by the buffer's Changed connection.
    if (!w) {
        w = new TContainerNew(caption, true, parent);
        w->m_frame->ShowList(TFileBuffer::Instance().Files(), u"Buffer"_s);
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

TContainerNew *TContainerNew::ShowFound(const TFileArray &files, QWidget *parent)
{
    return ShowFiles(files, Translate(u"FoundFiles"), u"File_Functions"_s, parent);
}

void TContainerNew::Refresh()
{
    if (m_buffer) {
        // The buffer window reads the program-wide buffer again. SetFiles keeps the "Buffer" mode
        // and clears the changed flag.
        m_frame->SetFiles(TFileBuffer::Instance().Files());
        return;
    }
    // Every other window keeps its entries and lets the model recheck them on disk.
    m_frame->Model()->Recheck();
}

int TContainerNew::RemoveMissing()
{
    const int removed = m_frame->Model()->RemoveMissingEntries();
    if (removed > 0)
        m_frame->Interaction().Inform(TranslateFormat(u"DeadDeleted", {removed}), TMessageKind::Information);
    return removed;
}

int TContainerNew::RemoveDuplicates()
{
    const int removed = m_frame->Model()->PurgeDuplicates();
    if (removed > 0)
        m_frame->Interaction().Inform(TranslateFormat(u"DuplicatesDeleted", {removed}), TMessageKind::Information);
    return removed;
}

void TContainerNew::storeFolder()
{
    const QString settings = TContainerFrame::Environment().SettingsFile;
    if (settings.isEmpty())
        return;
    TIniFile32 ini(settings);
    // Skips the write when the settings file failed to load, so the whole file is not replaced by
    // just these two keys.
    if (!ini.LoadError().isEmpty())
        return; // an unreadable file is not replaced by the two keys of this window
    ini.WriteString(kSection, u"LastFolder", m_frame->LastFolder());
    ini.WriteInteger(kSection, u"LastFilterIndex", m_frame->LastFilterIndex());
    ini.UpdateFile();
}

void TContainerNew::done(int result)
{
    // Stored before QDialog::done, so the folder is kept however the window ends: accept, reject
    // or close.
    storeFolder();
    QDialog::done(result);
}

} // namespace spotrel
