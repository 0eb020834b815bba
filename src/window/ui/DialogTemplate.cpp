// SPDX-License-Identifier: MIT
#include "ui/DialogTemplate.h"

#include "ui/AccessibleInputBox.h"
#include "ui/AccessibleNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <cstdlib>

namespace {

QWidget* CreateControl(QWidget* pParent, const DialogControl& control) {
    const QString strText = QString::fromLatin1(control.pszText);
    switch (control.eKind) {
    case EControlKind::Label:
        return new QLabel(strText, pParent);
    case EControlKind::Group:
        return new QGroupBox(strText, pParent);
    case EControlKind::Combo: {
        auto* pBox = new QComboBox(pParent);
        MakeAccessibleInputBox(pBox);
        return pBox;
    }
    case EControlKind::Radio:
        return new QRadioButton(strText, pParent);
    case EControlKind::Check:
        return new QCheckBox(strText, pParent);
    case EControlKind::Field: {
        auto* pField = new QLineEdit(pParent);
        // Selectable and copyable, not editable; a long text scrolls within the field.
        pField->setReadOnly(true);
        return pField;
    }
    case EControlKind::Button:
    case EControlKind::DefaultButton: {
        auto* pButton = new QPushButton(strText, pParent);
        pButton->setDefault(control.eKind == EControlKind::DefaultButton);
        pButton->setAutoDefault(false);
        return pButton;
    }
    }
    return new QWidget(pParent);
}

QRect PlaceControl(const QWidget* pWidget, const DialogControl& control, const CDialogUnits& units,
                   bool bGrowToText) {
    const QRect rect = units.Rect(control.nX, control.nY, control.nWidth, control.nHeight);
    const QSize hint = pWidget->sizeHint();
    switch (control.eKind) {
    case EControlKind::Combo:
        // The template height is that of the open list; the box keeps its own height.
        return {rect.x(), rect.y(), rect.width(), hint.height()};
    case EControlKind::Radio:
        return {rect.x(), rect.y(), rect.width() + units.X(10),
                std::max(rect.height(), hint.height() - 4)};
    case EControlKind::Field:
        return {rect.x(), rect.y(), rect.width(), std::max(rect.height(), hint.height())};
    default:
        if (!bGrowToText)
            return rect;
        // A text that needs more room in this font than its template box gets it.
        return {rect.x(), rect.y(), std::max(rect.width(), hint.width()),
                std::max(rect.height(), hint.height())};
    }
}

bool IsButtonInGroup(EControlKind eKind) {
    return eKind == EControlKind::Radio || eKind == EControlKind::Check;
}

// The radio buttons and check boxes of a group box, in rows inside its frame: a style's group
// box puts its title above the frame where the template's box has it on the frame, and a
// style's button may be taller than the template's row. Each row is as high as its button needs,
// the first starts below the title, and the box grows around them.
void FitGroupAroundButtons(QWidget* pGroup, const DialogControl& group,
                           const std::vector<std::pair<QWidget*, const DialogControl*>>& buttons,
                           const CDialogUnits& units) {
    const QRect rcTemplate = units.Rect(group.nX, group.nY, group.nWidth, group.nHeight);
    std::vector<std::pair<QWidget*, const DialogControl*>> inside;
    for (const auto& button : buttons) {
        if (rcTemplate.contains(units.X(button.second->nX), units.Y(button.second->nY)))
            inside.push_back(button);
    }
    if (inside.empty())
        return;
    std::sort(inside.begin(), inside.end(),
              [](const auto& a, const auto& b) { return a.second->nY < b.second->nY; });
    int nTop = pGroup->geometry().top() + pGroup->contentsRect().top() + units.Y(1);
    int nRight = pGroup->geometry().right();
    for (const auto& [pButton, pControl] : inside) {
        QRect rc = pButton->geometry();
        // Room for the style's indicator with two pixels either side, and for the text.
        const QStyle::PixelMetric eIndicator = pControl->eKind == EControlKind::Radio
                                                   ? QStyle::PM_ExclusiveIndicatorHeight
                                                   : QStyle::PM_IndicatorHeight;
        const int nRowHeight =
            std::max({rc.height(), pButton->style()->pixelMetric(eIndicator, nullptr, pButton) + 4,
                      pButton->fontMetrics().height()});
        rc.moveTop(std::max(rc.top(), nTop));
        rc.setHeight(nRowHeight);
        rc.setWidth(std::max(rc.width(), pButton->sizeHint().width()));
        pButton->setGeometry(rc);
        nTop = rc.bottom() + 1;
        nRight = std::max(nRight, rc.right() + units.X(3));
    }
    QRect rcGroup = pGroup->geometry();
    rcGroup.setRight(nRight);
    rcGroup.setBottom(std::max(rcGroup.bottom(), nTop + units.Y(2)));
    pGroup->setGeometry(rcGroup);
}

bool IsLabelledBox(EControlKind eKind) {
    return eKind == EControlKind::Combo || eKind == EControlKind::Field;
}

// The label of a box is the one just above it, starting where it starts: a screen reader names
// the box by it, and its mnemonic goes to the box.
void LinkLabelsToBoxes(const std::vector<QWidget*>& widgets, const DialogTemplate& dialog) {
    constexpr int MAX_GAP = 4; // dialog units
    for (std::size_t i = 0; i < dialog.nCount; ++i) {
        const DialogControl& box = dialog.pControls[i];
        if (!IsLabelledBox(box.eKind))
            continue;
        QLabel* pLabel = nullptr;
        for (std::size_t j = 0; j < dialog.nCount && pLabel == nullptr; ++j) {
            const DialogControl& label = dialog.pControls[j];
            const int nGap = box.nY - (label.nY + label.nHeight);
            if (label.eKind == EControlKind::Label && nGap >= 0 && nGap <= MAX_GAP &&
                std::abs(label.nX - box.nX) <= MAX_GAP)
                pLabel = qobject_cast<QLabel*>(widgets[j]);
        }
        if (pLabel == nullptr)
            continue;
        pLabel->setBuddy(widgets[i]);
        const QString strName = LabelName(pLabel);
        widgets[i]->setAccessibleName(strName);
        // The focus is in the box's own line, which is what the screen reader reads out.
        if (auto* pBox = qobject_cast<QComboBox*>(widgets[i]); pBox && pBox->lineEdit())
            pBox->lineEdit()->setAccessibleName(strName);
    }
}

} // namespace

