// SPDX-License-Identifier: MIT
#include "view/FindDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the search form and turns a press of Find Next into a signal; it does no searching
// itself. The constructor creates the controls, lays them out and connects them, and Open fills in
// the text and shows the dialog. The text field switches the button on and off as it changes. A
// press goes to OnFindNext, which reads the controls through the getters and emits FindNext, so
// the widgets are the only store of the search settings.
CFindDialog::CFindDialog(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    auto* pLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    m_pFindWhat = new QLineEdit(this);
    pLabel->setBuddy(m_pFindWhat);
    m_pMatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    auto* pDirection = new QGroupBox(QStringLiteral("Direction"), this);
    m_pUp = new QRadioButton(QStringLiteral("&Up"), pDirection);
    m_pDown = new QRadioButton(QStringLiteral("&Down"), pDirection);
    m_pDown->setChecked(true);
    m_pFindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    m_pFindNext->setDefault(true);
    m_pFindNext->setEnabled(false);
    auto* pCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* pDirectionLayout = new QHBoxLayout(pDirection);
    pDirectionLayout->addWidget(m_pUp);
    pDirectionLayout->addWidget(m_pDown);

    auto* pFindRow = new QHBoxLayout;
    pFindRow->addWidget(pLabel);
    pFindRow->addWidget(m_pFindWhat, 1);
    auto* pOptionsRow = new QHBoxLayout;
    pOptionsRow->addWidget(m_pMatchCase, 0, Qt::AlignBottom);
    pOptionsRow->addStretch(1);
    pOptionsRow->addWidget(pDirection);
    auto* pLeft = new QVBoxLayout;
    pLeft->addLayout(pFindRow);
    pLeft->addLayout(pOptionsRow);
    auto* pButtons = new QVBoxLayout;
    pButtons->addWidget(m_pFindNext);
    pButtons->addWidget(pCancel);
    pButtons->addStretch(1);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->addLayout(pLeft, 1);
    pLayout->addLayout(pButtons);
    setMinimumWidth(sizeHint().width() * 5 / 4);

    connect(m_pFindWhat, &QLineEdit::textChanged, this,
            [this](const QString& strText) { m_pFindNext->setEnabled(!strText.isEmpty()); });
    connect(m_pFindNext, &QPushButton::clicked, this, &CFindDialog::OnFindNext);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CFindDialog::Open(const QString& strFind) {
    // An empty text leaves the field alone, so the previous search text is offered again.
    if (!strFind.isEmpty())
        m_pFindWhat->setText(strFind);
    // Runs for a kept text as well as a new one, so typing replaces either.
    m_pFindWhat->selectAll();
    m_pFindWhat->setFocus();
    show();
    raise();
    activateWindow();
}

QString CFindDialog::FindWhat() const {
    return m_pFindWhat->text();
}

bool CFindDialog::MatchCase() const {
    return m_pMatchCase->isChecked();
}

bool CFindDialog::SearchDown() const {
    // Reading one button is enough: both share the group box as parent, which makes them
    // exclusive, and Down starts checked.
    return m_pDown->isChecked();
}

void CFindDialog::OnFindNext() {
    // Repeats the test that enables the button, so that FindNext is never emitted with an empty
    // text, whatever leads here.
    if (!FindWhat().isEmpty())
        emit FindNext(FindWhat(), MatchCase(), SearchDown());
}
