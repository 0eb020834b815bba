// SPDX-License-Identifier: MIT
#include "ui/AccessibleInputBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {
// Marks the boxes this interface serves; other combo boxes keep Qt's own.
const char* const INPUT_BOX_PROPERTY = "wendrelInputBox";

class CInputBoxAccessible : public QAccessibleWidget {
public:
    explicit CInputBoxAccessible(QComboBox* pBox)
        : QAccessibleWidget(pBox, QAccessible::ComboBox) {}

    QString text(QAccessible::Text eText) const override {
        if (eText == QAccessible::Value)
            return Box()->currentText();
        // The widget's own answer: its accessible name, else its label's text.
        return QAccessibleWidget::text(eText).trimmed();
    }

    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        st.editable = true;
        st.expandable = true;
        // Read from the list's view at each query, so no open or closed flag has to be kept in
        // step.
        st.expanded = Box()->view()->isVisible();
        return st;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }

    // One action both opens and closes the list, depending on whether it is showing; other actions
    // go to the base class.
    void doAction(const QString& strAction) override {
        if (strAction != showMenuAction()) {
            QAccessibleWidget::doAction(strAction);
            return;
        }
        if (Box()->view()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }

private:
    // The cast holds because the constructor accepts nothing but a combo box.
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// Qt asks with the object's class name and then those of its base classes, so a class derived from
// QComboBox is served too. Null leaves the object to the other factories and Qt's own.
QAccessibleInterface* InputBoxFactory(const QString& strClass, QObject* pObject) {
    auto* pBox = qobject_cast<QComboBox*>(pObject);
    if (pBox == nullptr || strClass != QLatin1String("QComboBox") ||
        !pBox->property(INPUT_BOX_PROPERTY).toBool())
        return nullptr;
    return new CInputBoxAccessible(pBox);
}
} // namespace

void MakeAccessibleInputBox(QComboBox* pBox) {
    // The factory is installed once, on the first call; the property then marks each box. Qt
    // caches an interface once created, so a mark set later would have no effect.
    static const bool bInstalled = [] {
        QAccessible::installFactory(InputBoxFactory);
        return true;
    }();
    (void)bInstalled;
    pBox->setProperty(INPUT_BOX_PROPERTY, true);
}
