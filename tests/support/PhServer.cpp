// SPDX-License-Identifier: MIT
#include "support/PhServer.h"

#include <QList>
#include <sys/socket.h>

namespace {

// Glob matching as the directory does it: '*' stands for any run of characters.
bool Matches(const QByteArray& pattern, const QByteArray& text) {
    // Both sides are lowered, so case does not matter.
    const QByteArray p = pattern.toLower();
    const QByteArray t = text.toLower();
    if (!p.contains('*'))
        return p == t;
    // The parts between the stars must occur in this order without overlapping, each searched from
    // nPos, the end of the one before. "j*n*" on "jonathan" gives "j", "n" and an empty part: "j"
    // starts the text, "n" is found at 2, and the empty last part accepts the rest.
    const QList<QByteArray> parts = p.split('*');
    qsizetype nPos = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        if (i == 0) {
            // A pattern that begins with a star has an empty first part, which any text starts
            // with.
            if (!t.startsWith(part))
                return false;
            nPos = part.size();
            continue;
        }
        const qsizetype nFound = part.isEmpty() ? t.size() : t.indexOf(part, nPos);
        if (nFound < 0)
            return false;
        nPos = nFound + part.size();
    }
    // Without a closing star the text must also end with the last part: "j*n" finds its "n" inside
    // "jonas" but fails here because of the final "as".
    return parts.last().isEmpty() || t.endsWith(parts.last());
}

// Every word of the value must match some word of the name; commas only separate.
bool NameMatches(const QByteArray& value, const QByteArray& name) {
    // "Doe, John" becomes the words "Doe" and "John", so "john do*" matches in spite of the other
    // order.
    const QList<QByteArray> words = QByteArray(name).replace(',', ' ').simplified().split(' ');
    // An empty value still yields one empty pattern, which matches no word of a name that has any.
    for (const QByteArray& wanted : value.simplified().split(' ')) {
        bool bFound = false;
        for (const QByteArray& word : words)
            bFound = bFound || Matches(wanted, word);
        if (!bFound)
            return false;
    }
    return true;
}

// nIndex is the number of the entry, not of the line, so the lines of one person share it. "name"
// is padded with 6 blanks to 10 characters.
QByteArray FieldLine(int nIndex, const char* pszField, const QByteArray& value) {
    // The field names stand right-aligned, as a directory prints them.
    return "-200:" + QByteArray::number(nIndex) + ":" +
           QByteArray(pszField).rightJustified(10, ' ') + ": " + value + "\r\n";
}

// Builds the complete reply to a query: either a single error line, or the match count, the fields
// of each match and a closing 200 line.
QByteArray QueryAnswer(const QByteArray& queryText, const std::vector<CPhServer::Entry>& entries) {
    const QByteArray terms = queryText.simplified();
    // What follows "return" is dropped: "john return email" searches for "john", and the answer
    // still carries all three fields.
    const qsizetype nReturn = terms.indexOf(" return");
    const QByteArray keys = nReturn >= 0 ? terms.left(nReturn) : terms;
    if (keys.isEmpty())
        return "502:No non-null key field in query.\r\n";
    // A query without an equals sign searches the name: "john doe" is a name value, while
    // "email=j*" selects the email field.
    QByteArray field = "name";
    QByteArray value = keys;
    const qsizetype nEq = keys.indexOf('=');
    if (nEq >= 0) {
        field = keys.left(nEq).trimmed().toLower();
        value = keys.mid(nEq + 1).trimmed();
    }
    if (field != "name" && field != "email" && field != "phone")
        return "507:Field does not exist.\r\n";
    // The pointers refer into entries, which stays unchanged while the answer is built.
    std::vector<const CPhServer::Entry*> found;
    for (const CPhServer::Entry& entry : entries) {
        // Names match word by word and an email as a whole, both with stars and without regard to
        // case. A phone only has to contain the value, where a star is an ordinary character.
        const bool bMatch = field == "name"    ? NameMatches(value, entry.name)
                            : field == "email" ? Matches(value, entry.email)
                                               : entry.phone.contains(value);
        if (bMatch)
            found.push_back(&entry);
    }
    if (found.empty())
        return "501:No matches to your query.\r\n";
    QByteArray answer = found.size() == 1
                            ? QByteArray("102:There was 1 match to your request.\r\n")
                            : "102:There were " + QByteArray::number(qsizetype(found.size())) +
                                  " matches to your request.\r\n";
    for (std::size_t i = 0; i < found.size(); ++i) {
        const int nIndex = static_cast<int>(i) + 1;
        answer += FieldLine(nIndex, "name", found[i]->name);
        answer += FieldLine(nIndex, "email", found[i]->email);
        answer += FieldLine(nIndex, "phone", found[i]->phone);
        // An empty numbered line separates two entries; the last one is followed by the closing
        // line instead.
        if (i + 1 < found.size())
            answer += "-200:" + QByteArray::number(nIndex) + ":\r\n";
    }
    return answer + "200:Ok.\r\n";
}

} // namespace

