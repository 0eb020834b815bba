// SPDX-License-Identifier: MIT
// The About box and the WinSock information dialog: their fields, and queries running on while
// they are open.

#include "frame/AboutDlg.h"
#include "frame/WinSockInfoDlg.h"
#include "support/DialogAnswer.h"
#include "support/FrameFixture.h"
#include "support/LoopbackServer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstring>

namespace {

// Checks two dialogs, partly through their static field texts and partly by opening them. DoModal
// and OnCommand do not return until the dialog closes, so the checks run inside it: a
// CDialogAnswer made beforehand gets the open dialog, inspects it and returns the result that
// closes it. Each test then checks that this happened, as otherwise the inspection would have been
// skipped unnoticed. The last test uses a polling timer instead, to keep the dialog open until a
// query ends.
class DialogsTest : public FrameTest {};

// Builds a start-up record. It begins all zero and each copy stops one byte short of its buffer,
// so both texts always end in a NUL, however long the arguments are.
WSADATA Record(WORD wVersion, const char* pszDescription, const char* pszStatus,
               unsigned short nSockets, unsigned short nDatagram) {
    WSADATA wsaData{};
    wsaData.wVersion = wVersion;
    std::strncpy(wsaData.szDescription, pszDescription, sizeof(wsaData.szDescription) - 1);
    std::strncpy(wsaData.szSystemStatus, pszStatus, sizeof(wsaData.szSystemStatus) - 1);
    wsaData.iMaxSockets = nSockets;
    wsaData.iMaxUdpDg = nDatagram;
    return wsaData;
}

// The version is shown as low byte, dot, high byte: 0x0002 gives "2.0" and 0xFFFF gives "255.255".
// A zeroed record must give "0.0", empty texts and zeros.
TEST_F(DialogsTest, WinSockFieldsShowTheVersionTextsAndLimits) {
    const struct {
        const char* pszName;
        WSADATA wsaData;
        const char* apszFields[5]; // 1004, 1005, 1006, 1008, 1009
    } cases[] = {
        {"version 1.1",
         Record(0x0101, "Sockets layer", "Running", 256, 65467),
         {"1.1", "Sockets layer", "Running", "256", "65467"}},
        {"low byte 2, high byte 0", Record(0x0002, "", "", 1, 0), {"2.0", "", "", "1", "0"}},
        {"largest numbers",
         Record(0xFFFF, "d", "s", 65535, 65535),
         {"255.255", "d", "s", "65535", "65535"}},
        {"never started", WSADATA{}, {"0.0", "", "", "0", "0"}},
    };
    // In the same order as apszFields, since both are read with the same index.
    const int anIds[] = {IDC_WINSOCK_VERSION, IDC_WINSOCK_DESCRIPTION, IDC_WINSOCK_STATUS,
                         IDC_WINSOCK_MAX_SOCKETS, IDC_WINSOCK_MAX_UDP_DG};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(CWinSockInfoDlg::FieldText(c.wsaData, anIds[i]),
                      QString::fromLatin1(c.apszFields[i]));
    }

    // Texts that fill their buffers: up to the NUL, or the whole buffer when there is none.
    WSADATA full{};
    // Fills all but the last byte, so the NUL from the zeroed record remains and ends the text.
    std::memset(full.szDescription, 'D', WSADESCRIPTION_LEN);
    // Fills the whole buffer and leaves no NUL. FieldText must stop at the buffer's size, which is
    // WSASYS_STATUS_LEN + 1 characters.
    std::memset(full.szSystemStatus, 'S', sizeof(full.szSystemStatus));
    EXPECT_EQ(CWinSockInfoDlg::FieldText(full, IDC_WINSOCK_DESCRIPTION),
              QString(WSADESCRIPTION_LEN, 'D'));
    EXPECT_EQ(CWinSockInfoDlg::FieldText(full, IDC_WINSOCK_STATUS),
              QString(WSASYS_STATUS_LEN + 1, 'S'));
}

