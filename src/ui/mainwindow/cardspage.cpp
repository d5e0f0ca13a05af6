// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/cardspage.h"

#include "ui/mainwindow/colorroles.h"
#include "ui/common/positionpictures.h"

#include "database/programsettings.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "ui/refdialogs/columnsset.h"
#include "ui/cardeditor/cardeditor.h"

#include <QAction>
#include <QComboBox>
#include <QDrag>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdlib>
#include <utility>

namespace spotrel {

namespace {

// The card list adds the position picture to the shared colours.
class TCardRoles : public TColorRoles
{
public:
    using TColorRoles::TColorRoles;

    // For every role except decoration, the shared colour roles answer. Decoration reads
    // PositionPictureRole through QIdentityProxyModel::data, which skips TColorRoles' own
    // handling, and turns the integer into a picture. A row without that value gets no picture.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DecorationRole)
            return TColorRoles::data(index, role);
        const QVariant picture = QIdentityProxyModel::data(index, PositionPictureRole);
        if (!picture.isValid())
            return {};
        return PositionPicture(picture.toInt());
    }
};

// The fixed nodes are captions: they follow the program's language. Cards are
// told apart by the node's kind, never by these texts.
QString AllNodeText(bool sections)
{
    // The root node of either tree; the flag says whether the caption is the section one or the
    // group one.
    return sections ? Translate(u"Все разделы") : Translate(u"Все группы");
}

QString NoneNodeText(bool sections)
{
    // The caption of the child node that filters the cards having no section or group.
    return sections ? Translate(u"Без раздела") : Translate(u"Без группы");
}

// The width of a folded section or group panel.
constexpr int kFoldedWidth = 20;

// Puts the fold button above the tree, and the tree takes all spare height. The button comes back
// through the reference so the caller can connect it. Its object name is built from the tree's, so
// "SectionTree" gives "SectionTreeFoldBtn"; the tree must be named before this call.
QWidget *FoldablePanel(QWidget *parent, QTreeWidget *tree, QPushButton *&button)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    button = new QPushButton(QStringLiteral("Скрыть/Показать"), panel);
    button->setObjectName(tree->objectName() + QStringLiteral("FoldBtn"));
    layout->addWidget(button);
    layout->addWidget(tree, 1);
    // Folded, the panel is only 20 pixels wide: its contents must not hold it wider.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // With a minimum of 1 the splitter may squeeze the panel down to kFoldedWidth instead of
    // stopping at the layout's natural minimum.
    panel->setMinimumWidth(1);
    return panel;
}

} // namespace

