// SPDX-License-Identifier: MIT
#include "settings/BarState.h"

#include "store/AppProfile.h"
#include "store/Profile.h"
#include "store/ProfileKeys.h"

#include <QMainWindow>
#include <QStatusBar>

// Writes the main window's bar layout to the profile and puts it back. SaveBarState stores
// QMainWindow's binary state as Base64 text under one key and the status bar's visibility as 0 or
// 1 under another. LoadBarState applies the second value only after the layout has been accepted.
const char* const BAR_STATE_SECTION = profile_keys::BAR_STATE_SECTION;

namespace {
const QString BAR_STATE_KEY = QString::fromLatin1(profile_keys::BAR_STATE.pszKey);
// The window's own state leaves the status bar out.
const QString STATUS_BAR_KEY = QString::fromLatin1(profile_keys::STATUS_BAR.pszKey);
} // namespace

void SaveBarState(const QMainWindow* pFrame, const QString& strSection) {
    AfxGetProfile().WriteProfileString(strSection, BAR_STATE_KEY,
                                       QString::fromLatin1(pFrame->saveState().toBase64()),
                                       QString::fromLatin1(profile_keys::BAR_STATE.pszDefault));
    // isHidden tells whether the bar itself was hidden, so a bar in a window not yet on screen is
    // still saved as 1.
    AfxGetProfile().WriteProfileInt(strSection, STATUS_BAR_KEY,
                                    pFrame->statusBar()->isHidden() ? 0 : 1,
                                    profile_keys::STATUS_BAR.nDefault);
}

bool LoadBarState(QMainWindow* pFrame, const QString& strSection) {
    const QString strText = AfxGetProfile().GetProfileString(strSection, BAR_STATE_KEY, QString());
    if (strText.isEmpty())
        return false;
    // Strict decoding rejects damaged text as a whole instead of skipping bad characters and
    // passing the rest to restoreState.
    const auto decoded =
        QByteArray::fromBase64Encoding(strText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !pFrame->restoreState(*decoded))
        return false;
    pFrame->statusBar()->setVisible(
        AfxGetProfile().GetProfileInt(strSection, STATUS_BAR_KEY,
                                      profile_keys::STATUS_BAR.nDefault) != 0);
    return true;
}
