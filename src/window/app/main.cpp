// SPDX-License-Identifier: MIT
#include "app/WendrelApp.h"
#include "app/WindowOptions.h"
#include "cli/ArgumentText.h"
#include "cli/CommandLine.h"
#include "platform/StandardDescriptors.h"
#include "store/AppProfile.h"

int main(int argc, char** argv) {
    OpenClosedStandardDescriptors();
    // --help, --version and a wrong option are answered before the window system is opened:
    // they need no display.
    CWindowOptions options;
    QString strError;
    const bool bParsed =
        ParseWindowOptionsBeforeQt(ArgumentsToText(argc, argv), &options, &strError);
    if (options.bHelp || options.bVersion)
        return PrintInformation(options.bHelp ? WindowUsage() : VersionLine("wendrel"), "wendrel");
    if (!bParsed)
        return WindowUsageError(strError);

    CWendrelApp app(argc, argv);
    // Qt has taken its own options out of argv by now; what is left must all be ours.
    options = CWindowOptions();
    if (!ParseWindowOptions(ArgumentsToText(argc, argv), &options, &strError))
        return WindowUsageError(strError);
    if (!options.strConfigFile.isEmpty())
        AfxSetProfilePath(ConfigFilePath(options.strConfigFile));

    app.InitInstance();
    const int nResult = app.Run();
    const int nExit = app.ExitInstance();
    return nResult != 0 ? nResult : nExit;
}
