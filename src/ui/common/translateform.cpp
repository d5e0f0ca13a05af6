// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/translateform.h"

#include "foundations/settingsstore.h"
#include "foundations/translation.h"
#include "ui/common/windowtexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace spotrel {

namespace {

// Widgets break lines at "\n"; the translation table keeps CR LF.
QString widgetText(const QString &value)
{
    QString text = value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Every object below @p owner, level by level: direct children first.
template <typename Visit>
void visitLevels(QObject *owner, Visit visit)
{
    QObjectList level = owner->children();
    while (!level.isEmpty()) {
        for (QObject *child : std::as_const(level)) {
            if (!visit(child))
                return;
        }
        QObjectList deeper;
        for (QObject *child : std::as_const(level))
            deeper += child->children();
        level = deeper;
    }
}

// The components of a window by name, for the whole of one translation: a
// section of thousands of keys must not search the window's tree for each.
// Answers as FindTranslationComponent does.
class ComponentIndex
{
public:
    QObject *Find(QObject *owner, const QString &name)
    {
        auto it = m_byOwner.find(owner);
        if (it == m_byOwner.end()) {
            QHash<QString, QObject *> names;
            visitLevels(owner, [&names](QObject *child) {
                const QString folded = child->objectName().toCaseFolded();
                if (!folded.isEmpty() && !names.contains(folded))
                    names.insert(folded, child);
                return true;
            });
            it = m_byOwner.insert(owner, names);
        }
        return it->value(name.toCaseFolded(), nullptr);
    }

private:
    QHash<QObject *, QHash<QString, QObject *>> m_byOwner;
};

} // namespace

// Translation files name controls as members of the window, whatever panel
// holds them, and names are compared ignoring case as the files were written
// for that. Qt nests controls in their containers, so a name is looked for
// among the direct children first, then level by level deeper; the nearest
// object with the name wins.
QObject *FindTranslationComponent(QObject *owner, const QString &name)
{
    QObject *found = nullptr;
    visitLevels(owner, [&](QObject *child) {
        if (sameName(child->objectName(), name))
            found = child;
        return found == nullptr;
    });
    return found;
}

namespace {

// Items beyond the value's count keep their text; extra values are ignored.
template <typename SetItem>
void replaceItems(const QStringList &values, qsizetype existing, SetItem setItem)
{
    const qsizetype count = qMin(values.size(), existing);
    for (qsizetype i = 0; i < count; ++i)
        setItem(int(i), widgetText(values[i]));
}

// A translation file is a file anybody can hand over, and whatever it set in a
// window would be saved with the rest at closing: the bank account printed on
// bills, a folder, the program the preview starts. So it reaches only what shows
// a fixed text: captions, hints, tabs, column captions and the items of lists
// that name fixed choices. The value of an edit, a number, a memo, a path, a
// list of the user's things or a text the program computes is never its to set.

// A tab's page shows its caption on its tab widget.
QTabWidget *tabWidgetOf(QWidget *page)
{
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

// Controls whose text is a caption: labels (but not those the program fills in),
// buttons, group boxes and commands.
bool hasCaptionText(QObject *component)
{
    if (component->property("spotrelComputedText").toBool())
        return false;
    return qobject_cast<QLabel *>(component) || qobject_cast<QAbstractButton *>(component)
           || qobject_cast<QGroupBox *>(component) || qobject_cast<QAction *>(component);
}

bool setCaption(QObject *component, const QString &text, QObject *window)
{
    if (auto *widget = qobject_cast<QWidget *>(component)) {
        if (QTabWidget *tabs = tabWidgetOf(widget)) {
            const int index = tabs->indexOf(widget);
            if (index >= 0) {
                tabs->setTabText(index, text);
                return true;
            }
        }
        // A menu is a window of its own to the toolkit, but its caption is its title.
        if (auto *menu = qobject_cast<QMenu *>(widget)) {
            menu->setTitle(text);
            return true;
        }
        if (component == window || widget->isWindow() || qobject_cast<QDockWidget *>(widget)
            || qobject_cast<QToolBar *>(widget)) {
            widget->setWindowTitle(text);
            return true;
        }
    }
    if (auto *label = qobject_cast<QLabel *>(component); label && hasCaptionText(label)) {
        label->setText(text);
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(component)) {
        button->setText(text);
        return true;
    }
    if (auto *group = qobject_cast<QGroupBox *>(component)) {
        group->setTitle(text);
        return true;
    }
    if (auto *action = qobject_cast<QAction *>(component)) {
        action->setText(text);
        return true;
    }
    return false;
}

bool setHint(QObject *component, const QString &text)
{
    if (auto *widget = qobject_cast<QWidget *>(component)) {
        widget->setToolTip(text);
        return true;
    }
    if (auto *action = qobject_cast<QAction *>(component)) {
        action->setToolTip(text);
        return true;
    }
    return false;
}

// Lists whose items are fixed choices say so; the others show the user's data.
bool hasFixedItems(QObject *component)
{
    return component->property("spotrelFixedItems").toBool();
}

bool setItems(QObject *component, const QStringList &values)
{
    if (auto *group = qobject_cast<QGroupBox *>(component)) {
        // A radio group: its buttons in the order they were created.
        const QList<QRadioButton *> radios = group->findChildren<QRadioButton *>();
        replaceItems(values, radios.size(),
                     [&radios](int i, const QString &t) { radios[i]->setText(t); });
        return true;
    }
    if (!hasFixedItems(component))
        return false;
    if (auto *list = qobject_cast<QListWidget *>(component)) {
        replaceItems(values, list->count(),
                     [list](int i, const QString &t) { list->item(i)->setText(t); });
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(component)) {
        // setItemText leaves the selected index where it was.
        replaceItems(values, combo->count(),
                     [combo](int i, const QString &t) { combo->setItemText(i, t); });
        return true;
    }
    if (auto *tree = qobject_cast<QTreeWidget *>(component)) {
        // Nodes are counted in display order with every child, expanded or not.
        QList<QTreeWidgetItem *> nodes;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            nodes.append(*it);
        replaceItems(values, nodes.size(),
                     [&nodes](int i, const QString &t) { nodes[i]->setText(0, t); });
        return true;
    }
    return false;
}

bool setTabs(QObject *component, const QStringList &values)
{
    QTabBar *bar = qobject_cast<QTabBar *>(component);
    if (auto *tabs = qobject_cast<QTabWidget *>(component))
        bar = tabs->tabBar();
    if (!bar)
        return false;
    replaceItems(values, bar->count(), [bar](int i, const QString &t) { bar->setTabText(i, t); });
    return true;
}

bool setColumns(QObject *component, const QStringList &values)
{
    if (auto *tree = qobject_cast<QTreeWidget *>(component)) {
        QTreeWidgetItem *header = tree->headerItem();
        replaceItems(values, tree->columnCount(),
                     [header](int i, const QString &t) { header->setText(i, t); });
        return true;
    }
    if (auto *table = qobject_cast<QTableWidget *>(component)) {
        replaceItems(values, table->columnCount(), [table](int i, const QString &t) {
            if (QTableWidgetItem *item = table->horizontalHeaderItem(i))
                item->setText(t);
            else
                table->setHorizontalHeaderItem(i, new QTableWidgetItem(t));
        });
        return true;
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(component)) {
        QAbstractItemModel *model = view->model();
        if (!model)
            return false;
        // Models that keep fixed captions refuse; that column simply stays.
        replaceItems(values, model->columnCount(), [model](int i, const QString &t) {
            model->setHeaderData(i, Qt::Horizontal, t);
        });
        return true;
    }
    return false;
}

} // namespace

bool SetTranslatedProperty(QObject *component, const QString &property, const QString &value,
                           const QString &listSeparator, QObject *window)
{
    if (!component || property.isEmpty())
        return false;
    // A tool button takes its text and tip from its command again whenever the
    // command changes (enabled, checked): the command itself is translated.
    if (auto *tool = qobject_cast<QToolButton *>(component); tool && tool->defaultAction()) {
        if (sameName(property, QStringLiteral("Caption"))) {
            tool->defaultAction()->setIconText(widgetText(value));
            return true;
        }
        if (sameName(property, QStringLiteral("Hint"))) {
            tool->defaultAction()->setToolTip(widgetText(value));
            return true;
        }
    }
    // "Text" is the caption's other name in older files; on an edit it would be its value.
    if (sameName(property, QStringLiteral("Caption")) || sameName(property, QStringLiteral("Text")))
        return setCaption(component, widgetText(value), window);
    if (sameName(property, QStringLiteral("Hint")))
        return setHint(component, widgetText(value));
    if (sameName(property, QStringLiteral("Items")))
        return setItems(component, SplitTranslationList(value, listSeparator));
    if (sameName(property, QStringLiteral("Tabs")))
        return setTabs(component, SplitTranslationList(value, listSeparator));
    if (sameName(property, QStringLiteral("Columns")))
        return setColumns(component, SplitTranslationList(value, listSeparator));
    // Anything else (a value, a number, a size, a memo's lines) stays as the program set it.
    return false;
}

void TranslateForm(QWidget *window, TLanguage *translator)
{
    if (!window)
        return;
    if (!translator) {
        const QList<TLanguage *> own = window->findChildren<TLanguage *>(Qt::FindDirectChildrenOnly);
        if (own.isEmpty())
            return;
        translator = own.last();
    }
    NameCaptionLabels(window);
    NotifyWindowTranslation(window);

    const QString file = CurrentLanguageFile();
    translator->SetLanguageFile(file);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;

    QObject *root = translator->MainComponent() ? translator->MainComponent() : window;
    QString section = translator->Section();
    if (section.isEmpty())
        section = window->objectName();

    {
        ComponentIndex components;
        const TIniFile32 ini(file);
        const QStringList keys = ini.ReadSection(section);
        const QStringList values = ini.ReadSectionValues(section);
        const qsizetype count = qMin(keys.size(), values.size());
        for (qsizetype i = 0; i < count; ++i) {
            const TWindowKey key = ParseWindowKey(keys[i]);
            const QString &value = values[i];
            if (!key.Valid || value.isEmpty())
                continue;
            QObject *component = root;
            for (const QString &name : key.Components) {
                component = components.Find(component, name);
                if (!component)
                    break;
            }
            if (!component || component == translator)
                continue;
            SetTranslatedProperty(component, key.Property, translator->ExpandLineBreaks(value),
                                  translator->Separator(), root);
        }
        translator->LoadMessages(ini);
    }
}

} // namespace spotrel
