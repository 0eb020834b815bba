// SPDX-License-Identifier: MIT
#include "cli/QueryConsole.h"

#include "cli/ArgumentText.h"
#include "cli/QueryRecord.h"
#include "query/PingHost.h"
#include "store/Profile.h"
#include "store/ProfileKeys.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <limits>

CQueryConsole::CQueryConsole(const CCliOptions& options, std::FILE* pOut, std::FILE* pErr,
                             bool bEscape, bool bUtf8Terminal)
    : m_options(options), m_filter(options.bRaw, bEscape, bUtf8Terminal),
      m_icmpLocation(CIcmpLibraryLocation::Default()), m_engine(*this) {
    m_fnOut = [pOut, pErr](const QByteArray& out) {
        errno = 0;
        const bool bWritten = std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()),
                                          pOut) == static_cast<std::size_t>(out.size());
        if (std::fflush(pOut) == 0 && bWritten)
            return true;
        const int nErrno = errno != 0 ? errno : EIO;
        std::fprintf(pErr, "wendrel-query: cannot write to standard output: %s\n",
                     std::strerror(nErrno));
        std::fflush(pErr);
        return false;
    };
    m_fnErr = [pErr](const QByteArray& text) {
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), pErr);
        std::fflush(pErr);
    };
    m_timeout.setSingleShot(true);
    QObject::connect(&m_timeout, &QTimer::timeout, this, [this] {
        m_bTimedOut = true;
        m_engine.Cancel();
    });
    m_ping.nIntervalMs = options.nPingIntervalMs;
    m_ping.nSize = options.nPingSize;
    if (options.nPingCount > 0)
        m_ping.nCount = options.nPingCount;
    for (const QueryType& type : QUERY_TYPES) {
        if (type.pDefaultServer != nullptr)
            m_engine.SetDefaultServer(type, QString::fromLatin1(type.pDefaultServer->pszDefault));
    }
}

CQueryConsole::~CQueryConsole() = default;

void CQueryConsole::SetSinks(OutSink fnOut, ErrSink fnErr) {
    m_fnOut = std::move(fnOut);
    m_fnErr = std::move(fnErr);
}

void CQueryConsole::WriteErr(const QByteArray& text) {
    m_fnErr(text);
}

void CQueryConsole::LoadDefaults(const CProfile& profile) {
    using namespace profile_keys;
    // The window shows the first stored Finger server in its box at start.
    const QString strHosts = QString::fromLatin1(HistoryListOf(IDC_FINGER_SERVER).pszSection);
    if (profile.GetProfileInt(strHosts, QString::fromLatin1(HISTORY_ENTRIES), 0) > 0)
        m_strFingerServer = profile.GetProfileString(strHosts, QStringLiteral("0"), QString());
    for (const QueryType& type : QUERY_TYPES) {
        if (type.pDefaultServer != nullptr)
            m_engine.SetDefaultServer(type, GetProfileString(profile, *type.pDefaultServer));
    }
    m_icmpLocation = CIcmpLibraryLocation::FromProfile(profile);
    m_ping = PingOptionsFromProfile(profile);
    m_ping.nIntervalMs = m_options.nPingIntervalMs;
    m_ping.nSize = m_options.nPingSize;
    if (m_options.nPingCount > 0)
        m_ping.nCount = m_options.nPingCount;
    m_bFollowReferrals = GetProfileInt(profile, FOLLOW_WHOIS_REFERRALS) != 0;
    m_strDnsServer = GetProfileString(profile, DNS_SERVER);
    m_bRdapFallbackToWhois = GetProfileInt(profile, RDAP_FALLBACK_TO_WHOIS) != 0;
    m_strRdapBootstrapUrl = GetProfileString(profile, RDAP_BOOTSTRAP_URL);
    m_strRdapTrustedCertificates = GetProfileString(profile, RDAP_TRUSTED_CERTIFICATES);
}

