// SPDX-License-Identifier: MIT
// The window program's command line: help and version without a display, wrong command lines
// refused.

#include "app/WindowOptions.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowOptions, TakesConfigHelpAndVersionAndRefusesTheRest) {
    struct Case {
        QStringList astrArgs;
        const char* pszError; // nullptr: taken
        const char* pszConfig;
    };
    const Case cases[] = {
        {{}, nullptr, ""},
        {{"--config", "a.ini"}, nullptr, "a.ini"},
        {{"--config=b.ini"}, nullptr, "b.ini"},
        {{"-config", "c.ini"}, nullptr, "c.ini"},
        {{"--config"}, "option --config needs a value", ""},
        {{"--config="}, "--config needs a file name", ""},
        {{"--bogus"}, "unknown option --bogus", ""},
        {{"notes.txt"}, "unexpected argument notes.txt", ""},
        {{"--", "--config"}, "unexpected argument --config", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.astrArgs.join(' ').toStdString());
        CWindowOptions options;
        QString strError;
        EXPECT_EQ(ParseWindowOptions(c.astrArgs, &options, &strError), c.pszError == nullptr);
        EXPECT_EQ(strError.toStdString(), c.pszError == nullptr ? "" : c.pszError);
        if (c.pszError == nullptr) {
            EXPECT_EQ(options.strConfigFile.toStdString(), c.pszConfig);
        }
    }
    // Before Qt has taken its own options out, help is still seen among them.
    CWindowOptions options;
    QString strError;
    ParseWindowOptions({"-platform", "offscreen", "--help"}, &options, &strError);
    EXPECT_TRUE(options.bHelp);
}

TEST(WindowProgram, HelpAndVersionNeedNoDisplay) {
    struct Case {
        const char* pszArg;
        const char* pszStart;
    };
    for (const Case& c : {Case{"--help", "usage: wendrel [--config FILE]"},
                          Case{"-h", "usage: wendrel [--config FILE]"},
                          Case{"--version", "wendrel (The Wendrel/32) "}}) {
        SCOPED_TRACE(c.pszArg);
        ProgramRun run;
        run.astrArgs = QStringList{c.pszArg};
        // No display of any kind: the window system would fail to start.
        run.astrEnv = QStringList{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
        const ProgramResult result = RunProgram(QStringLiteral(WENDREL_EXE), run);
        EXPECT_EQ(result.nExitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.startsWith(c.pszStart)) << result.out.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    }
}

TEST(WindowProgram, AWrongCommandLineExitsWithTwo) {
    ProgramRun run;
    run.astrArgs = QStringList{"--bogus"};
    run.astrEnv = QStringList{"QT_QPA_PLATFORM=offscreen"};
    const ProgramResult result = RunProgram(QStringLiteral(WENDREL_EXE), run);
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_TRUE(result.err.contains("wendrel: unknown option --bogus\nusage: wendrel"))
        << result.err.toStdString();
}

} // namespace
