// SPDX-License-Identifier: MIT
#include "cli/QueryConsole.h"

#include "cli/ArgumentText.h"
#include "platform/MessageBox.h"
#include "store/Profile.h"
#include "store/ProfileKeys.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <cstring>

CQueryConsole::CQueryConsole(const CCliOptions& options, std::FILE* pOut, std::FILE* pErr,
                             bool bEscape, bool bUtf8Terminal)
    : m_options(options), m_pOut(pOut), m_pErr(pErr),
      m_filter(options.bRaw, bEscape, bUtf8Terminal),
      m_icmpLocation(CIcmpLibraryLocation::Default()) {
    for (int nId : INPUT_BOX_IDS)
        m_boxes[nId];
    for (const QueryType& type : QUERY_TYPES) {
        if (type.pDefaultServer != nullptr)
            SetDefaultServer(type, QString::fromLatin1(type.pDefaultServer->pszDefault));
    }
    SetMessageBoxSeam(
        [this](const QString& strText, unsigned nType) { return OnMessageBox(strText, nType); });
}

CQueryConsole::~CQueryConsole() {
    SetMessageBoxSeam({});
}

void CQueryConsole::LoadDefaults(const CProfile& profile) {
    using namespace profile_keys;
    // The window shows the first stored Finger server in its box at start.
    const QString strHosts = QString::fromLatin1(HistoryListOf(IDC_FINGER_SERVER).pszSection);
    if (profile.GetProfileInt(strHosts, QString::fromLatin1(HISTORY_ENTRIES), 0) > 0)
        m_boxes[IDC_FINGER_SERVER].SetText(
            profile.GetProfileString(strHosts, QStringLiteral("0"), QString()));
    for (const QueryType& type : QUERY_TYPES) {
        if (type.pDefaultServer != nullptr)
            SetDefaultServer(type, GetProfileString(profile, *type.pDefaultServer));
    }
    m_icmpLocation = CIcmpLibraryLocation::FromProfile(profile);
    m_bFollowWhoisReferrals = GetProfileInt(profile, FOLLOW_WHOIS_REFERRALS);
}

int CQueryConsole::OnMessageBox(const QString& strText, unsigned nType) {
    std::fprintf(m_pErr, "wendrel-query: %s\n", strText.trimmed().toLocal8Bit().constData());
    std::fflush(m_pErr);
    // A refused input is a usage matter; anything else means the query failed.
    const int nCode = (nType & 0xF0) == MB_ICONINFORMATION ? CLI_REFUSED : CLI_FAILED;
    if (m_nExitCode == CLI_DONE || nCode == CLI_FAILED)
        m_nExitCode = nCode;
    return IDOK;
}

void CQueryConsole::ShowTranscript(bool) {
    // Standard output is the view: what is written there needs no keeping.
    if (!m_strTranscript.isEmpty()) {
        m_filter.FilterInto(m_strTranscript.constData(), m_strTranscript.size(), &m_out);
        WriteOut(m_out);
        // Emptied, not freed: the next block fills the same buffer.
        m_strTranscript.resize(0);
    }
}

void CQueryConsole::WriteOut(const QByteArray& out) {
    if (m_bOutputFailed)
        return;
    if (!out.isEmpty())
        m_cLastOut = out.back();
    errno = 0;
    const bool bWritten = std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()),
                                      m_pOut) == static_cast<std::size_t>(out.size());
    if (std::fflush(m_pOut) == 0 && bWritten)
        return;
    // A full disk or a closed file: the transcript is lost from here on, so the query stops
    // and the exit code says it failed.
    const int nErrno = errno != 0 ? errno : EIO;
    m_bOutputFailed = true;
    std::fprintf(m_pErr, "wendrel-query: cannot write to standard output: %s\n",
                 std::strerror(nErrno));
    std::fflush(m_pErr);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (IsAnyQueryBusy())
                OnCancelAction();
        },
        Qt::QueuedConnection);
}

void CQueryConsole::StartQuery() {
    const QueryType* pType = FindQueryType(m_options.strService.toLatin1().constData());
    if (pType == nullptr)
        pType = &QueryTypeOf(EQueryKind::Finger);
    // DNS Lookup and Ping take the text of the box in use: the Query box, as it comes first.
    m_boxes[IDC_QUERY].SetText(m_options.strQuery);
    if (m_options.bServerGiven && pType->nServerBox != 0)
        m_boxes[pType->nServerBox].SetText(m_options.strServer);
    if (m_options.bNoFollow)
        m_bFollowWhoisReferrals = FALSE;
    OnQuery(*pType);
}

QByteArray CQueryConsole::TextBytes(const QString& strText) const {
    return ArgumentTextBytes(strText);
}

void CQueryConsole::OnQueryFailed() {
    if (m_nExitCode == CLI_DONE)
        m_nExitCode = CLI_FAILED;
}

void CQueryConsole::OnQueryStateChanged() {
    if (m_bRunning && !IsAnyQueryBusy())
        QCoreApplication::exit(0);
}

bool CQueryConsole::event(QEvent* pEvent) {
    if (const CMsgEvent* pMsg = AsMsgEvent(pEvent)) {
        HandleQueryMessage(*pMsg);
        return true;
    }
    return QObject::event(pEvent);
}

int CQueryConsole::Run() {
    StartQuery();
    if (IsAnyQueryBusy()) {
        bool bTimedOut = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this, &bTimedOut] {
            bTimedOut = true;
            OnCancelAction();
        });
        timer.start(m_options.nTimeoutSeconds * 1000);
        m_bRunning = true;
        QCoreApplication::exec();
        m_bRunning = false;
        if (bTimedOut) {
            std::fprintf(m_pErr, "wendrel-query: no answer within %d seconds; cancelled\n",
                         m_options.nTimeoutSeconds);
            m_nExitCode = CLI_TIMED_OUT;
        }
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
