// SPDX-License-Identifier: MIT
#include "store/Profile.h"

#include "store/HistoryMerge.h"
#include "store/ProfileKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Keeps an INI file in memory as blocks of lines, each a slice of the loaded buffer or a text of
// its own, so that untouched lines go back out as they came in. Load splits the buffer at its
// headers. A lookup folds the names, finds the block, indexes its keys on first use and then
// parses the one line it needs. The public writers record what a key or list held before they
// change a line. Save loads the file again into a second object, replays the recorded writes there
// and writes that object out, so the order of record first and change second matters throughout.
constexpr QByteArrayView UTF8_BOM("\xEF\xBB\xBF");

enum ELineKind { LINE_OTHER, LINE_SECTION, LINE_KEY };

// The name is a view into the line that was parsed, and the offsets count from that line's first
// byte, so both hold only as long as its text does. WriteValue uses m_nValueStart to keep
// everything before the value.
struct SParsedLine {
    ELineKind m_eKind = LINE_OTHER;
    QByteArrayView m_bavName;    // section or key name, trimmed
    qsizetype m_nValueStart = 0; // the value, trimmed, of a key line
    qsizetype m_nValueEnd = 0;
};

// LF is left out because Load splits lines at it. CR is included, so a stray one at the end of a
// line does not become part of a value.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Comments start with ';' or '#'. A header needs its closing bracket; whatever follows it is
// ignored. A line without '=' or with nothing before it is neither, and is only carried along.
SParsedLine ParseLine(QByteArrayView bavLine) {
    SParsedLine parsed;
    const qsizetype nLength = bavLine.size();
    qsizetype nStart = 0;
    while (nStart < nLength && IsBlank(bavLine[nStart]))
        ++nStart;
    if (nStart == nLength || bavLine[nStart] == ';' || bavLine[nStart] == '#')
        return parsed;

    if (bavLine[nStart] == '[') {
        // The first ']' closes the header: "[ View ] x" gives the name "View". Without one the
        // line stays LINE_OTHER, even if it holds an '=', as in "[a=b".
        const qsizetype nClose = bavLine.indexOf(']', nStart + 1);
        if (nClose >= 0) {
            parsed.m_eKind = LINE_SECTION;
            parsed.m_bavName = bavLine.sliced(nStart + 1, nClose - nStart - 1).trimmed();
        }
        return parsed;
    }

    // Only the first '=' separates, so "a=b=c" is the key "a" with the value "b=c".
    const qsizetype nEquals = bavLine.indexOf('=', nStart);
    if (nEquals < 0)
        return parsed;
    const QByteArrayView bavKey = bavLine.sliced(nStart, nEquals - nStart).trimmed();
    if (bavKey.isEmpty())
        return parsed;

    qsizetype nValueStart = nEquals + 1;
    while (nValueStart < nLength && IsBlank(bavLine[nValueStart]))
        ++nValueStart;
    // Trimming stops at nValueStart, so a value of blanks alone becomes an empty range and not a
    // negative one. For "Width = 20 " the '=' is at 6, the value starts at 8 and ends at 10.
    qsizetype nValueEnd = nLength;
    while (nValueEnd > nValueStart && IsBlank(bavLine[nValueEnd - 1]))
        --nValueEnd;

    parsed.m_eKind = LINE_KEY;
    parsed.m_bavName = bavKey;
    parsed.m_nValueStart = nValueStart;
    parsed.m_nValueEnd = nValueEnd;
    return parsed;
}

// Names from the file and names from callers both pass through here, which is what makes the hash
// lookups ignore case.
QString Folded(QByteArrayView bavName) {
    return QString::fromUtf8(bavName).toCaseFolded();
}

// Trims a caller's name as ParseLine trims one in the file; otherwise a name with blanks around it
// would be written and then not found again.
QByteArray NameBytes(const QString& strName) {
    return strName.toUtf8().trimmed();
}

