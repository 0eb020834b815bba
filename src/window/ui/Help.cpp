// SPDX-License-Identifier: MIT
#include "ui/Help.h"

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

// The pages are compiled into the static library; nothing else refers to them, so they are
// pulled in by name. The macro must stand outside any namespace.
static void InitHelpResources() {
    // Every function that reads a page comes through here, so the flag keeps the registration to
    // the first call.
    static bool bDone = false;
    if (!bDone) {
        Q_INIT_RESOURCE(help);
        bDone = true;
    }
}

namespace {

const char* const HELP_WINDOW_NAME = "HelpWindow";

QString PagePath(const QString& strTopic) {
    return QStringLiteral(":/help/%1.html").arg(strTopic);
}

// Lets through only lower-case letters, digits and hyphens: "using-help" passes, while "Index",
// "a/b" and "a.b" fail, as does an empty topic. Dots and slashes must stay out, because PagePath
// pastes the topic into a path unchanged.
bool IsTopicName(const QString& strTopic) {
    if (strTopic.isEmpty())
        return false;
    for (QChar c : strTopic) {
        if (!(c.isLower() || c.isDigit() || c == QLatin1Char('-')))
            return false;
    }
    return true;
}

// A help window opened without an owner window.
QPointer<QWidget>& OwnerlessWindow() {
    // The QPointer turns null by itself when the window is deleted, so ShowHelp then makes a new
    // one instead of using a dangling pointer.
    static QPointer<QWidget> pWindow;
    return pWindow;
}

// Searches direct children only. The help window of a dialog is a child of that dialog, so a
// search from the dialog's own parent must not descend and take it for its own.
QWidget* FindHelpWindow(const QWidget* pOwner) {
    if (pOwner == nullptr)
        return OwnerlessWindow();
    return pOwner->findChild<QWidget*>(QString::fromLatin1(HELP_WINDOW_NAME),
                                       Qt::FindDirectChildrenOnly);
}

QWidget* CreateHelpWindow(QWidget* pOwner) {
    // Qt::Window makes this a separate top-level window although it has a parent; the parent still
    // owns it and deletes it with itself.
    auto* pWindow = new QWidget(pOwner, Qt::Window);
    pWindow->setObjectName(QString::fromLatin1(HELP_WINDOW_NAME));
    // Closing deletes the window rather than hiding it, so its browser and history go too and no
    // pointer to it may be kept across a close.
    pWindow->setAttribute(Qt::WA_DeleteOnClose);
    pWindow->setWindowTitle(QStringLiteral("The Wendrel/32 Help"));

    auto* pBrowser = new QTextBrowser(pWindow);
    pBrowser->setOpenExternalLinks(false);
    auto* pBar = new QToolBar(pWindow);
    QAction* pContents = pBar->addAction(QStringLiteral("&Contents"));
    QAction* pBack = pBar->addAction(QStringLiteral("&Back"));
    QAction* pForward = pBar->addAction(QStringLiteral("&Forward"));
    pBack->setShortcut(QKeySequence::Back);
    pForward->setShortcut(QKeySequence::Forward);
    // A new browser has no history; the two connections from the browser below switch these on and
    // off as pages are visited.
    pBack->setEnabled(false);
    pForward->setEnabled(false);
    QObject::connect(pContents, &QAction::triggered, pBrowser,
                     [pBrowser] { pBrowser->setSource(HelpPageUrl(QStringLiteral("index"))); });
    QObject::connect(pBack, &QAction::triggered, pBrowser, &QTextBrowser::backward);
    QObject::connect(pForward, &QAction::triggered, pBrowser, &QTextBrowser::forward);
    QObject::connect(pBrowser, &QTextBrowser::backwardAvailable, pBack, &QAction::setEnabled);
    QObject::connect(pBrowser, &QTextBrowser::forwardAvailable, pForward, &QAction::setEnabled);
    // The action has no button or menu entry; adding it to the window is what makes its Escape
    // shortcut work there.
    auto* pClose = new QAction(pWindow);
    pClose->setShortcut(QKeySequence(Qt::Key_Escape));
    QObject::connect(pClose, &QAction::triggered, pWindow, &QWidget::close);
    pWindow->addAction(pClose);

    auto* pLayout = new QVBoxLayout(pWindow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(pBar);
    pLayout->addWidget(pBrowser);
    pWindow->resize(620, 560);
    // An owned window is found again by its object name among the owner's children; one without an
    // owner has no such place and must be recorded here.
    if (pOwner == nullptr)
        OwnerlessWindow() = pWindow;
    return pWindow;
}

} // namespace

// Joins "qrc" to the resource path, so ":/help/index.html" becomes "qrc:/help/index.html", the URL
// form the browser loads.
QUrl HelpPageUrl(const QString& strTopic) {
    return QUrl(QStringLiteral("qrc") +
                PagePath(HelpPageExists(strTopic) ? strTopic : QStringLiteral("index")));
}

bool HelpPageExists(const QString& strTopic) {
    // Must come before QFile::exists, which finds no page until the resources are registered.
    InitHelpResources();
    // Topics are plain names: a text from elsewhere cannot point at another resource.
    return IsTopicName(strTopic) && QFile::exists(PagePath(strTopic));
}

QString HelpPageText(const QString& strTopic) {
    // Unlike HelpPageUrl this does not fall back to the index, so a caller can tell an unknown
    // topic by the empty text.
    if (!HelpPageExists(strTopic))
        return {};
    QFile file(PagePath(strTopic));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Goes up to the top-level window first, as ShowHelp does, so any widget within a window leads to
// the same help window.
QTextBrowser* FindHelpBrowser(const QWidget* pParent) {
    const QWidget* pWindow = FindHelpWindow(pParent != nullptr ? pParent->window() : nullptr);
    return pWindow != nullptr ? pWindow->findChild<QTextBrowser*>() : nullptr;
}

void ShowHelp(QWidget* pParent, const QString& strTopic) {
    InitHelpResources();
    QWidget* pOwner = pParent != nullptr ? pParent->window() : nullptr;
    QWidget* pWindow = FindHelpWindow(pOwner);
    if (pWindow == nullptr)
        pWindow = CreateHelpWindow(pOwner);
    // An open help window is reused and just moves to the new topic. The browser is taken as
    // present, so CreateHelpWindow must go on making one inside the window.
    pWindow->findChild<QTextBrowser*>()->setSource(HelpPageUrl(strTopic));
    pWindow->show();
    pWindow->raise();
    pWindow->activateWindow();
}
