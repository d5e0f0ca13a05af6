// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/messagedialog.h"

#include "foundations/translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace spotrel {

namespace {

// The gap PlaceDialog keeps from every work area edge. The constructor also subtracts it from the
// width the text may take.
constexpr int kScreenGap = 10;

// Warning and Error share the warning icon. None gives a null icon, and so does Default when the
// application has no window icon. On a null icon the constructor adds no icon label and reserves
// no room for one.
QIcon kindIcon(TMessageKind kind, const QStyle *style)
{
    switch (kind) {
    case TMessageKind::None: return {};
    case TMessageKind::Default: return QApplication::windowIcon();
    case TMessageKind::Warning:
    case TMessageKind::Error: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case TMessageKind::Information: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case TMessageKind::CriticalError: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case TMessageKind::Question: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    }
    return {};
}

// The monitor a dialog without an owner is measured against: the one of the
// program's active window, or the primary one.
QScreen *fallbackScreen()
{
    if (QWidget *active = QApplication::activeWindow())
        return active->screen();
    return QGuiApplication::primaryScreen();
}

// Splits only on '\n', so a "\r\n" text must be normalised first, as the constructor does. An
// empty text gives 0.
int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace

TDialogStyle ModernDialogStyle()
{
    // The member defaults of TDialogStyle are the modern measures.
    return TDialogStyle{};
}

TDialogStyle ClassicDialogStyle()
{
    // Only the fields set below differ from the defaults. Each one is smaller, and the buttons are
    // centred rather than right-aligned.
    TDialogStyle style;
    style.WindowBackground = false;
    style.ButtonHeight = 24;
    style.ButtonSpacing = 5;
    style.MessageMargin = 10;
    style.IconMargin = 5;
    style.ButtonRowHeight = 40;
    style.ButtonAlignment = Qt::AlignHCenter;
    style.FontFamily = QStringLiteral("Tahoma");
    style.FontPointSize = 8;
    return style;
}

TDialogStyle CurrentDialogStyle()
{
    // Every system the program runs on today draws dialogs the modern way.
    return ModernDialogStyle();
}

QFont DialogFont(const TDialogStyle &style)
{
    // Starting from the application font keeps its other properties. The point size is set even
    // when the family is missing.
    QFont font = QApplication::font();
    if (QFontDatabase::hasFamily(style.FontFamily))
        font.setFamily(style.FontFamily);
    font.setPointSize(style.FontPointSize);
    return font;
}

TDialogButtons ButtonsFromFlags(int flags)
{
    struct Known
    {
        int flag;
        int result;
        const char16_t *key;
    };
    // The table order fixes the display order (Ok, Yes, No, Cancel) whatever order the flag bits
    // come in. With no known flag both lists stay empty, and TForm_Dialog then shows a single Ok
    // button.
    static constexpr Known kKnown[] = {
        {mbOk, mrOk, u"Ok"},
        {mbYes, mrYes, u"Yes"},
        {mbNo, mrNo, u"No"},
        {mbCancel, mrCancel, u"Cancel"},
    };
    TDialogButtons buttons;
    for (const Known &known : kKnown) {
        if (flags & known.flag) {
            buttons.Results.append(known.result);
            buttons.Captions.append(Translate(QStringView(known.key)));
        }
    }
    // mbYes | mbNo | mbCancel | mbDestructive makes Cancel the default; mbYes | mbNo |
    // mbDestructive makes No the default. Without the flag, DefaultResult stays 0.
    if (flags & mbDestructive) {
        for (int safe : {int(mrCancel), int(mrNo)}) {
            if (buttons.Results.contains(safe)) {
                buttons.DefaultResult = safe;
                break;
            }
        }
    }
    return buttons;
}

QRect PlaceDialog(QSize size, const QRect &owner, const QRect &workArea)
{
    // An invalid owner rectangle, as showEvent passes when there is no owner, centres the dialog
    // on the work area.
    const QRect around = owner.isValid() ? owner : workArea;
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(around.center());
    // Right and bottom first, so that the left and top edges win when the
    // dialog is larger than the work area.
    if (rect.right() > workArea.right() - kScreenGap)
        rect.moveRight(workArea.right() - kScreenGap);
    if (rect.bottom() > workArea.bottom() - kScreenGap)
        rect.moveBottom(workArea.bottom() - kScreenGap);
    // Example: a dialog 2000 pixels wide on a work area spanning x 0 to 1919 first gets its right
    // edge at 1909. Its left edge is then moved to 10, so it overhangs on the right.
    if (rect.left() < workArea.left() + kScreenGap)
        rect.moveLeft(workArea.left() + kScreenGap);
    if (rect.top() < workArea.top() + kScreenGap)
        rect.moveTop(workArea.top() + kScreenGap);
    return rect;
}

TForm_Dialog::TForm_Dialog(QWidget *owner, const QString &text, const QString &caption,
                           const TCheckBoxes &checkBoxes, TMessageKind kind,
                           const TDialogButtons &buttons)
    : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("Form_Dialog"));
    setModal(true);
    // Drops the title bar's help button, which the dialog does nothing with.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const TDialogStyle dialogStyle = CurrentDialogStyle();
    const QFont font = DialogFont(dialogStyle);
    setFont(font);
    // Paints the window in the palette's Base colour instead of the button face colour.
    if (dialogStyle.WindowBackground) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Base));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    setWindowTitle(caption);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The dialog measures itself once; the user has nothing to resize.
    root->setSizeConstraint(QLayout::SetFixedSize);

    auto *body = new QHBoxLayout;
    const int margin = dialogStyle.MessageMargin;
    body->setContentsMargins(margin, margin, margin, margin);
    body->setSpacing(dialogStyle.IconMargin);
    root->addLayout(body);

    // Both stay 0 without an icon, so the text gets the full width and has no minimum height.
    int iconSpace = 0;
    int iconHeight = 0;
    const QIcon icon = kindIcon(kind, style());
    if (!icon.isNull()) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        auto *iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("Icon"));
        iconLabel->setPixmap(icon.pixmap(size, size));
        iconLabel->setFixedSize(size, size);
        body->addWidget(iconLabel, 0, Qt::AlignTop);
        iconSpace = size + dialogStyle.IconMargin;
        iconHeight = size;
        m_hasIcon = true;
    }

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(dialogStyle.ButtonSpacing);
    body->addLayout(column);

    // The text is wrapped at the width of the work area, then the dialog
    // shrinks to the widest line it really has.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    // Plain text: messages quote file names and user input, which must not be
    // taken for markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setText(shown);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widest the text may be. Example: a 1920-pixel work area, margin 25 and a 32-pixel icon
    // with IconMargin 15 give 1920 - 10 - 50 - 47 = 1813. Very narrow screens still get 100.
    const int available =
        qMax(100, workArea().width() - kScreenGap - 2 * margin - iconSpace);
    // A little slack, so a line measured to fit is not wrapped by rounding.
    const int textWidth = qMax(1, qMin(widestLine(QFontMetrics(font), shown) + 2, available));
    m_message->setFixedWidth(textWidth);
    // The label is as tall as its wrapped text at that width, but never shorter than the icon.
    m_message->setFixedHeight(qMax(m_message->heightForWidth(textWidth), iconHeight));
    column->addWidget(m_message);

    // Null entries are skipped. If every entry is null, no panel is added.
    QList<QCheckBox *> originals;
    for (QCheckBox *box : checkBoxes) {
        if (box)
            originals.append(box);
    }
    if (!originals.isEmpty()) {
        auto *panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("CheckBoxPanel"));
        auto *panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        for (QCheckBox *original : std::as_const(originals)) {
            auto *copy = new QCheckBox(original->text(), panel);
            copy->setTristate(original->isTristate());
            copy->setCheckState(original->checkState());
            // Guarded, so a caller's box destroyed while the dialog is open is simply no longer
            // written to.
            QPointer<QCheckBox> target(original);
            connect(copy, &QCheckBox::stateChanged, this, [target](int state) {
                if (target)
                    target->setCheckState(Qt::CheckState(state));
            });
            panelLayout->addWidget(copy);
            m_copies.append(copy);
        }
        column->addWidget(panel, 0, Qt::AlignLeft);
    }

    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("ButtonRow"));
    row->setFixedHeight(dialogStyle.ButtonRowHeight);
    auto *rowLayout = new QHBoxLayout(row);
    const int spacing = dialogStyle.ButtonSpacing;
    rowLayout->setContentsMargins(2 * spacing, 0, 2 * spacing, 0);
    rowLayout->setSpacing(spacing);
    rowLayout->addStretch(1);
    root->addWidget(row);

    // A longer list is cut to the shorter one's length. Example: three results and two captions
    // show two buttons. With nothing left, a single Ok button is used.
    QList<int> results = buttons.Results;
    QStringList captions = buttons.Captions;
    const qsizetype count = qMin(results.size(), captions.size());
    results.resize(count);
    captions.resize(count);
    if (count == 0) {
        results = {mrOk};
        captions = {Translate(u"Ok")};
    }
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    for (qsizetype i = 0; i < results.size(); ++i) {
        auto *button = new QPushButton(captions[i], row);
        button->setAutoDefault(true);
        // Each width is the bold caption width plus 10, but at least 100. A caption 60 pixels wide
        // gets 100; one 120 pixels wide gets 130.
        button->setFixedSize(qMax(100, boldMetrics.horizontalAdvance(captions[i]) + 10),
                             dialogStyle.ButtonHeight);
        const int result = results[i];
        // done() ends exec() with this button's result.
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        rowLayout->addWidget(button);
        m_buttons.append(button);
        if (result == mrCancel)
            m_hasCancel = true;
        // If several buttons carry DefaultResult, the first one wins.
        if (result == buttons.DefaultResult && !m_default)
            m_default = button;
    }
    // The stretch before the buttons is always present. Adding one after them centres the row;
    // leaving it out pushes the buttons to the right.
    if (dialogStyle.ButtonAlignment != Qt::AlignRight)
        rowLayout->addStretch(1);

    // With no matching result, the first button is the default. m_buttons is never empty here,
    // because of the Ok fallback above.
    if (!m_default)
        m_default = m_buttons.first();
    m_default->setDefault(true);
    m_default->setFocus(Qt::OtherFocusReason);
}

