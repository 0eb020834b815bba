// SPDX-License-Identifier: MIT
#pragma once
// What a screen reader is told of an input box (an editable combo box): its name is its label,
// its value the text typed in it. Qt's own interface for a combo box names it by its text on
// Linux, so a box would be announced as "example.com", and an empty one not at all.

class QComboBox;

// Makes the box an input box for the screen reader, named by its accessible name (or else by
// the label whose buddy it is). Call it before anything asks for the box's accessible interface.
void MakeAccessibleInputBox(QComboBox* pBox);
