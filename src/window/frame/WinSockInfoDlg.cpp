// SPDX-License-Identifier: MIT
#include "frame/WinSockInfoDlg.h"

#include "platform/MessageBox.h"
#include "ui/DialogTemplate.h"
#include "ui/ModalDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstring>

namespace {

using K = EControlKind;

// Controls in template order; positions and sizes in dialog units.
const DialogControl WINSOCK_INFO_CONTROLS[] = {
    {IDOK, K::DefaultButton, "OK", 170, 5, 50, 14},
    {IDC_WINSOCK_VERSION, K::Field, nullptr, 7, 25, 215, 13},
    {0, K::Label, "Version:", 7, 15, 105, 8},
    {IDC_WINSOCK_DESCRIPTION, K::Field, nullptr, 7, 52, 215, 13},
    {0, K::Label, "Description:", 7, 42, 105, 8},
    {IDC_WINSOCK_STATUS, K::Field, nullptr, 7, 78, 215, 13},
    {0, K::Label, "System Status:", 7, 68, 105, 8},
    {IDC_WINSOCK_MAX_SOCKETS, K::Field, nullptr, 7, 104, 108, 13},
    {0, K::Label, "Maximum sockets per process:", 6, 94, 105, 8},
    {IDC_WINSOCK_MAX_UDP_DG, K::Field, nullptr, 118, 104, 105, 13},
    {0, K::Label, "Maximum datagram packet size:", 118, 94, 105, 8},
};
// In dialog units, so the size in pixels depends on the dialog's font. The constructor treats both
// values as a minimum.
constexpr int TEMPLATE_WIDTH = 232;
constexpr int TEMPLATE_HEIGHT = 126;

// A text of the record ends at its NUL, or at the end of its buffer when it has none.
QString RecordText(const char* pszText, size_t nSize) {
    // The search is bounded by nSize, so a buffer without a NUL is not read past its end. A buffer
    // starting with "OK" and a NUL gives length 2; one of 129 bytes with no NUL gives 129.
    const void* pEnd = std::memchr(pszText, '\0', nSize);
    const size_t nLength = pEnd != nullptr ? static_cast<const char*>(pEnd) - pszText : nSize;
    return QString::fromLocal8Bit(pszText, static_cast<qsizetype>(nLength));
}

} // namespace

// The record is held by reference, not copied, so it must outlive the dialog; a temporary must not
// be passed.
CWinSockInfoDlg::CWinSockInfoDlg(const WSADATA& wsaData, QWidget* pParent)
    : QDialog(pParent), m_wsaData(wsaData) {
    setWindowTitle(QStringLiteral("The Wendrel/32 : WinSock.DLL Information"));
    setObjectName(QString::number(IDD_WINSOCK_INFO));
    const CDialogUnits units(font());
    CreateDialogControls(this, units, MakeDialogTemplate(WINSOCK_INFO_CONTROLS, true));
    // The button is found by its id in decimal as object name, so this has to follow the creation
    // of the controls.
    connect(findChild<QPushButton*>(QString::number(IDOK)), &QAbstractButton::clicked, this,
            &QDialog::accept);
    // Takes the larger of the template's size and the controls' extent plus a margin of 7 units.
    // With a template width of 400 pixels, a right edge at 398 and a margin of 12, the width
    // becomes 410. The controls must exist by now for childrenRect to count them.
    setFixedSize(std::max(units.X(TEMPLATE_WIDTH), childrenRect().right() + units.X(7)),
                 std::max(units.Y(TEMPLATE_HEIGHT), childrenRect().bottom() + units.Y(7)));
}

QLineEdit* CWinSockInfoDlg::Field(int nId) const {
    return findChild<QLineEdit*>(QString::number(nId), Qt::FindDirectChildrenOnly);
}

QString CWinSockInfoDlg::FieldText(const WSADATA& wsaData, int nId) {
    switch (nId) {
    case IDC_WINSOCK_VERSION:
        // The low byte is printed first: 0x0102 gives "2.1".
        return QString::asprintf("%d.%d", wsaData.wVersion & 0xFF, (wsaData.wVersion >> 8) & 0xFF);
    case IDC_WINSOCK_DESCRIPTION:
        return RecordText(wsaData.szDescription, sizeof(wsaData.szDescription));
    case IDC_WINSOCK_STATUS:
        return RecordText(wsaData.szSystemStatus, sizeof(wsaData.szSystemStatus));
    case IDC_WINSOCK_MAX_SOCKETS:
        return QString::asprintf("%u", unsigned{wsaData.iMaxSockets});
    case IDC_WINSOCK_MAX_UDP_DG:
        return QString::asprintf("%u", unsigned{wsaData.iMaxUdpDg});
    default:
        // An id that is not one of the five fields gives an empty text.
        return {};
    }
}

void CWinSockInfoDlg::OnInitDialog() {
    for (int nId : {IDC_WINSOCK_VERSION, IDC_WINSOCK_DESCRIPTION, IDC_WINSOCK_STATUS,
                    IDC_WINSOCK_MAX_SOCKETS, IDC_WINSOCK_MAX_UDP_DG}) {
        // Field returns null for an id without a line edit, and the result is used untested, so
        // each id listed here needs its field in WINSOCK_INFO_CONTROLS.
        QLineEdit* pField = Field(nId);
        pField->setText(FieldText(m_wsaData, nId));
        // Setting the text leaves the caret at its end, which would scroll a long description to
        // its tail; position 0 shows the beginning.
        pField->setCursorPosition(0);
    }
    findChild<QPushButton*>(QString::number(IDOK))->setFocus();
}

// The fields are filled before the dialog runs, on each call, so one dialog object can be opened
// repeatedly.
int CWinSockInfoDlg::DoModal() {
    OnInitDialog();
    return RunModalDialog(this);
}