// A line break inside a value would end the line early and let the rest pose as a key or a
// header of its own.
QByteArray OneLine(QByteArray baValue) {
    // Each character is replaced by itself, so a CRLF becomes two spaces and the length does not
    // change.
    baValue.replace('\r', ' ');
    baValue.replace('\n', ' ');
    return baValue;
}

// Letters count on from 10 to 35. The 99 for anything else is above every base used here, so a
// caller's test against the base also ends the number at the first foreign character.
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// As the Windows profile reads an integer: white space, an optional sign, a "0x", "0o" or "0b"
// prefix for another base, then the leading digits of that base; no digits read 0.
int ParseInt(QByteArrayView bavValue) {
    const qsizetype nLength = bavValue.size();
    qsizetype i = 0;
    while (i < nLength && IsBlank(bavValue[i]))
        ++i;
    bool bNegative = false;
    if (i < nLength && (bavValue[i] == '-' || bavValue[i] == '+')) {
        bNegative = bavValue[i] == '-';
        ++i;
    }
    int nBase = 10;
    // A prefix counts only with a valid digit behind it, hence the test for a third character.
    // Setting bit 0x20 turns an upper-case letter into lower case, so "0X" works as well. "0x2BC"
    // reads 700, while "0x" alone stays in base 10 and reads 0.
    if (i + 2 < nLength && bavValue[i] == '0') {
        const char cPrefix = static_cast<char>(bavValue[i + 1] | 0x20);
        const int nPrefixBase = cPrefix == 'x' ? 16 : cPrefix == 'o' ? 8 : cPrefix == 'b' ? 2 : 0;
        // "0x" with no digit after it is the number 0 followed by text.
        if (nPrefixBase != 0 && DigitValue(bavValue[i + 2]) < nPrefixBase) {
            nBase = nPrefixBase;
            i += 2;
        }
    }
    // Past 2^31 the result is pinned to the limit, so further digits cannot change it.
    const long long nLimit = static_cast<long long>(INT_MAX) + 1;
    // Before each step the value is below 2^31, so multiplying by at most 16 and adding a digit
    // cannot overflow 64 bits.
    long long nMagnitude = 0;
    for (; i < nLength && DigitValue(bavValue[i]) < nBase; ++i) {
        nMagnitude = nMagnitude * nBase + DigitValue(bavValue[i]);
        if (nMagnitude >= nLimit) {
            nMagnitude = nLimit;
            break;
        }
    }
    // The two ends differ by one: a pinned magnitude of 2^31 is a valid int when negative but must
    // drop to INT_MAX when positive. "-3000000000" gives -2147483648 and "3000000000" gives
    // 2147483647.
    if (bNegative)
        return static_cast<int>(-nMagnitude);
    return nMagnitude > INT_MAX ? INT_MAX : static_cast<int>(nMagnitude);
}

QString WithPath(const QString& strPath, const QString& strReason) {
    // Both parts are filled in by one arg call, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(strPath), strReason);
}

} // namespace

// Does not touch the disk: until Load is called the profile is simply empty.
CProfile::CProfile(const QString& strPath) : m_strPath(strPath) {
    Clear();
}

QString CProfile::DefaultPath() {
    // Relative values are to be ignored, as the base directory rules ask.
    QString strBase = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (strBase.isEmpty() || QDir::isRelativePath(strBase))
        strBase = QDir::homePath() + QStringLiteral("/.config");
    return strBase + QStringLiteral("/wendrel/wendrel.ini");
}

// Leaves one nameless block behind, so m_vecBlocks.back() is valid even for an empty profile and a
// named section never has index 0. The write records go too, which means a Load drops changes that
// were not saved.
void CProfile::Clear() {
    m_baData.clear();
    m_bBom = false;
    m_bavEol = "\n";
    m_vecBlocks.clear();
    m_vecBlocks.emplace_back();
    m_hashSections.clear();
    m_hashKeys.clear();
    m_vecWrites.clear();
    m_hashWrites.clear();
    m_bModified = false;
    m_strLoadFailure.clear();
}