std::vector<QWidget*> CreateDialogControls(QWidget* pParent, const CDialogUnits& units,
                                           const DialogTemplate& dialog,
                                           const PrepareControl& prepare) {
    std::vector<QWidget*> widgets;
    QWidget* pPrevious = nullptr;
    for (std::size_t i = 0; i < dialog.nCount; ++i) {
        const DialogControl& control = dialog.pControls[i];
        QWidget* pWidget = CreateControl(pParent, control);
        if (control.nId != 0)
            pWidget->setObjectName(QString::number(control.nId));
        if (control.pszTip != nullptr)
            pWidget->setToolTip(QString::fromLatin1(control.pszTip));
        if (control.pszPrompt != nullptr) {
            pWidget->setStatusTip(QString::fromLatin1(control.pszPrompt));
            pWidget->setWhatsThis(QString::fromLatin1(control.pszPrompt));
        }
        if (prepare)
            prepare(pWidget, control);
        pWidget->setGeometry(PlaceControl(pWidget, control, units, dialog.bGrowToText));
        if (control.eKind == EControlKind::Group)
            pWidget->lower();
        if (control.nId != 0) {
            if (pPrevious != nullptr)
                QWidget::setTabOrder(pPrevious, pWidget);
            pPrevious = pWidget;
        }
        widgets.push_back(pWidget);
    }

    LinkLabelsToBoxes(widgets, dialog);

    std::vector<std::pair<QWidget*, const DialogControl*>> buttons;
    for (std::size_t i = 0; i < dialog.nCount; ++i) {
        if (IsButtonInGroup(dialog.pControls[i].eKind))
            buttons.emplace_back(widgets[i], &dialog.pControls[i]);
    }
    for (std::size_t i = 0; i < dialog.nCount; ++i) {
        if (dialog.pControls[i].eKind == EControlKind::Group)
            FitGroupAroundButtons(widgets[i], dialog.pControls[i], buttons, units);
    }
    return widgets;
}
