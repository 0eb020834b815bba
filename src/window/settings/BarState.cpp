#include "settings/BarState.h"

#include "store/AppProfile.h"
#include "store/Profile.h"

#include <QMainWindow>
#include <QStatusBar>

const char* const BAR_STATE_SECTION = "General";

namespace {
const char* const BAR_STATE_KEY = "BarState";
// The window's own state leaves the status bar out.
const char* const STATUS_BAR_KEY = "StatusBar";
} // namespace

void SaveBarState(const QMainWindow* pFrame, const QString& strSection) {
    AfxGetProfile().WriteProfileString(strSection, BAR_STATE_KEY,
                                       QString::fromLatin1(pFrame->saveState().toBase64()));
    AfxGetProfile().WriteProfileInt(strSection, STATUS_BAR_KEY,
                                    pFrame->statusBar()->isHidden() ? 0 : 1);
}

bool LoadBarState(QMainWindow* pFrame, const QString& strSection) {
    const QString strText = AfxGetProfile().GetProfileString(strSection, BAR_STATE_KEY, QString());
    if (strText.isEmpty())
        return false;
    const auto decoded =
        QByteArray::fromBase64Encoding(strText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !pFrame->restoreState(*decoded))
        return false;
    pFrame->statusBar()->setVisible(AfxGetProfile().GetProfileInt(strSection, STATUS_BAR_KEY, 1) !=
                                    0);
    return true;
}
