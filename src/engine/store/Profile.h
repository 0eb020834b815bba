// SPDX-License-Identifier: MIT
#pragma once
// The application profile: an INI text file of [Section] headers and key=value lines. Section
// and key names match without regard to case; values are text, integers are signed decimal text.
// Writes change the copy in memory and Save writes them into the file, keeping every line it was
// not asked to change (comments, blank lines, unknown sections and keys, odd bytes) where it was,
// byte for byte with its line end; new lines take the line end the file uses. Several programs
// may hold the same file: a save writes only this copy's own changes over the file as it then is.
//
// Section and key names are the caller's constants: they must not contain '=', ']' or line
// breaks. Line breaks inside a written value are turned into spaces, so a value can never start
// a line of its own.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class CProfile {
public:
    static constexpr qsizetype MAX_FILE_BYTES = 64 * 1024 * 1024;

    explicit CProfile(const QString& strPath);

    // $XDG_CONFIG_HOME/wendrel/wendrel.ini, or ~/.config/wendrel/wendrel.ini when it is unset.
    static QString DefaultPath();

    const QString& Path() const { return m_strPath; }

    // Replaces the copy in memory with the file. A missing file is an empty profile and succeeds;
    // a file that cannot be read leaves the profile empty, returns false and gives the reason.
    // Until a later Load succeeds, Save then refuses to replace that file with the empty copy.
    bool Load(QString* pstrError = nullptr);

    // Reads like the Windows profile integer: optional leading white space, an optional sign, an
    // optional "0x", "0o" or "0b" base prefix, then the leading digits, clamped to the int range;
    // a value without digits reads 0. An absent key or an empty value gives nDefault.
    int GetProfileInt(const QString& strSection, const QString& strKey, int nDefault) const;
    QString GetProfileString(const QString& strSection, const QString& strKey,
                             const QString& strDefault) const;

    // A stored value that already reads as nValue is left as it is spelt. The default, where
    // given, is what the caller took an absent key for: writing it back is then no change of this
    // copy's, and a save keeps whatever another program stored there meanwhile.
    void WriteProfileInt(const QString& strSection, const QString& strKey, int nValue);
    void WriteProfileInt(const QString& strSection, const QString& strKey, int nValue,
                         int nDefault);
    void WriteProfileString(const QString& strSection, const QString& strKey,
                            const QString& strValue);
    void WriteProfileString(const QString& strSection, const QString& strKey,
                            const QString& strValue, const QString& strDefault);

    // A numbered list: "Entries" counts the entries, stored under the keys "0", "1", ... Reads
    // at most nLimit of them and leaves out the empty ones.
    QStringList GetProfileList(const QString& strSection, int nLimit) const;
    // The list as this copy now holds it. A save applies what changed since the list was loaded
    // or last saved (entries added, entries removed) to the list the file holds by then.
    void WriteProfileList(const QString& strSection, const QStringList& astrEntries, int nLimit);

    // Reads the file again and writes this copy's changes since the last Load or successful Save
    // over it: every value that differs from what the key read before, every list merged (see
    // MergeHistoryList), and the values written unchanged only where the file lacks them. So what
    // another program saved meanwhile stays. A lock file beside the file keeps two saves from
    // interleaving. The result goes to a temporary file beside the old one, renamed over it, so a
    // failure leaves the old file as it was. Creates the folder when needed.
    bool Save(QString* pstrError = nullptr);

    // True when a write changed something since the last Load or successful Save.
    bool IsModified() const { return m_bModified; }

private:
    // How a line ends: as it did in the file, or as the file's lines do (a new line). A last
    // line without a line end gets one only when lines come after it.
    enum EEol : unsigned char { EOL_NONE, EOL_LF, EOL_CRLF, EOL_FILE };

    // One line without its line end: either a slice of the loaded file or text of its own.
    struct SLine {
        qsizetype m_nOffset = 0;
        qsizetype m_nLength = 0;
        bool m_bOwned = false;
        EEol m_eEol = EOL_FILE;
        QByteArray m_baText;
    };

    // A section header with the lines up to the next header. The first block holds the lines
    // before any header; it has no name and its keys are never looked up. A block's keys are
    // indexed the first time it is used: a profile may carry many sections nobody asks for. So
    // even a lookup changes the object; the profile belongs to the user-interface thread.
    struct SBlock {
        std::vector<SLine> m_vecLines; // the header line first, except in the first block
        mutable bool m_bIndexed = false;
        mutable int m_nLastKeyLine = -1; // new keys go after it, or after the header when -1
    };

    struct SKeyName {
        int m_nBlock;
        QString m_strFolded;
        friend bool operator==(const SKeyName& a, const SKeyName& b) {
            return a.m_nBlock == b.m_nBlock && a.m_strFolded == b.m_strFolded;
        }
        friend size_t qHash(const SKeyName& key, size_t nSeed = 0) {
            return qHashMulti(nSeed, key.m_nBlock, key.m_strFolded);
        }
    };

    // A key or list this copy wrote, with what it read before: the base a save compares with.
    struct SWrite {
        QString m_strSection;
        QString m_strKey;                   // empty for a list
        std::optional<QByteArray> m_baBase; // a value's; none: absent, with no default given
        QStringList m_astrBase;             // a list's
        QStringList m_astrCurrent;
        int m_nLimit = 0;
    };

    QByteArrayView LineText(const SLine& line) const;
    QByteArrayView ValueText(const SLine& line) const;
    QByteArrayView EolText(const SLine& line, bool bLast) const;
    // Reads the file into m_baData; false with the reason.
    bool ReadFile(QString* pstrReason, bool* pbMissing);
    int FindSection(const QString& strFoldedSection) const;
    int FindKey(int nBlock, const QString& strFoldedKey) const;
    const SLine* FindKeyLine(const QString& strSection, const QString& strKey) const;
    void WriteValue(const QString& strSection, const QString& strKey, const QByteArray& baValue);
    void WriteIntValue(const QString& strSection, const QString& strKey, int nValue);
    void StoreList(const QString& strSection, const QStringList& astrEntries);
    std::optional<QByteArray> StoredValue(const QString& strSection, const QString& strKey) const;
    // The record of a key (or, with an empty key, a list), made on its first write.
    SWrite* FindWrite(const QString& strSection, const QString& strKey);
    void AddWrite(SWrite write);
    static QString WriteName(const QString& strSection, const QString& strKey);
    void NoteValueWrite(const QString& strSection, const QString& strKey,
                        std::optional<QByteArray> baDefault);
    // This copy's changes written over disk, a fresh load of the file.
    void ApplyWrites(CProfile& disk) const;
    bool WriteFile(QString* pstrError);
    void Clear();

    QString m_strPath;
    QByteArray m_baData;            // the file as loaded; never changed until the next Load
    bool m_bBom = false;            // the file began with a UTF-8 byte order mark
    QByteArrayView m_bavEol = "\n"; // the first line end of the file
    std::vector<SBlock> m_vecBlocks;
    QHash<QString, int> m_hashSections; // folded section name -> its first block
    // (block, folded key name) -> line of the key's first occurrence; filled as blocks are used
    mutable QHash<SKeyName, int> m_hashKeys;
    std::vector<SWrite> m_vecWrites;     // in the order of their first write
    QHash<QString, size_t> m_hashWrites; // folded section and key -> its record
    bool m_bModified = false;
    QString m_strLoadFailure; // the reason the file could not be read, or empty
};
