// SPDX-License-Identifier: MIT
#include "platform/MessageBox.h"

#include <cstdio>

// Sends each message to the seam when one is set, otherwise to the installed show function, which
// starts out printing to standard error.
const char* const PRODUCT_TITLE = "The Wendrel/32";

namespace {
MessageBoxSeam& Seam() {
    static MessageBoxSeam seam;
    return seam;
}

int ShowOnStandardError(QWidget*, const QString& strText, unsigned) {
    std::fprintf(stderr, "%s: %s\n", PRODUCT_TITLE, strText.toLocal8Bit().constData());
    return IDOK;
}

MessageBoxShow g_pfnShow = ShowOnStandardError;
} // namespace

void SetMessageBoxSeam(MessageBoxSeam seam) {
    Seam() = std::move(seam);
}

void SetMessageBoxShow(MessageBoxShow pfnShow) {
    // A null pointer puts standard error back, so AfxMessageBox never calls through null.
    g_pfnShow = pfnShow != nullptr ? pfnShow : ShowOnStandardError;
}

int AfxMessageBox(QWidget* pOwner, const QString& strText, unsigned nType) {
    if (Seam())
        return Seam()(strText, nType);
    return g_pfnShow(pOwner, strText, nType);
}
