// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/minibase/minibasedialogs.h"

#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "ui/common/formrows.h"
#include "ui/common/timepicker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace spotrel {

// ---- Name --------------------------------------------------------------------

THotTabProperty::THotTabProperty(const QString &name, QWidget *parent) : QDialog(parent)
{
    // A single name field, limited to kProListDescriptionMax characters.
    setObjectName(QStringLiteral("HotTabProperty"));
    setWindowTitle(QStringLiteral("Название списка"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(name, this);
    m_name->setMaxLength(int(kProListDescriptionMax));
    AddLabelledRow(form, QStringLiteral("Название"), m_name, QStringLiteral("NameEdit"));
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this, QStringLiteral("OK")));
    resize(360, sizeHint().height());
}

QString THotTabProperty::Name() const
{
    // Returns the text cut to kProListDescriptionMax characters.
    return m_name->text().left(kProListDescriptionMax);
}

QString AskSectionName(QWidget *parent, const QString &name)
{
    THotTabProperty dialog(name, parent);
    // On cancel the given name comes back unchanged, so a caller cannot tell a cancel from an
    // unchanged OK by the result alone.
    return dialog.exec() == QDialog::Accepted ? dialog.Name() : name;
}

// ---- Copy or move entries ----------------------------------------------------

TBaseMoveCopy::TBaseMoveCopy(const TMiniBase &base, const QString &captionKey, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BaseMoveCopy"));
    // Copy and move share the dialog: its title comes from the message table.
    setProperty("spotrelComputedText", true);
    setWindowTitle(Translate(captionKey));
    auto *layout = new QVBoxLayout(this);
    m_toSection = MakeCheckBox(QStringLiteral("В другой раздел базы"), QStringLiteral("ToSectionCheck"), this);
    // Section is the initial target; together with the exclusive group below, exactly one of the
    // two boxes is checked.
    m_toSection->setChecked(true);
    layout->addWidget(m_toSection);
    m_sections = new QComboBox(this);
    m_sections->setObjectName(QStringLiteral("SectionBox"));
    m_sections->setAccessibleName(QStringLiteral("Раздел"));
    for (qsizetype i = 0; i < base.size(); ++i)
        m_sections->addItem(QString::number(i + 1) + QStringLiteral(": ") + base[i].Description, int(i + 1));
    layout->addWidget(m_sections);
    m_toFolder = MakeCheckBox(QStringLiteral("В другой каталог"), QStringLiteral("ToFolderCheck"), this);
    layout->addWidget(m_toFolder);
    auto *folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("FolderEdit"));
    m_folder->setAccessibleName(QStringLiteral("Каталог"));
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("BrowseBtn"));
    browse->setText(QStringLiteral("..."));
    browse->setAccessibleName(QStringLiteral("Выбрать каталог"));
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    layout->addLayout(folderRow);
    m_references =
        MakeCheckBox(QStringLiteral("Изменить ссылки  на файлы в базе"), QStringLiteral("ReferencesCheck"), this);
    layout->addWidget(m_references);
    layout->addWidget(OkCancelButtons(this, QStringLiteral("OK")));

    // The exclusive group makes the two check boxes act as radio buttons: checking one unchecks
    // the other, and the checked one cannot be unchecked by clicking it.
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_toSection);
    group->addButton(m_toFolder);
    // Enables the section list only for a section target, and the folder field and the reference
    // option only for a folder target; it is called once below to set the initial state.
    const auto update = [this] {
        m_sections->setEnabled(m_toSection->isChecked());
        m_folder->setEnabled(m_toFolder->isChecked());
        m_references->setEnabled(m_toFolder->isChecked());
    };
    connect(m_toSection, &QCheckBox::toggled, this, update);
    connect(m_toFolder, &QCheckBox::toggled, this, update);
    connect(browse, &QToolButton::clicked, this, [this] {
        // The folder dialog starts at the field's text; an empty result, as on cancel, leaves the
        // field as it was.
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), m_folder->text());
        if (!folder.isEmpty())
            m_folder->setText(folder);
    });
    update();
    resize(420, sizeHint().height());
}

