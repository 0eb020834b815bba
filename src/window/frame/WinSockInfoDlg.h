// SPDX-License-Identifier: MIT
#pragma once
// The WinSock information dialog: what the socket layer reported about itself
// when the program started.

#include "net/WinSock.h"

#include <QDialog>

class QLineEdit;

constexpr int IDD_WINSOCK_INFO = 130;
constexpr int IDC_WINSOCK_VERSION = 1004;
constexpr int IDC_WINSOCK_DESCRIPTION = 1005;
constexpr int IDC_WINSOCK_STATUS = 1006;
constexpr int IDC_WINSOCK_MAX_SOCKETS = 1008;
constexpr int IDC_WINSOCK_MAX_UDP_DG = 1009;

class CWinSockInfoDlg : public QDialog {
    Q_OBJECT
public:
    // wsaData: the start-up record; the dialog reads it each time it opens.
    explicit CWinSockInfoDlg(const WSADATA& wsaData, QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();

    // The text of one field (1004 to 1009) for a record: the version as major.minor (major in
    // the low byte), the two texts up to their NUL or their full length, the two limits in
    // plain unsigned decimal.
    static QString FieldText(const WSADATA& wsaData, int nId);

    QLineEdit* Field(int nId) const;

private:
    const WSADATA& m_wsaData;
};
