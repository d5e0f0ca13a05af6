// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/timetabledialogs/exportform.h"

#include "ui/common/dialoginteraction.h"
#include "ui/common/progresswindow.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace spotrel {

TExportTimeTableForm::TExportTimeTableForm(const TExportFormats &formats, const TExportSettings &settings,
                                           const QString &programFolder, const QStringList &folders,
                                           QWidget *parent)
    : QDialog(parent), m_formats(formats), m_programFolder(programFolder),
      m_timeTableFolder(settings.TimeTableFolder), m_fadeTypes(settings.FadeTypes), m_folders(folders)
{
    setObjectName(QStringLiteral("ExportTimeTableForm"));
    setWindowTitle(QStringLiteral("Экспорт"));
    // OpenExport keeps the form on the stack and reads Outcome() after exec() returns, so closing
    // the dialog must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *form = new QFormLayout;
    // Labels a field and names it for lookup and accessibility. The label's buddy is the field
    // itself even when a wrapper row goes into the form, so the label's shortcut focuses the edit
    // and not the wrapper.
    const auto addRow = [form](const QString &caption, QWidget *field, const QString &name, QWidget *rowWidget) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        field->setObjectName(name);
        field->setAccessibleName(caption);
        form->addRow(label, rowWidget ? rowWidget : field);
    };
    // Builds a folder row from a stretching line edit and a "..." button that opens the folder
    // picker for that edit. It returns the edit so the caller can keep it. The button's name is
    // the row's name plus "Btn", e.g. "ProDirBtn".
    const auto folderRow = [this, &addRow](const QString &caption, const QString &name, const QString &value) {
        auto *edit = new QLineEdit(value);
        edit->setMinimumWidth(320);
        auto *browseButton = new QToolButton;
        browseButton->setText(QStringLiteral("..."));
        browseButton->setObjectName(name + QStringLiteral("Btn"));
        browseButton->setAccessibleName(caption);
        // The lambda captures the edit pointer. The connection's context is the dialog, which also
        // holds the edit through the row and the layouts, so the pointer lives as long as the
        // connection.
        connect(browseButton, &QToolButton::clicked, this, [this, edit] { browse(edit); });
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        // Zero margins let the edit and the button line up with the plain fields of the other
        // rows.
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(edit, 1);
        rowLayout->addWidget(browseButton);
        addRow(caption, edit, name, row);
        return edit;
    };
    // Settings() reads these two edits back, so whatever is typed or browsed here is what the run
    // uses.
    m_proDir = folderRow(QStringLiteral("Папка для экспорта плейлистов"), QStringLiteral("ProDir"), settings.ProDir);
    m_copyDir = folderRow(QStringLiteral("Папка для сохранения копии экспорта"), QStringLiteral("CopyDir"),
                          settings.CopyDir);
    m_typeBox = new QComboBox;
    m_typeBox->setMaxVisibleItems(20);
    // The captions are added in the order of the formats, so a combo index is also an index into
    // m_formats. typeChanged and the stored TypeIndex both rely on this.
    for (const TExportFormat &f : formats)
        m_typeBox->addItem(f.Caption);
    addRow(QStringLiteral("Формат экспорта"), m_typeBox, QStringLiteral("TypeBox"), nullptr);
    // This box stays empty until typeChanged fills it with the name variants of the chosen format.
    m_fileNameBox = new QComboBox;
    m_fileNameBox->setMaxVisibleItems(20);
    addRow(QStringLiteral("Формат имени файла"), m_fileNameBox, QStringLiteral("FileNameBox"), nullptr);

    m_clearLists = new QCheckBox(QStringLiteral("Удалять старые плейлисты перед экспортом новых"));
    m_clearLists->setObjectName(QStringLiteral("ClearLists"));
    m_clearLists->setAccessibleName(m_clearLists->text());
    m_clearLists->setChecked(settings.ClearLists);
    m_newOnly = new QCheckBox(QStringLiteral("Экспортировать только листы время которых не наступило"));
    m_newOnly->setObjectName(QStringLiteral("Check_ExportNewOnly"));
    m_newOnly->setAccessibleName(m_newOnly->text());
    m_newOnly->setChecked(settings.ExportNewOnly);

    auto *exportButton = new QPushButton(QStringLiteral("Экспорт"));
    exportButton->setObjectName(QStringLiteral("OkBut"));
    exportButton->setAccessibleName(exportButton->text());
    // Only the export button is the default, so Enter starts the export. Turning off auto-default
    // on Cancel stops it from becoming the default when it has focus.
    exportButton->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    cancel->setObjectName(QStringLiteral("CancelBut"));
    cancel->setAccessibleName(cancel->text());
    cancel->setAutoDefault(false);
    // A run from the button is interactive: when the run fails, the dialog stays open, so the user
    // can change the fields and press again.
    connect(exportButton, &QPushButton::clicked, this, [this] { Export(false); });
    // A cancel does not clear m_outcome, so OpenExport returns the result of the last failed
    // Export attempt if there was one, else a default outcome.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(exportButton);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_clearLists);
    layout->addWidget(m_newOnly);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // typeChanged is also called directly below. Adding the first item already makes index 0
    // current, so setting index 0 emits no change and, without that direct call, would leave the
    // file-name box empty.
    connect(m_typeBox, &QComboBox::currentIndexChanged, this, &TExportTimeTableForm::typeChanged);
    // A stored index outside the list falls back to the first format. For example, TypeIndex 5
    // with 3 formats gives 0.
    const int type = settings.TypeIndex >= 0 && settings.TypeIndex < formats.size() ? settings.TypeIndex : 0;
    // With no formats the index is -1, so typeChanged(-1) leaves the file-name box empty and
    // disabled.
    m_typeBox->setCurrentIndex(formats.isEmpty() ? -1 : type);
    typeChanged(m_typeBox->currentIndex());
    // The stored file-name position is restored only after the box holds the variants of the
    // chosen format. A position beyond them keeps the first variant.
    if (settings.FileNameIndex >= 0 && settings.FileNameIndex < m_fileNameBox->count())
        m_fileNameBox->setCurrentIndex(settings.FileNameIndex);
}

