// SPDX-License-Identifier: MIT
#include "ui/AccessibleNames.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

QString LabelName(const QLabel* pLabel) {
    QString strText = pLabel->text();
    // "&&" is a literal ampersand, any other '&' marks the mnemonic.
    for (qsizetype i = 0; i < strText.size(); ++i) {
        // After the removal the next character moves to i and the loop steps over it, so the
        // second of a pair survives: "A&&B" becomes "A&B", while "E&xit" becomes "Exit".
        if (strText[i] == QLatin1Char('&'))
            strText.remove(i, 1);
    }
    return strText.trimmed();
}

void NameControlsByLabels(QWidget* pDialog) {
    // This pass comes first because the grid pass below copies the names it sets. A name already
    // present is kept, so the first of two labels sharing a buddy wins.
    for (const QLabel* pLabel : pDialog->findChildren<QLabel*>()) {
        QWidget* pBuddy = pLabel->buddy();
        if (pBuddy != nullptr && pBuddy->accessibleName().isEmpty())
            pBuddy->setAccessibleName(LabelName(pLabel));
    }
    // A line and the list under it are one control to the user; the one without a label takes
    // the other's name.
    const auto nameOf = [](const QLayoutItem* pItem) {
        return pItem != nullptr && pItem->widget() != nullptr ? pItem->widget()->accessibleName()
                                                              : QString();
    };
    for (QGridLayout* pGrid : pDialog->findChildren<QGridLayout*>()) {
        for (int i = 0; i < pGrid->count(); ++i) {
            QWidget* pWidget = pGrid->itemAt(i)->widget();
            // The casts also reject a null widget, which is what a nested layout or spacer gives.
            if (!(qobject_cast<QLineEdit*>(pWidget) || qobject_cast<QAbstractItemView*>(pWidget)) ||
                !pWidget->accessibleName().isEmpty())
                continue;
            int nRow = 0, nColumn = 0, nRows = 0, nColumns = 0;
            pGrid->getItemPosition(i, &nRow, &nColumn, &nRows, &nColumns);
            // Adding the row span reaches the first row below the widget: at row 1 with span 1 it
            // looks in row 2, then in row 0. A position outside the grid yields no item and so an
            // empty name.
            QString strName = nameOf(pGrid->itemAtPosition(nRow + nRows, nColumn));
            if (strName.isEmpty() && nRow > 0)
                strName = nameOf(pGrid->itemAtPosition(nRow - 1, nColumn));
            if (!strName.isEmpty())
                pWidget->setAccessibleName(strName);
        }
    }
}

void NameToolBar(QToolBar* pBar, const QString& strName) {
    if (pBar->accessibleName().isEmpty() && pBar->windowTitle().isEmpty())
        pBar->setAccessibleName(strName);
    // This is the object name Qt itself gives the extension button; if none is found, nothing is
    // renamed.
    if (auto* pMore = pBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        pMore->setAccessibleName(QStringLiteral("More Items"));
}