QRect TForm_Dialog::workArea() const
{
    // If the owner was destroyed, the QPointer is null and the fallback screen is used. Without
    // any screen, a fixed 1024×768 area is assumed.
    QScreen *screen = m_owner ? m_owner->screen() : fallbackScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TForm_Dialog::reject()
{
    // Esc is handled in keyPressEvent; what reaches here is the close box or
    // the system's close command, which only a Cancel button permits.
    if (m_hasCancel)
        done(mrCancel);
}

void TForm_Dialog::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc is caught, and it clicks the last button. In a Yes/No dialog, Esc therefore
    // answers No. Esc with modifiers goes to QDialog and ends in reject().
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_buttons.last()->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm_Dialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The owner's top-level frame is used, so the dialog centres over the whole window, not over
    // the child widget.
    const QRect owner = m_owner ? m_owner->window()->frameGeometry() : QRect();
    move(PlaceDialog(size(), owner, workArea()).topLeft());
    // Set again now that the dialog is visible; the constructor's call ran before it was shown.
    m_default->setFocus(Qt::OtherFocusReason);
}

int ShowButtonDialog(QWidget *owner, const QString &text, const QString &caption,
                     const TCheckBoxes &checkBoxes, TMessageKind kind,
                     const TDialogButtons &buttons)
{
    // Runs a local event loop until a button calls done(), or reject() accepts the close box. The
    // returned value is that result.
    TForm_Dialog dialog(owner, text, caption, checkBoxes, kind, buttons);
    return dialog.exec();
}

