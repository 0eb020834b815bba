// SPDX-License-Identifier: MIT
// The history lists, default servers and preferences: what a start reads from the profile, what
// Save Options writes, and the commands that edit the lists.

#include "store/DefaultServers.h"
#include "support/FrameFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives a real main frame against a test profile and checks what goes from the file into the
// boxes and arrays, and back. Start builds a frame from profile text, Type and the combo boxes
// play the user, and Restart builds a frame from what was saved. Each list lives twice, as the
// items of a box and as an array with a count in the frame: PrepareQuery and the list commands
// bring the array up to date, and OnSaveOptions writes the array. An edit to a box is therefore
// not saved until one of those has run. Message boxes are caught by m_recorder.
class HistoryTest : public FrameTest {};

// Copies the used part of a fixed array, so a mismatch shows whole lists. nCount must not exceed
// the array's size.
QStringList Array(const QString* pastr, int nCount) {
    return QStringList(pastr, pastr + nCount);
}

TEST_F(HistoryTest, StartFillsEachBoxFromItsSection) {
    // Entries claims far more than the 45 keys that follow, and 40 is as many as may be read. The
    // names run from user10 to user54, all with two digits, so stored order and sorted order agree
    // and one expected list serves both the box and the array.
    QByteArray baMany = "[Names]\nEntries=1000000\n";
    QStringList astrFirst40;
    for (int i = 0; i < 45; ++i) {
        baMany += QByteArray::number(i) + "=user" + QByteArray::number(i + 10) + "\n";
        if (i < 40)
            astrFirst40.append(QStringLiteral("user%1").arg(i + 10));
    }
    struct SCase {
        const char* pszCase;
        QByteArray baProfile;
        int nBox;
        // The box's items: sorted and without the empty entries that the array below keeps, in
        // stored order.
        QStringList astrItems;
        QString strText;
        QStringList astrArray; // the history array up to its count
    };
    const SCase aCases[] = {
        {"new user", QByteArray(), IDC_QUERY, {}, "", {}},
        {"new user", QByteArray(), IDC_FINGER_SERVER, {}, "", {}},
        {"new user", QByteArray(), IDC_WHOIS_SERVER, {}, DEFAULT_WHOIS_SERVER, {}},
        {"new user", QByteArray(), IDC_PH_SERVER, {}, DEFAULT_PH_SERVER, {}},
        // The list is sorted; the edit text is the entry stored first.
        {"stored order",
         "[Names]\nEntries=2\n0=zed\n1=Adam\n",
         IDC_QUERY,
         {"Adam", "zed"},
         "zed",
         {"zed", "Adam"}},
        {"empty key",
         "[Hosts]\nEntries=3\n0=host.b\n1=\n2=host.a\n",
         IDC_FINGER_SERVER,
         {"host.a", "host.b"},
         "host.b",
         {"host.b", "", "host.a"}},
        {"Entries of a million", baMany, IDC_QUERY, astrFirst40, "user10", astrFirst40},
        {"Entries negative", "[Hosts]\nEntries=-3\n0=x\n", IDC_FINGER_SERVER, {}, "", {}},
        {"Entries not a number", "[Hosts]\nEntries=many\n0=x\n", IDC_FINGER_SERVER, {}, "", {}},
        {"no Entries", "[Hosts]\n0=x\n", IDC_FINGER_SERVER, {}, "", {}},
        {"stored twice",
         "[Hosts]\nEntries=2\n0=dup\n1=DUP\n",
         IDC_FINGER_SERVER,
         {"dup", "DUP"},
         "dup",
         {"dup", "DUP"}},
        // The default is shown whatever the list holds.
        {"default over entries",
         "[WhoisServers]\nEntries=2\n0=whois.b\n1=whois.a\nDefaultWhoisServer=whois.mine\n",
         IDC_WHOIS_SERVER,
         {"whois.a", "whois.b"},
         "whois.mine",
         {"whois.b", "whois.a"}},
        {"built-in default over entries",
         "[PhServers]\nEntries=1\n0=ph.x\n",
         IDC_PH_SERVER,
         {"ph.x"},
         DEFAULT_PH_SERVER,
         {"ph.x"}},
        {"odd bytes",
         "[Names]\nEntries=1\n0=\xff\xfe\x01\n",
         IDC_QUERY,
         {QString::fromUtf8("\xff\xfe\x01")},
         QString::fromUtf8("\xff\xfe\x01"),
         {QString::fromUtf8("\xff\xfe\x01")}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(std::string(c.pszCase) + ", box " + std::to_string(c.nBox));
        CMainFrame* pFrame = Start(c.baProfile);
        EXPECT_EQ(Items(c.nBox), c.astrItems);
        EXPECT_EQ(Combo(c.nBox)->currentText(), c.strText);
        // The order here has to match the indexes that nList picks below.
        const std::pair<const QString*, int> arrays[] = {
            {pFrame->m_astrNames, pFrame->m_nNames},
            {pFrame->m_astrHosts, pFrame->m_nHosts},
            {pFrame->m_astrWhoisServers, pFrame->m_nWhoisServers},
            {pFrame->m_astrPhServers, pFrame->m_nPhServers},
        };
        // A box that is none of the first three counts as the Ph server, so a case for a new box
        // needs a branch of its own.
        const int nList = c.nBox == IDC_QUERY           ? 0
                          : c.nBox == IDC_FINGER_SERVER ? 1
                          : c.nBox == IDC_WHOIS_SERVER  ? 2
                                                        : 3;
        EXPECT_EQ(Array(arrays[nList].first, arrays[nList].second), c.astrArray);
    }
    // The frame is now that of the last case, whose profile has no whois section. The engine must
    // hold the built-in default, with nothing left of "whois.mine" from the earlier case.
    EXPECT_EQ(m_pFrame->Engine().DefaultServer(QueryTypeOf(EQueryKind::Whois)),
              QString::fromLatin1(DEFAULT_WHOIS_SERVER));
}

TEST_F(HistoryTest, PreferencesAreUsedAsRead) {
    // The flags are held as plain integers. 2 and -7 must come through as they are, and the save
    // below must write them back without turning them into 0 or 1.
    CMainFrame* pFrame = Start("[Preferences]\nClearScreen=1\nRememberWindow=2\n"
                               "RememberToolbar=-7\nFollowWhoisReferrals=0\n");
    EXPECT_EQ(pFrame->m_bClearScreen, 1);
    EXPECT_EQ(pFrame->m_bRememberWindow, 2);
    EXPECT_EQ(pFrame->m_bRememberToolbar, -7);
    EXPECT_EQ(pFrame->m_bFollowWhoisReferrals, 0);
    pFrame->OnSaveOptions();
    EXPECT_EQ(testprofile::SectionLines("Preferences"),
              (QList<QByteArray>{"ClearScreen=1", "RememberWindow=2", "RememberToolbar=-7",
                                 "FollowWhoisReferrals=0"}));

    pFrame = Start();
    EXPECT_EQ(pFrame->m_bClearScreen, 0);
    EXPECT_EQ(pFrame->m_bRememberWindow, 0);
    EXPECT_EQ(pFrame->m_bRememberToolbar, 0);
    // Referrals are followed unless the settings say otherwise.
    EXPECT_EQ(pFrame->m_bFollowWhoisReferrals, 1);
}

TEST_F(HistoryTest, SaveWritesTheArraysAsOfTheirLastSynchronisation) {
    CMainFrame* pFrame = Start("[Hosts]\nEntries=3\n0=host.b\n1=\n2=host.a\n");
    // Before any synchronisation the array is written as it was read, the gap included.
    pFrame->OnSaveOptions();
    EXPECT_EQ(testprofile::SectionLines("Hosts"),
              (QList<QByteArray>{"Entries=3", "0=host.b", "1=", "2=host.a"}));

    Type(IDC_FINGER_SERVER, "host.c");
    // Synchronising takes the list from the box: the typed host.c joins it, the empty entry is
    // gone and the order is the sorted one. The count stays at 3 because one entry left as another
    // came.
    pFrame->PrepareQuery();
    pFrame->OnSaveOptions();
    EXPECT_EQ(testprofile::SectionLines("Hosts"),
              (QList<QByteArray>{"Entries=3", "0=host.a", "1=host.b", "2=host.c"}));
    // A save that succeeds is silent.
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(HistoryTest, FortyFiveEntriesAreSavedAsTheFirstForty) {
    CMainFrame* pFrame = Start();
    // The names are entered from the highest down, so "first forty" can only mean the sorted
    // order: going by time of entry would keep or drop others. The zero padding makes the order of
    // the text that of the numbers.
    for (int i = 44; i >= 0; --i) {
        Type(IDC_QUERY, QStringLiteral("user%1").arg(i, 2, 10, QLatin1Char('0')));
        pFrame->PrepareQuery();
    }
    // The limit applies to what is saved; the open box goes on showing all 45 entries.
    EXPECT_EQ(Combo(IDC_QUERY)->count(), 45);
    pFrame->OnSaveOptions();
    const QList<QByteArray> lines = testprofile::SectionLines("Names");
    // One line for Entries and forty for the list. The assertion stops the test here if that
    // fails, since first() and last() need a list that is not empty.
    ASSERT_EQ(lines.size(), 41);
    EXPECT_EQ(lines.first(), "Entries=40");
    // Keys count from 0, so the fortieth is 39. user40 to user44 are cut although they were typed
    // first.
    EXPECT_EQ(lines.last(), "39=user39");

    Restart();
    EXPECT_EQ(Combo(IDC_QUERY)->count(), 40);
    EXPECT_EQ(Items(IDC_QUERY).last(), "user39");
}

TEST_F(HistoryTest, DefaultServersAreWrittenWhereTheyAreRead) {
    CMainFrame* pFrame = Start("[PhServers]\nDefaultPhServer=ph.mine\n");
    pFrame->OnSaveOptions();
    const QByteArray baFile = testprofile::Read();
    // The profile had no whois section, so the save wrote out the built-in default as well.
    EXPECT_TRUE(testprofile::SectionLines("WhoisServers")
                    .contains("DefaultWhoisServer=" + QByteArray(DEFAULT_WHOIS_SERVER)));
    EXPECT_TRUE(testprofile::SectionLines("PhServers").contains("DefaultPhServer=ph.mine"));
    // Neither "DefaultWhoisServer=" nor "DefaultPhServer=" contains this text, so the check finds
    // just a key without the name of its service.
    EXPECT_FALSE(baFile.contains("DefaultServer="));

    Restart();
    EXPECT_EQ(Combo(IDC_PH_SERVER)->currentText(), "ph.mine");
}

TEST_F(HistoryTest, EverythingSurvivesARestart) {
    CMainFrame* pFrame = Start();
    Type(IDC_QUERY, "alice");
    Type(IDC_FINGER_SERVER, "host.example");
    Type(IDC_WHOIS_SERVER, "whois.example");
    Type(IDC_PH_SERVER, "ph.example");
    // Without this step the arrays would still be empty and the save would lose the four typed
    // texts.
    pFrame->PrepareQuery();
    pFrame->m_bClearScreen = TRUE;
    pFrame->m_bRememberWindow = TRUE;
    // The height is negative on purpose: its sign has to survive the file along with its value.
    pFrame->GetTranscriptView()->m_lfFont.lfHeight = -17;
    pFrame->OnSaveOptions();

    pFrame = Restart();
    EXPECT_EQ(Items(IDC_QUERY), QStringList{"alice"});
    EXPECT_EQ(Combo(IDC_QUERY)->currentText(), "alice");
    EXPECT_EQ(Combo(IDC_FINGER_SERVER)->currentText(), "host.example");
    EXPECT_EQ(Items(IDC_WHOIS_SERVER), QStringList{"whois.example"});
    // The typed whois server is back in the list, but the edit text is the default again. The
    // query and finger boxes, by contrast, show their first stored entry.
    EXPECT_EQ(Combo(IDC_WHOIS_SERVER)->currentText(), QString::fromLatin1(DEFAULT_WHOIS_SERVER));
    EXPECT_EQ(Items(IDC_PH_SERVER), QStringList{"ph.example"});
    EXPECT_EQ(pFrame->m_bClearScreen, TRUE);
    EXPECT_EQ(pFrame->m_bRememberWindow, TRUE);
    // A preference left alone comes back as FALSE, not picked up from its neighbours.
    EXPECT_EQ(pFrame->m_bRememberToolbar, FALSE);
    EXPECT_EQ(pFrame->GetTranscriptView()->m_lfFont.lfHeight, -17);
}

TEST_F(HistoryTest, HandEditedProfileSurvivesASave) {
    // Holds what a rewrite from scratch would lose: comments of both kinds, spaces around '=', a
    // key and a section the program does not know.
    CMainFrame* pFrame = Start("; my settings\n"
                               "[Names]\n"
                               "# who I finger\n"
                               "Entries = 1\n"
                               "0=bob\n"
                               "Colour=blue\n"
                               "\n"
                               "[Plugins]\n"
                               "Path=/opt/x\n");
    Type(IDC_QUERY, "alice");
    pFrame->PrepareQuery();
    pFrame->OnSaveOptions();
    const QByteArray baFile = testprofile::Read();
    // alice sorts before bob, so key 0 changes its value where it stands and the new key 1 goes
    // after the section's last key, ahead of the blank line. "Entries = 2" keeps its spaces. Only
    // the start is compared because the save appends sections of its own.
    EXPECT_TRUE(baFile.startsWith("; my settings\n[Names]\n# who I finger\nEntries = 2\n0=alice\n"
                                  "Colour=blue\n1=bob\n\n[Plugins]\nPath=/opt/x\n"))
        << baFile.toStdString();
}

TEST_F(HistoryTest, ProfileThatCannotBeWrittenIsReported) {
    // The profile's folder is a regular file: nothing can be written beneath it.
    const QString strFolder = QFileInfo(testprofile::Path()).absolutePath();
    // The folder has to go first, or a file could not be created under the same name.
    testprofile::Remove();
    QDir(strFolder).removeRecursively();
    {
        QFile blocker(strFolder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // Removes the blocking file when the test ends, also when an assertion returns early; left in
    // place, it would keep later tests from creating the folder.
    struct SUnblock {
        QString m_strPath;
        ~SUnblock() { QFile::remove(m_strPath); }
    } unblock{strFolder};

    CMainFrame* pFrame = Start(QByteArray());
    pFrame->OnSaveOptions();
    // Exactly one message for the whole save, not one for each section. It is an assertion because
    // the lines below read the first element.
    ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
    EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_ICONEXCLAMATION);
    EXPECT_TRUE(m_recorder.m_boxes[0].strText.contains(strFolder))
        << m_recorder.m_boxes[0].strText.toStdString();
}

TEST_F(HistoryTest, ClearHistoryEmptiesQueryAndFingerOnly) {
    CMainFrame* pFrame = Start("[Names]\nEntries=2\n0=alice\n1=bob\n"
                               "[Hosts]\nEntries=1\n0=host.a\n"
                               "[WhoisServers]\nEntries=1\n0=whois.a\n");
    Combo(IDC_WHOIS_SERVER)->addItem("whois.b"); // not yet in the array
    // Clearing two lists also synchronises the others: whois.b, put straight into the box, must
    // turn up in the whois array below.
    pFrame->OnCommand(ID_CLEAR_HISTORY);
    EXPECT_EQ(Items(IDC_QUERY), QStringList());
    EXPECT_EQ(Combo(IDC_QUERY)->currentText(), "");
    EXPECT_EQ(Items(IDC_FINGER_SERVER), QStringList());
    EXPECT_EQ(Combo(IDC_FINGER_SERVER)->currentText(), "");
    EXPECT_EQ(pFrame->m_nNames, 0);
    EXPECT_EQ(pFrame->m_nHosts, 0);
    EXPECT_EQ(Items(IDC_WHOIS_SERVER), (QStringList{"whois.a", "whois.b"}));
    EXPECT_EQ(Array(pFrame->m_astrWhoisServers, pFrame->m_nWhoisServers),
              (QStringList{"whois.a", "whois.b"}));

    pFrame->OnSaveOptions();
    // The old numbered keys stay, unread behind "Entries".
    EXPECT_EQ(testprofile::SectionLines("Names"),
              (QList<QByteArray>{"Entries=0", "0=alice", "1=bob"}));
    // Reading stops at the count, so the leftover keys must not bring the names back.
    Restart();
    EXPECT_EQ(Items(IDC_QUERY), QStringList());
}

// Removing takes the text as the entry to look for, without regard to case. "carol" is not stored,
// so synchronising adds it and it stays, text and all. After a removal the whois box falls back to
// its default, while the query box goes blank. With the caret at the start nothing is removed.
TEST_F(HistoryTest, RemoveEntryActsOnEveryBoxWithACaretPastItsStart) {
    const QByteArray baProfile = "[Names]\nEntries=2\n0=alice\n1=bob\n"
                                 "[Hosts]\nEntries=1\n0=host.a\n"
                                 "[WhoisServers]\nEntries=2\n0=whois.a\n1=whois.b\n";
    struct SCase {
        const char* pszCase;
        int nBox;
        QString strText;
        int nSelStart; // with nSelEnd the selection; both -1 for the caret after the text
        int nSelEnd;
        QStringList astrItems;
        QString strTextAfter;
    };
    const SCase aCases[] = {
        {"entry in the list, any case",
         IDC_WHOIS_SERVER,
         "WHOIS.A",
         -1,
         -1,
         {"whois.b"},
         DEFAULT_WHOIS_SERVER},
        {"text not in the list", IDC_QUERY, "carol", -1, -1, {"alice", "bob", "carol"}, "carol"},
        {"selected text", IDC_QUERY, "bob", 0, 3, {"alice"}, ""},
        {"caret at the start", IDC_QUERY, "bob", 0, 0, {"alice", "bob"}, "bob"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszCase);
        CMainFrame* pFrame = Start(baProfile);
        Type(c.nBox, c.strText);
        // The second argument is a length, not an end: 0 and 3 select all of "bob", while 0 and 0
        // just move the caret to the start.
        if (c.nSelStart >= 0)
            Combo(c.nBox)->lineEdit()->setSelection(c.nSelStart, c.nSelEnd - c.nSelStart);
        pFrame->OnCommand(ID_REMOVE_ENTRY);
        EXPECT_EQ(Items(c.nBox), c.astrItems);
        EXPECT_EQ(Combo(c.nBox)->currentText(), c.strTextAfter);
        // The boxes the user did not work in keep their lists.
        EXPECT_EQ(Items(IDC_FINGER_SERVER), QStringList{"host.a"});
    }
}

TEST_F(HistoryTest, RemoveEntryLeavesTheBoxesTheUserIsNotWorkingIn) {
    CMainFrame* pFrame =
        Start("[Names]\nEntries=1\n0=alice\n[Hosts]\nEntries=2\n0=host.a\n1=host.b\n");
    pFrame->show();
    pFrame->activateWindow();
    // A widget has the keyboard focus only in an active window, so this wait must come before
    // setFocus.
    ASSERT_TRUE(WaitFor([&] { return pFrame->isActiveWindow(); }));
    // Query shows its first entry with the caret after it; the user works in Finger Server.
    Type(IDC_QUERY, QStringLiteral("alice"));
    Type(IDC_FINGER_SERVER, QStringLiteral("host.b"));
    Combo(IDC_FINGER_SERVER)->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Combo(IDC_FINGER_SERVER)->hasFocus(); }));
    // Both boxes now hold an entry with the caret behind it; the focus alone decides that host.b
    // goes and alice stays.
    pFrame->OnCommand(ID_REMOVE_ENTRY);
    EXPECT_EQ(Items(IDC_FINGER_SERVER), QStringList{"host.a"});
    EXPECT_EQ(Combo(IDC_FINGER_SERVER)->currentText(), QString());
    EXPECT_EQ(Items(IDC_QUERY), QStringList{"alice"});
    EXPECT_EQ(Combo(IDC_QUERY)->currentText(), QStringLiteral("alice"));
}

