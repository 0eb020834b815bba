// SPDX-License-Identifier: MIT
#include "store/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Exercises CProfile, a store of sections and keys that is loaded from a text file, changed in
// memory and written back with its untouched lines kept as they were. A typical test puts raw
// bytes into a temporary folder, loads them, reads or writes values, and compares the values or
// the saved bytes. Load comes before any write, as it discards unsaved changes, and after a failed
// Load a Save is refused. WriteFile closes its file on return, so the bytes are there for the next
// Load; a failed assertion in it ends only WriteFile, not the calling test.
void WriteFile(const QString& strPath, const QByteArray& baContent) {
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    ASSERT_EQ(file.write(baContent), baContent.size());
}

// Returns a marker text on failure, so that a missing file cannot pass for an empty one.
QByteArray ReadFile(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Restores an environment variable when the test ends, set or not.
class CEnvGuard {
public:
    // Whether the variable was set is kept apart from its value, because qgetenv gives an empty
    // array both for an unset variable and for an empty one.
    explicit CEnvGuard(const char* pszName)
        : m_pszName(pszName), m_bWasSet(qEnvironmentVariableIsSet(pszName)),
          m_baValue(qgetenv(pszName)) {}
    ~CEnvGuard() {
        if (m_bWasSet)
            qputenv(m_pszName, m_baValue);
        else
            qunsetenv(m_pszName);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; a string literal does.
    const char* m_pszName;
    bool m_bWasSet;
    QByteArray m_baValue;
};

} // namespace

TEST(ProfileTest, IntegersReadLikeTheProfileIntegerRead) {
    struct SCase {
        const char* pszStored;
        int nExpected;
    };
    // White space and one sign may lead; then digits are read up to the first character that does
    // not fit, and no digits at all give 0. A prefix chooses the base: 0X2bcZ stops at Z and gives
    // 2 * 256 + 11 * 16 + 12 = 700, and 0o17 gives 8 + 7 = 15. Values beyond the range of int stop
    // at its ends.
    const SCase aCases[] = {
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"007", 7},
        {"12abc", 12},
        {"3.9", 3},
        {"1 2", 1},
        {"abc", 0},
        {"", 99}, // empty reads as the default
        {"-", 0},
        {"- 5", 0},
        {"--5", 0},
        {"+5", 5},
        {"+-5", 0},
        {"0x1F", 31},
        {"0X2bcZ", 700},
        {"-0x10", -16},
        {"0o17", 15},
        {"0b101", 5},
        {"0x", 0},
        {"0xG", 0},
        {"0b2", 0},
        {"\t 8", 8}, // white space after '=' is not part of the value
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999999999", INT_MIN},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath("wendrel.ini");
    QByteArray baFile = "[Numbers]\n";
    // Row i becomes key "k" followed by i, so one index later finds both the stored text and the
    // number expected for it.
    for (size_t i = 0; i < std::size(aCases); ++i)
        baFile += "k" + QByteArray::number(qulonglong(i)) + "=" + aCases[i].pszStored + "\n";
    WriteFile(strPath, baFile);

    CProfile profile(strPath);
    ASSERT_TRUE(profile.Load());
    // The default 99 is expected in the empty row alone, so a row that wrongly fell back to the
    // default would show.
    for (size_t i = 0; i < std::size(aCases); ++i)
        EXPECT_EQ(profile.GetProfileInt("Numbers", "k" + QString::number(i), 99),
                  aCases[i].nExpected)
            << "stored text \"" << aCases[i].pszStored << "\"";
    // A missing key and a missing section both give the caller's default.
    EXPECT_EQ(profile.GetProfileInt("Numbers", "absent", 99), 99);
    EXPECT_EQ(profile.GetProfileInt("Absent", "k0", -5), -5);
}

TEST(ProfileTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath("wendrel.ini");
    WriteFile(strPath, "[NaMeS]\n"
                       "EnTrIeS = 3\n"
                       "0=first\n"
                       "entries=7\n"
                       "[Größe]\n"
                       "Wert=1\n"
                       "[names]\n"
                       "1=later block\n");

    CProfile profile(strPath);
    ASSERT_TRUE(profile.Load());
    // The first of two equal keys, and the first of two equal sections, is the one read.
    EXPECT_EQ(profile.GetProfileInt("names", "ENTRIES", -1), 3);
    EXPECT_EQ(profile.GetProfileString("NAMES", "0", ""), "first");
    // Key 1 stands only in the later [names] block, which the first block hides, so the default
    // comes back.
    EXPECT_EQ(profile.GetProfileString("Names", "1", "absent"), "absent");
    // Case is ignored beyond ASCII as well: Ö matches ö.
    EXPECT_EQ(profile.GetProfileInt("GRÖßE", "wert", -1), 1);

    // Replaces the value of the first match only. The spelling "EnTrIeS" and the blanks around its
    // equals sign stay, and the second key, entries=7, is not touched.
    profile.WriteProfileInt("NAMES", "entries", 5);
    // Not found in the first block, so it is added at the end of that block, although a later
    // block has a key of the same name.
    profile.WriteProfileString("nAmEs", "1", "second");
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadFile(strPath), QByteArray("[NaMeS]\n"
                                            "EnTrIeS = 5\n"
                                            "0=first\n"
                                            "entries=7\n"
                                            "1=second\n"
                                            "[Größe]\n"
                                            "Wert=1\n"
                                            "[names]\n"
                                            "1=later block\n"));
}