int ShowDialog(QWidget *owner, const QString &text, const QString &caption,
               const TCheckBoxes &checkBoxes, TMessageKind kind, int buttons)
{
    return ShowButtonDialog(owner, text, caption, checkBoxes, kind, ButtonsFromFlags(buttons));
}

void ShowMessageDialog(QWidget *owner, const QString &text, TMessageKind kind,
                       const TCheckBoxes &checkBoxes)
{
    // The caption is derived from the kind; AskYesNoTitled is the variant that takes its own.
    ShowDialog(owner, text, MessageKindCaption(kind), checkBoxes, kind, mbOk);
}

int AskYesNo(QWidget *owner, const QString &text, TMessageKind kind, const TCheckBoxes &checkBoxes)
{
    return ShowDialog(owner, text, MessageKindCaption(kind), checkBoxes, kind, mbYes | mbNo);
}

int AskYesNoCancel(QWidget *owner, const QString &text, TMessageKind kind,
                   const TCheckBoxes &checkBoxes)
{
    return ShowDialog(owner, text, MessageKindCaption(kind), checkBoxes, kind,
                      mbYes | mbNo | mbCancel);
}

int AskYesNoTitled(QWidget *owner, const QString &text, const QString &caption,
                   const TCheckBoxes &checkBoxes, TMessageKind kind)
{
    return ShowDialog(owner, text, caption, checkBoxes, kind, mbYes | mbNo);
}

} // namespace spotrel
