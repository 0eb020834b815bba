// SPDX-License-Identifier: MIT
// The window program's command line: help and version without a display, wrong command lines
// refused.

#include "app/WindowOptions.h"
#include "support/ProgramRun.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(WindowOptions, TakesConfigHelpAndVersionIgnoresFileNamesAndRefusesOtherOptions) {
    struct Case {
        QStringList astrArgs;
        const char* pszError; // nullptr: taken
        const char* pszConfig;
        // As the command line is before Qt has taken its own options out.
        bool bQtOptions = false;
    };
    const Case cases[] = {
        {{}, nullptr, ""},
        {{"--config", "a.ini"}, nullptr, "a.ini"},
        {{"--config=b.ini"}, nullptr, "b.ini"},
        {{"-config", "c.ini"}, nullptr, "c.ini"},
        {{"--config"}, "option --config needs a value", ""},
        {{"--config="}, "--config needs a file name", ""},
        {{"--bogus"}, "unknown option --bogus", ""},
        // A file manager's "Open with" passes a file name: there is nothing to open.
        {{"notes.txt"}, nullptr, ""},
        {{"notes.txt", "--config", "d.ini", "more.txt"}, nullptr, "d.ini"},
        {{"--", "--config"}, nullptr, ""},
        {{"notes.txt", "--bogus"}, "unknown option --bogus", ""},
        // Qt's own options, with their values, are known before Qt takes them.
        {{"-platform", "xcb", "-style=Fusion", "--display", ":1", "-reverse", "notes.txt"},
         nullptr,
         "",
         true},
        {{"-name", "--bogus", "-qwindowtitle", "T", "--config", "e.ini"}, nullptr, "e.ini", true},
        {{"-style", "Fusion", "--bogus"}, "unknown option --bogus", "", true},
        {{"-reverse=1"}, "unknown option -reverse=1", "", true},
        // What Qt did not take is not an option of ours.
        {{"-display", ":1"}, "unknown option -display", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.astrArgs.join(' ').toStdString());
        CWindowOptions options;
        QString strError;
        EXPECT_EQ(c.bQtOptions ? ParseWindowOptionsBeforeQt(c.astrArgs, &options, &strError)
                               : ParseWindowOptions(c.astrArgs, &options, &strError),
                  c.pszError == nullptr);
        EXPECT_EQ(strError.toStdString(), c.pszError == nullptr ? "" : c.pszError);
        if (c.pszError == nullptr) {
            EXPECT_EQ(options.strConfigFile.toStdString(), c.pszConfig);
        }
    }
    // Before Qt has taken its own options out, help is still seen among them.
    CWindowOptions options;
    QString strError;
    ParseWindowOptionsBeforeQt({"--bogus", "--help"}, &options, &strError);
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

TEST(WindowProgram, AWrongCommandLineExitsWithTwoWithOrWithoutADisplay) {
    const struct {
        QStringList astrArgs;
        QStringList astrEnv;
        const char* pszError;
    } cases[] = {
        {{"--bogus"}, {"QT_QPA_PLATFORM=offscreen"}, "unknown option --bogus"},
        // Refused before the window system is needed.
        {{"--bogus"},
         {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="},
         "unknown option --bogus"},
        {{"-style", "Fusion", "notes.txt", "--config"},
         {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="},
         "option --config needs a value"},
        // An option of Qt's that the platform in use does not take is refused after it.
        {{"-display", ":1"}, {"QT_QPA_PLATFORM=offscreen"}, "unknown option -display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.astrArgs + c.astrEnv).join(' ').toStdString());
        ProgramRun run;
        run.astrArgs = c.astrArgs;
        run.astrEnv = c.astrEnv;
        const ProgramResult result = RunProgram(QStringLiteral(WENDREL_EXE), run);
        EXPECT_EQ(result.nExitCode, 2) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QByteArray("wendrel: ") + c.pszError + "\nusage: wendrel"))
            << result.err.toStdString();
        // Nothing of the window system's: no display was needed.
        EXPECT_FALSE(result.err.contains("qt.qpa")) << result.err.toStdString();
    }
}

TEST(WindowProgram, AFileNameOnTheCommandLineStartsTheWindowAsWithout) {
    ProgramRun run;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    run.astrArgs = QStringList{"notes.txt", "--config", dir.filePath("w.ini")};
    run.astrEnv = QStringList{"QT_QPA_PLATFORM=offscreen"};
    // A refusal comes at once; the window runs until it is closed (here: until the deadline).
    run.nDeadlineMs = 3000;
    const ProgramResult result = RunProgram(QStringLiteral(WENDREL_EXE), run);
    EXPECT_TRUE(result.bKilled) << "exit " << result.nExitCode << ": " << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("wendrel:")) << result.err.toStdString();
}

} // namespace
