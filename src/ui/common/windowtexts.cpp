// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/windowtexts.h"

#include "foundations/translation.h"
#include "ui/common/messagedialog.h"
#include "ui/common/progresswindow.h"
#include "ui/common/translateform.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace spotrel {

namespace {

// Only Russian texts need another language's text; "OK", "Intro" or an address stay.
bool hasCyrillic(const QString &text)
{
    // One Cyrillic character anywhere is enough, so mixed texts count; an empty text never does.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// Walks the path one name at a time, each search starting from the previous match. So
// "Group.OkButton" finds an OkButton anywhere under the first Group found anywhere under @p root.
// Returns null as soon as one name finds nothing; an empty path returns @p root itself.
QObject *resolve(QObject *root, const QStringList &path)
{
    QObject *component = root;
    for (const QString &name : path) {
        component = FindTranslationComponent(component, name);
        if (!component)
            return nullptr;
    }
    return component;
}

// The shortest chain of object names, ending with the object's own, by which
// the translation file reaches @p object from @p root; empty when there is none.
QStringList pathTo(QObject *root, QObject *object)
{
    // A path always ends with the object's own name, so an unnamed object can never be addressed.
    if (object->objectName().isEmpty())
        return {};
    QStringList chain;
    // Gathers the names of the ancestors below @p root, nearest last, and skips unnamed
    // containers, which a path cannot mention.
    for (QObject *o = object; o && o != root; o = o->parent()) {
        if (!o->objectName().isEmpty())
            chain.prepend(o->objectName());
    }
    // Tries the suffixes of the chain, shortest first, and keeps the first one that leads back to
    // this very object. For [Group, Panel, OkButton] it tries [OkButton], then [Panel, OkButton],
    // then all three. A shorter path is rejected when the search meets another object of the same
    // name (case ignored) first. When even the full chain leads elsewhere, the result is empty.
    for (qsizetype length = 1; length <= chain.size(); ++length) {
        const QStringList path = chain.mid(chain.size() - length);
        if (resolve(root, path) == object)
            return path;
    }
    return {};
}

// A page of a tab widget shows its caption on the tab.
QTabWidget *tabWidgetOf(QWidget *page)
{
    // A QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is the stack and
    // the stack's parent is the tab widget. A page of a plain QStackedWidget gives null.
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

// State of one walk over one window: the root, the section that starts every key, the texts found
// so far, and an optional list of unreachable captions (null drops them).
struct Collector
{
    QWidget *root;
    QString section;
    QList<TWindowText> texts;
    QStringList *unnamed;

    // Builds each key as section, path, property. In section "AddFolder", the button OkButton
    // gives "AddFolder.OkButton.Caption", and the window's own title gives "AddFolder.Caption".
    void add(QObject *object, const QString &property, const QString &text)
    {
        // Texts the program computes (a clock, a count) are not captions.
        if (!hasCyrillic(text) || object->property("spotrelComputedText").toBool())
            return;
        // The section alone addresses the window, so the root needs no path.
        if (object == root) {
            texts.append({section + QLatin1Char('.') + property, text});
            return;
        }
        const QStringList path = pathTo(root, object);
        // No path reaches the object, so its text cannot be translated. It is reported as
        // 'Section: ClassName "text"' when a list was given.
        if (path.isEmpty()) {
            if (unnamed)
                unnamed->append(QStringLiteral("%1: %2 \"%3\"")
                                    .arg(section, QString::fromLatin1(object->metaObject()->className()), text));
            return;
        }
        texts.append({section + QLatin1Char('.') + path.join(QLatin1Char('.')) + QLatin1Char('.') + property, text});
    }

    // One value holds every item in order; position i of the list is item or column i.
    static QString joinItems(const QStringList &items) { return items.join(QLatin1Char(';')); }

    // Depth-first over the QObject tree. Each object adds at most one kind of text, and its
    // children are visited afterwards whatever branch matched.
    void visit(QObject *object)
    {
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            // Another window owned by this one keeps its own section.
            if (widget != root && widget->isWindow() && !qobject_cast<QMenu *>(widget))
                return;
            // A named tab page shows its caption on its tab widget's tab, not in a title of its
            // own.
            if (widget == root) {
                add(widget, QStringLiteral("Caption"), widget->windowTitle());
            } else if (QTabWidget *tabs = tabWidgetOf(widget); tabs && !widget->objectName().isEmpty()) {
                add(widget, QStringLiteral("Caption"), tabs->tabText(tabs->indexOf(widget)));
            }
            // The order of this chain matters. Unnamed tool buttons with a command are caught
            // before the general button case, and QTabWidget is handled before the bare QTabBar
            // case.
            if (auto *label = qobject_cast<QLabel *>(widget)) {
                add(label, QStringLiteral("Caption"), label->text());
            } else if (auto *tool = qobject_cast<QToolButton *>(widget);
                       tool && tool->defaultAction() && tool->objectName().isEmpty()) {
                // A tool bar button shows its command's text: the command is translated.
            } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                add(button, QStringLiteral("Caption"), button->text());
            } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
                add(group, QStringLiteral("Caption"), group->title());
            } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
                add(menu, QStringLiteral("Caption"), menu->title());
            } else if (auto *dock = qobject_cast<QDockWidget *>(widget)) {
                add(dock, QStringLiteral("Caption"), dock->windowTitle());
            } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
                // Tabs whose pages have no names are set all at once.
                QStringList captions;
                // Pages that all have names already gave their captions as page Captions above, so
                // "Tabs" is only needed when at least one page cannot be reached by name.
                bool anyUnnamed = false;
                for (int i = 0; i < tabs->count(); ++i) {
                    captions.append(tabs->tabText(i));
                    anyUnnamed = anyUnnamed || tabs->widget(i)->objectName().isEmpty();
                }
                if (anyUnnamed)
                    add(tabs, QStringLiteral("Tabs"), joinItems(captions));
            } else if (auto *bar = qobject_cast<QTabBar *>(widget); bar && !qobject_cast<QTabWidget *>(bar->parentWidget())) {
                // A tab bar owned by a QTabWidget was covered by the widget's pages; only a
                // free-standing bar is collected here.
                QStringList captions;
                for (int i = 0; i < bar->count(); ++i)
                    captions.append(bar->tabText(i));
                add(bar, QStringLiteral("Tabs"), joinItems(captions));
            } else if (auto *tree = qobject_cast<QTreeWidget *>(widget)) {
                QStringList captions;
                for (int i = 0; i < tree->columnCount(); ++i)
                    captions.append(tree->headerItem()->text(i));
                // A single column with a hidden header shows no caption, so no key is made for it.
                if (tree->columnCount() > 1 || !tree->isHeaderHidden())
                    add(tree, QStringLiteral("Columns"), joinItems(captions));
                // Most trees show data; a tree of fixed nodes (navigation) says so.
                QStringList nodes;
                // The nodes are always gathered, from column 0 of every item in depth-first order,
                // but they are added only when the tree is marked.
                for (QTreeWidgetItemIterator it(tree); *it; ++it)
                    nodes.append((*it)->text(0));
                if (tree->property("spotrelFixedItems").toBool())
                    add(tree, QStringLiteral("Items"), joinItems(nodes));
            } else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->property("spotrelFixedItems").toBool()) {
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items.append(combo->itemText(i));
                add(combo, QStringLiteral("Items"), joinItems(items));
            } else if (auto *table = qobject_cast<QTableWidget *>(widget)) {
                QStringList captions;
                for (int i = 0; i < table->columnCount(); ++i)
                    captions.append(table->horizontalHeaderItem(i) ? table->horizontalHeaderItem(i)->text() : QString());
                add(table, QStringLiteral("Columns"), joinItems(captions));
            }
        } else if (auto *action = qobject_cast<QAction *>(object)) {
            // A command of a menu; a command whose menu shows it as its title is the menu's.
            // A command shown by a named tool button is translated through the button.
            const QObjectList shown = action->associatedObjects();
            // True when any widget showing the command is a named QToolButton; that button's
            // Caption key then covers the text.
            const bool named = std::any_of(shown.begin(), shown.end(), [](QObject *o) {
                return qobject_cast<QToolButton *>(o) && !o->objectName().isEmpty();
            });
            // Separators have no text. A command that opens a submenu is that menu's title, which
            // the QMenu branch reports.
            if (!action->isSeparator() && !action->menu() && !named)
                add(action, QStringLiteral("Caption"), action->text());
        }
        // Recursion continues into every child, so the buttons inside a group box or a tab page
        // are reached after their container.
        for (QObject *child : object->children())
            visit(child);
    }
};

