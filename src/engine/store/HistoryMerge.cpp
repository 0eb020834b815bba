// SPDX-License-Identifier: MIT
#include "store/HistoryMerge.h"

#include <algorithm>

namespace {
bool ContainsNoCase(const QStringList& astr, const QString& str) {
    return astr.contains(str, Qt::CaseInsensitive);
}
} // namespace

QStringList MergeHistoryList(const QStringList& astrFile, const QStringList& astrBase,
                             const QStringList& astrCurrent, int nLimit) {
    // A removal is exact: of "dup" and "DUP" the user may have removed just one.
    QStringList astrRemoved;
    for (const QString& str : astrBase) {
        if (!astrCurrent.contains(str))
            astrRemoved.append(str);
    }
    QStringList astrAdded;
    for (const QString& str : astrCurrent) {
        if (!ContainsNoCase(astrBase, str))
            astrAdded.append(str);
    }
    if (astrRemoved.isEmpty() && astrAdded.isEmpty())
        return astrFile;

    QStringList astrMerged;
    for (const QString& str : astrFile) {
        if (!astrRemoved.contains(str))
            astrMerged.append(str);
    }
    for (const QString& str : astrAdded) {
        if (!ContainsNoCase(astrMerged, str))
            astrMerged.append(str);
    }
    // Stable, so entries equal without regard to case keep their order, as in the boxes.
    std::stable_sort(astrMerged.begin(), astrMerged.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    if (nLimit >= 0 && astrMerged.size() > nLimit)
        astrMerged.resize(nLimit);
    return astrMerged;
}
