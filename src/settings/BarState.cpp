#include "settings/BarState.h"

#include "settings/AppProfile.h"
#include "settings/Profile.h"

#include <QMainWindow>

const char* const BAR_STATE_SECTION = "General";

namespace {
const char* const BAR_STATE_KEY = "BarState";
}

void SaveBarState(const QMainWindow* pFrame, const QString& strSection) {
    AfxGetProfile().WriteProfileString(strSection, BAR_STATE_KEY,
                                       QString::fromLatin1(pFrame->saveState().toBase64()));
}

bool LoadBarState(QMainWindow* pFrame, const QString& strSection) {
    const QString strText = AfxGetProfile().GetProfileString(strSection, BAR_STATE_KEY, QString());
    if (strText.isEmpty())
        return false;
    const auto decoded =
        QByteArray::fromBase64Encoding(strText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded && pFrame->restoreState(*decoded);
}