bool TBaseMoveCopy::ToSection() const
{
    return m_toSection->isChecked();
}

int TBaseMoveCopy::Section() const
{
    // Returns the 1-based section number, or 0 when the list is empty and the current data is
    // invalid.
    return m_sections->currentData().toInt();
}

QString TBaseMoveCopy::Folder() const
{
    // Surrounding spaces are dropped from the typed path.
    return m_folder->text().trimmed();
}

bool TBaseMoveCopy::ChangeReferences() const
{
    // The value is returned even while the box is disabled for a section target.
    return m_references->isChecked();
}

// ---- Search --------------------------------------------------------------------

TBaseSearch::TBaseSearch(TMiniBaseStore &store, TUserInteraction &ui, TShowResult show, QWidget *parent)
    : QDialog(parent), m_store(store), m_ui(ui), m_show(std::move(show))
{
    setObjectName(QStringLiteral("BaseSearch"));
    setWindowTitle(QStringLiteral("Поиск по базе"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Creates a line edit in the given form and passes the name to AddLabelledRow; Conditions
    // later finds each field by that name through Field().
    const auto field = [&](QFormLayout *f, const QString &caption, const QString &name) {
        auto *edit = new QLineEdit(this);
        AddLabelledRow(f, caption, edit, name);
        return edit;
    };
    field(form, QStringLiteral("Имя файла"), QStringLiteral("FileNameEdit"));
    field(form, QStringLiteral("Название"), QStringLiteral("TitleEdit"));
    field(form, QStringLiteral("Метка CD, MD ..."), QStringLiteral("CDLabelEdit"));
    m_min = new TSPHMSTimePicker(this);
    AddLabelledRow(form, QStringLiteral("Время от"), m_min, QStringLiteral("MinTimeEdit"));
    m_max = new TSPHMSTimePicker(this);
    AddLabelledRow(form, QStringLiteral("Время до"), m_max, QStringLiteral("MaxTimeEdit"));
    m_section = new QComboBox(this);
    AddLabelledRow(form, QStringLiteral("Искать в"), m_section, QStringLiteral("SectionBox"));
    layout->addLayout(form);

    // The extra fields (artist, song, album, year, style) are editable only while this box is
    // checked; Conditions still reads their texts and passes the check state as Extra.
    m_extra = MakeCheckBox(QStringLiteral("Дополнительно"), QStringLiteral("ExtraCheck"), this);
    layout->addWidget(m_extra);
    auto *extraForm = new QFormLayout;
    for (const auto &[caption, name] :
         {std::pair{u"Исполнитель", u"ArtistEdit"}, {u"Песня", u"SongEdit"}, {u"Альбом", u"AlbumEdit"},
          {u"Год", u"YearEdit"}, {u"Стиль (Жанр)", u"StyleEdit"}})
        m_extraFields.append(field(extraForm, QString::fromUtf16(caption), QString::fromUtf16(name)));
    layout->addLayout(extraForm);
    const auto enableExtra = [this](bool on) {
        for (QLineEdit *e : m_extraFields)
            e->setEnabled(on);
    };
    connect(m_extra, &QCheckBox::toggled, this, enableExtra);
    // The fields start disabled to match the unchecked box, since toggled fires only on a change.
    enableExtra(false);

    auto *condition = new QGroupBox(QStringLiteral("Условие поиска"), this);
    condition->setObjectName(QStringLiteral("ConditionGroup"));
    auto *conditionLayout = new QVBoxLayout(condition);
    m_and = new QRadioButton(QStringLiteral("И (полное совпадение)"), condition);
    m_and->setObjectName(QStringLiteral("AndRadio"));
    m_and->setAccessibleName(m_and->text());
    // AND is the default; Conditions sets AnyCondition only when OR is chosen.
    m_and->setChecked(true);
    m_or = new QRadioButton(QStringLiteral("ИЛИ (одно из условий)"), condition);
    m_or->setObjectName(QStringLiteral("OrRadio"));
    m_or->setAccessibleName(m_or->text());
    conditionLayout->addWidget(m_and);
    conditionLayout->addWidget(m_or);
    layout->addWidget(condition);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *search = buttons->addButton(QStringLiteral("Искать"), QDialogButtonBox::ActionRole);
    search->setObjectName(QStringLiteral("SearchBtn"));
    search->setDefault(true);
    QPushButton *clear = buttons->addButton(QStringLiteral("Очистить"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("ClearBtn"));
    // Search is the default button; Clear and Cancel have auto-default off, so Enter keeps
    // starting a search even when one of them has focus.
    clear->setAutoDefault(false);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    // The count returned by Search is dropped here; the dialog stays open after a search, and only
    // Cancel closes it.
    connect(search, &QPushButton::clicked, this, [this] { Search(); });
    connect(clear, &QPushButton::clicked, this, &TBaseSearch::Clear);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The section list is rebuilt whenever the store reports a change, so new or renamed sections
    // appear while the dialog is open.
    connect(&m_store, &TMiniBaseStore::changed, this, &TBaseSearch::FillSections);
    FillSections();
}

QLineEdit *TBaseSearch::Field(const QString &objectName) const
{
    return findChild<QLineEdit *>(objectName);
}

void TBaseSearch::FillSections()
{
    // The position is kept, not the section: after a removal the same index may show another
    // section, and an index past the end falls back to 0, e.g. index 5 with three sections (four
    // items) becomes 0.
    const int chosen = m_section->currentIndex();
    m_section->clear();
    // Entry 0 carries section 0, apart from the sections, whose items carry 1-based numbers as in
    // the move/copy dialog.
    m_section->addItem(Translate(u"AllBaseParts"), 0);
    const TMiniBase &base = m_store.Base();
    for (qsizetype i = 0; i < base.size(); ++i)
        m_section->addItem(QString::number(i + 1) + QStringLiteral(": ") + base[i].Description, int(i + 1));
    m_section->setCurrentIndex(chosen >= 0 && chosen < m_section->count() ? chosen : 0);
}

TMiniBaseSearch TBaseSearch::Conditions() const
{
    TMiniBaseSearch s;
    s.FileName = Field(QStringLiteral("FileNameEdit"))->text();
    s.Title = Field(QStringLiteral("TitleEdit"))->text();
    s.CDLabel = Field(QStringLiteral("CDLabelEdit"))->text();
    s.MinTime = m_min->Time();
    s.MaxTime = m_max->Time();
    s.Extra = m_extra->isChecked();
    s.Artist = Field(QStringLiteral("ArtistEdit"))->text();
    s.Song = Field(QStringLiteral("SongEdit"))->text();
    s.Album = Field(QStringLiteral("AlbumEdit"))->text();
    s.Year = Field(QStringLiteral("YearEdit"))->text();
    s.Style = Field(QStringLiteral("StyleEdit"))->text();
    s.AnyCondition = m_or->isChecked();
    s.Section = m_section->currentData().toInt();
    return s;
}

// Informs the user and returns 0 when HasSearchConditions finds no condition or the search finds
// nothing; otherwise passes the found files to the show callback, if one was given, and returns
// their count.
int TBaseSearch::Search()
{
    const TMiniBaseSearch conditions = Conditions();
    if (!HasSearchConditions(conditions)) {
        m_ui.Inform(Translate(u"NoSearch"), TMessageKind::Information);
        return 0;
    }
    const TFileArray found = SearchMiniBase(m_store.Base(), conditions);
    if (found.isEmpty()) {
        m_ui.Inform(Translate(u"NoFoundFiles"), TMessageKind::Information);
        return 0;
    }
    if (m_show)
        m_show(found);
    return int(found.size());
}

void TBaseSearch::Clear()
{
    // Only line edits with an object name are cleared; the two times are reset below, while the
    // section, the extra check box and the AND/OR choice stay as they were.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        if (!e->objectName().isEmpty())
            e->clear();
    }
    m_min->SetTime(0);
    m_max->SetTime(0);
}

} // namespace spotrel