TEST(ProfileTest, HandEditedFileKeepsEverythingButTheWrittenValues) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath("wendrel.ini");
    // Mixes CR LF and LF and leaves the last line open, so that the kept line ends can be told
    // from the added ones.
    WriteFile(strPath, "; Wendrel settings, edited by hand\r\n"
                       "stray=before any section\r\n"
                       "\r\n"
                       "[Font]\r\n"
                       "  Height =  14  \r\n"
                       "# the weight comes from the font dialog\r\n"
                       "Weight=400\r\n"
                       "FaceName=Courier New\r\n"
                       "; end of the font\r\n"
                       "\r\n"
                       "[Names]\n"
                       "\n"
                       "[Plugins]\n"
                       "not a key line\n"
                       "Colour = blue\n"
                       "[Preferences]\n"
                       "ClearScreen=1");

    CProfile profile(strPath);
    ASSERT_TRUE(profile.Load());
    EXPECT_FALSE(profile.IsModified());
    EXPECT_EQ(profile.GetProfileInt("Font", "Height", 0), 14);
    EXPECT_EQ(profile.GetProfileString("Font", "FaceName", ""), "Courier New");
    EXPECT_EQ(profile.GetProfileString("Plugins", "Colour", ""), "blue");
    // A line without an equals sign is kept in the file but cannot be read as a key.
    EXPECT_EQ(profile.GetProfileString("Plugins", "not a key line", "absent"), "absent");
    // Keys ahead of the first section header are not reachable under an empty section name either.
    EXPECT_EQ(profile.GetProfileString("", "stray", "absent"), "absent");
    EXPECT_EQ(profile.GetProfileInt("Preferences", "ClearScreen", 0), 1);

    profile.WriteProfileInt("Font", "Weight", 400); // unchanged value
    EXPECT_FALSE(profile.IsModified());
    // Replaces the number and the blanks behind it; the indent and the blanks around the equals
    // sign stay: "  Height =  14  " becomes "  Height =  -12".
    profile.WriteProfileInt("Font", "Height", -12);
    // A new key goes behind the last key of its section, here FaceName, and so ahead of the
    // closing comment and the empty line.
    profile.WriteProfileInt("Font", "Italic", 1);
    // A section without keys takes the new one directly below its header, ahead of the empty line.
    profile.WriteProfileInt("Names", "Entries", 0);
    profile.WriteProfileInt("Preferences", "RememberWindow", 1);
    // A new section goes to the end of the file, set off by an empty line.
    profile.WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,10,20,630,470");
    EXPECT_TRUE(profile.IsModified());
    QString strError;
    ASSERT_TRUE(profile.Save(&strError)) << strError.toStdString();
    // Only a successful save clears the modified state; a failed one keeps it, as a later test
    // shows.
    EXPECT_FALSE(profile.IsModified());

    // Every line keeps its own line end; new lines take the file's first one (CR LF), and the
    // last line, which had none, gets one as lines now follow it.
    EXPECT_EQ(ReadFile(strPath), QByteArray("; Wendrel settings, edited by hand\r\n"
                                            "stray=before any section\r\n"
                                            "\r\n"
                                            "[Font]\r\n"
                                            "  Height =  -12\r\n"
                                            "# the weight comes from the font dialog\r\n"
                                            "Weight=400\r\n"
                                            "FaceName=Courier New\r\n"
                                            "Italic=1\r\n"
                                            "; end of the font\r\n"
                                            "\r\n"
                                            "[Names]\n"
                                            "Entries=0\r\n"
                                            "\n"
                                            "[Plugins]\n"
                                            "not a key line\n"
                                            "Colour = blue\n"
                                            "[Preferences]\n"
                                            "ClearScreen=1\r\n"
                                            "RememberWindow=1\r\n"
                                            "\r\n"
                                            "[Settings]\r\n"
                                            "WindowPos=0,1,-1,-1,-1,-1,10,20,630,470\r\n"));
}