// Widgets are built in dependency order. The model comes before the sort box hands it a column.
// Trees are named before their panels derive button names. The trees are filled before the first
// tab is applied.
TCardsPage::TCardsPage(TBaseStore &store, TProgramSettings &settings, TUserInteraction &ui, QWidget *parent)
    : QWidget(parent), m_store(store), m_settings(settings), m_ui(ui)
{
    setObjectName(QStringLiteral("CardsSheet"));
    // The model is parented to the page; the list later sees it only through the colour proxy.
    m_model = new TCardViewModel(m_store, this);

    m_selector = new QTabBar(this);
    m_selector->setObjectName(QStringLiteral("Selector"));
    m_selector->addTab(QStringLiteral("Основная база (активные)"));
    m_selector->addTab(QStringLiteral("Архив (неактивные)"));
    m_selector->addTab(QStringLiteral("Поиск по параметрам"));

    m_sectionTree = new QTreeWidget(this);
    m_sectionTree->setObjectName(QStringLiteral("SectionTree"));
    m_groupTree = new QTreeWidget(this);
    m_groupTree->setObjectName(QStringLiteral("GroupTree"));
    QPushButton *foldSections = nullptr;
    QPushButton *foldGroups = nullptr;
    m_sectionPanel = FoldablePanel(this, m_sectionTree, foldSections);
    m_groupPanel = FoldablePanel(this, m_groupTree, foldGroups);
    // The widths from the settings seed the remembered unfolded widths that foldPanel returns to.
    m_sectionWidth = settings.SectionPanel_Width;
    m_groupWidth = settings.GroupPanel_Width;
    connect(foldSections, &QPushButton::clicked, this, [this] { foldPanel(m_sectionPanel, m_sectionWidth); });
    connect(foldGroups, &QPushButton::clicked, this, [this] { foldPanel(m_groupPanel, m_groupWidth); });
    // A change of current node in either tree reaches onTreeChanged with that tree, which sets the
    // model's section or group filter.
    for (QTreeWidget *tree : {m_sectionTree, m_groupTree}) {
        tree->setHeaderHidden(true);
        connect(tree, &QTreeWidget::currentItemChanged, this, [this, tree] { onTreeChanged(tree); });
    }

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("ListCaption"));
    m_caption->setProperty("spotrelComputedText", true);

    // The tool bar: every command with the object name of its button.
    auto *tools = new QToolBar(this);
    // Adds one action whose object name is the lookup key for Command(). Names must therefore be
    // unique among the page's children, because findChild returns the first match. A null slot
    // leaves the action unconnected.
    const auto command = [this, tools](const char *name, const QString &caption, void (TCardsPage::*slot)()) {
        QAction *a = tools->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // m_baseOnly gathers the actions and separators that UpdateCommands shows only on the base
    // tab.
    m_baseOnly << command("MoveUp", QStringLiteral("Вверх"), &TCardsPage::MoveUp)
               << command("MoveDown", QStringLiteral("Вниз"), &TCardsPage::MoveDown);
    m_baseOnly << tools->addSeparator();
    m_baseOnly << command("AddBut", QStringLiteral("Добавить"), &TCardsPage::AddCard);
    // These actions are outside m_baseOnly. UpdateCommands sets the visibility of RecoverBtn and
    // DelBut by tab; the others keep their default visibility on every tab.
    command("RecoverBtn", QStringLiteral("Восстановить"), &TCardsPage::Restore);
    command("DelBut", QStringLiteral("Удалить"), &TCardsPage::Delete);
    command("ClearBut", QStringLiteral("Удалить все"), &TCardsPage::DeleteAll);
    command("EditBut", QStringLiteral("Свойства"), &TCardsPage::EditCard);
    command("CopyCardBtn", QStringLiteral("Копировать"), &TCardsPage::CopyCard);
    m_baseOnly << tools->addSeparator();
    m_baseOnly << command("KillOldBut", QStringLiteral("Старые в архив"), &TCardsPage::MoveOldCards)
               << command("CheckBut", QStringLiteral("Вкл/Выкл"), &TCardsPage::SwitchOnOff);
    m_baseOnly << tools->addSeparator();
    command("Button_ShowInvalid", QStringLiteral("Отметить несуществующие файлы"), &TCardsPage::MarkMissingFiles);
    command("RefreshBtn", QStringLiteral("Обновить"), &TCardsPage::Reload);

    m_sortBox = new QComboBox(this);
    m_sortBox->setObjectName(QStringLiteral("ViewSortBox"));
    m_criterion = new QComboBox(this);
    m_criterion->setObjectName(QStringLiteral("SearchCriterion"));
    // Both boxes list the catalogue in the same order, with the column Id as item data. Sorting
    // and searching read that data rather than the item index.
    for (const TColumnIDRec &c : ColumnCatalogue()) {
        m_sortBox->addItem(c.Caption, c.Id);
        m_criterion->addItem(c.Caption, c.Id);
    }
    // The stored index is clamped to a valid item, so a stored -1 becomes 0. The model's sort
    // column is then taken from that item's Id.
    m_sortBox->setCurrentIndex(std::clamp(settings.ViewSortBox_ItemIndexSave, 0, kColumnCount - 1));
    m_model->SetSortColumn(m_sortBox->currentData().toInt());
    m_criterion->setCurrentIndex(ciDescription);
    // Re-sorting moves every row, so the selection restarts at the first row.
    connect(m_sortBox, &QComboBox::currentIndexChanged, this, [this] {
        m_model->SetSortColumn(m_sortBox->currentData().toInt());
        selectAfterCommand(0);
    });

    m_searchGroup = new QGroupBox(this);
    m_searchGroup->setObjectName(QStringLiteral("SearchGroup"));
    m_value = new QLineEdit(m_searchGroup);
    m_value->setObjectName(QStringLiteral("SearchValue"));
    m_scope = new QComboBox(m_searchGroup);
    m_scope->setObjectName(QStringLiteral("SearchScope"));
    // Search casts the chosen index straight to TCardSearchScope, so these three items must stay
    // in that enumeration's order.
    m_scope->addItems({QStringLiteral("Везде"), QStringLiteral("База роликов"), QStringLiteral("Архив (корзина)")});
    m_scope->setProperty("spotrelFixedItems", true);
    auto *searchButton = new QPushButton(QStringLiteral("Искать"), m_searchGroup);
    searchButton->setObjectName(QStringLiteral("SearchBtn"));
    connect(searchButton, &QPushButton::clicked, this, &TCardsPage::Search);
    // Enter in the value field runs the same search as the button.
    connect(m_value, &QLineEdit::returnPressed, this, &TCardsPage::Search);
    auto *sl = new QHBoxLayout(m_searchGroup);
    sl->addWidget(new QLabel(QStringLiteral("Критерий"), m_searchGroup));
    sl->addWidget(m_criterion);
    sl->addWidget(new QLabel(QStringLiteral("Значение"), m_searchGroup));
    sl->addWidget(m_value, 1);
    sl->addWidget(new QLabel(QStringLiteral("Область"), m_searchGroup));
    sl->addWidget(m_scope);
    sl->addWidget(searchButton);

    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("LW"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true); // only the rows on screen are asked for
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The proxy only adds roles and keeps rows one to one with m_model. That is why view row
    // numbers are used directly with m_model's FileAt, CardAt and RowOfFile.
    auto *proxy = new TCardRoles(this);
    proxy->setSourceModel(m_model);
    m_list->setModel(proxy);
    // A double click on empty space gives an invalid index and opens nothing.
    connect(m_list, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            EditCard();
    });
    applyColumns();
    // Key and focus events come to the list itself and mouse events to its viewport; eventFilter
    // tells the two apart by the watched object.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    // A right click on the header edits the column set; it applies at once.
    m_list->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list->header(), &QWidget::customContextMenuRequested, this, [this] {
        // An empty optional means the dialog was cancelled and nothing changes. On acceptance the
        // store emits listChanged for the columns, and applyColumns runs from the handler below.
        if (const std::optional<TColumnIDRecArray> set = EditColumnSet(this, m_store.Lists().CardColumns))
            m_store.SetCardColumns(*set);
    });
    // The last column is stretched over the rest of the list: that width is the
    // window's, not the user's, and kept it would push columns added later off-screen.
    connect(m_list->header(), &QHeaderView::sectionResized, this, [this](int index, int, int width) {
        // Any other resized column has its width written to the store at once.
        const QHeaderView *header = m_list->header();
        if (header->stretchLastSection() && index == header->count() - 1)
            return;
        m_store.SetCardColumnWidth(index, width);
    });

    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(m_caption, 1);
    sortRow->addWidget(new QLabel(QStringLiteral("Сортировка"), this));
    sortRow->addWidget(m_sortBox);

    auto *right = new QWidget(this);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addLayout(sortRow);
    rl->addWidget(tools);
    rl->addWidget(m_searchGroup);
    rl->addWidget(m_list, 1);

    m_splitter = new QSplitter(this);
    m_splitter->addWidget(m_sectionPanel);
    m_splitter->addWidget(m_groupPanel);
    m_splitter->addWidget(right);
    // Only the right side grows with the window, so the panels keep their widths. The 700 is just
    // the starting share for the list.
    m_splitter->setStretchFactor(2, 1);
    m_splitter->setSizes({m_sectionWidth, m_groupWidth, 700});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_selector);
    layout->addWidget(m_splitter, 1);

    connect(m_selector, &QTabBar::currentChanged, this, &TCardsPage::onTabChanged);
    // A change to sections or groups rebuilds the trees, keeping the chosen node by name. A change
    // to columns reapplies columns and widths.
    connect(&m_store, &TBaseStore::listChanged, this, [this](TListKind kind) {
        if (kind == TListKind::Sections || kind == TListKind::Groups)
            buildTrees();
        if (kind == TListKind::CardColumns)
            applyColumns();
    });
    // These explicit calls do the start-up work. buildTrees sets both filters through
    // onTreeChanged, and onTabChanged sets the collection, caption and commands for the tab the
    // bar starts on.
    buildTrees();
    onTabChanged(m_selector->currentIndex());
}