// Refills the file-name choices from the format at @p index. An index outside m_formats, such as
// -1 on an empty list, leaves the box empty.
void TExportTimeTableForm::typeChanged(int index)
{
    m_fileNameBox->clear();
    if (index >= 0 && index < m_formats.size())
        m_fileNameBox->addItems(m_formats.at(index).NameVariants);
    // The first variant is selected so that Settings() never sees -1 while variants exist.
    m_fileNameBox->setCurrentIndex(m_fileNameBox->count() > 0 ? 0 : -1);
    // The box is enabled only when there is something to choose. A single variant is still shown
    // but cannot be changed.
    m_fileNameBox->setEnabled(m_fileNameBox->count() > 1);
}

void TExportTimeTableForm::browse(QLineEdit *field)
{
    // The picker opens at the folder typed in the edit. A cancelled picker returns an empty
    // string, which leaves the edit unchanged.
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), field->text());
    if (!chosen.isEmpty())
        field->setText(QDir::toNativeSeparators(chosen));
}

TExportSettings TExportTimeTableForm::Settings() const
{
    TExportSettings s;
    s.ProDir = m_proDir->text();
    s.CopyDir = m_copyDir->text();
    // -1, meaning no selection (no formats or no variants), is stored as 0 so the index is never
    // negative.
    s.TypeIndex = std::max(0, m_typeBox->currentIndex());
    s.FileNameIndex = std::max(0, m_fileNameBox->currentIndex());
    s.ClearLists = m_clearLists->isChecked();
    s.ExportNewOnly = m_newOnly->isChecked();
    // These two values have no control. They pass from the constructor's settings to the run
    // unchanged.
    s.TimeTableFolder = m_timeTableFolder;
    s.FadeTypes = m_fadeTypes;
    return s;
}

void TExportTimeTableForm::Export(bool automatic)
{
    // Messages go to the dialog when it is on screen and otherwise to its parent, since an
    // automatic run never shows the form. The factory makes a new progress window for each
    // request.
    TDialogInteraction ui(isVisible() ? this : parentWidget(), [](bool withBar, bool cancellable) {
        return std::unique_ptr<TProgress>(std::make_unique<TWindowProgress>(withBar, cancellable));
    });
    // The run takes the controls' current values through Settings(), so edits made in this dialog
    // apply to this run.
    TExportRun run(m_formats, Settings(), m_programFolder, ui);
    m_outcome = run.ExportTimeTables(m_folders, automatic);
    if (m_outcome.TargetMissing)
        return; // warned; the user may correct the folder
    // Any other failure is reported here. Like a missing target, it returns without accepting, so
    // an interactive dialog stays open.
    if (!m_outcome.Error.isEmpty()) {
        ui.Inform(m_outcome.Error, TMessageKind::Error);
        return;
    }
    // Ends exec() with Accepted. On a form that was never shown, as in automatic mode, this only
    // sets the result.
    accept();
}

// In automatic mode Export runs once and exec() is never called, so no window appears. In both
// modes the caller gets the outcome of the last Export, or a default one if Export never ran.
TExportOutcome OpenExport(QWidget *parent, const TExportFormats &formats, const TExportSettings &settings,
                          const QString &programFolder, const QStringList &folders, bool automatic)
{
    TExportTimeTableForm form(formats, settings, programFolder, folders, parent);
    if (automatic)
        form.Export(true);
    else
        form.exec();
    return form.Outcome();
}

} // namespace spotrel