TEST(ProfileTest, SavesKeepEveryUnchangedLineByteForByte) {
    struct SCase {
        const char* pszName;
        QByteArray baFile;
        QByteArray baAfterWrite; // after Height=9 is written into [Font]
    };
    // A changed line keeps its own line end, while an added line takes the first one found in the
    // file; several CRs before the LF still lead to a plain CR LF. A CR without an LF is part of
    // the value. An empty file gets LF and no empty line ahead of its first section.
    const SCase aCases[] = {
        {"several CRs before the LF", "[Font]\r\r\r\nFaceName=x\r\r\n",
         "[Font]\r\r\r\nFaceName=x\r\r\nHeight=9\r\n"},
        {"CR LF throughout", "[Font]\r\nHeight=14\r\n; note\r\n",
         "[Font]\r\nHeight=9\r\n; note\r\n"},
        {"LF throughout", "[A]\nk=v\n", "[A]\nk=v\n\n[Font]\nHeight=9\n"},
        {"no line end at the end", "[A]\r\nk=v", "[A]\r\nk=v\r\n\r\n[Font]\r\nHeight=9\r\n"},
        {"a lone CR inside a line", "[A]\nk=a\rb\n[Font]\nHeight=1\r\n",
         "[A]\nk=a\rb\n[Font]\nHeight=9\r\n"},
        {"empty", "", "[Font]\nHeight=9\n"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString strPath = dir.filePath("wendrel.ini");
        WriteFile(strPath, c.baFile);
        // Saving an unchanged profile, again and again, gives the bytes it was loaded from.
        for (int i = 0; i < 3; ++i) {
            // A new object each round, so that every load starts from what the save before it
            // wrote.
            CProfile profile(strPath);
            ASSERT_TRUE(profile.Load());
            ASSERT_TRUE(profile.Save());
            EXPECT_EQ(ReadFile(strPath), c.baFile) << "save " << i;
        }
        CProfile profile(strPath);
        ASSERT_TRUE(profile.Load());
        profile.WriteProfileInt("Font", "Height", 9);
        ASSERT_TRUE(profile.Save());
        EXPECT_EQ(ReadFile(strPath), c.baAfterWrite);
        // Loads into the same object again, so this save starts from the file's new content.
        ASSERT_TRUE(profile.Load());
        ASSERT_TRUE(profile.Save());
        EXPECT_EQ(ReadFile(strPath), c.baAfterWrite) << "a second save changes nothing";
    }
}

TEST(ProfileTest, NumbersKeepTheirSpellingWhenWrittenUnchanged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath("wendrel.ini");
    WriteFile(strPath, "[Font]\nHeight=+20\nWeight=0x2BC\nItalic=junk\nUnderline=\n");
    CProfile profile(strPath);
    ASSERT_TRUE(profile.Load());
    // A write is skipped when the stored text already reads as that number: +20 is 20, 0x2BC is
    // 700 and junk is 0. The text then stays as the user spelled it.
    profile.WriteProfileInt("Font", "Height", 20);
    profile.WriteProfileInt("Font", "Weight", 700);
    profile.WriteProfileInt("Font", "Italic", 0);
    EXPECT_FALSE(profile.IsModified());
    profile.WriteProfileInt("Font", "Underline", 0); // empty is no number: it is written
    EXPECT_TRUE(profile.IsModified());
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadFile(strPath), "[Font]\nHeight=+20\nWeight=0x2BC\nItalic=junk\nUnderline=0\n");
}