TCardsPage::~TCardsPage()
{
    // The list's header and models go after this page's own part: what they
    // signal while going must not reach it.
    m_list->header()->disconnect(this);
    m_model->disconnect(this);
    // The event filters are removed as well, so events sent to the list while it is being
    // destroyed no longer reach eventFilter on this page.
    m_list->viewport()->removeEventFilter(this);
    m_list->removeEventFilter(this);
}

QAction *TCardsPage::Command(const QString &objectName) const
{
    // Returns null for an unknown name. UpdateCommands and dragAllowed dereference the result, so
    // the names they use must match the ones given in the constructor.
    return findChild<QAction *>(objectName);
}

void TCardsPage::applyColumns()
{
    // The model gets the column set first, so the header has its sections before their widths are
    // set.
    const TColumnIDRecArray columns = m_store.Lists().CardColumns;
    m_model->SetColumns(columns);
    // Blocking the header keeps these programmatic resizes from reaching sectionResized and being
    // written back to the store.
    const QSignalBlocker block(m_list->header());
    for (qsizetype i = 0; i < columns.size(); ++i)
        m_list->header()->resizeSection(int(i), columns[i].Width);
}

// A stored panel width of kFoldedWidth or less means the panel was folded. It comes back folded,
// and its remembered width is taken from the separate unfolded setting. For example, shown 20 with
// remembered 150 restores a 20-pixel panel that unfolds to 150, while shown 180 gives 180 for
// both.
void TCardsPage::Refresh()
{
    // The settings are read by now: the sort column and the panel widths they keep.
    m_sortBox->setCurrentIndex(std::clamp(m_settings.ViewSortBox_ItemIndexSave, 0, kColumnCount - 1));
    // A panel folded at closing comes back folded, its unfolded width remembered apart.
    const auto restore = [](int shown, int remembered, int &width) {
        width = shown > kFoldedWidth ? shown : remembered;
        return shown > kFoldedWidth ? shown : kFoldedWidth;
    };
    // Indices 0 and 1 are the section and group panels, in the order the constructor added them.
    QList<int> sizes = m_splitter->sizes();
    sizes[0] = restore(m_settings.SectionPanel_Width, m_settings.SectionWidth, m_sectionWidth);
    sizes[1] = restore(m_settings.GroupPanel_Width, m_settings.GroupWidth, m_groupWidth);
    m_splitter->setSizes(sizes);
    applyColumns();
    buildTrees();
    m_model->Rebuild();
    UpdateCommands();
}

