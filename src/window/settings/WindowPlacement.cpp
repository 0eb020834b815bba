// SPDX-License-Identifier: MIT
#include "settings/WindowPlacement.h"

#include "store/AppProfile.h"
#include "store/Profile.h"
#include "store/ProfileKeys.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace {

constexpr int WINDOW_POS_FIELDS = 10;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One number as the scanf conversions read it: white space, an optional sign, then at least one
// digit. The magnitude is pinned at 2^32, beyond which no field can change any more.
bool ScanNumber(const QByteArray& baText, qsizetype* pnPos, bool* pbNegative,
                long long* pnMagnitude) {
    qsizetype i = *pnPos;
    while (i < baText.size() && IsSpace(baText[i]))
        ++i;
    *pbNegative = false;
    if (i < baText.size() && (baText[i] == '-' || baText[i] == '+')) {
        *pbNegative = baText[i] == '-';
        ++i;
    }
    const qsizetype nDigits = i;
    long long nMagnitude = 0;
    for (; i < baText.size() && baText[i] >= '0' && baText[i] <= '9'; ++i)
        nMagnitude = std::min(nMagnitude * 10 + (baText[i] - '0'), 1LL << 32);
    if (i == nDigits)
        return false;
    *pnPos = i;
    *pnMagnitude = nMagnitude;
    return true;
}

// %u takes a negative number modulo 2^32, as the unsigned conversion does.
unsigned AsUnsigned(bool bNegative, long long nMagnitude) {
    const unsigned nValue = nMagnitude > UINT_MAX ? UINT_MAX : static_cast<unsigned>(nMagnitude);
    return bNegative ? 0u - nValue : nValue;
}

int AsSigned(bool bNegative, long long nMagnitude) {
    const long long nValue = bNegative ? -nMagnitude : nMagnitude;
    return static_cast<int>(std::clamp<long long>(nValue, INT_MIN, INT_MAX));
}

// The available area of the screen the rectangle is on (the first it meets), or else of the
// primary screen: a monitor that is gone, a hand-edited text.
QRect ScreenAreaFor(long long nLeft, long long nTop, long long nWidth, long long nHeight) {
    for (const QScreen* pScreen : QGuiApplication::screens()) {
        const QRect rcScreen = pScreen->availableGeometry();
        if (nLeft < rcScreen.x() + static_cast<long long>(rcScreen.width()) &&
            nLeft + nWidth > rcScreen.x() &&
            nTop < rcScreen.y() + static_cast<long long>(rcScreen.height()) &&
            nTop + nHeight > rcScreen.y())
            return rcScreen;
    }
    const QScreen* pPrimary = QGuiApplication::primaryScreen();
    return pPrimary != nullptr ? pPrimary->availableGeometry() : QRect();
}

} // namespace

QRect ClampToScreenArea(long long nLeft, long long nTop, long long nWidth, long long nHeight,
                        const QRect& rcArea, const QMargins& frame) {
    if (rcArea.isEmpty())
        return QRect(static_cast<int>(std::clamp<long long>(nLeft, INT_MIN / 2, INT_MAX / 2)),
                     static_cast<int>(std::clamp<long long>(nTop, INT_MIN / 2, INT_MAX / 2)),
                     static_cast<int>(std::min<long long>(nWidth, QWIDGETSIZE_MAX)),
                     static_cast<int>(std::min<long long>(nHeight, QWIDGETSIZE_MAX)));
    // The frame, its title bar included, goes inside the area as well.
    const long long nAreaWidth = std::max(1, rcArea.width() - frame.left() - frame.right());
    const long long nAreaHeight = std::max(1, rcArea.height() - frame.top() - frame.bottom());
    const long long nW = std::clamp<long long>(nWidth, 1, nAreaWidth);
    const long long nH = std::clamp<long long>(nHeight, 1, nAreaHeight);
    const long long nMinX = static_cast<long long>(rcArea.x()) + frame.left();
    const long long nMinY = static_cast<long long>(rcArea.y()) + frame.top();
    const long long nX = std::clamp(nLeft, nMinX, nMinX + nAreaWidth - nW);
    const long long nY = std::clamp(nTop, nMinY, nMinY + nAreaHeight - nH);
    return QRect(static_cast<int>(nX), static_cast<int>(nY), static_cast<int>(nW),
                 static_cast<int>(nH));
}

QString FormatWindowPos(const WINDOWPLACEMENT& wp) {
    return QString::asprintf("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", wp.flags, wp.showCmd,
                             wp.ptMinPositionX, wp.ptMinPositionY, wp.ptMaxPositionX,
                             wp.ptMaxPositionY, wp.rcNormalLeft, wp.rcNormalTop, wp.rcNormalRight,
                             wp.rcNormalBottom);
}