TEST(ProfileTest, ValuesRoundTripThroughANewFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither of the two folders exists yet, so Save has to create them.
    const QString strPath = dir.filePath("config/wendrel/wendrel.ini");
    {
        CProfile profile(strPath);
        ASSERT_TRUE(profile.Load()); // no file yet: an empty profile
        profile.WriteProfileInt("Font", "Height", -13);
        // Both ends of the range are written, as these are the values a sign or overflow slip
        // would damage first.
        profile.WriteProfileInt("Font", "Min", INT_MIN);
        profile.WriteProfileInt("Font", "Max", INT_MAX);
        // A line is split at its first equals sign, so the others belong to the value.
        profile.WriteProfileString("Names", "0", "a = b = c");
        profile.WriteProfileString("Names", "1", "inner  double  spaces");
        profile.WriteProfileString("Names", "2", "Zürich ☃ ; not # a comment");
        // An empty string is stored as a value of its own and read back as empty, not as the
        // default. An integer read of an empty value does give the default.
        profile.WriteProfileString("Names", "3", "");
        // Each line break character becomes one blank, so the CR LF before "third" leaves two.
        profile.WriteProfileString("Names", "4", "first\nsecond\r\nthird");
        profile.WriteProfileString("Names", "5", "x\n[Injected]\ny=1");
        QString strError;
        ASSERT_TRUE(profile.Save(&strError)) << strError.toStdString();
    }

    // A second object, made after the first is gone, so each value below has been through the
    // file.
    CProfile profile(strPath);
    ASSERT_TRUE(profile.Load());
    EXPECT_EQ(profile.GetProfileInt("Font", "Height", 0), -13);
    EXPECT_EQ(profile.GetProfileInt("Font", "Min", 0), INT_MIN);
    EXPECT_EQ(profile.GetProfileInt("Font", "Max", 0), INT_MAX);
    EXPECT_EQ(profile.GetProfileString("Names", "0", ""), "a = b = c");
    EXPECT_EQ(profile.GetProfileString("Names", "1", ""), "inner  double  spaces");
    EXPECT_EQ(profile.GetProfileString("Names", "2", ""), "Zürich ☃ ; not # a comment");
    EXPECT_EQ(profile.GetProfileString("Names", "3", "absent"), "");
    // A line break in a value must not end its line and start a key or section of its own.
    EXPECT_EQ(profile.GetProfileString("Names", "4", ""), "first second  third");
    EXPECT_EQ(profile.GetProfileString("Names", "5", ""), "x [Injected] y=1");
    EXPECT_EQ(profile.GetProfileString("Injected", "y", "absent"), "absent");
}