// Turns one request line into its whole reply from the arguments alone. Trimming removes the CR
// left before the line feed, and the command word is taken without regard to case.
QByteArray CPhServer::Answer(const QByteArray& line, const std::vector<Entry>& entries) {
    const QByteArray text = line.trimmed();
    const qsizetype nSpace = text.indexOf(' ');
    const QByteArray command = (nSpace < 0 ? text : text.left(nSpace)).toLower();
    const QByteArray rest = nSpace < 0 ? QByteArray() : text.mid(nSpace + 1);
    if (command == "query" || command == "ph")
        return QueryAnswer(rest, entries);
    if (command == "status")
        return "100:Qi server of the test suite\r\n200:Database ready.\r\n";
    if (command == "siteinfo")
        return "-200:1:maildomain:example.edu\r\n"
               "-200:2:administrator:ph-admin@example.edu\r\n"
               "200:Ok.\r\n";
    if (command == "fields")
        return "-200:1:name:max 64 Indexed Lookup Public Default\r\n"
               "-200:1:name:Full name\r\n"
               "-200:2:email:max 64 Lookup Public Default\r\n"
               "-200:2:email:Electronic mail address\r\n"
               "-200:3:phone:max 32 Indexed Lookup Public Default\r\n"
               "-200:3:phone:Office phone number\r\n"
               "200:Ok.\r\n";
    if (command == "quit" || command == "exit" || command == "stop")
        return "200:Bye!\r\n";
    // A blank line is a syntax error, unlike a word that is not known.
    if (command.isEmpty())
        return "599:Syntax error.\r\n";
    return "514:Unknown command.\r\n";
}

// The options are in place before Start, since Serve reads the entries and the trailer from them.
CPhServer::CPhServer(Options options) : m_options(std::move(options)) {
    Start();
}

CPhServer::~CPhServer() {
    // Serving must end before m_options is destroyed.
    Stop();
}

void CPhServer::Serve(Connection* pConn) {
    QByteArray pending;
    bool bQuit = false;
    // A read may bring part of a line or several lines. Complete ones are answered in order, and
    // an unfinished rest stays in pending for the next read.
    while (!bQuit && ReadSome(pConn, &pending)) {
        qsizetype nEnd = 0;
        while ((nEnd = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nEnd);
            pending.remove(0, nEnd + 1);
            // The whole answer, and what follows it, goes out in one send.
            const QByteArray answer = Answer(line, m_options.entries) + m_options.trailer;
            // Judged by the reply, so quit, exit and stop are all covered without naming them
            // again.
            bQuit = answer.startsWith("200:Bye!");
            SendAll(pConn->nFd, answer.constData(), answer.size());
        }
    }
    // The loop ended because a read failed, so there is no client left to wait for.
    if (!bQuit)
        return;
    // After quit, wait for the client to go.
    ::shutdown(pConn->nFd, SHUT_WR);
    while (ReadSome(pConn)) {
    }
}
