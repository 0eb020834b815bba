#include "cli/ArgumentText.h"
#include "cli/CliOptions.h"
#include "cli/QueryConsole.h"
#include "net/WinSock.h"
#include "store/Profile.h"

#include <QCoreApplication>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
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
    if (options.bHelp) {
        errno = 0;
        std::fputs(CliUsage().toLocal8Bit().constData(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "wendrel-query: cannot write to standard output: %s\n",
                         std::strerror(errno != 0 ? errno : EIO));
            return CLI_FAILED;
        }
        return CLI_DONE;
    }

    // The profile gives the defaults; this program never writes it.
    CProfile profile(CProfile::DefaultPath());
    if (!profile.Load(&strError))
        std::fprintf(stderr, "wendrel-query: profile not read: %s\n",
                     strError.toLocal8Bit().constData());

    WSADATA wsaData{};
    const bool bStarted = WSAStartup(WINSOCK_VERSION_1_1, &wsaData) == 0;

    int nResult = CLI_FAILED;
    {
        CQueryConsole console(options, stdout, stderr, isatty(STDOUT_FILENO) != 0,
                              COutputFilter::IsUtf8Locale());
        console.LoadDefaults(profile);
        nResult = console.Run();
    }
    if (bStarted)
        WSACleanup();
    return nResult;
}