TEST_F(HistoryTest, RemoveEntryWithoutACaretStillSynchronisesAndClears) {
    CMainFrame* pFrame = Start("[Preferences]\nClearScreen=1\n");
    Combo(IDC_FINGER_SERVER)->addItem("host.new"); // not yet in the array
    // The first item added to an empty combo box becomes current and fills the edit field.
    // Blanking it again is what leaves the box without a caret past the start, so that host.new is
    // synchronised and not removed.
    Combo(IDC_FINGER_SERVER)->setEditText(QString());
    pFrame->OnCommand(ID_REMOVE_ENTRY);
    EXPECT_EQ(Items(IDC_FINGER_SERVER), QStringList{"host.new"});
    EXPECT_EQ(Array(pFrame->m_astrHosts, pFrame->m_nHosts), QStringList{"host.new"});
    EXPECT_TRUE(pFrame->TranscriptText().isEmpty());
}

TEST_F(HistoryTest, DeleteRemovesOnlySelectedText) {
    CMainFrame* pFrame = Start();
    Type(IDC_QUERY, "alice");
    // Selects "lic", the three characters from position 1, which leaves "ae".
    Combo(IDC_QUERY)->lineEdit()->setSelection(1, 3);
    Type(IDC_FINGER_SERVER, "host.a");
    // A caret with no selection: the command must not take the character behind it, as the Del key
    // would in an edit field.
    Combo(IDC_FINGER_SERVER)->lineEdit()->setCursorPosition(2);
    Combo(IDC_PH_SERVER)->lineEdit()->selectAll();
    // One command acts on each box that has a selection, not just on one with the focus; the whois
    // box has none and keeps its text.
    pFrame->OnCommand(ID_DELETE);
    EXPECT_EQ(Combo(IDC_QUERY)->currentText(), "ae");
    EXPECT_EQ(Combo(IDC_FINGER_SERVER)->currentText(), "host.a");
    EXPECT_EQ(Combo(IDC_WHOIS_SERVER)->currentText(), QString::fromLatin1(DEFAULT_WHOIS_SERVER));
    EXPECT_EQ(Combo(IDC_PH_SERVER)->currentText(), "");
}

