// The window program's command line: help and version without a display, the settings file
// --config names read at start and written by Save Options, wrong command lines refused.

#include "app/WindowOptions.h"
#include "app/WendrelApp.h"
#include "frame/InputBar.h"
#include "frame/MainFrame.h"
#include "settings/TestProfile.h"
#include "support/ProgramRun.h"

#include <QComboBox>
#include <QTemporaryDir>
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

class WindowConfigTest : public ::testing::Test {
protected:
    void SetUp() override { testprofile::Remove(); }
    void TearDown() override {
        AfxSetProfilePath(QString());
        testprofile::Remove();
    }
    int m_argc = 1;
    char m_szName[8] = "wendrel";
    char* m_argv[2] = {m_szName, nullptr};
};

TEST_F(WindowConfigTest, TheNamedFileIsReadAtStartAndWrittenBySaveOptions) {
    QTemporaryDir dir;
    const QString strNamed = dir.filePath("elsewhere/named.ini");
    QDir().mkpath(dir.filePath("elsewhere"));
    QFile file(strNamed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Hosts]\nEntries=1\n0=named.example\n");
    file.close();
    ASSERT_TRUE(testprofile::Write("[Hosts]\nEntries=1\n0=usual.example\n"));

    AfxSetProfilePath(strNamed);
    {
        CWendrelApp app(m_argc, m_argv);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.MainFrame()->InputBar()->Combo(IDC_FINGER_SERVER)->currentText(),
                  QStringLiteral("named.example"));
        app.MainFrame()->OnCommand(ID_SAVE_OPTIONS);
        app.ExitInstance();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.contains("[Preferences]")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("0=named.example")) << saved.toStdString();
    EXPECT_EQ(testprofile::Read(), QByteArray("[Hosts]\nEntries=1\n0=usual.example\n"));
}

} // namespace
