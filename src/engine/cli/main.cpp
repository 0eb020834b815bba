// SPDX-License-Identifier: MIT
#include "cli/ArgumentText.h"
#include "cli/CliOptions.h"
#include "cli/CommandLine.h"
#include "cli/QueryBatch.h"
#include "cli/QueryConsole.h"
#include "cli/QueryList.h"
#include "net/WinSock.h"
#include "platform/StandardDescriptors.h"
#include "store/Profile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    OpenClosedStandardDescriptors();
    // The console writes each block of the transcript whole: one write(2) each, not one per
    // stdio buffer.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wendrel"));
    // The terminal's character set decides what the output filter escapes.
    std::setlocale(LC_CTYPE, "");

    CCliOptions options;
    QString strError;
    if (!ParseCliOptions(ArgumentsToText(argc, argv), &options, &strError)) {
        std::fprintf(stderr, "wendrel-query: %s\n%s", strError.toLocal8Bit().constData(),
                     CliUsage().toLocal8Bit().constData());
        return CLI_REFUSED;
    }
    if (options.bHelp || options.bVersion)
        return PrintInformation(options.bHelp ? CliUsage() : VersionLine("wendrel-query"),
                                "wendrel-query") == 0
                   ? CLI_DONE
                   : CLI_FAILED;

    // The transcript would be lost: a write error, before any server is asked.
    if (!IsStandardOutputWritable()) {
        std::fprintf(stderr, "wendrel-query: cannot write to standard output: %s\n",
                     std::strerror(EBADF));
        return CLI_FAILED;
    }

    // The profile gives the defaults; this program never writes it. A file named on the command
    // line must be there and readable: running on without it would hide a mistyped name.
    const bool bConfigGiven = !options.strConfigFile.isEmpty();
    CProfile profile(bConfigGiven ? ConfigFilePath(options.strConfigFile)
                                  : CProfile::DefaultPath());
    if (bConfigGiven && !QFileInfo::exists(profile.Path())) {
        std::fprintf(stderr, "wendrel-query: settings file %s not found\n",
                     QFile::encodeName(profile.Path()).constData());
        return CLI_REFUSED;
    }
    if (!profile.Load(&strError)) {
        std::fprintf(stderr, "wendrel-query: profile not read: %s\n",
                     strError.toLocal8Bit().constData());
        if (bConfigGiven)
            return CLI_REFUSED;
    }

    // The arguments' queries first, then the file's; a Finger query may be empty.
    QStringList astrQueries = options.astrQueries;
    if (!options.strFromFile.isEmpty()) {
        if (!ReadQueryList(options.strFromFile, &astrQueries, &strError)) {
            std::fprintf(stderr, "wendrel-query: %s\n", strError.toLocal8Bit().constData());
            return CLI_REFUSED;
        }
    } else if (astrQueries.isEmpty()) {
        astrQueries.append(QString());
    }

    WSADATA wsaData{};
    const bool bStarted = WSAStartup(WINSOCK_VERSION_1_1, &wsaData) == 0;

    int nResult = CLI_FAILED;
    {
        CQueryBatch batch(options, astrQueries, profile, stdout, stderr, isatty(STDOUT_FILENO) != 0,
                          COutputFilter::IsUtf8Locale());
        nResult = batch.Run();
    }
    if (bStarted)
        WSACleanup();
    return nResult;
}