TEST(ProfileTest, SaveUnderARegularFileFailsWithAReasonAndKeepsTheChanges) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strBlocker = dir.filePath("blocker");
    WriteFile(strBlocker, "not a folder");

    // The blocker is first the parent folder itself and then one level further up, where a folder
    // would have to be created.
    for (const QString& strPath : {strBlocker + "/wendrel.ini", strBlocker + "/sub/wendrel.ini"}) {
        CProfile profile(strPath);
        // A path that leads through a regular file counts as a missing file, so loading succeeds
        // and the trouble shows only on saving.
        ASSERT_TRUE(profile.Load());
        profile.WriteProfileInt("Preferences", "ClearScreen", 1);
        QString strError;
        EXPECT_FALSE(profile.Save(&strError)) << strPath.toStdString();
        EXPECT_FALSE(strError.isEmpty());
        // The changes stay pending and readable, so nothing is lost and the save can be tried
        // again.
        EXPECT_TRUE(profile.IsModified());
        EXPECT_EQ(profile.GetProfileInt("Preferences", "ClearScreen", 0), 1);
    }
    EXPECT_EQ(ReadFile(strBlocker), QByteArray("not a folder"));
}

TEST(ProfileTest, SaveIntoAReadOnlyFolderLeavesTheOldFileIntact) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strFolder = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(strFolder));
    const QString strPath = strFolder + "/wendrel.ini";
    WriteFile(strPath, "[Font]\nHeight=14\n");

    // This QFile is never opened; it serves only to read and set the permissions of the folder.
    QFile folder(strFolder);
    const QFileDevice::Permissions oldPermissions = folder.permissions();
    // Without the write bit the file inside can still be read, but no entry can be created,
    // renamed or removed in the folder.
    ASSERT_TRUE(folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Gives the permissions back however the test ends, the skip included. Being declared after
    // dir, it is destroyed first, so the temporary folder can be deleted again.
    struct SRestore {
        QFile& m_file;
        QFileDevice::Permissions m_permissions;
        ~SRestore() { m_file.setPermissions(m_permissions); }
    } restore{folder, oldPermissions};

    QFile probe(strFolder + "/probe");
    // A privileged user such as root can write despite the permission bits, and the save below
    // would then succeed; trying it is the direct way to find out.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        GTEST_SKIP() << "permission bits are not enforced for this user";
    }

    CProfile profile(strPath);
    ASSERT_TRUE(profile.Load());
    profile.WriteProfileInt("Font", "Height", -20);
    QString strError;
    EXPECT_FALSE(profile.Save(&strError));
    EXPECT_FALSE(strError.isEmpty());
    EXPECT_EQ(ReadFile(strPath), QByteArray("[Font]\nHeight=14\n"));
    // Hidden entries are listed too, so a temporary file left behind by the failed save would
    // show.
    EXPECT_EQ(QDir(strFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"wendrel.ini"});
}

