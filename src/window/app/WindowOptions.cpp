// SPDX-License-Identifier: MIT
#include "app/WindowOptions.h"

#include "cli/CommandLine.h"

#include <cstdio>

namespace {
// The options QApplication takes out of the command line on some platform (those of xcb
// included), as Qt 6 reads them: with a value, and without.
const char* const QT_VALUE_OPTIONS[] = {
    "platform",      "platformpluginpath",
    "platformtheme", "plugin",
    "qmljsdebugger", "qwindowgeometry",
    "qwindowicon",   "qwindowtitle",
    "session",       "style",
    "stylesheet",    "display",
    "geometry",      "title",
    "icon",          "name",
    "visual",
};
const char* const QT_SWITCHES[] = {"reverse", "widgetcount", "nograb", "dograb", "testability"};

QList<QCommandLineOption> QtOptions() {
    QList<QCommandLineOption> options;
    for (const char* pszName : QT_VALUE_OPTIONS)
        options.append(QCommandLineOption(QLatin1String(pszName), QString(), QStringLiteral("V")));
    for (const char* pszName : QT_SWITCHES)
        options.append(QCommandLineOption(QLatin1String(pszName)));
    return options;
}

bool Parse(const QStringList& astrArgs, bool bQtOptions, CWindowOptions* pOptions,
           QString* pstrError) {
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption config(QStringLiteral("config"), QString(), QStringLiteral("FILE"));
    QList<QCommandLineOption> options{help, version, config};
    if (bQtOptions)
        options += QtOptions();
    QCommandLineParser parser;
    const bool bParsed = ParseCommandLine(&parser, options, astrArgs, pstrError);
    pOptions->bHelp = parser.isSet(help);
    pOptions->bVersion = parser.isSet(version);
    pOptions->strConfigFile = parser.value(config);
    if (!bParsed)
        return false;
    if (parser.isSet(config) && pOptions->strConfigFile.isEmpty()) {
        *pstrError = QStringLiteral("--config needs a file name");
        return false;
    }
    // The program keeps no documents: a file name (as a file manager's "Open with" passes one)
    // gives the same start as none.
    return true;
}
} // namespace

bool ParseWindowOptions(const QStringList& astrArgs, CWindowOptions* pOptions, QString* pstrError) {
    return Parse(astrArgs, false, pOptions, pstrError);
}

bool ParseWindowOptionsBeforeQt(const QStringList& astrArgs, CWindowOptions* pOptions,
                                QString* pstrError) {
    return Parse(astrArgs, true, pOptions, pstrError);
}

int WindowUsageError(const QString& strError) {
    std::fprintf(stderr, "wendrel: %s\n%s", strError.toLocal8Bit().constData(),
                 WindowUsage().toLocal8Bit().constData());
    return 2;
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