TEST_F(HistoryTest, AddingToAListKeepsTheCaretAndSelection) {
    CMainFrame* pFrame = Start();
    Type(IDC_QUERY, "carol");
    // Start 4 and length -3 cover positions 1 to 4, "aro".
    Combo(IDC_QUERY)->lineEdit()->setSelection(4, -3); // made backwards: caret at 1
    Type(IDC_FINGER_SERVER, "host.z");
    Combo(IDC_FINGER_SERVER)->lineEdit()->setCursorPosition(3);
    pFrame->PrepareQuery();
    ASSERT_EQ(Items(IDC_QUERY), QStringList{"carol"});
    EXPECT_EQ(Combo(IDC_QUERY)->lineEdit()->selectedText(), "aro");
    // The caret at the left end shows that the direction was restored too; selected forwards, the
    // same text would have it at 4.
    EXPECT_EQ(Combo(IDC_QUERY)->lineEdit()->cursorPosition(), 1);
    EXPECT_EQ(Combo(IDC_FINGER_SERVER)->lineEdit()->cursorPosition(), 3);
    // Text the program put there leaves the caret at the start.
    EXPECT_EQ(Combo(IDC_WHOIS_SERVER)->lineEdit()->cursorPosition(), 0);
}

TEST_F(HistoryTest, TheCommandsAreInTheMenuAndEnabled) {
    Start();
    for (unsigned nID :
         {ID_SAVE_OPTIONS, ID_CLEAR_HISTORY, ID_REMOVE_ENTRY, ID_DELETE, ID_PREFERENCES,
          ID_CHOOSE_FONT, ID_FILE_SAVE_AS_TEXT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
          ID_FILE_PRINT_SETUP, ID_EDIT_COPY, ID_EDIT_SELECT_ALL, ID_EDIT_FIND}) {
        SCOPED_TRACE(nID);
        // Brings the enabled states up to date by hand, so the check does not depend on when the
        // window would do so itself.
        m_pFrame->UpdateCommandUI();
        // An assertion, since the next line goes through the pointer; the trace names the command
        // that has no action.
        ASSERT_NE(m_pFrame->Action(nID), nullptr);
        EXPECT_TRUE(m_pFrame->Action(nID)->isEnabled());
    }
    // The keys are shown after the text; the window's accelerator table runs them.
    EXPECT_EQ(m_pFrame->Action(ID_DELETE)->text(), QStringLiteral("&Delete\tDel"));
    EXPECT_EQ(m_pFrame->Action(ID_FILE_SAVE_AS_TEXT)->text(),
              QStringLiteral("&Save As Text\tCtrl+S"));
}

} // namespace
