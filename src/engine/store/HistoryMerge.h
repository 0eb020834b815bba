// SPDX-License-Identifier: MIT
#pragma once
// How a save combines one window's history list with the list another window saved meanwhile.

#include <QStringList>

// The list to store when this copy changed its list from astrBase (as loaded or last saved) to
// astrCurrent while the file's list became astrFile. The entries this copy removed leave the
// file's list, the entries it added join it unless the list already holds them (compared
// without regard to case, as the input boxes compare), and the result is sorted as the boxes
// sort and cut to its first nLimit entries. With nothing added or removed the file's list is
// returned as it is.
QStringList MergeHistoryList(const QStringList& astrFile, const QStringList& astrBase,
                             const QStringList& astrCurrent, int nLimit);