// A single function-local observer shared by the whole program, empty until
// SetWindowTranslationObserver sets it.
std::function<void(QWidget *)> &observer()
{
    static std::function<void(QWidget *)> o;
    return o;
}

// Left out of the window translation: their texts come from the message table
// or from whoever opens them.
bool translatesItself(QWidget *window)
{
    // qobject_cast matches subclasses too, so any window derived from these two classes is
    // excluded.
    return qobject_cast<TForm_Dialog *>(window) || qobject_cast<TProcessDisplay *>(window);
}

// Installed on the application, so it sees the events of every object and picks out program
// windows as they first appear.
class WindowTranslationFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every path returns false, so the Show event always continues to the window unchanged.
        if (event->type() != QEvent::Show)
            return false;
        auto *window = qobject_cast<QWidget *>(watched);
        // The property makes a window that is hidden and shown again get translated only once.
        if (!window || !IsProgramWindow(window) || window->property("spotrelTranslated").toBool())
            return false;
        // The mark is set before the exclusions below, so excluded windows are not examined again
        // on their next Show.
        window->setProperty("spotrelTranslated", true);
        // A window that already has a direct TLanguage child is skipped here.
        if (translatesItself(window)
            || !window->findChildren<TLanguage *>(Qt::FindDirectChildrenOnly).isEmpty())
            return false;
        // Parented to the window, the translator is destroyed with it. The section then comes from
        // the class or object name, since the window had no translator of its own.
        auto *translator = new TLanguage(window);
        translator->SetSection(TranslationSection(window));
        TranslateForm(window, translator);
        return false;
    }
};

} // namespace