void TCardsPage::StoreState(TProgramSettings &settings) const
{
    // The index is saved, not the column Id; Refresh clamps it when it is read back.
    settings.ViewSortBox_ItemIndexSave = m_sortBox->currentIndex();
    // A folded panel is stored folded, with the width it unfolds to; a splitter
    // never laid out (sizes 0) keeps what the settings hold.
    const QList<int> sizes = m_splitter->sizes();
    // For example, size 15 with remembered 140 stores shown 20 and unfolded 140, while size 200
    // stores 200 for both.
    const auto store = [](int size, int remembered, int &shown, int &unfolded) {
        if (size <= 0)
            return;
        shown = size > kFoldedWidth ? size : kFoldedWidth;
        unfolded = size > kFoldedWidth ? size : remembered;
    };
    store(sizes[0], m_sectionWidth, settings.SectionPanel_Width, settings.SectionWidth);
    store(sizes[1], m_groupWidth, settings.GroupPanel_Width, settings.GroupWidth);
}

// ---- Trees -------------------------------------------------------------------

void TCardsPage::fillTree(QTreeWidget *tree, const QList<std::pair<QString, TColor>> &entries)
{
    // Remembers the current node's text and whether it was the root. It then rebuilds the tree
    // with signals blocked and reselects. The None node is chosen if it was current; otherwise the
    // first entry with the same name; otherwise the root.
    const bool sections = tree == m_sectionTree;
    const QTreeWidgetItem *current = tree->currentItem();
    const QString wanted = current ? current->text(0) : QString();
    // With no current node at all the tree counts as on the root, so a fresh tree selects "All".
    const bool wantedRoot = !current || !current->parent();
    const QSignalBlocker block(tree);
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, {AllNodeText(sections)});
    auto *none = new QTreeWidgetItem(root, {NoneNodeText(sections)});
    none->setData(0, Qt::UserRole, int(TNameFilter::None));
    root->setData(0, Qt::UserRole, int(TNameFilter::All));
    QTreeWidgetItem *select = root;
    // The None node is matched by its caption. When it wins, select is no longer root, so no entry
    // of the same name can take its place in the loop.
    if (!wantedRoot && wanted == none->text(0))
        select = none;
    for (const auto &[name, color] : entries) {
        auto *item = new QTreeWidgetItem(root, {name});
        item->setData(0, Qt::UserRole, int(TNameFilter::Name));
        item->setBackground(0, QColor::fromRgba(RgbOfColor(color)));
        // The select == root test keeps the first entry with a matching name and ignores later
        // duplicates.
        if (!wantedRoot && select == root && name == wanted)
            select = item;
    }
    tree->expandAll();
    tree->setCurrentItem(select);
    // The blocker suppressed currentItemChanged. This call keeps the model's filter and the bold
    // node in step with the rebuilt tree.
    onTreeChanged(tree);
}

void TCardsPage::buildTrees()
{
    // Names and colours are copied in the store's order, which becomes the order of the nodes.
    QList<std::pair<QString, TColor>> sections;
    for (const TSectionRec &s : m_store.Lists().Sections)
        sections.append({s.Name, s.Color});
    QList<std::pair<QString, TColor>> groups;
    for (const TGroupRec &g : m_store.Lists().Groups)
        groups.append({g.Name, g.Color});
    fillTree(m_sectionTree, sections);
    fillTree(m_groupTree, groups);
}

void TCardsPage::onTreeChanged(QTreeWidget *tree)
{
    // The selected node is drawn bold.
    QTreeWidgetItem *current = tree->currentItem();
    // Every node is visited so that only the current one stays bold and the previous one loses it.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QFont f = (*it)->font(0);
        f.setBold(*it == current);
        (*it)->setFont(0, f);
    }
    // Without a current node the filter keeps TNameFilter's default.
    TNameFilter filter;
    if (current) {
        // The kind was stored in UserRole by fillTree. Only a Name node also carries its text as
        // the filter value.
        filter.Which = TNameFilter::Kind(current->data(0, Qt::UserRole).toInt());
        if (filter.Which == TNameFilter::Name)
            filter.Value = current->text(0);
    }
    if (tree == m_sectionTree)
        m_model->SetSectionFilter(filter);
    else
        m_model->SetGroupFilter(filter);
}

// Toggles one panel. Wider than kFoldedWidth, it remembers its width and folds to 20. Otherwise it
// unfolds to the remembered width, or to 130 when that is 30 or less. Example: 160 folds to 20
// with 160 remembered, and the next click brings back 160.
void TCardsPage::foldPanel(QWidget *panel, int &rememberedWidth)
{
    QList<int> sizes = m_splitter->sizes();
    const int at = m_splitter->indexOf(panel);
    if (sizes[at] > kFoldedWidth) {
        rememberedWidth = sizes[at];
        sizes[at] = kFoldedWidth;
    } else {
        sizes[at] = rememberedWidth <= 30 ? 130 : rememberedWidth;
    }
    m_splitter->setSizes(sizes);
}

