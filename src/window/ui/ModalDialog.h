// SPDX-License-Identifier: MIT
#pragma once
// Runs a modal dialog. Tests install a seam that receives the real, fully set up dialog, may
// work its controls and press its buttons, and answers at once instead of showing it.

#include <functional>

class QDialog;

// The dialog's result: QDialog::Accepted, QDialog::Rejected or what the seam answered.
int RunModalDialog(QDialog* pDialog);

using ModalDialogSeam = std::function<int(QDialog* pDialog)>;
// Installs a replacement for the dialog's own event loop; an empty function restores it.
void SetModalDialogSeam(ModalDialogSeam seam);