// The view points into m_baData or into the line's own text, so it must not be used after a Load
// or after that line is replaced.
QByteArrayView CProfile::LineText(const SLine& line) const {
    if (line.m_bOwned)
        return line.m_baText;
    return QByteArrayView(m_baData.constData() + line.m_nOffset, line.m_nLength);
}

bool CProfile::ReadFile(QString* pstrReason, bool* pbMissing) {
    const auto reason = [](int nErrno) {
        return QString::fromLocal8Bit(std::error_code(nErrno, std::generic_category()).message());
    };
    *pbMissing = false;
    // Not blocking, so that opening a pipe nobody writes to returns at once.
    const int nFd = ::open(QFile::encodeName(m_strPath).constData(),
                           O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // A path with an absent part, or one that runs through a plain file, counts as missing. Other
    // errors, such as denied permission, do not, and Load relies on this to tell an empty profile
    // from an unreadable one.
    if (nFd < 0) {
        *pbMissing = errno == ENOENT || errno == ENOTDIR;
        *pstrReason = reason(errno);
        return false;
    }
    // The checks use the open descriptor and not the path, so they concern the very file that is
    // read below, even if the path is replaced meanwhile.
    struct stat st {};
    bool bOk = false;
    if (::fstat(nFd, &st) != 0)
        *pstrReason = reason(errno);
    else if (S_ISDIR(st.st_mode))
        *pstrReason = reason(EISDIR);
    else if (!S_ISREG(st.st_mode))
        *pstrReason = QStringLiteral("not a regular file");
    else if (st.st_size > MAX_FILE_BYTES)
        *pstrReason = QStringLiteral("larger than %1 MB").arg(MAX_FILE_BYTES / (1024 * 1024));
    else
        bOk = true;
    if (bOk) {
        // The file may grow while it is read: never past the limit.
        m_baData.resize(static_cast<qsizetype>(st.st_size) + 1);
        // The buffer has one byte more than the reported size, so a file that did not grow is read
        // in full and the next read still has room to report the end.
        qsizetype nRead = 0;
        for (;;) {
            // A full buffer must grow before the next read, because a read of zero bytes returns 0
            // and would look like the end of the file. A file reported as empty that now has data
            // goes from 1 byte to 1 * 2 + 4096 = 4098. Growth stops at one byte past the limit,
            // and filling that byte proves the file too large.
            if (nRead == m_baData.size()) {
                if (nRead > MAX_FILE_BYTES) {
                    *pstrReason =
                        QStringLiteral("larger than %1 MB").arg(MAX_FILE_BYTES / (1024 * 1024));
                    bOk = false;
                    break;
                }
                m_baData.resize(std::min(nRead * 2 + 4096, MAX_FILE_BYTES + 1));
            }
            const ssize_t n = ::read(nFd, m_baData.data() + nRead,
                                     static_cast<std::size_t>(m_baData.size() - nRead));
            // An interrupted read delivered nothing, so it is repeated at the same position.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *pstrReason = reason(errno);
                bOk = false;
                break;
            }
            if (n == 0)
                break;
            nRead += n;
        }
        // Cuts off the spare room, which would otherwise be parsed as text; after a failure
        // nothing partly read is kept.
        m_baData.resize(bOk ? nRead : 0);
    }
    ::close(nFd);
    return bOk;
}