void CQueryConsole::OnQueryError(const QueryError& error) {
    m_errors.push_back(error);
    // A query past its own time limit says so in the transcript.
    if (error.eKind == EQueryError::TimeLimit) {
        m_nExitCode = CLI_TIMED_OUT;
        return;
    }
    // An answer that did not come says so in the transcript.
    if (error.eKind != EQueryError::NoAnswer)
        WriteErr("wendrel-query: " + error.strText.trimmed().toLocal8Bit() + '\n');
    // A refused input is a usage matter; anything else means the query failed.
    if (error.eKind == EQueryError::Refused) {
        if (m_nExitCode == CLI_DONE)
            m_nExitCode = CLI_REFUSED;
    } else if (error.eKind != EQueryError::NoAnswer || m_nExitCode == CLI_DONE) {
        m_nExitCode = CLI_FAILED;
    }
}

void CQueryConsole::ShowTranscript() {
    // Standard output is the view: what is written there needs no keeping.
    if (!m_baTranscript.isEmpty() && m_options.bJson) {
        // The object is made of the whole transcript at the end.
        m_baRecord.append(m_baTranscript);
        m_baTranscript.resize(0);
    } else if (!m_baTranscript.isEmpty()) {
        m_filter.FilterInto(m_baTranscript.constData(), m_baTranscript.size(), &m_baOut);
        WriteOut(m_baOut);
        // Emptied, not freed: the next block fills the same buffer.
        m_baTranscript.resize(0);
    }
}

void CQueryConsole::WriteOut(const QByteArray& out) {
    if (m_bOutputFailed)
        return;
    if (!out.isEmpty())
        m_cLastOut = out.back();
    if (out.isEmpty() || m_fnOut(out))
        return;
    // A full disk or a closed file: the transcript is lost from here on, so the query stops
    // and the exit code says it failed.
    m_bOutputFailed = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_engine.IsAnyQueryBusy())
                m_engine.Cancel();
        },
        Qt::QueuedConnection);
}

QueryRequest CQueryConsole::Request(const QueryType& type) const {
    // Arguments are sent as the bytes given; a host or server name never has white space around
    // it.
    QueryRequest request;
    request.baQuery = ArgumentTextBytes(m_options.strQuery);
    if (type.nServerBox == 0) {
        // DNS Lookup and Ping take the query as their host.
        request.baServer = ArgumentTextBytes(m_options.strQuery.trimmed());
    } else {
        QString strServer = m_options.bServerGiven                 ? m_options.strServer
                            : type.nServerBox == IDC_FINGER_SERVER ? m_strFingerServer
                                                                   : QString();
        strServer = strServer.trimmed();
        if (strServer.isEmpty() && type.pDefaultServer != nullptr)
            strServer = m_engine.DefaultServer(type);
        request.baServer = ArgumentTextBytes(strServer);
    }
    request.nPhType = m_options.nPhType;
    request.bFollowReferrals = m_bFollowReferrals && !m_options.bNoFollow;
    request.ping = m_ping;
    request.rdap.baObjectType = m_options.strObjectType.toLatin1();
    request.rdap.bJson = m_options.bJson;
    request.rdap.baBootstrap = ArgumentTextBytes(
        m_options.strBootstrap.isEmpty() ? m_strRdapBootstrapUrl : m_options.strBootstrap);
    request.rdap.baTrustedCertificates = QFile::encodeName(m_strRdapTrustedCertificates);
    request.rdap.bFallBackToWhois = m_bRdapFallbackToWhois;
    if (type.bTakesRecordType) {
        if (m_options.strRecordType != QLatin1String("all"))
            request.dns.baRecordType = m_options.strRecordType.toLatin1();
        request.dns.strServer = m_options.bDnsServerGiven ? m_options.strDnsServer : m_strDnsServer;
        request.dns.bTcp = m_options.bTcp;
    }
    return request;
}

QueryRequest CQueryConsole::RequestFor(const QueryType& type, const QByteArray& baQuery) {
    // The server given on the command line was the first query's, not this one's.
    QueryRequest request;
    request.baQuery = baQuery;
    if (type.pDefaultServer != nullptr)
        request.baServer = ArgumentTextBytes(m_engine.DefaultServer(type));
    request.nPhType = m_options.nPhType;
    request.bFollowReferrals = m_bFollowReferrals && !m_options.bNoFollow;
    return request;
}

void CQueryConsole::OnQueryNotice(const QByteArray& line) {
    m_notes.push_back(line);
    // Standard output holds the answers alone; the filter keeps escapes off the terminal.
    QByteArray out;
    COutputFilter filter(false, true);
    filter.FilterInto(line.constData(), line.size(), &out);
    out += filter.Finish();
    WriteErr("wendrel-query: " + out + '\n');
}

