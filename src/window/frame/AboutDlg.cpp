// SPDX-License-Identifier: MIT
#include "frame/AboutDlg.h"

#include "frame/Artwork.h"
#include "platform/MessageBox.h"
#include "ui/DialogUnits.h"
#include "ui/ModalDialog.h"
#include "ui/ScreenPlacement.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

const char* const ABOUT_TITLE = "The Wendrel/32 Version 0.3b";
const char* const ABOUT_DESCRIPTION = "32-Bit Finger Client, Whois Client, CCSO Ph Client,\n"
                                      "DNS IP/Hostname Resolver, and ICMP Pinger for\n"
                                      "Windows 95  & Windows NT (Win32s compatible)";

namespace {
constexpr int TEMPLATE_WIDTH = 238;
// The controls end 48 units below the top; the box leaves a margin under them.
constexpr int TEMPLATE_HEIGHT = 55;
constexpr int ICON_PIXELS = 32;
} // namespace

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("About The Wendrel/32"));
    setObjectName(QString::number(IDD_ABOUTBOX));
    const CDialogUnits units(font());

    auto* pIcon = new QLabel(this);
    pIcon->setObjectName(QStringLiteral("icon"));
    pIcon->setPixmap(ProgramIcon().pixmap(ICON_PIXELS, ICON_PIXELS));
    const QRect rcIcon = units.Rect(7, 15, 18, 20);
    pIcon->setGeometry(rcIcon.x(), rcIcon.y(), std::max(rcIcon.width(), ICON_PIXELS),
                       std::max(rcIcon.height(), ICON_PIXELS));

    // Plain text: the ampersand of the description is shown as it is.
    auto* pTitle = new QLabel(QString::fromLatin1(ABOUT_TITLE), this);
    pTitle->setObjectName(QStringLiteral("title"));
    pTitle->setTextFormat(Qt::PlainText);
    auto* pDescription = new QLabel(QString::fromLatin1(ABOUT_DESCRIPTION), this);
    pDescription->setObjectName(QStringLiteral("description"));
    pDescription->setTextFormat(Qt::PlainText);
    pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The icon may be wider than its template box; the texts keep their distance from it.
    const int nShift = std::max(0, pIcon->geometry().right() + units.X(4) - units.X(33));
    const QRect rcTitle = units.Rect(33, 13, 119, 8).translated(nShift, 0);
    pTitle->setGeometry(rcTitle.x(), rcTitle.y(),
                        std::max(rcTitle.width(), pTitle->sizeHint().width()),
                        std::max(rcTitle.height(), pTitle->sizeHint().height()));
    const QRect rcDescription = units.Rect(34, 22, 185, 26).translated(nShift, 0);
    pDescription->setGeometry(rcDescription.x(),
                              std::max(rcDescription.y(), pTitle->geometry().bottom() + 2),
                              std::max(rcDescription.width(), pDescription->sizeHint().width()),
                              std::max(rcDescription.height(), pDescription->sizeHint().height()));

    auto* pOK = new QPushButton(QStringLiteral("OK"), this);
    pOK->setObjectName(QString::number(IDOK));
    pOK->setDefault(true);
    connect(pOK, &QAbstractButton::clicked, this, &QDialog::accept);
    const QRect rcOK = units.Rect(192, 4, 37, 14);
    const QSize sizeOK(std::max(rcOK.width(), pOK->sizeHint().width()),
                       std::max(rcOK.height(), pOK->sizeHint().height()));
    // The button keeps clear of the title when the title needed more room.
    pOK->setGeometry(std::max(rcOK.x() + nShift, pTitle->geometry().right() + units.X(6)), rcOK.y(),
                     sizeOK.width(), sizeOK.height());

    setFixedSize(std::max(units.X(TEMPLATE_WIDTH), childrenRect().right() + units.X(7)),
                 std::max(units.Y(TEMPLATE_HEIGHT), childrenRect().bottom() + units.Y(7)));
}

void CAboutDlg::OnInitDialog() {
    // Centred over the window that opened it, as far as the screen allows.
    if (QWidget* pOwner = parentWidget())
        CentreOverOwnerOnScreen(this, pOwner);
    findChild<QPushButton*>(QString::number(IDOK))->setFocus();
}

int CAboutDlg::DoModal() {
    OnInitDialog();
    return RunModalDialog(this);
}
