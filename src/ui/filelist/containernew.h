// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fileitem.h"

#include <QDialog>

class QAction;
class QMenuBar;

namespace spotrel {

class TContainerFrame;

/// "Контейнер": a window holding one file list frame, titled with its caption. A
/// window with the same caption is reused and brought forward. The clipboard's
/// window shows the program-wide file buffer and writes every change back to it.
class TContainerNew : public QDialog
{
    Q_OBJECT

public:
    /// Shows @p files in the named mode under @p caption, reusing an open window
    /// with that caption.
    static TContainerNew *ShowFiles(const TFileArray &files, const QString &caption, const QString &modeName,
                                    QWidget *parent = nullptr);
    /// The clipboard's window ("BufferFiles").
    static TContainerNew *ShowBuffer(QWidget *parent = nullptr);
    /// Search results ("FoundFiles").
    static TContainerNew *ShowFound(const TFileArray &files, QWidget *parent = nullptr);
    /// The open window with @p caption, null when none.
    static TContainerNew *Find(const QString &caption);

    TContainerFrame *Frame() const { return m_frame; }
    bool IsBuffer() const { return m_buffer; }
    QAction *RefreshAction() const { return m_refresh; }
    QAction *RemoveMissingAction() const { return m_removeMissing; }
    QAction *RemoveDuplicatesAction() const { return m_removeDuplicates; }

    /// Lists again what the window shows: the clipboard's content, or the same
    /// files looked up again on disk.
    void Refresh();
    /// Gives how many entries went; tells the user when any did.
    int RemoveMissing();
    int RemoveDuplicates();

protected:
    void done(int result) override;

private:
    TContainerNew(const QString &caption, bool buffer, QWidget *parent);
    void storeFolder();

    TContainerFrame *m_frame = nullptr;
    bool m_buffer = false;
    bool m_writingBack = false;
    QAction *m_refresh = nullptr;
    QAction *m_removeMissing = nullptr;
    QAction *m_removeDuplicates = nullptr;
};

} // namespace spotrel