bool CProfile::Load(QString* pstrError) {
    Clear();
    QString strReason;
    bool bMissing = false;
    if (!ReadFile(&strReason, &bMissing)) {
        Clear();
        if (bMissing)
            return true;
        // Set after Clear, which empties it. Save takes a non-empty text here as its sign to
        // refuse.
        m_strLoadFailure = strReason;
        if (pstrError != nullptr)
            *pstrError = WithPath(m_strPath, strReason);
        return false;
    }

    qsizetype nPos = 0;
    // The mark has to be skipped, or a header on the first line would not begin with '[' and its
    // section would be lost to lookups. WriteFile puts the mark back.
    if (m_baData.startsWith(UTF8_BOM)) {
        m_bBom = true;
        nPos = UTF8_BOM.size();
    }
    const qsizetype nSize = m_baData.size();
    bool bFirstEol = true;
    while (nPos < nSize) {
        // A file that ends in LF yields no extra empty line. "a=1\r\nb=2" gives a line at offset 0
        // with length 3 and EOL_CRLF, then one at offset 5 with length 3 and EOL_NONE.
        qsizetype nEnd = m_baData.indexOf('\n', nPos);
        const qsizetype nNext = nEnd < 0 ? nSize : nEnd + 1;
        SLine line;
        line.m_eEol = EOL_LF;
        if (nEnd < 0) {
            nEnd = nSize;
            line.m_eEol = EOL_NONE;
        } else if (nEnd > nPos && m_baData[nEnd - 1] == '\r') {
            // Only the one CR right before the LF belongs to the line end.
            --nEnd;
            line.m_eEol = EOL_CRLF;
        }
        // The first line end found decides for new lines, also in a file of mixed ends. A file
        // without one keeps the "\n" that Clear set.
        if (bFirstEol && line.m_eEol != EOL_NONE) {
            bFirstEol = false;
            m_bavEol = line.m_eEol == EOL_CRLF ? "\r\n" : "\n";
        }
        line.m_nOffset = nPos;
        line.m_nLength = nEnd - nPos;
        nPos = nNext;

        const SParsedLine parsed = ParseLine(LineText(line));
        if (parsed.m_eKind == LINE_SECTION) {
            m_vecBlocks.emplace_back();
            // A repeated section is carried along but never read: the first one counts.
            const QString strFolded = Folded(parsed.m_bavName);
            if (!m_hashSections.contains(strFolded))
                m_hashSections.insert(strFolded, static_cast<int>(m_vecBlocks.size()) - 1);
        }
        m_vecBlocks.back().m_vecLines.push_back(line);
    }
    return true;
}

// bLast matters only for a line that had no line end. If it is still last, it stays that way; if
// lines were added behind it, it gets the file's line end, as otherwise the next line would run on
// into it.
QByteArrayView CProfile::EolText(const SLine& line, bool bLast) const {
    switch (line.m_eEol) {
    case EOL_LF:
        return "\n";
    case EOL_CRLF:
        return "\r\n";
    case EOL_NONE:
        if (bLast)
            return {};
        break;
    case EOL_FILE:
        break;
    }
    return m_bavEol;
}

// Meant for lines indexed as keys; for other kinds both offsets are 0 and the result is empty.
QByteArrayView CProfile::ValueText(const SLine& line) const {
    const QByteArrayView bavText = LineText(line);
    const SParsedLine parsed = ParseLine(bavText);
    return bavText.sliced(parsed.m_nValueStart, parsed.m_nValueEnd - parsed.m_nValueStart);
}

// Returns the block's index or -1, and fills m_hashKeys for that block on its first use. FindKey
// depends on this, so it must be called first.
int CProfile::FindSection(const QString& strFoldedSection) const {
    const auto it = m_hashSections.constFind(strFoldedSection);
    if (it == m_hashSections.cend())
        return -1;
    const int nBlock = it.value();
    const SBlock& block = m_vecBlocks[static_cast<size_t>(nBlock)];
    if (!block.m_bIndexed) {
        block.m_bIndexed = true;
        for (size_t i = 1; i < block.m_vecLines.size(); ++i) {
            const SParsedLine parsed = ParseLine(LineText(block.m_vecLines[i]));
            if (parsed.m_eKind != LINE_KEY)
                continue;
            // The first of two equal keys is the one read and the one replaced.
            SKeyName name{nBlock, Folded(parsed.m_bavName)};
            if (!m_hashKeys.contains(name))
                m_hashKeys.insert(std::move(name), static_cast<int>(i));
            block.m_nLastKeyLine = static_cast<int>(i);
        }
    }
    return nBlock;
}

// Gives -1 for an unknown key, but also for any key of a block that FindSection has not indexed
// yet.
int CProfile::FindKey(int nBlock, const QString& strFoldedKey) const {
    return m_hashKeys.value(SKeyName{nBlock, strFoldedKey}, -1);
}

