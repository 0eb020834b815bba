// SPDX-License-Identifier: MIT
// The INI store: a file loaded and saved unchanged comes back byte for byte; after edits every
// line the edits do not touch is still there, in order, with its line end; the written values
// read back; saving again, or making the same edits again, changes nothing.

#include "FuzzCheck.h"
#include "store/Profile.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <unistd.h>

namespace {

struct SEdit {
    const char* pszSection;
    const char* pszKey;
    const char* pszValue; // nullptr: the integer
    int nValue;
};
const SEdit EDITS[] = {
    {"Font", "FaceName", "Fuzz Mono", 0},
    {"Preferences", "TranscriptLimitMB", nullptr, 7},
    {"Font", "Height", nullptr, -13},
    {"New Section", "Key", "a = b", 0},
};

// In memory where there is a tmpfs: a save syncs the file to disk, which on a disk would slow
// the fuzzer down a hundredfold.
QString TempPath() {
    static const QString strPath =
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                   : QDir::tempPath()) +
        QStringLiteral("/wendrel-fuzz-ini-%1.ini").arg(::getpid());
    return strPath;
}

bool WriteFile(const QByteArray& data) {
    QFile file(TempPath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray ReadFile() {
    QFile file(TempPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Edit(CProfile& profile) {
    for (const SEdit& edit : EDITS) {
        if (edit.pszValue != nullptr)
            profile.WriteProfileString(edit.pszSection, edit.pszKey, edit.pszValue);
        else
            profile.WriteProfileInt(edit.pszSection, edit.pszKey, edit.nValue);
    }
}

// Whether the line could be a key line the edits replace (it may be more: then it is merely not
// looked for).
bool MayBeEdited(const QByteArray& line) {
    const qsizetype nEquals = line.indexOf('=');
    if (nEquals < 0)
        return false;
    const QString strKey = QString::fromUtf8(line.left(nEquals).trimmed()).toCaseFolded();
    for (const SEdit& edit : EDITS)
        if (strKey == QString::fromLatin1(edit.pszKey).toCaseFolded())
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const QByteArray input(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    FUZZ_CHECK(WriteFile(input));

    CProfile profile(TempPath());
    FUZZ_CHECK(profile.Load());
    FUZZ_CHECK(profile.Save());
    FUZZ_CHECK(ReadFile() == input);

    Edit(profile);
    FUZZ_CHECK(profile.Save());
    const QByteArray edited = ReadFile();

    // Every line the edits do not touch, in order, with its line end (the last line may gain
    // one when lines follow it).
    qsizetype nFrom = 0;
    qsizetype nPos = 0;
    while (nPos < input.size()) {
        const qsizetype nLf = input.indexOf('\n', nPos);
        const bool bLast = nLf < 0;
        const QByteArray line = input.mid(nPos, bLast ? -1 : nLf + 1 - nPos);
        nPos = bLast ? input.size() : nLf + 1;
        if (MayBeEdited(line))
            continue;
        const qsizetype nFound = edited.indexOf(line, nFrom);
        FUZZ_CHECK(nFound >= 0);
        nFrom = nFound + line.size();
    }

    CProfile reloaded(TempPath());
    FUZZ_CHECK(reloaded.Load());
    for (const SEdit& edit : EDITS) {
        if (edit.pszValue != nullptr)
            FUZZ_CHECK(reloaded.GetProfileString(edit.pszSection, edit.pszKey, QString()) ==
                       QLatin1String(edit.pszValue));
        else
            FUZZ_CHECK(reloaded.GetProfileInt(edit.pszSection, edit.pszKey, 0) == edit.nValue);
    }
    FUZZ_CHECK(reloaded.Save());
    FUZZ_CHECK(ReadFile() == edited);
    Edit(reloaded);
    FUZZ_CHECK(!reloaded.IsModified());
    FUZZ_CHECK(reloaded.Save());
    FUZZ_CHECK(ReadFile() == edited);
    return 0;
}