// ---- Tabs and commands ---------------------------------------------------------

void TCardsPage::onTabChanged(int tab)
{
    // A tab bar with no current tab reports -1, which the clamp turns into collection 0.
    m_model->SetCollection(TCollection(std::clamp(tab, 0, 2)));
    showCaption();
    UpdateCommands();
    selectAfterCommand(0);
}

void TCardsPage::showCaption()
{
    // The caption repeats the current tab's text inside a translated format.
    m_caption->setText(TranslateFormat(u"Список роликов - %s", {m_selector->tabText(m_selector->currentIndex())}));
}

void TCardsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window translates its captions when it first shows, after its pages
    // have shown: the list's caption repeats the tab's once that is done.
    QMetaObject::invokeMethod(this, &TCardsPage::showCaption, Qt::QueuedConnection);
}

bool TCardsPage::editingForbidden() const
{
    // This one settings flag is the single switch for all editing commands.
    return m_settings.DoNotEditCards_Chk_Checked;
}

void TCardsPage::UpdateCommands()
{
    // Tab 0 is the base, 1 the archive, 2 the search. Commands are also reachable by keys and drag
    // while hidden or disabled, so each command method checks these same rules again itself.
    const int tab = m_selector->currentIndex();
    const bool base = tab == 0;
    const bool trash = tab == 1;
    const bool edit = !editingForbidden();
    for (QAction *a : m_baseOnly)
        a->setVisible(base);
    Command(QStringLiteral("RecoverBtn"))->setVisible(trash);
    Command(QStringLiteral("RecoverBtn"))->setEnabled(!m_settings.DoNotRestoreTrashCards_Chk_Checked);
    Command(QStringLiteral("DelBut"))->setVisible(base || trash);
    for (const char16_t *name : {u"MoveUp", u"MoveDown", u"DelBut", u"ClearBut", u"KillOldBut", u"CheckBut"})
        Command(QString::fromUtf16(name))->setEnabled(edit);
    Command(QStringLiteral("AddBut"))->setEnabled(!m_settings.DoNotAddCards_Chk_Checked);
    Command(QStringLiteral("CopyCardBtn"))->setEnabled(edit);
    m_searchGroup->setVisible(tab == 2);
}