TEST_F(DialogsTest, WinSockInfoDialogShowsTheRecordInReadOnlyFields) {
    WSADATA wsaData = Record(0x0101, "", "Running", 32767, 65467);
    // Replaces the empty description with the longest one that still has its NUL, to test a text
    // wider than its field.
    std::memset(wsaData.szDescription, 'x', WSADESCRIPTION_LEN);
    CWinSockInfoDlg dlg(wsaData, m_pFrame.get());
    // Must exist before DoModal, which blocks until this function has returned the dialog's
    // result.
    CDialogAnswer answer([](QDialog* pDialog) {
        auto* pDlg = static_cast<CWinSockInfoDlg*>(pDialog);
        EXPECT_EQ(pDlg->windowTitle(), QStringLiteral("The Wendrel/32 : WinSock.DLL Information"));
        EXPECT_EQ(pDlg->Field(IDC_WINSOCK_VERSION)->text(), QStringLiteral("1.1"));
        QLineEdit* pDescription = pDlg->Field(IDC_WINSOCK_DESCRIPTION);
        EXPECT_EQ(pDescription->text().size(), WSADESCRIPTION_LEN);
        EXPECT_EQ(pDlg->Field(IDC_WINSOCK_MAX_SOCKETS)->text(), QStringLiteral("32767"));
        for (int nId : {IDC_WINSOCK_VERSION, IDC_WINSOCK_DESCRIPTION, IDC_WINSOCK_STATUS,
                        IDC_WINSOCK_MAX_SOCKETS, IDC_WINSOCK_MAX_UDP_DG}) {
            EXPECT_TRUE(pDlg->Field(nId)->isReadOnly());
            EXPECT_TRUE(pDlg->Field(nId)->hasFrame());
            // Every field lies within the dialog.
            EXPECT_TRUE(pDlg->rect().contains(pDlg->Field(nId)->geometry())) << nId;
        }
        // Selectable and copyable, even where the text is longer than the field.
        pDescription->selectAll();
        EXPECT_EQ(pDescription->selectedText().size(), WSADESCRIPTION_LEN);
        auto* pOK = pDlg->findChild<QPushButton*>(QString::number(IDOK));
        EXPECT_TRUE(pOK->isDefault());
        // Where the test window is not active, no widget has the focus, and that is accepted too.
        EXPECT_TRUE(pOK->hasFocus() || QApplication::focusWidget() == nullptr);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    // Proves that the checks above really ran, and for one dialog only.
    EXPECT_EQ(answer.m_nDialogs, 1);
}

TEST_F(DialogsTest, TheWindowsWinSockInfoShowsTheStartupRecord) {
    // No application object here: the record of a program whose start-up never ran.
    QString strVersion;
    CDialogAnswer answer([&](QDialog* pDialog) {
        strVersion = static_cast<CWinSockInfoDlg*>(pDialog)->Field(IDC_WINSOCK_VERSION)->text();
        return int(QDialog::Accepted);
    });
    m_pFrame->OnCommand(ID_WINSOCK_INFO);
    EXPECT_EQ(answer.m_nDialogs, 1);
    EXPECT_EQ(strVersion, QStringLiteral("0.0"));
}

// Copies the texts out of the open dialog and compares them after it has closed.
TEST_F(DialogsTest, AboutBoxShowsIconTitleAndDescription) {
    QString strTitle, strText, strDescription;
    bool bIcon = false, bInside = true;
    CDialogAnswer answer([&](QDialog* pDialog) {
        strTitle = pDialog->windowTitle();
        strText = pDialog->findChild<QLabel*>(QStringLiteral("title"))->text();
        auto* pDescription = pDialog->findChild<QLabel*>(QStringLiteral("description"));
        strDescription = pDescription->text();
        // Shown as written: the ampersand is no mnemonic.
        EXPECT_EQ(pDescription->textFormat(), Qt::PlainText);
        EXPECT_EQ(pDescription->buddy(), nullptr);
        bIcon = !pDialog->findChild<QLabel*>(QStringLiteral("icon"))->pixmap().isNull();
        // Stays true only if every child's rectangle lies within the dialog; a single one outside
        // makes it false for good.
        for (QWidget* pChild : pDialog->findChildren<QWidget*>())
            bInside = bInside && pDialog->rect().contains(pChild->geometry());
        return int(QDialog::Accepted);
    });
    m_pFrame->OnCommand(ID_APP_ABOUT);
    // Stops here if no dialog came up, since the strings would then be empty and the failures
    // below misleading.
    ASSERT_EQ(answer.m_nDialogs, 1);
    EXPECT_EQ(strTitle, QStringLiteral("About The Wendrel/32"));
    EXPECT_EQ(strText, QStringLiteral("The Wendrel/32 Version 0.3b"));
    EXPECT_EQ(strDescription, QStringLiteral("32-Bit Finger Client, Whois Client, CCSO Ph Client,\n"
                                             "DNS IP/Hostname Resolver, and ICMP Pinger for\n"
                                             "Windows 95  & Windows NT (Win32s compatible)"));
    EXPECT_TRUE(bIcon);
    EXPECT_TRUE(bInside);
}

// Opens the box with the window in the open and hanging off the screen's edges. The box must
// always lie wholly within the available area.
TEST_F(DialogsTest, AboutBoxStaysOnTheScreenWhereverTheWindowIs) {
    ShowFrame();
    const QRect rcScreen = m_pFrame->screen()->availableGeometry();
    const QSize sizeFrame = m_pFrame->frameGeometry().size();
    const struct {
        const char* pszWhere;
        QPoint ptFrame;
    } cases[] = {
        {"inside", rcScreen.topLeft() + QPoint(20, 20)},
        {"off the left and top", rcScreen.topLeft() - QPoint(sizeFrame.width() - 40, 300)},
        {"off the right", QPoint(rcScreen.right() - 40, rcScreen.top() + 50)},
        {"off the bottom", QPoint(rcScreen.left() + 10, rcScreen.bottom() - 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhere);
        m_pFrame->move(c.ptFrame);
        QRect rcAbout;
        CDialogAnswer answer([&rcAbout](QDialog* pDialog) {
            rcAbout = pDialog->frameGeometry();
            return int(QDialog::Accepted);
        });
        m_pFrame->OnCommand(ID_APP_ABOUT);
        ASSERT_EQ(answer.m_nDialogs, 1);
        EXPECT_TRUE(rcScreen.contains(rcAbout)) << rcAbout.x() << "," << rcAbout.y();
        // Where the screen allows, it stands centred over the window (its own frame, which it
        // has only once shown, counted as the window's).
        const QRect rcFrame = m_pFrame->frameGeometry();
        // Centring is checked only when the whole window is on the screen; otherwise the box may
        // have been shifted to fit.
        if (rcScreen.contains(rcFrame)) {
            // Allows 10 pixels for both directions together: 6 across and 4 down pass, 6 and 5 do
            // not.
            EXPECT_LE((rcAbout.center() - rcFrame.center()).manhattanLength(), 10);
        }
    }
}

TEST_F(DialogsTest, QueriesRunOnWhileADialogIsOpen) {
    for (unsigned nCommand : {ID_APP_ABOUT, ID_WINSOCK_INFO}) {
        SCOPED_TRACE(nCommand);
        CLoopbackServer::Script script;
        // Each line is 11 bytes, the same as the chunk size, so the reply goes out in 50 pieces
        // and is still arriving when the dialog opens.
        script.reply = QByteArray("Plan: tea\r\n").repeated(50);
        script.chunkSize = 11;
        CLoopbackServer server(script);
        wstest::MapService("finger", server.Port());
        Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("127.0.0.1"));
        m_pFrame->OnClearWindow();
        m_pFrame->OnCommand(ID_FINGER);
        ASSERT_TRUE(m_pFrame->Engine().IsSocketBusy());

        // The real modal dialog: while it is open the query ends, then the dialog is closed.
        bool bEndedWhileOpen = false;
        // Limits the wait to 10 seconds. If the query never ends, the dialog is closed anyway and
        // the test fails instead of hanging.
        QDeadlineTimer deadline(10000);
        QTimer poll;
        poll.setInterval(10);
        // Runs inside the dialog's own event loop. Ticks without a modal dialog are ignored, so
        // the end of the query counts only when seen while the dialog is open.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* pModal = QApplication::activeModalWidget();
            if (pModal == nullptr)
                return;
            if (!m_pFrame->Engine().IsSocketBusy())
                bEndedWhileOpen = true;
            if (bEndedWhileOpen || deadline.hasExpired())
                static_cast<QDialog*>(pModal)->accept();
        });
        // Started before the command, because OnCommand returns only once the poll has closed the
        // dialog.
        poll.start();
        m_pFrame->OnCommand(nCommand);
        poll.stop();
        EXPECT_TRUE(bEndedWhileOpen);
        // All 50 lines must be in the transcript, so nothing was lost while the dialog had the
        // input.
        EXPECT_EQ(m_pFrame->TranscriptText().count("Plan: tea\r\n"), 50);
    }
}

} // namespace
