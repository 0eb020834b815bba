// SPDX-License-Identifier: MIT
#pragma once
// Names for screen readers taken from the labels beside the controls.

#include <QString>

class QLabel;
class QToolBar;
class QWidget;

// A label's text as a name: without its mnemonic marks and the spaces around it.
QString LabelName(const QLabel* pLabel);

// Gives each control of a dialog that has no name of its own one from its label: the control a
// label is the buddy of, and a line or list of a grid column that lies just above or below a
// named one (as the font dialog's family, style and size lines sit on their lists).
void NameControlsByLabels(QWidget* pDialog);

// Names a tool bar and the button that shows what its row has no room for (Qt names neither).
void NameToolBar(QToolBar* pBar, const QString& strName);
