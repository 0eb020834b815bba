// SPDX-License-Identifier: MIT
#include "app/WindowOptions.h"

#include "cli/CommandLine.h"

bool ParseWindowOptions(const QStringList& astrArgs, CWindowOptions* pOptions, QString* pstrError) {
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption config(QStringLiteral("config"), QString(), QStringLiteral("FILE"));
    QCommandLineParser parser;
    const bool bParsed = ParseCommandLine(&parser, {help, version, config}, astrArgs, pstrError);
    pOptions->bHelp = parser.isSet(help);
    pOptions->bVersion = parser.isSet(version);
    pOptions->strConfigFile = parser.value(config);
    if (!bParsed)
        return false;
    if (parser.isSet(config) && pOptions->strConfigFile.isEmpty()) {
        *pstrError = QStringLiteral("--config needs a file name");
        return false;
    }
    // The program keeps no documents: there is nothing to open.
    if (!parser.positionalArguments().isEmpty()) {
        *pstrError = QStringLiteral("unexpected argument %1").arg(parser.positionalArguments()[0]);
        return false;
    }
    return true;
}

QString WindowUsage() {
    return QStringLiteral(
        "usage: wendrel [--config FILE] [Qt options]\n"
        "\n"
        "Opens the window of The Wendrel/32.\n"
        "  --config FILE  read and save the settings in FILE instead of\n"
        "                 $XDG_CONFIG_HOME/wendrel/wendrel.ini\n"
        "  -h, --help     print this help; --version prints the version\n"
        "Qt's own options, such as -platform NAME and -display DISPLAY, are taken too.\n");
}
