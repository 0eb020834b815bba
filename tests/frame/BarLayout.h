// SPDX-License-Identifier: MIT
#pragma once
// Reading and changing the bar layout of a frame as a user would.

#include "frame/ControlBar.h"
#include "frame/MainFrame.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QStyleOptionToolBar>
#include <QToolBar>
#include <algorithm>
#include <map>
#include <vector>

using BarRows = std::vector<std::vector<unsigned>>;

// The rows of the shown, docked bars on one side, each as its bar ids in order.
inline BarRows Rows(const CMainFrame& frame, Qt::ToolBarArea eArea) {
    frame.layout()->activate();
    const bool bHorizontal = eArea == Qt::TopToolBarArea || eArea == Qt::BottomToolBarArea;
    std::map<int, std::vector<const CControlBar*>> rows;
    for (const CControlBar* pBar : frame.findChildren<CControlBar*>()) {
        if (pBar->isHidden() || pBar->isFloating() || frame.toolBarArea(pBar) != eArea)
            continue;
        rows[bHorizontal ? pBar->y() : pBar->x()].push_back(pBar);
    }
    BarRows result;
    for (auto& [nAcross, bars] : rows) {
        std::sort(bars.begin(), bars.end(), [bHorizontal](auto* a, auto* b) {
            return bHorizontal ? a->x() < b->x() : a->y() < b->y();
        });
        std::vector<unsigned> row;
        for (const CControlBar* pBar : bars)
            row.push_back(pBar->BarID());
        result.push_back(row);
    }
    return result;
}

// The middle of a docked bar's handle (its grip), in the bar's own coordinates.
inline QPoint HandleCenter(const QToolBar* pBar) {
    QStyleOptionToolBar option;
    option.initFrom(pBar);
    option.features = QStyleOptionToolBar::Movable;
    if (pBar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return pBar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, pBar).center();
}

// Drags a docked bar by its handle out of the window, as a user does to let it float.
inline void DragOut(QToolBar* pBar) {
    const QPoint ptHandle = HandleCenter(pBar);
    const QPoint ptGlobal = pBar->mapToGlobal(ptHandle);
    QMouseEvent press(QEvent::MouseButtonPress, ptHandle, ptGlobal, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(pBar, &press);
    QPoint ptTo = ptGlobal;
    for (int i = 0; i < 6; ++i) {
        ptTo += QPoint(20, 100);
        QMouseEvent move(QEvent::MouseMove, pBar->mapFromGlobal(ptTo), ptTo, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pBar, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, pBar->mapFromGlobal(ptTo), ptTo, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pBar, &release);
}