// The pointer leads into a block's vector, so it must be used before the next write, which may
// insert a line and move the others.
const CProfile::SLine* CProfile::FindKeyLine(const QString& strSection,
                                             const QString& strKey) const {
    const int nBlock = FindSection(Folded(NameBytes(strSection)));
    if (nBlock < 0)
        return nullptr;
    const int nLine = FindKey(nBlock, Folded(NameBytes(strKey)));
    if (nLine < 0)
        return nullptr;
    return &m_vecBlocks[static_cast<size_t>(nBlock)].m_vecLines[static_cast<size_t>(nLine)];
}

int CProfile::GetProfileInt(const QString& strSection, const QString& strKey, int nDefault) const {
    const SLine* pLine = FindKeyLine(strSection, strKey);
    // An empty value reads as no value, as it does in the Windows profile.
    if (pLine == nullptr || ValueText(*pLine).isEmpty())
        return nDefault;
    return ParseInt(ValueText(*pLine));
}

// Unlike GetProfileInt, a key that is present with an empty value gives the empty text and not the
// default.
QString CProfile::GetProfileString(const QString& strSection, const QString& strKey,
                                   const QString& strDefault) const {
    const SLine* pLine = FindKeyLine(strSection, strKey);
    return pLine == nullptr ? strDefault : QString::fromUtf8(ValueText(*pLine));
}

// Returns a copy of the bytes, which outlives later writes, and keeps an absent key apart from an
// empty value. ApplyWrites needs both.
std::optional<QByteArray> CProfile::StoredValue(const QString& strSection,
                                                const QString& strKey) const {
    const SLine* pLine = FindKeyLine(strSection, strKey);
    if (pLine == nullptr)
        return std::nullopt;
    return ValueText(*pLine).toByteArray();
}

// The NUL between the names keeps pairs such as "ab", "c" and "a", "bc" apart. An empty key gives
// the name under which a list is recorded.
QString CProfile::WriteName(const QString& strSection, const QString& strKey) {
    return Folded(NameBytes(strSection)) + QChar(0) + Folded(NameBytes(strKey));
}

// The pointer holds until the next AddWrite, which may move the records.
CProfile::SWrite* CProfile::FindWrite(const QString& strSection, const QString& strKey) {
    const auto it = m_hashWrites.constFind(WriteName(strSection, strKey));
    return it == m_hashWrites.cend() ? nullptr : &m_vecWrites[it.value()];
}

void CProfile::AddWrite(SWrite write) {
    // The size before the push is the index of the new record, and the names must be read before
    // the record is moved away, so this line comes first.
    m_hashWrites.insert(WriteName(write.m_strSection, write.m_strKey), m_vecWrites.size());
    m_vecWrites.push_back(std::move(write));
}

void CProfile::NoteValueWrite(const QString& strSection, const QString& strKey,
                              std::optional<QByteArray> baDefault) {
    // Only the first write sets the base. If a file's 20 is written as 30 and then as 20 again,
    // the base is still 20 and a save sees no change.
    if (FindWrite(strSection, strKey) != nullptr)
        return;
    SWrite write;
    write.m_strSection = strSection;
    write.m_strKey = strKey;
    // Must run before the line is changed, or the new value would become its own base. The default
    // steps in only when the key is absent.
    write.m_baBase = StoredValue(strSection, strKey);
    if (!write.m_baBase)
        write.m_baBase = std::move(baDefault);
    AddWrite(std::move(write));
}

// With no default given, an absent key has no base, so ApplyWrites treats the write as a change
// whatever its value.
void CProfile::WriteProfileInt(const QString& strSection, const QString& strKey, int nValue) {
    NoteValueWrite(strSection, strKey, std::nullopt);
    WriteIntValue(strSection, strKey, nValue);
}

void CProfile::WriteProfileInt(const QString& strSection, const QString& strKey, int nValue,
                               int nDefault) {
    NoteValueWrite(strSection, strKey, QByteArray::number(nDefault));
    WriteIntValue(strSection, strKey, nValue);
}

