// SPDX-License-Identifier: MIT
#pragma once
// The modeless Find dialog of the transcript: the text to find, whether case matters, the
// direction, and Find Next, which asks the view to search.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit CFindDialog(QWidget* pParent = nullptr);

    // Shows the dialog, or brings it to the front, with the text selected for typing over.
    void Open(const QString& strFind);

    QString FindWhat() const;
    bool MatchCase() const;
    bool SearchDown() const;

    QLineEdit* m_pFindWhat;
    QCheckBox* m_pMatchCase;
    QRadioButton* m_pUp;
    QRadioButton* m_pDown;
    QPushButton* m_pFindNext;

signals:
    void FindNext(const QString& strFind, bool bMatchCase, bool bDown);

private:
    void OnFindNext();
};