TEST(ProfileTest, LoadOfMissingFileIsEmptyAndOfAFolderFailsAndIsKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath("wendrel.ini");

    CProfile profile(strPath);
    // Written before Load, to show that loading drops what was only in memory.
    profile.WriteProfileString("Names", "0", "unsaved");
    QString strError = "untouched";
    ASSERT_TRUE(profile.Load(&strError));
    // A missing file is no error, so the caller's text is left alone.
    EXPECT_EQ(strError, "untouched");
    EXPECT_FALSE(profile.IsModified());
    EXPECT_EQ(profile.GetProfileString("Names", "0", "absent"), "absent");

    CProfile folder(dir.path());
    EXPECT_FALSE(folder.Load(&strError));
    EXPECT_NE(strError, "untouched");
    EXPECT_FALSE(strError.isEmpty());
    // What could not be read is not replaced by the empty copy.
    folder.WriteProfileInt("Preferences", "ClearScreen", 1);
    // Cleared so that the message tested next must come from Save and not from the failed Load.
    strError.clear();
    EXPECT_FALSE(folder.Save(&strError));
    EXPECT_TRUE(strError.contains("could not be read")) << strError.toStdString();
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST(ProfileTest, OnlyARegularFileWithinTheLimitIsRead) {
    struct SCase {
        const char* pszName;
        // Puts the unusual entry at the given path and tells whether that worked.
        std::function<bool(const QString&)> make;
        const char* pszReason;
    };
    // Reading /dev/zero never reaches an end, and opening a pipe for reading waits for a writer.
    // Loading must refuse both without hanging, and the file past the limit without taking it into
    // memory.
    const SCase aCases[] = {
        {"a link to an endless device",
         [](const QString& strPath) { return QFile::link("/dev/zero", strPath); },
         "not a regular file"},
        {"a pipe nobody writes to",
         [](const QString& strPath) {
             // mkfifo returns 0 on success and takes the path as bytes, hence the conversion.
             return ::mkfifo(QFile::encodeName(strPath).constData(), 0600) == 0;
         },
         "not a regular file"},
        {"a file past the size limit",
         [](const QString& strPath) {
             QFile file(strPath);
             return file.open(QIODevice::WriteOnly) &&
                    file.resize(CProfile::MAX_FILE_BYTES + 1); // sparse: nothing is written
         },
         "larger than 64 MB"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString strPath = dir.filePath("wendrel.ini");
        ASSERT_TRUE(c.make(strPath));
        CProfile profile(strPath);
        QString strError;
        EXPECT_FALSE(profile.Load(&strError));
        EXPECT_TRUE(strError.contains(c.pszReason)) << strError.toStdString();
        // After a failed load the profile acts as an empty one and gives defaults.
        EXPECT_EQ(profile.GetProfileInt("Font", "Height", 14), 14);
        profile.WriteProfileInt("Font", "Height", 9);
        EXPECT_FALSE(profile.Save(&strError));
        EXPECT_TRUE(strError.contains("could not be read")) << strError.toStdString();
        const QFileInfo info(strPath);
        // Each case meets one part of this: the link, the pipe, the large file. A save that had
        // gone through would have put a small regular file in its place and met none.
        EXPECT_TRUE(info.isSymLink() || !info.isFile() || info.size() > CProfile::MAX_FILE_BYTES)
            << "left as it was";
    }
}

TEST(ProfileTest, MalformedBytesLoadAndSurviveARewrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath("wendrel.ini");
    const QByteArray baHuge(8 * 1024 * 1024, 'x');
    // An array and not a pointer, so that sizeof counts past the zero bytes inside; the 1 taken
    // off below is the closing zero.
    const char achOdd[] = "\xEF\xBB\xBF"
                          "[Odd]\n"
                          "bytes=\xFF\xFE\xC3(\n"
                          "nul=a\0b\n"
                          "\0\0\0\n"
                          "=no key\n"
                          "[unclosed\n"
                          "\xFF[\xFE]=?\n"
                          "number=";
    QByteArray baFile(achOdd, sizeof(achOdd) - 1);
    // The number gets 100000 digits, and the 8 MB block appears twice, once as a value and once as
    // a line without an equals sign.
    baFile += QByteArray(100000, '9') + "\nhuge=" + baHuge + "\n" + baHuge + "\nafter=ok\r\n";

    WriteFile(strPath, baFile);
    CProfile profile(strPath);
    ASSERT_TRUE(profile.Load());
    // The bytes are not valid UTF-8, so only the presence of a value is tested, not the text it
    // decodes to.
    EXPECT_FALSE(profile.GetProfileString("Odd", "bytes", "").isEmpty());
    // The length 3 is given because the text would otherwise end at the zero byte.
    EXPECT_EQ(profile.GetProfileString("Odd", "nul", ""), QString::fromUtf8("a\0b", 3));
    // Reading this many digits must stop at the largest int instead of wrapping.
    EXPECT_EQ(profile.GetProfileInt("Odd", "number", 0), INT_MAX);
    EXPECT_EQ(profile.GetProfileString("Odd", "huge", "").size(), baHuge.size());
    EXPECT_EQ(profile.GetProfileString("Odd", "after", ""), "ok");
    // A header without its closing bracket opens no section, so the lines below it still belong to
    // [Odd], as the read of "after" shows.
    EXPECT_EQ(profile.GetProfileString("unclosed", "after", "absent"), "absent");

    profile.WriteProfileString("Odd", "after", "changed");
    ASSERT_TRUE(profile.Save());
    // The expected bytes are the input with that one line replaced, so every malformed line must
    // come back unaltered.
    QByteArray baExpected = baFile;
    baExpected.replace("after=ok\r\n", "after=changed\r\n");
    EXPECT_TRUE(ReadFile(strPath) == baExpected); // not EXPECT_EQ: it would print 16 MB
}

// A quadratic rewrite would run past the test's deadline here.
TEST(ProfileTest, LargeProfileLoadsAndRewrites) {
    // The size is the point: 100000 keys in one section and 20000 small sections, so that both the
    // search for keys and the search for sections are put under load.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath("wendrel.ini");
    const int nKeys = 100000;
    const int nSections = 20000;
    QByteArray baFile = "[Names]\nEntries=1000000\n";
    for (int i = 0; i < nKeys; ++i)
        baFile += QByteArray::number(i) + "=name " + QByteArray::number(i) + "\n";
    for (int i = 0; i < nSections; ++i)
        baFile += "[S" + QByteArray::number(i) + "]\nk=" + QByteArray::number(i) + "\n";
    WriteFile(strPath, baFile);

    CProfile profile(strPath);
    ASSERT_TRUE(profile.Load());
    EXPECT_EQ(profile.GetProfileInt("Names", "Entries", 0), 1000000);
    // Every second key is renamed and gets a new one added, 50000 of each; the odd ones stay as
    // controls.
    for (int i = 0; i < nKeys; i += 2) {
        profile.WriteProfileString("Names", QString::number(i), "renamed");
        profile.WriteProfileString("Names", "new" + QString::number(i), "added");
    }
    for (int i = 0; i < nSections; i += 2)
        profile.WriteProfileInt("S" + QString::number(i), "k", -i);
    ASSERT_TRUE(profile.Save());

    // Read back through a second object, so the checks see the file and not the changes held in
    // memory.
    CProfile reread(strPath);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetProfileString("Names", "0", ""), "renamed");
    EXPECT_EQ(reread.GetProfileString("Names", "1", ""), "name 1");
    // 99998 is the last even index below 100000, and so the last key added.
    EXPECT_EQ(reread.GetProfileString("Names", "new99998", ""), "added");
    // 19998 is even and was negated; its neighbour 19999 is odd and must be as it was loaded.
    EXPECT_EQ(reread.GetProfileInt("S19998", "k", 0), -19998);
    EXPECT_EQ(reread.GetProfileInt("S19999", "k", 0), 19999);
}

TEST(ProfileTest, DefaultPathFollowsXdgConfigHome) {
    // Declared before the first change, so the variable is put back even when an expectation
    // fails; later tests in the same process may depend on it.
    CEnvGuard guard("XDG_CONFIG_HOME");
    const QString strHomeDefault = QDir::homePath() + "/.config/wendrel/wendrel.ini";

    qputenv("XDG_CONFIG_HOME", "/tmp/elsewhere");
    EXPECT_EQ(CProfile::DefaultPath(), "/tmp/elsewhere/wendrel/wendrel.ini");
    // The XDG rules ask for an absolute path, so a relative one counts as if the variable were not
    // set.
    qputenv("XDG_CONFIG_HOME", "relative/folder");
    EXPECT_EQ(CProfile::DefaultPath(), strHomeDefault);
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(CProfile::DefaultPath(), strHomeDefault);
}