void CProfile::WriteIntValue(const QString& strSection, const QString& strKey, int nValue) {
    // A number the user spelt otherwise ("+20", "0x2BC") stays as it is when it reads the same.
    if (const SLine* pLine = FindKeyLine(strSection, strKey)) {
        const QByteArrayView bavValue = ValueText(*pLine);
        // An empty value must not take this way out: ParseInt reads it as 0, so writing 0 would be
        // skipped, yet GetProfileInt would go on returning the default.
        if (!bavValue.isEmpty() && ParseInt(bavValue) == nValue)
            return;
    }
    WriteValue(strSection, strKey, QByteArray::number(nValue));
}

void CProfile::WriteProfileString(const QString& strSection, const QString& strKey,
                                  const QString& strValue) {
    NoteValueWrite(strSection, strKey, std::nullopt);
    WriteValue(strSection, strKey, OneLine(strValue.toUtf8()));
}

void CProfile::WriteProfileString(const QString& strSection, const QString& strKey,
                                  const QString& strValue, const QString& strDefault) {
    // The default gets the same line-break treatment as the value, so the two compare equal when
    // the caller writes its default back.
    NoteValueWrite(strSection, strKey, OneLine(strDefault.toUtf8()));
    WriteValue(strSection, strKey, OneLine(strValue.toUtf8()));
}

QStringList CProfile::GetProfileList(const QString& strSection, int nLimit) const {
    // The limit is raised to at least 0 because clamp needs its upper bound not below its lower
    // one. A count of 5 with a limit of 3 reads the keys "0" to "2"; a negative count reads none.
    const int nEntries =
        std::clamp(GetProfileInt(strSection, QString::fromLatin1(profile_keys::HISTORY_ENTRIES), 0),
                   0, std::max(nLimit, 0));
    QStringList astrEntries;
    for (int i = 0; i < nEntries; ++i) {
        const QString strEntry = GetProfileString(strSection, QString::number(i), QString());
        if (!strEntry.isEmpty())
            astrEntries.append(strEntry);
    }
    return astrEntries;
}

void CProfile::WriteProfileList(const QString& strSection, const QStringList& astrEntries,
                                int nLimit) {
    // Lists are recorded under an empty key. The base is read before StoreList overwrites the
    // entries, and later calls keep it and replace only the current list.
    SWrite* pWrite = FindWrite(strSection, QString());
    if (pWrite == nullptr) {
        SWrite write;
        write.m_strSection = strSection;
        write.m_astrBase = GetProfileList(strSection, nLimit);
        AddWrite(std::move(write));
        pWrite = &m_vecWrites.back();
    }
    pWrite->m_astrCurrent = astrEntries.first(std::min<qsizetype>(astrEntries.size(), nLimit));
    pWrite->m_nLimit = nLimit;
    StoreList(strSection, pWrite->m_astrCurrent);
}

// Goes through the inner writers, which make no records, so a save merges the list as a whole and
// does not treat its count and entries as separate values.
void CProfile::StoreList(const QString& strSection, const QStringList& astrEntries) {
    WriteIntValue(strSection, QString::fromLatin1(profile_keys::HISTORY_ENTRIES),
                  static_cast<int>(astrEntries.size()));
    // Keys past the count stay as they are: nothing reads them.
    for (qsizetype i = 0; i < astrEntries.size(); ++i)
        WriteValue(strSection, QString::number(i), OneLine(astrEntries[i].toUtf8()));
}

