// SPDX-License-Identifier: MIT
#pragma once
// The About box: the program's icon, title, version and what it does.

#include <QDialog>

constexpr int IDD_ABOUTBOX = 100;

extern const char* const ABOUT_TITLE;       // "The Wendrel/32 Version 0.3b"
extern const char* const ABOUT_DESCRIPTION; // three lines

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
};
