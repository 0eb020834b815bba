// SPDX-License-Identifier: MIT
#include "cli/CommandLine.h"

#include "cli/ArgumentText.h"
#include "platform/StandardDescriptors.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// The option's name as the parser knows it: no leading dashes, nothing from '=' on.
QString OptionName(const QString& strArg) {
    qsizetype nStart = 0;
    while (nStart < strArg.size() && nStart < 2 && strArg[nStart] == QLatin1Char('-'))
        ++nStart;
    return strArg.mid(nStart).section(QLatin1Char('='), 0, 0);
}

bool IsSwitch(const QList<QCommandLineOption>& options, const QString& strName) {
    for (const QCommandLineOption& option : options) {
        if (option.names().contains(strName))
            return option.valueName().isEmpty();
    }
    return false;
}

bool IsOptionWord(const QString& strArg) {
    return strArg.size() > 1 && strArg.startsWith(QLatin1Char('-')) &&
           strArg != QLatin1String("--");
}
} // namespace

bool ParseCommandLine(QCommandLineParser* pParser, const QList<QCommandLineOption>& options,
                      const QStringList& astrArgs, QString* pstrError) {
    pParser->setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    pParser->addOptions(options);
    // The parser wants the program's name first.
    if (pParser->parse(QStringList{QString()} + astrArgs))
        return true;
    const QStringList astrUnknown = pParser->unknownOptionNames();
    const int nEnd = static_cast<int>(astrArgs.indexOf(QLatin1String("--")));
    const QStringList astrOptions = nEnd < 0 ? astrArgs : astrArgs.mid(0, nEnd);
    for (const QString& strArg : astrOptions) {
        if (!IsOptionWord(strArg))
            continue;
        const QString strName = OptionName(strArg);
        // An option the parser does not know, or a switch given a value: neither is an option.
        if (astrUnknown.contains(strName) ||
            (strArg.contains(QLatin1Char('=')) && IsSwitch(options, strName))) {
            *pstrError = QStringLiteral("unknown option %1").arg(strArg);
            return false;
        }
    }
    // What is left is an option at the end that wants a value.
    *pstrError = astrArgs.isEmpty()
                     ? pParser->errorText()
                     : QStringLiteral("option %1 needs a value").arg(astrArgs.last());
    return false;
}

QString VersionLine(const char* pszProgram) {
    return QStringLiteral("%1 (The Wendrel/32) %2\n")
        .arg(QLatin1String(pszProgram), QLatin1String(WENDREL_VERSION));
}

QString ConfigFilePath(const QString& strArgument) {
    return QDir::current().absoluteFilePath(QFile::decodeName(ArgumentTextBytes(strArgument)));
}

int PrintInformation(const QString& strText, const char* pszProgram) {
    // A closed standard output is /dev/null by now, where every write succeeds.
    int nError = IsStandardOutputWritable() ? 0 : EBADF;
    if (nError == 0) {
        errno = 0;
        std::fputs(strText.toLocal8Bit().constData(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            nError = errno != 0 ? errno : EIO;
    }
    if (nError != 0) {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", pszProgram,
                     std::strerror(nError));
        return 1;
    }
    return 0;
}