// Does the actual line edits for values and lists: replaces the value of an existing key, adds a
// key to its section, or first adds the section. baValue must hold no line breaks; callers pass
// numbers, text from OneLine or a value already stored.
void CProfile::WriteValue(const QString& strSection, const QString& strKey,
                          const QByteArray& baValue) {
    const QByteArray baSection = NameBytes(strSection);
    const QByteArray baKey = NameBytes(strKey);
    const QString strFoldedSection = Folded(baSection);
    const QString strFoldedKey = Folded(baKey);

    SLine keyLine;
    keyLine.m_bOwned = true;
    keyLine.m_baText = baKey + '=' + baValue;

    int nBlock = FindSection(strFoldedSection);
    if (nBlock < 0) {
        // A blank line before the new header keeps the file readable for whoever edits it.
        std::vector<SLine>& vecLast = m_vecBlocks.back().m_vecLines;
        // An empty profile gets no blank line, nor does one whose last line is blank already.
        // vecLast must not be used after the new block is added below, as that can move the
        // blocks.
        if (!vecLast.empty() && !LineText(vecLast.back()).trimmed().isEmpty()) {
            SLine blank;
            blank.m_bOwned = true;
            vecLast.push_back(blank);
        }
        SLine header;
        header.m_bOwned = true;
        header.m_baText = '[' + baSection + ']';
        m_vecBlocks.emplace_back();
        m_vecBlocks.back().m_vecLines.push_back(std::move(header));
        // The new block holds only its header, so there is nothing to scan; the key is entered
        // into the index directly at the end of this method.
        m_vecBlocks.back().m_bIndexed = true;
        nBlock = static_cast<int>(m_vecBlocks.size()) - 1;
        m_hashSections.insert(strFoldedSection, nBlock);
    }
    SBlock& block = m_vecBlocks[static_cast<size_t>(nBlock)];

    const int nExisting = FindKey(nBlock, strFoldedKey);
    if (nExisting >= 0) {
        // Keep the key's spelling and spacing; only the value changes.
        SLine& line = block.m_vecLines[static_cast<size_t>(nExisting)];
        // Equal bytes leave the line and m_bModified untouched.
        if (ValueText(line) == baValue)
            return;
        const QByteArrayView bavText = LineText(line);
        // Writing 30 over "Width = 20 " keeps the first 8 bytes and gives "Width = 30"; blanks
        // after the old value go with it. The prefix is copied out before the line is replaced,
        // since the view may point into that line's own text.
        keyLine.m_baText = bavText.first(ParseLine(bavText).m_nValueStart).toByteArray() + baValue;
        // Keeps the line end too, so a CRLF line stays one and a last line without an end gains
        // none.
        keyLine.m_eEol = line.m_eEol;
        line = std::move(keyLine);
        m_bModified = true;
        return;
    }

    // Only comments and blank lines follow the last key, so no indexed line moves.
    const int nLine = block.m_nLastKeyLine >= 0 ? block.m_nLastKeyLine + 1 : 1;
    block.m_vecLines.insert(block.m_vecLines.begin() + nLine, std::move(keyLine));
    block.m_nLastKeyLine = nLine;
    m_hashKeys.insert(SKeyName{nBlock, strFoldedKey}, nLine);
    m_bModified = true;
}

void CProfile::ApplyWrites(CProfile& disk) const {
    // Records are replayed in the order of their first write, so new keys and sections reach the
    // file in that order. The inner writers are used on disk, which therefore gathers no records
    // of its own.
    for (const SWrite& write : m_vecWrites) {
        if (write.m_strKey.isEmpty()) {
            // A list the file lacks altogether (a new file, or one removed meanwhile) is
            // written as this copy has it, as an unchanged value is.
            const bool bInFile =
                disk.StoredValue(write.m_strSection,
                                 QString::fromLatin1(profile_keys::HISTORY_ENTRIES))
                    .has_value();
            const QStringList astrFile = disk.GetProfileList(write.m_strSection, write.m_nLimit);
            const QStringList astrMerged =
                bInFile ? MergeHistoryList(astrFile, write.m_astrBase, write.m_astrCurrent,
                                           write.m_nLimit)
                        : write.m_astrCurrent;
            if (!bInFile || astrMerged != astrFile)
                disk.StoreList(write.m_strSection, astrMerged);
            continue;
        }
        // The value comes from this copy's lines, since the record holds only the base.
        const std::optional<QByteArray> baCurrent = StoredValue(write.m_strSection, write.m_strKey);
        if (!baCurrent)
            continue;
        // With base 20 and 30 here, 30 replaces whatever the file holds. With base 20 and still 20
        // here, a 25 that another program stored stays, and 20 is written only if the key is
        // absent. The comparison is by bytes, not by number.
        const bool bChanged = !write.m_baBase || *write.m_baBase != *baCurrent;
        if (bChanged || !disk.StoredValue(write.m_strSection, write.m_strKey))
            disk.WriteValue(write.m_strSection, write.m_strKey, *baCurrent);
    }
}