QList<int> TCardsPage::selectedRows() const
{
    QList<int> rows;
    // Only column 0 of each selected row is counted, so a row appears once.
    for (const QModelIndex &i : m_list->selectionModel()->selectedRows())
        rows.append(i.row());
    // Ascending order makes first and last the top and bottom of the selection, which move relies
    // on.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList TCardsPage::selectedFiles() const
{
    QStringList files;
    // The files come in row order, top first.
    for (const int row : selectedRows())
        files.append(m_model->FileAt(row));
    return files;
}

bool TCardsPage::ask(const QString &question, bool destructive)
{
    // Any answer other than Yes, including closing the dialog, counts as No.
    return m_ui.Ask(question, TMessageKind::Question, mbYes | mbNo | (destructive ? mbDestructive : 0)) == mrYes;
}

void TCardsPage::report(const TStoreResult &result)
{
    // All errors are joined into one message; a result without errors shows nothing.
    if (!result.Errors.isEmpty())
        m_ui.Inform(result.Errors.join(QStringLiteral("\r\n")), TMessageKind::Error);
}

void TCardsPage::selectAfterCommand(int currentRow)
{
    // Clears the selection, then selects one row clamped into the list. Example: current row 7
    // with 5 rows left selects row 4, and a current of -1 selects row 0. An empty list is left
    // with nothing selected.
    const int rows = m_model->rowCount();
    m_list->clearSelection();
    if (rows == 0)
        return;
    // The index is taken from the view's proxy model, whose rows match m_model's.
    const QModelIndex index = m_list->model()->index(std::clamp(currentRow, 0, rows - 1), 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(index);
    m_list->setFocus();
}

void TCardsPage::selectFiles(const QStringList &files)
{
    // Files not in the current list, where RowOfFile gives a negative row, are skipped. The old
    // selection is replaced, and the topmost found row becomes current and is scrolled to.
    QItemSelection selection;
    int first = -1;
    for (const QString &file : files) {
        const int row = m_model->RowOfFile(file);
        if (row < 0)
            continue;
        const QModelIndex index = m_list->model()->index(row, 0);
        selection.select(index, index);
        if (first < 0 || row < first)
            first = row;
    }
    m_list->clearSelection();
    if (first >= 0) {
        // NoUpdate makes the row current without selecting it; the full selection is applied below
        // in one step.
        m_list->selectionModel()->setCurrentIndex(m_list->model()->index(first, 0), QItemSelectionModel::NoUpdate);
        m_list->scrollTo(m_list->model()->index(first, 0));
    }
    m_list->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_list->setFocus();
}

void TCardsPage::move(int delta)
{
    // The commands are refreshed first, then the same rules are rechecked. The move needs the base
    // tab, editing allowed, at least two rows and a selection.
    UpdateCommands();
    const QList<int> rows = selectedRows();
    if (m_selector->currentIndex() != 0 || editingForbidden() || m_model->rowCount() < 2 || rows.isEmpty())
        return;
    // If the block already touches the top or bottom, nothing moves at all, so the selected cards
    // keep their spacing.
    if ((delta < 0 && rows.first() == 0) || (delta > 0 && rows.last() == m_model->rowCount() - 1))
        return;
    // Files are tracked by name because each swap can reorder the model. The row is looked up
    // again before every step.
    QStringList files = selectedFiles();
    if (delta > 0)
        std::reverse(files.begin(), files.end()); // downwards from the bottom
    for (const QString &file : files) {
        const int row = m_model->RowOfFile(file);
        const int other = row + delta;
        if (row < 0 || other < 0 || other >= m_model->rowCount())
            continue;
        const TStoreResult r = m_store.Swap(file, m_model->FileAt(other));
        if (!r.Ok()) {
            report(r);
            break;
        }
    }
    // The moved cards are reselected by name at their new rows.
    selectFiles(files);
}

void TCardsPage::MoveUp() { move(-1); }
void TCardsPage::MoveDown() { move(+1); }

void TCardsPage::Delete()
{
    UpdateCommands();
    const int tab = m_selector->currentIndex();
    const QStringList files = selectedFiles();
    if (tab == 2 || editingForbidden() || files.isEmpty())
        return;
    // The current row is kept so the selection lands near the same place after the removed rows
    // are gone.
    const int current = m_list->currentIndex().row();
    TStoreResult r;
    // The base tab moves cards to the archive and the archive tab deletes them for good. Each path
    // asks its own question and gets its own result.
    if (tab == 0) {
        if (!ask(Translate(u"Переместить выбранные карточки в архив?")))
            return;
        r = m_store.MoveToTrash(files, &m_ui);
    } else {
        if (!ask(Translate(u"Удалить выбранные карточки БЕЗ возможности восстановления?")))
            return;
        r = m_store.DeleteForGood(files, &m_ui);
    }
    report(r);
    selectAfterCommand(current);
}

void TCardsPage::DeleteAll()
{
    UpdateCommands();
    if (editingForbidden())
        return;
    const int tab = m_selector->currentIndex();
    TStoreResult r;
    if (tab == 2) {
        if (!ask(Translate(u"Очистить результаты поиска?")))
            return;
        m_store.ClearFound();
    } else {
        const bool base = tab == 0;
        if (!ask(base ? Translate(u"Переместить все карточки в архив?")
                      : Translate(u"Удалить карточки из архива БЕЗ возможности восстановления?")))
            return;
        QStringList files;
        // The whole collection is taken from the store, not just the rows left visible by the tree
        // filters.
        for (const TCardRec &card : m_store.Collection(base ? TCollection::Base : TCollection::Trash))
            files.append(card.FileName);
        r = base ? m_store.MoveToTrash(files, &m_ui) : m_store.DeleteForGood(files, &m_ui);
    }
    report(r);
    selectAfterCommand(0);
}

void TCardsPage::Restore()
{
    UpdateCommands();
    const QStringList files = selectedFiles();
    // Only the archive tab restores, and only when the restore prohibition is off.
    if (m_selector->currentIndex() != 1 || m_settings.DoNotRestoreTrashCards_Chk_Checked || files.isEmpty())
        return;
    const int current = m_list->currentIndex().row();
    if (!ask(Translate(u"Восстановить выбранные карточки из архива?"), false))
        return;
    report(m_store.Restore(files, &m_ui));
    selectAfterCommand(current);
}

void TCardsPage::MoveOldCards()
{
    UpdateCommands();
    if (m_selector->currentIndex() != 0 || editingForbidden())
        return;
    const int current = m_list->currentIndex().row();
    if (!ask(Translate(u"Переместить уже не использующиеся карточки роликов в архив?")))
        return;
    // NowDays supplies today's day count; the store decides which cards count as old against it.
    report(m_store.MoveOldToTrash(NowDays(), &m_ui));
    selectAfterCommand(current);
}

void TCardsPage::SwitchOnOff()
{
    UpdateCommands();
    const QList<int> rows = selectedRows();
    if (m_selector->currentIndex() != 0 || editingForbidden() || rows.isEmpty())
        return;
    const QStringList files = selectedFiles();
    // One new state for the whole selection: the opposite of the topmost selected card. With the
    // first off and the second on, both end up on.
    const bool on = !m_model->CardAt(rows.first()).Checked;
    report(m_store.SetChecked(files, on));
    selectFiles(files);
}

void TCardsPage::MarkMissingFiles()
{
    QStringList files;
    // Only the rows now shown are checked, so filtered-out cards are not looked at. The missing
    // ones become the selection, and none missing leaves nothing selected.
    for (int row = 0; row < m_model->rowCount(); ++row)
        files.append(m_model->FileAt(row));
    QStringList errors;
    const QSet<QString> missing = m_store.FindMissingFiles(m_model->Collection(), files, &m_ui, &errors);
    selectFiles(QStringList(missing.cbegin(), missing.cend()));
}

void TCardsPage::Search()
{
    // The criterion comes from the column Id in the item data, and the scope from the item index.
    if (m_selector->currentIndex() != 2 || m_value->text().isEmpty())
        return;
    const TCardSearchScope scope = TCardSearchScope(m_scope->currentIndex());
    m_store.Search(m_criterion->currentData().toInt(), m_value->text(), scope);
    selectAfterCommand(0);
}

void TCardsPage::AddCard()
{
    // A new card is only made on the base tab, when adding is allowed and the store is not busy.
    if (m_selector->currentIndex() != 0 || m_settings.DoNotAddCards_Chk_Checked || m_store.Busy())
        return;
    TCardRec card;
    InitCard(card);
    card.Checked = m_settings.Check_NewCardCheck_Checked;
    // A card made while a section or group is chosen belongs to it.
    if (m_model->SectionFilter().Which == TNameFilter::Name)
        card.Section = m_model->SectionFilter().Value;
    if (m_model->GroupFilter().Which == TNameFilter::Name)
        card.Group = m_model->GroupFilter().Value;
    // The last argument marks a new card. On success afterEdit selects it by the file name the
    // editor left in the card.
    if (spotrel::EditCard(window(), m_store, m_settings, m_ui, card, false))
        afterEdit(card.FileName);
}

void TCardsPage::EditCard()
{
    const QList<int> rows = selectedRows();
    // The current row wins if it is selected, otherwise the topmost selected row. Example: rows 3
    // and 5 selected with 5 current gives 5, while current 7 unselected gives 3.
    const int row = m_list->currentIndex().isValid() && rows.contains(m_list->currentIndex().row())
                        ? m_list->currentIndex().row()
                        : (rows.isEmpty() ? -1 : rows.constFirst());
    if (row < 0 || m_store.Busy())
        return;
    TCardRec card = m_model->CardAt(row);
    // The editor works on this copy, and true marks an existing card.
    if (spotrel::EditCard(window(), m_store, m_settings, m_ui, card, true))
        afterEdit(card.FileName);
}

void TCardsPage::CopyCard()
{
    const QList<int> rows = selectedRows();
    if (editingForbidden() || rows.isEmpty() || m_store.Busy())
        return;
    // The topmost selected card is the source. Copying is refused when its file is not an existing
    // regular file.
    const TCardRec source = m_model->CardAt(rows.constFirst());
    if (!QFileInfo(source.FileName).isFile())
        return;
    TCardRec saved;
    if (CopyCardWithDialog(window(), m_store, m_settings, m_ui, source, &saved))
        afterEdit(saved.FileName);
}

void TCardsPage::afterEdit(const QString &file)
{
    // The trees are rebuilt first because fillTree reapplies both filters to the model. Selecting
    // before that would point at rows from before the rebuild.
    buildTrees();
    selectFiles({file});
    m_list->setFocus();
}

void TCardsPage::Reload()
{
    // The current row number is kept, not the card, and reselected after the reload with clamping.
    const int current = m_list->currentIndex().row();
    QStringList problems;
    m_store.Reload(m_ui, &problems);
    buildTrees();
    selectAfterCommand(current);
}

// ---- Dragging in the list -------------------------------------------------------

bool TCardsPage::dragAllowed() const
{
    // The visibility of MoveUp stands for the m_baseOnly group that UpdateCommands shows only on
    // the base tab.
    return m_selector->currentIndex() == 0 && Command(QStringLiteral("MoveUp"))->isVisible();
}

bool TCardsPage::onListMouse(QEvent *event)
{
    // A press records the start point and row. Moves without Ctrl carry the card from row to row.
    // Ctrl at the press or during the move starts an outside file drag once the pointer has gone
    // far enough. A release ends the row carrying.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint pos = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = false;
        m_dragRow = -1;
        m_pressTaken = false;
        if (mouse->button() == Qt::LeftButton && dragAllowed()) {
            m_dragStart = pos;
            const QModelIndex at = m_list->indexAt(pos);
            m_dragRow = at.row();
            m_ctrlPress = mouse->modifiers() & Qt::ControlModifier;
            // Ctrl on a selected row begins a file drag of the whole selection:
            // the press must not toggle that row out of it.
            m_pressTaken = m_ctrlPress && at.isValid()
                           && m_list->selectionModel()->isRowSelected(at.row());
        }
        return m_pressTaken; // otherwise the press selects as usual
    case QEvent::MouseMove:
        if (m_dragRow < 0 || !(mouse->buttons() & Qt::LeftButton) || !dragAllowed())
            return false;
        if (m_ctrlPress || (mouse->modifiers() & Qt::ControlModifier)) {
            const QPoint moved = pos - m_dragStart;
            // A move of (5, -12) passes the 9-pixel threshold on y and starts the drag; (9, 9)
            // does not.
            if (std::abs(moved.x()) > 9 || std::abs(moved.y()) > 9) {
                // Clearing the row first makes every later move of the same press return early, so
                // one press makes at most one file drag.
                m_dragRow = -1;
                dragFiles();
            }
            // Ctrl moves below the threshold are swallowed too, so the view does not extend its
            // selection meanwhile.
            return true;
        }
        // A pointer below the last row gives -1, which dragRowTo ignores.
        dragRowTo(m_list->indexAt(pos).row());
        return true; // no rubber band: the pointer carries the card
    case QEvent::MouseButtonRelease: {
        // After a move the carried card alone stays selected; the view's own
        // release handling would select by where the press had been.
        const bool moved = std::exchange(m_dragging, false);
        if (moved && m_dragRow >= 0)
            selectFiles({m_model->FileAt(m_dragRow)});
        m_dragRow = -1;
        // Both flags are reset here. The release is hidden from the view if the press was taken or
        // any row moved.
        return std::exchange(m_pressTaken, false) || moved;
    }
    default: return false;
    }
}

void TCardsPage::dragRowTo(int row)
{
    // Carries the card one neighbour per swap toward the target row. m_dragging is set even if no
    // swap succeeds, so the release reselects the card.
    if (row < 0 || row == m_dragRow || editingForbidden())
        return;
    m_dragging = true;
    const QString file = m_model->FileAt(m_dragRow);
    // One neighbour at a time, as the move buttons do; a sort that the
    // exchange of places does not change leaves the card where it is.
    const int step = row < m_dragRow ? -1 : 1;
    while (m_dragRow != row) {
        const TStoreResult r = m_store.Swap(file, m_model->FileAt(m_dragRow + step));
        if (!r.Ok()) {
            report(r);
            break;
        }
        // Under a sort where the swap does not change the order, the card is not at the
        // neighbour's row. The loop stops and follows the card's real row. Example: dragging row 5
        // to 2 swaps through 4, 3 and 2 when each step lands.
        const int now = m_model->RowOfFile(file);
        if (now != m_dragRow + step) {
            m_dragRow = now;
            break;
        }
        m_dragRow = now;
    }
    selectFiles({file});
}

void TCardsPage::dragFiles()
{
    QStringList errors;
    const QStringList files = selectedFiles();
    // The store writes a list file for the selected cards and returns its path, empty when nothing
    // was written. Errors are reported before deciding whether to drag.
    const QString list = m_store.WriteDragList(m_model->Collection(), files, &errors);
    // Reading the cards whole rebuilt the list: the dragged cards stay selected.
    selectFiles(files);
    report(TStoreResult{0, errors, false});
    if (list.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(list)});
    auto *drag = new QDrag(m_list);
    drag->setMimeData(mime);
    // The drag offers copy only and carries a single URL, the list file. exec runs its own event
    // loop until the drop ends.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool TCardsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Whatever onListMouse returns decides whether the view handles the event itself.
    if (watched == m_list->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
            || event->type() == QEvent::MouseButtonRelease))
        return onListMouse(event);
    // The selection model exists only once a model is set, hence the null check.
    if (watched == m_list && event->type() == QEvent::FocusIn && m_list->selectionModel()
        && !m_list->selectionModel()->hasSelection() && m_model->rowCount() > 0) {
        // The list taking the focus without a selection selects its first row.
        const QModelIndex first = m_list->model()->index(0, 0);
        m_list->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is removed from the comparison but kept apart. Keypad plus and minus act
        // as commands, while the main keyboard's plus and minus pass through.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        switch (key->key()) {
        case Qt::Key_Up:
            // Only Alt alone moves cards; other arrow combinations go on to the view.
            if (mods == Qt::AltModifier) {
                MoveUp();
                return true;
            }
            break;
        case Qt::Key_Down:
            if (mods == Qt::AltModifier) {
                MoveDown();
                return true;
            }
            break;
        case Qt::Key_Delete:
            // The key is consumed whatever the modifiers, so the view never handles Delete.
            Delete();
            if (mods == Qt::ShiftModifier)
                DeleteAll();
            return true;
        case Qt::Key_Minus:
            // Keypad minus with Shift falls through to the view.
            if (keypad && !(mods & Qt::ShiftModifier)) {
                Delete();
                return true;
            }
            break;
        // Insert always tries to add; AddCard itself refuses where the rules say no.
        case Qt::Key_Insert:
            AddCard();
            return true;
        case Qt::Key_Plus:
            if (keypad) {
                AddCard();
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter with any modifier passes through to the view.
            if (mods == Qt::NoModifier) {
                EditCard();
                return true;
            }
            break;
        default: break;
        }
    }
    // Everything not handled above goes on to the base class.
    return QWidget::eventFilter(watched, event);
}

} // namespace spotrel