// Only top-level QDialog or QMainWindow objects qualify, so pages and embedded frames are never
// translated as windows of their own.
bool IsProgramWindow(QWidget *widget)
{
    if (!widget || !widget->isWindow())
        return false;
    if (!qobject_cast<QDialog *>(widget) && !qobject_cast<QMainWindow *>(widget))
        return false;
    // The toolkit's own dialogs (file, colour) follow the system's language.
    return !QString::fromLatin1(widget->metaObject()->className()).startsWith(QLatin1Char('Q'));
}

namespace {

// The first named widget of a layout item, looking into nested layouts.
QWidget *firstNamedWidget(QLayoutItem *item)
{
    // Returns a named widget as it is. For an unnamed widget it returns the first named widget
    // found among its descendants. For a layout it returns the first item, in order, that yields
    // one; spacers yield nothing.
    if (!item)
        return nullptr;
    if (QWidget *w = item->widget()) {
        if (!w->objectName().isEmpty())
            return w;
        const QList<QWidget *> inside = w->findChildren<QWidget *>();
        const auto named = std::find_if(inside.begin(), inside.end(),
                                        [](QWidget *c) { return !c->objectName().isEmpty(); });
        return named == inside.end() ? nullptr : *named;
    }
    if (QLayout *layout = item->layout()) {
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget *w = firstNamedWidget(layout->itemAt(i)))
                return w;
        }
    }
    return nullptr;
}

void nameAfter(QLabel *label, QWidget *field)
{
    // A label that already has a name keeps it, so the first rule to name a label wins and the
    // later passes leave it alone.
    if (label && label->objectName().isEmpty() && field && !field->objectName().isEmpty())
        label->setObjectName(field->objectName() + QStringLiteral("Lab"));
}

} // namespace

// The passes run in order: buddy, then form row, then the next item of a box layout.
void NameCaptionLabels(QWidget *window)
{
    // The field a label stands for: its buddy, the field of its form row, or the
    // widget right after it in a row.
    for (QLabel *label : window->findChildren<QLabel *>())
        nameAfter(label, label->buddy());
    for (QFormLayout *form : window->findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *labelItem = form->itemAt(row, QFormLayout::LabelRole);
            // A row spanning both columns has no label item, and a field without a named widget
            // gives null; either way nameAfter does nothing.
            nameAfter(labelItem ? qobject_cast<QLabel *>(labelItem->widget()) : nullptr,
                      firstNamedWidget(form->itemAt(row, QFormLayout::FieldRole)));
        }
    }
    for (QBoxLayout *box : window->findChildren<QBoxLayout *>()) {
        // Stopping one item early leaves the last item without a following neighbour. Items that
        // are spacers or layouts have no widget, so the cast gives null and the pair is skipped.
        for (int i = 0; i + 1 < box->count(); ++i)
            nameAfter(qobject_cast<QLabel *>(box->itemAt(i)->widget()), firstNamedWidget(box->itemAt(i + 1)));
    }
}

// Class names carry their namespace. "spotrel::TAddFolder" becomes "TAddFolder" and then
// "AddFolder". A window whose class is plain QDialog is known by its object name instead.
QString TranslationSection(QWidget *window)
{
    const QList<TLanguage *> own = window->findChildren<TLanguage *>(Qt::FindDirectChildrenOnly);
    // The last direct TLanguage child is used, the same one TranslateForm picks. An empty section
    // falls through to the name rules.
    if (!own.isEmpty() && !own.last()->Section().isEmpty())
        return own.last()->Section();
    QString name = QString::fromLatin1(window->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    if (colons >= 0)
        name = name.mid(colons + 2);
    // A plain toolkit window is known by its object name.
    if (name.startsWith(QLatin1Char('Q')) || name.isEmpty())
        return window->objectName();
    // Drops the first letter, whatever it is.
    return name.mid(1);
}

// Labels are named first so that their captions have a path. The new object names stay on the
// window after this call.
QList<TWindowText> CollectWindowTexts(QWidget *window, QStringList *unnamed)
{
    if (!window)
        return {};
    NameCaptionLabels(window);
    Collector c{window, TranslationSection(window), {}, unnamed};
    c.visit(window);
    return c.texts;
}

void InstallWindowTranslation(QApplication *app)
{
    // Parented to the application, the filter lives as long as the application.
    app->installEventFilter(new WindowTranslationFilter(app));
}

void SetWindowTranslationObserver(std::function<void(QWidget *window)> o)
{
    // Replaces any earlier observer; an empty function turns observing off.
    observer() = std::move(o);
}

void NotifyWindowTranslation(QWidget *window)
{
    // An empty std::function tests false, so no call is made without an observer.
    if (observer())
        observer()(window);
}

} // namespace spotrel