bool CProfile::Save(QString* pstrError) {
    const auto fail = [&](const QString& strPath, const QString& strReason) {
        if (pstrError != nullptr)
            *pstrError = WithPath(strPath, strReason);
        return false;
    };
    const auto unreadable = [&](const QString& strReason) {
        return fail(m_strPath, QStringLiteral("the file could not be read (%1), so it is not "
                                              "replaced")
                                   .arg(strReason));
    };

    // Whatever the unreadable file holds would be lost under the copy in memory.
    if (!m_strLoadFailure.isEmpty())
        return unreadable(m_strLoadFailure);

    // The folder must exist before the lock file is made in it. The error_code form reports a
    // failure instead of throwing, and a folder that exists already is no error.
    const QString strFolder = QFileInfo(m_strPath).absolutePath();
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(strFolder).toStdString(), error);
    if (error)
        return fail(strFolder, QString::fromLocal8Bit(error.message()));

    // Another program's save between the read and the rename below would be lost. A save that
    // cannot take the lock (a folder it may not write, a holder that hangs) still goes ahead: the
    // rename keeps the file whole either way.
    QLockFile lock(m_strPath + QStringLiteral(".lock"));
    // Waits up to five seconds. The lock is held until Save returns, so it spans the reading, the
    // merging and the rename.
    lock.tryLock(5000);

    CProfile disk(m_strPath);
    // A missing file loads as an empty profile and is created anew from the recorded writes. An
    // unreadable one ends the save before anything is replaced.
    if (!disk.Load())
        return unreadable(disk.m_strLoadFailure);
    ApplyWrites(disk);
    if (!disk.WriteFile(pstrError))
        return false;

    // What was saved is now this copy's base: a later save carries only what changes after it.
    for (SWrite& write : m_vecWrites) {
        // The base is taken from this copy and not from disk, because this copy's lines do not
        // take over what others stored. After saving 30 the base is 30; if another program then
        // stores 50, the next save sees no change here and leaves the 50.
        if (write.m_strKey.isEmpty())
            write.m_astrBase = write.m_astrCurrent;
        else
            write.m_baBase = StoredValue(write.m_strSection, write.m_strKey);
    }
    m_bModified = false;
    return true;
}

bool CProfile::WriteFile(QString* pstrError) {
    const auto fail = [&](const QString& strReason) {
        if (pstrError != nullptr)
            *pstrError = WithPath(m_strPath, strReason);
        return false;
    };

    // The first pass finds the last line, which EolText has to know, and an upper bound for the
    // size, counting two bytes for each line end. The second pass recognises that line by its
    // address, so the blocks must not change in between.
    const SLine* pLastLine = nullptr;
    qsizetype nTotal = m_bBom ? UTF8_BOM.size() : 0;
    for (const SBlock& block : m_vecBlocks) {
        for (const SLine& line : block.m_vecLines) {
            nTotal += LineText(line).size() + 2;
            pLastLine = &line;
        }
    }
    QByteArray baOut;
    baOut.reserve(nTotal);
    if (m_bBom)
        baOut += UTF8_BOM;
    for (const SBlock& block : m_vecBlocks) {
        for (const SLine& line : block.m_vecLines) {
            baOut += LineText(line);
            baOut += EolText(line, &line == pLastLine);
        }
    }

    // No direct-write fallback: writing in place could leave a truncated file behind.
    QSaveFile file(m_strPath);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(baOut) != baOut.size()) {
        // The reason is fetched before the write is cancelled, so that it describes the failed
        // write.
        const QString strReason = file.errorString();
        file.cancelWriting();
        return fail(strReason);
    }
    // Only the commit puts the new content in place; on the earlier returns the temporary file is
    // discarded.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