bool ParseWindowPos(const QString& strText, WINDOWPLACEMENT* pwp) {
    const QByteArray baText = strText.toUtf8();
    bool abNegative[WINDOW_POS_FIELDS] = {};
    long long anMagnitude[WINDOW_POS_FIELDS] = {};
    qsizetype nPos = 0;
    for (int i = 0; i < WINDOW_POS_FIELDS; ++i) {
        if (i > 0) {
            if (nPos >= baText.size() || baText[nPos] != ',')
                return false;
            ++nPos;
        }
        if (!ScanNumber(baText, &nPos, &abNegative[i], &anMagnitude[i]))
            return false;
    }
    WINDOWPLACEMENT wp;
    wp.length = 44;
    wp.flags = AsUnsigned(abNegative[0], anMagnitude[0]);
    wp.showCmd = AsUnsigned(abNegative[1], anMagnitude[1]);
    int* const apnSigned[] = {&wp.ptMinPositionX, &wp.ptMinPositionY, &wp.ptMaxPositionX,
                              &wp.ptMaxPositionY, &wp.rcNormalLeft,   &wp.rcNormalTop,
                              &wp.rcNormalRight,  &wp.rcNormalBottom};
    for (int i = 2; i < WINDOW_POS_FIELDS; ++i)
        *apnSigned[i - 2] = AsSigned(abNegative[i], anMagnitude[i]);
    *pwp = wp;
    return true;
}

BOOL ReadWindowPlacement(WINDOWPLACEMENT* pwp) {
    const QString strText = GetProfileString(AfxGetProfile(), profile_keys::WINDOW_POS);
    if (strText.isEmpty())
        return FALSE;
    return ParseWindowPos(strText, pwp) ? TRUE : FALSE;
}

void WriteWindowPlacement(const WINDOWPLACEMENT* pwp) {
    WriteProfileString(AfxGetProfile(), profile_keys::WINDOW_POS, FormatWindowPos(*pwp));
}

BOOL GetWindowPlacement(const QWidget* pWindow, WINDOWPLACEMENT* pwp) {
    if (pWindow == nullptr || pwp == nullptr || !pWindow->isWindow())
        return FALSE;
    const bool bMinimized = pWindow->isMinimized();
    const bool bMaximized = pWindow->isMaximized();
    QRect rcNormal = pWindow->geometry();
    if ((bMinimized || bMaximized || pWindow->isFullScreen()) &&
        pWindow->normalGeometry().isValid())
        rcNormal = pWindow->normalGeometry();

    WINDOWPLACEMENT wp;
    wp.length = 44;
    wp.flags = bMinimized && bMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    wp.showCmd = bMinimized ? SW_SHOWMINIMIZED : bMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // The window system keeps no minimised or maximised corner of its own.
    wp.ptMinPositionX = wp.ptMinPositionY = -1;
    wp.ptMaxPositionX = wp.ptMaxPositionY = -1;
    wp.rcNormalLeft = rcNormal.x();
    wp.rcNormalTop = rcNormal.y();
    wp.rcNormalRight = rcNormal.x() + rcNormal.width();
    wp.rcNormalBottom = rcNormal.y() + rcNormal.height();
    *pwp = wp;
    return TRUE;
}

BOOL SetWindowPlacement(QWidget* pWindow, const WINDOWPLACEMENT* pwp) {
    if (pWindow == nullptr || pwp == nullptr || !pWindow->isWindow())
        return FALSE;
    const long long nWidth = std::clamp<long long>(
        static_cast<long long>(pwp->rcNormalRight) - pwp->rcNormalLeft, 1, QWIDGETSIZE_MAX);
    const long long nHeight = std::clamp<long long>(
        static_cast<long long>(pwp->rcNormalBottom) - pwp->rcNormalTop, 1, QWIDGETSIZE_MAX);
    // The whole window, its title bar included, on the screen's available area, so it can
    // always be reached and moved; what a save then stores is the clamped placement. The frame
    // is known only once the window has been shown.
    const QMargins frame =
        pWindow->isVisible()
            ? QMargins(pWindow->geometry().left() - pWindow->frameGeometry().left(),
                       pWindow->geometry().top() - pWindow->frameGeometry().top(),
                       pWindow->frameGeometry().right() - pWindow->geometry().right(),
                       pWindow->frameGeometry().bottom() - pWindow->geometry().bottom())
            : QMargins();
    const QRect rcNormal = ClampToScreenArea(
        pwp->rcNormalLeft, pwp->rcNormalTop, nWidth, nHeight,
        ScreenAreaFor(pwp->rcNormalLeft, pwp->rcNormalTop, nWidth, nHeight), frame);

    pWindow->setWindowState(pWindow->windowState() &
                            ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    pWindow->setGeometry(rcNormal);
    // A program that starts minimised looks as though it had not started.
    const bool bMinimized = pwp->showCmd == SW_SHOWMINIMIZED || pwp->showCmd == SW_MINIMIZE ||
                            pwp->showCmd == SW_SHOWMINNOACTIVE;
    if (pwp->showCmd == SW_SHOWMAXIMIZED ||
        (bMinimized && (pwp->flags & WPF_RESTORETOMAXIMIZED) != 0))
        pWindow->setWindowState(pWindow->windowState() | Qt::WindowMaximized);
    return TRUE;
}

void FitDefaultSize(QWidget* pWindow) {
    const QScreen* pScreen = pWindow->screen();
    if (pScreen == nullptr)
        pScreen = QGuiApplication::primaryScreen();
    QSize size = pWindow->sizeHint();
    if (pScreen != nullptr) {
        // The window system adds its frame only once the window is shown; room is left for a
        // frame as the style draws one, its title bar included.
        const QStyle* pStyle = pWindow->style();
        const int nBorder =
            pStyle->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, pWindow);
        const int nTitle = pStyle->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pWindow);
        size = size.boundedTo(pScreen->availableGeometry().size() -
                              QSize(2 * nBorder, nTitle + 2 * nBorder));
    }
    pWindow->resize(size.expandedTo(pWindow->minimumSizeHint()));
}
