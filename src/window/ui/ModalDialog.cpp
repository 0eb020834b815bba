// SPDX-License-Identifier: MIT
#include "ui/ModalDialog.h"

#include <QDialog>

namespace {
ModalDialogSeam& Seam() {
    static ModalDialogSeam seam;
    return seam;
}
} // namespace

void SetModalDialogSeam(ModalDialogSeam seam) {
    Seam() = std::move(seam);
}

int RunModalDialog(QDialog* pDialog) {
    // A copy, so that a seam may replace itself while it answers.
    if (const ModalDialogSeam seam = Seam())
        return seam(pDialog);
    return pDialog->exec();
}
