// SPDX-License-Identifier: MIT
// How a save merges one window's history list and values with what another window saved since.

#include "store/HistoryMerge.h"
#include "store/Profile.h"
#include "support/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(HistoryMergeTest, AppliesThisWindowsAdditionsAndRemovalsToTheFilesList) {
    struct SCase {
        const char* pszName;
        QStringList astrFile; // the list in the file at the save
        QStringList astrBase; // this window's list as loaded or last saved
        QStringList astrCurrent;
        int nLimit;
        QStringList astrMerged;
    };
    QStringList astrForty;
    for (int i = 0; i < 40; ++i)
        astrForty.append(QStringLiteral("user%1").arg(i, 2, 10, QLatin1Char('0')));
    const SCase aCases[] = {
        {"added in both windows", {"a", "other"}, {"a"}, {"a", "mine"}, 40, {"a", "mine", "other"}},
        {"the same entry added in both", {"dup"}, {}, {"dup"}, 40, {"dup"}},
        {"added here, spelt otherwise there", {"Alice"}, {}, {"alice"}, 40, {"Alice"}},
        {"removed here, kept there", {"a", "b", "c"}, {"a", "b"}, {"a"}, 40, {"a", "c"}},
        {"removed there, unchanged here", {"a"}, {"a", "b"}, {"a", "b"}, 40, {"a"}},
        {"removed there, another added here", {"a"}, {"a", "b"}, {"a", "b", "c"}, 40, {"a", "c"}},
        {"cleared here", {"a", "b", "new"}, {"a", "b"}, {}, 40, {"new"}},
        {"removal of one of two spellings", {"dup", "DUP"}, {"dup", "DUP"}, {"DUP"}, 40, {"DUP"}},
        {"nothing changed here: the file's list as it is",
         {"z", "", "a"},
         {"b"},
         {"b"},
         40,
         {"z", "", "a"}},
        {"sorted without regard to case", {"b", "Z"}, {}, {"A", "c"}, 40, {"A", "b", "c", "Z"}},
        {"cut to the limit in sorted order",
         astrForty,
         {},
         {"aaa"},
         40,
         QStringList{"aaa"} + astrForty.first(39)},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(MergeHistoryList(c.astrFile, c.astrBase, c.astrCurrent, c.nLimit), c.astrMerged);
    }
}

QByteArray ReadFile(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Two copies of one file, as two windows hold it: each saves only what it changed.
TEST(HistoryMergeTest, TwoCopiesOfOneFileKeepEachOthersChanges) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath("wendrel.ini");
    {
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Names]\nEntries=2\n0=alice\n1=bob\n[Preferences]\nRememberWindow=1\n");
    }
    CProfile a(strPath);
    CProfile b(strPath);
    ASSERT_TRUE(a.Load());
    ASSERT_TRUE(b.Load());

    a.WriteProfileList("Names", {"alice", "bob", "carol"}, 40);
    a.WriteProfileInt("Preferences", "ClearScreen", 1, 0);    // changed from its default
    a.WriteProfileInt("Preferences", "RememberWindow", 1, 0); // as read
    a.WriteProfileString("Settings", "WindowPos", "a-place", "");
    ASSERT_TRUE(a.Save());

    b.WriteProfileList("Names", {"alice"}, 40);                // bob removed
    b.WriteProfileInt("Preferences", "ClearScreen", 0, 0);     // the default, as read
    b.WriteProfileInt("Preferences", "RememberWindow", 0, 0);  // changed
    b.WriteProfileInt("Preferences", "RememberToolbar", 0, 0); // new to the file: filled in
    ASSERT_TRUE(b.Save());

    EXPECT_EQ(ReadFile(strPath),
              QByteArray("[Names]\nEntries=2\n0=alice\n1=carol\n2=carol\n"
                         "[Preferences]\nRememberWindow=0\nClearScreen=1\n"
                         "RememberToolbar=0\n\n[Settings]\nWindowPos=a-place\n"));

    // A second save of B carries only what B changed after its first: A's entry stays.
    b.WriteProfileList("Names", {"alice", "dave"}, 40);
    b.WriteProfileInt("Preferences", "ClearScreen", 0, 0);
    ASSERT_TRUE(b.Save());
    CProfile reread(strPath);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetProfileList("Names", 40), (QStringList{"alice", "carol", "dave"}));
    EXPECT_EQ(reread.GetProfileInt("Preferences", "ClearScreen", 0), 1);
}

} // namespace
