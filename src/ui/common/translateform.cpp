// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/translateform.h"

#include "foundations/settingsstore.h"
#include "foundations/translation.h"
#include "ui/common/windowtexts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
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

// Translation files name controls as members of the window, whatever panel
// holds them, and names are compared ignoring case as the files were written
// for that. Qt nests controls in their containers, so a name is looked for
// among the direct children first, then level by level deeper; the nearest
// object with the name wins.
QObject *findComponent(QObject *owner, const QString &name)
{
    return FindTranslationComponent(owner, name);
}

} // namespace

QObject *FindTranslationComponent(QObject *owner, const QString &name)
{
    QObjectList level = owner->children();
    while (!level.isEmpty()) {
        for (QObject *child : std::as_const(level)) {
            if (sameName(child->objectName(), name))
                return child;
        }
        QObjectList deeper;
        for (QObject *child : std::as_const(level))
            deeper += child->children();
        level = deeper;
    }
    return nullptr;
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

// Writes a declared property only; QObject::setProperty would quietly add a
// dynamic one for a name the class does not have.
bool writeDeclared(QObject *component, const char *name, const QString &text)
{
    const QMetaObject *meta = component->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0 || !meta->property(index).isWritable())
        return false;
    return meta->property(index).write(component, text);
}

bool setCaption(QObject *component, const QString &text, QObject *window)
{
    if (auto *widget = qobject_cast<QWidget *>(component)) {
        // A tab's caption lives in its tab widget, not in the page.
        if (auto *stack = qobject_cast<QStackedWidget *>(widget->parentWidget())) {
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget())) {
                const int index = tabs->indexOf(widget);
                if (index >= 0) {
                    tabs->setTabText(index, text);
                    return true;
                }
            }
        }
        // A menu is a window of its own to the toolkit, but its caption is its title.
        if (auto *menu = qobject_cast<QMenu *>(widget)) {
            menu->setTitle(text);
            return true;
        }
        if (component == window || widget->isWindow()
            || qobject_cast<QDockWidget *>(widget)) {
            widget->setWindowTitle(text);
            return true;
        }
    }
    for (const char *name : {"text", "title", "windowTitle"}) {
        if (writeDeclared(component, name, text))
            return true;
    }
    return false;
}

bool setText(QObject *component, const QString &text)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(component)) {
        plain->setPlainText(text);
        return true;
    }
    if (auto *rich = qobject_cast<QTextEdit *>(component)) {
        rich->setPlainText(text);
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(component)) {
        combo->setCurrentText(text);
        return true;
    }
    return writeDeclared(component, "text", text);
}

bool setLines(QObject *component, const QStringList &values)
{
    const auto apply = [&values](QString current) {
        current.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QStringList lines = current.split(QLatin1Char('\n'));
        replaceItems(values, lines.size(), [&lines](int i, const QString &t) { lines[i] = t; });
        return lines.join(QLatin1Char('\n'));
    };
    if (auto *plain = qobject_cast<QPlainTextEdit *>(component)) {
        plain->setPlainText(apply(plain->toPlainText()));
        return true;
    }
    if (auto *rich = qobject_cast<QTextEdit *>(component)) {
        rich->setPlainText(apply(rich->toPlainText()));
        return true;
    }
    return false;
}

bool setItems(QObject *component, const QStringList &values)
{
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
    if (auto *group = qobject_cast<QGroupBox *>(component)) {
        // A radio group: its buttons in the order they were created.
        const QList<QRadioButton *> radios = group->findChildren<QRadioButton *>();
        replaceItems(values, radios.size(),
                     [&radios](int i, const QString &t) { radios[i]->setText(t); });
        return true;
    }
    return setLines(component, values);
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

int wholeNumber(const QString &value)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

bool setGeometryPart(QObject *component, const QString &property, int number)
{
    auto *widget = qobject_cast<QWidget *>(component);
    if (!widget)
        return false;
    const QRect g = widget->geometry();
    if (sameName(property, QStringLiteral("Left")))
        widget->move(number, g.y());
    else if (sameName(property, QStringLiteral("Top")))
        widget->move(g.x(), number);
    else if (sameName(property, QStringLiteral("Width")))
        widget->resize(number, g.height());
    else if (sameName(property, QStringLiteral("Height")))
        widget->resize(g.width(), number);
    else
        return false;
    return true;
}

// Any other property: found by name ignoring case, set when it holds text or a
// whole number. Properties of other types stay as they are.
bool setPlainProperty(QObject *component, const QString &property, const QString &value)
{
    const QMetaObject *meta = component->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        if (!sameName(QString::fromLatin1(prop.name()), property))
            continue;
        if (!prop.isWritable())
            return false;
        switch (prop.metaType().id()) {
        case QMetaType::QString:
            return prop.write(component, widgetText(value));
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return prop.write(component, QVariant(wholeNumber(value)));
        default:
            return false;
        }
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
    if (sameName(property, QStringLiteral("Caption")))
        return setCaption(component, widgetText(value), window);
    if (sameName(property, QStringLiteral("Hint")))
        return writeDeclared(component, "toolTip", widgetText(value));
    if (sameName(property, QStringLiteral("Text")))
        return setText(component, widgetText(value));
    if (sameName(property, QStringLiteral("Items")))
        return setItems(component, SplitTranslationList(value, listSeparator));
    if (sameName(property, QStringLiteral("Lines")))
        return setLines(component, SplitTranslationList(value, listSeparator));
    if (sameName(property, QStringLiteral("Tabs")))
        return setTabs(component, SplitTranslationList(value, listSeparator));
    if (sameName(property, QStringLiteral("Columns")))
        return setColumns(component, SplitTranslationList(value, listSeparator));
    if (setGeometryPart(component, property, wholeNumber(value)))
        return true;
    return setPlainProperty(component, property, value);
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
                component = findComponent(component, name);
                if (!component)
                    break;
            }
            if (!component || component == translator)
                continue;
            SetTranslatedProperty(component, key.Property, translator->ExpandLineBreaks(value),
                                  translator->Separator(), root);
        }
    }

    translator->LoadMessages(file);
}

} // namespace spotrel
