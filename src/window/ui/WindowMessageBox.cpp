#include "ui/WindowMessageBox.h"

#include "platform/MessageBox.h"

#include <QMessageBox>

namespace {
int ShowWindowBox(QWidget* pOwner, const QString& strText, unsigned nType) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if ((nType & MB_ICONMASK) == MB_ICONINFORMATION)
        icon = QMessageBox::Information;
    else if ((nType & MB_ICONMASK) == MB_ICONEXCLAMATION)
        icon = QMessageBox::Warning;
    QMessageBox box(icon, QString::fromLatin1(PRODUCT_TITLE), strText, QMessageBox::Ok, pOwner);
    box.exec();
    return IDOK;
}
} // namespace

void InstallWindowMessageBox() {
    SetMessageBoxShow(ShowWindowBox);
}
