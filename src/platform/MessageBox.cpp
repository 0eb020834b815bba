#include "platform/MessageBox.h"

#include <QMessageBox>

const char* const PRODUCT_TITLE = "The Wendrel/32";

namespace {
MessageBoxSeam& Seam() {
    static MessageBoxSeam seam;
    return seam;
}
} // namespace

void SetMessageBoxSeam(MessageBoxSeam seam) {
    Seam() = std::move(seam);
}

int AfxMessageBox(QWidget* pOwner, const QString& strText, unsigned nType) {
    if (Seam())
        return Seam()(strText, nType);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if ((nType & 0xF0) == MB_ICONINFORMATION)
        icon = QMessageBox::Information;
    else if ((nType & 0xF0) == MB_ICONEXCLAMATION)
        icon = QMessageBox::Warning;
    QMessageBox box(icon, QString::fromLatin1(PRODUCT_TITLE), strText, QMessageBox::Ok, pOwner);
    box.exec();
    return IDOK;
}
