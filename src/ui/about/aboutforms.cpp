// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/about/aboutforms.h"

#include "database/startup.h"
#include "foundations/translation.h"
#include "services/updatecheck.h"
#include "ui/common/messagedialog.h"
#include "ui/common/translateform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace spotrel {

namespace {

QPushButton *linkButton(const QString &text, const QString &name, QWidget *parent)
{
    // A flat button styled as a link, so the address can take keyboard focus and be activated from
    // the keyboard.
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Without auto-default, a focused link does not become the default button, so Enter still goes
    // to OK.
    button->setAutoDefault(false);
    // palette(link) takes the link colour from the current palette.
    button->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); text-decoration: underline;"
                                         " text-align: left; border: none; padding: 0; }"));
    return button;
}

QLabel *namedLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TAboutInfo AboutInfoOf(const TProgramContext &context)
{
    TAboutInfo info;
    // Without common data the settings file name is empty, and the name and version fall back to
    // "SPOTREL" and the build version.
    const QString settingsFile = context.Common ? context.Common->IniFile : QString();
    info.ProductName = context.Common ? context.Common->ProductName : QStringLiteral("SPOTREL");
    info.Version = context.Common ? context.Common->Version : TCommonSettings::BuildVersion();
    info.HomePage = HomePageAddress(settingsFile);
    info.SupportMail = SupportMailAddress(settingsFile);
    info.WhatsNewFile = context.Common ? context.Common->WhatsNewFile : QString();
    info.ProgramFolder = context.Folders.ProgramFolder;
    return info;
}

TAboutForm::TAboutForm(const TAboutInfo &info, QWidget *parent) : QDialog(parent), m_info(info)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    // Freed when closed, so callers of exec() must not use the form afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    // Falls back to a standard style icon when the application has none.
    const QIcon appIcon = QApplication::windowIcon().isNull()
                              ? style()->standardIcon(QStyle::SP_ComputerIcon)
                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(64, 64));
    icon->setAccessibleName(QStringLiteral("Spotrel"));

    m_version = namedLabel(info.ProductName + QStringLiteral(" ver. ") + info.Version,
                           QStringLiteral("VersionLab"), this);
    QFont bold = m_version->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_version->setFont(bold);

    m_www = linkButton(info.HomePage, QStringLiteral("WwwLink"), this);
    m_mail = linkButton(info.SupportMail, QStringLiteral("MailLink"), this);
    // The lambdas use m_info, the form's own copy, so the caller's info need not outlive the form.
    connect(m_www, &QPushButton::clicked, this, [this] { OpenHomePage(m_info, this); });
    connect(m_mail, &QPushButton::clicked, this, [this] {
        // The about link uses the plain subject without a feedback kind.
        OpenExternal(PreparedMail(m_info.ProductName, m_info.SupportMail,
                                  AboutMailSubject(m_info.ProductName, m_info.Version)),
                     m_info.SupportMail, this);
    });

    m_ok = new QPushButton(QStringLiteral("ОК"), this);
    m_ok->setObjectName(QStringLiteral("OkBtn"));
    m_ok->setAccessibleName(QStringLiteral("ОК"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *lines = new QGridLayout;
    lines->addWidget(m_version, 0, 0, 1, 2);
    lines->addWidget(namedLabel(QStringLiteral("WWW:"), QStringLiteral("WwwLab"), this), 1, 0);
    lines->addWidget(m_www, 1, 1);
    lines->addWidget(namedLabel(QStringLiteral("E-Mail:"), QStringLiteral("MailLab"), this), 2, 0);
    lines->addWidget(m_mail, 2, 1);
    // Column 1 takes all extra width, so long addresses stay on one line next to their labels.
    lines->setColumnStretch(1, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(lines, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addSpacing(8);
    outer->addLayout(buttons);

    new TLanguage(this);
    TranslateForm(this);
}

TWhatsNewForm::TWhatsNewForm(QString whatsNewFile, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_file(std::move(whatsNewFile))
{
    setObjectName(QStringLiteral("WhatsNewForm"));
    setWindowTitle(QStringLiteral("Что нового ?"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Not modal, so it can stay open beside the main window until it loses activation.
    setModal(false);

    auto *heading = namedLabel(QStringLiteral("Список обновлений"), QStringLiteral("HeadingLab"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setAccessibleName(QStringLiteral("Список обновлений"));
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto *ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setAccessibleName(QStringLiteral("ОК"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(heading);
    outer->addWidget(m_memo, 1);
    outer->addLayout(buttons);
    resize(560, 420);

    new TLanguage(this);
    TranslateForm(this);
}

void TWhatsNewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Read on every show, so changes to the file appear when the list is opened again.
    m_memo->setPlainText(ReadWhatsNew(m_file).join(QLatin1Char('\n')));
}

void TWhatsNewForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The list is a glance, not a place to work: it goes when the user turns elsewhere.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        close();
}

void ShowAboutForm(const TAboutInfo &info, QWidget *parent)
{
    auto *form = new TAboutForm(info, parent);
    // Runs modally; closing or accepting deletes the form through WA_DeleteOnClose.
    form->exec();
}

TWhatsNewForm *ShowWhatsNew(const TAboutInfo &info, QWidget *parent)
{
    auto *form = new TWhatsNewForm(info.WhatsNewFile, parent);
    form->show();
    form->raise();
    // Raised and activated so the list starts as the active window; the next switch elsewhere
    // closes it.
    form->activateWindow();
    return form;
}

namespace {
std::function<bool(const QUrl &)> &UrlOpener()
{
    // Empty until SetUrlOpener sets it; while empty, OpenExternal uses QDesktopServices.
    static std::function<bool(const QUrl &)> opener;
    return opener;
}
} // namespace

void SetUrlOpener(std::function<bool(const QUrl &)> opener)
{
    UrlOpener() = std::move(opener);
}

bool OpenExternal(const QUrl &url, const QString &shown, QWidget *parent)
{
    const auto &opener = UrlOpener();
    if (opener ? opener(url) : QDesktopServices::openUrl(url))
        return true;
    // Without a browser or a mail program the command would do nothing visible.
    const bool mail = url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
    ShowMessageDialog(parent,
                      mail ? TranslateFormat(u"Не удалось открыть почтовую программу. Напишите по адресу %s", {shown})
                           : TranslateFormat(u"Не удалось открыть программу просмотра. Откройте адрес %s", {shown}),
                      TMessageKind::Warning);
    return false;
}

bool OpenHomePage(const TAboutInfo &info, QWidget *parent)
{
    return OpenExternal(QUrl(info.HomePage), info.HomePage, parent);
}

bool OpenFeedbackMail(const TAboutInfo &info, TFeedbackKind kind, QWidget *parent)
{
    return OpenExternal(
        PreparedMail(info.ProductName, info.SupportMail, FeedbackSubject(info.ProductName, kind, info.Version)),
        info.SupportMail, parent);
}

bool OpenManual(const TAboutInfo &info, const QString &topic, QWidget *parent)
{
    const QUrl page = ManualPage(info.ProgramFolder, topic);
    // The message shows the manual's file path with the platform's separators, not the file URL.
    return OpenExternal(page, QDir::toNativeSeparators(page.toLocalFile()), parent);
}

} // namespace spotrel
