// SPDX-License-Identifier: MIT
#include "ui/WindowMessageBox.h"

#include "platform/MessageBox.h"
#include "ui/CaptionWidth.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
// Matches the engine's message box hook. Only the icon bits of nType are used: the box has just an
// OK button, and IDOK is returned however it is closed.
int ShowWindowBox(QWidget* pOwner, const QString& strText, unsigned nType) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if ((nType & MB_ICONMASK) == MB_ICONINFORMATION)
        icon = QMessageBox::Information;
    else if ((nType & MB_ICONMASK) == MB_ICONEXCLAMATION)
        icon = QMessageBox::Warning;
    QMessageBox box(icon, QString::fromLatin1(PRODUCT_TITLE), strText, QMessageBox::Ok, pOwner);
    FitCaption(&box);
    box.exec();
    return IDOK;
}
} // namespace

// Adds an empty row below the existing ones, spanning all columns, whose minimum width holds the
// grid open. A box whose layout is not a grid is left as it is.
void FitCaption(QMessageBox* pBox) {
    auto* pLayout = qobject_cast<QGridLayout*>(pBox->layout());
    if (pLayout == nullptr)
        return;
    // A box's title bar has its icon and three buttons.
    pLayout->addItem(
        new QSpacerItem(CaptionWidth(pBox, 4), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
        pLayout->rowCount(), 0, 1, pLayout->columnCount());
}

void InstallWindowMessageBox() {
    SetMessageBoxShow(ShowWindowBox);
}
