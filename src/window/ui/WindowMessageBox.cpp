#include "ui/WindowMessageBox.h"

#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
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

void FitCaption(QMessageBox* pBox) {
    auto* pLayout = qobject_cast<QGridLayout*>(pBox->layout());
    if (pLayout == nullptr)
        return;
    // The title bar's font is the window manager's; a bold one of the box's size stands in for
    // it. Besides the caption the bar holds the icon and three buttons of about its height.
    QFont title = pBox->font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    const int nWidth = metrics.horizontalAdvance(pBox->windowTitle()) + 6 * metrics.height();
    pLayout->addItem(new QSpacerItem(nWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                     pLayout->rowCount(), 0, 1, pLayout->columnCount());
}

void InstallWindowMessageBox() {
    SetMessageBoxShow(ShowWindowBox);
}