void CQueryConsole::OnQueryStateChanged() {
    if (m_bRunning && !m_engine.IsAnyQueryBusy())
        NotifyFinished();
}

void CQueryConsole::NotifyFinished() {
    if (m_bFinishNotified)
        return;
    m_bFinishNotified = true;
    m_bRunning = false;
    m_timeout.stop();
    // Queued: whoever is told may delete this console.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_fnFinished)
                m_fnFinished();
        },
        Qt::QueuedConnection);
}

bool CQueryConsole::event(QEvent* pEvent) {
    if (const CMsgEvent* pMsg = AsMsgEvent(pEvent)) {
        m_engine.HandleQueryMessage(*pMsg);
        return true;
    }
    return QObject::event(pEvent);
}

qint64 CQueryConsole::TimeLimitMs() const {
    qint64 nMs = qint64{m_options.nTimeoutSeconds} * 1000;
    const QueryType* pType = FindQueryType(m_options.strService.toLatin1().constData());
    // Each echo waits up to its time-out, and the next one goes an interval after it was sent.
    if (!m_options.bTimeoutGiven && pType != nullptr && pType->bSendsEchoes)
        nMs += qint64{m_ping.nCount} * (m_ping.nIntervalMs + PING_TIMEOUT_MS);
    return nMs;
}

void CQueryConsole::Begin(std::function<void()> fnFinished) {
    m_fnFinished = std::move(fnFinished);
    const QueryType* pType =
        FindQueryType(m_options.strService.toLatin1().constData(), m_options.bRecordTypeGiven);
    if (pType == nullptr)
        pType = &QUERY_TYPES[0];
    m_started = QDateTime::currentDateTimeUtc();
    const QueryRequest request = Request(*pType);
    // The lookups ask the system's resolver, not a server of their own.
    if (pType->nServerBox != 0)
        m_baServer = request.baServer;
    // DNS Records asks the name server it was given, or the system's.
    if (pType->bTakesRecordType)
        m_baServer = request.dns.strServer.toUtf8();
    m_engine.Start(*pType, request);
    m_bRunning = true;
    if (m_engine.IsAnyQueryBusy()) {
        // Beyond what a timer holds the ping ends by itself first.
        const qint64 nLimitMs = TimeLimitMs();
        if (nLimitMs <= std::numeric_limits<int>::max())
            m_timeout.start(static_cast<int>(nLimitMs));
    } else {
        NotifyFinished();
    }
}

void CQueryConsole::Cancel() {
    if (m_engine.IsAnyQueryBusy())
        m_engine.Cancel();
}

int CQueryConsole::Run() {
    QEventLoop loop;
    Begin([&loop] { loop.quit(); });
    loop.exec();
    return Finish();
}

int CQueryConsole::Finish() {
    if (m_bTimedOut) {
        const QString strText = QStringLiteral("no answer within %1 seconds; cancelled")
                                    .arg((TimeLimitMs() + 999) / 1000);
        WriteErr("wendrel-query: " + strText.toLocal8Bit() + '\n');
        m_errors.push_back({EQueryError::TimedOut, strText});
        m_nExitCode = CLI_TIMED_OUT;
    }
    if (m_options.bJson) {
        QueryRecordInput input;
        input.strService = m_options.strService;
        input.baQuery = ArgumentTextBytes(m_options.strQuery);
        input.baServer = m_baServer;
        input.started = m_started;
        input.baTranscript = m_baRecord;
        input.errors = m_errors;
        input.notes = m_notes;
        input.nExitCode = m_nExitCode;
        WriteOut(QueryRecordLine(input));
        return m_bOutputFailed ? CLI_FAILED : m_nExitCode;
    }
    QByteArray rest = m_filter.Finish();
    if (!rest.isEmpty())
        m_cLastOut = rest.back();
    if (m_bOutputFailed)
        return CLI_FAILED;
    // A DNS or ping result line has no line end; a terminal's prompt should not follow it.
    if (!m_options.bRaw && m_cLastOut != '\n')
        rest.append('\n');
    WriteOut(rest);
    return m_bOutputFailed ? CLI_FAILED : m_nExitCode;
}
