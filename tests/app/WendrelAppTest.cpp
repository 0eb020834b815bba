// SPDX-License-Identifier: MIT
// Start-up and shutdown of the application object: one clean-up per successful start-up; the
// message loop ended by the close; the dialogs showing the start-up record.

#include "app/WendrelApp.h"
#include "frame/InputBar.h"
#include "frame/MainFrame.h"
#include "frame/WinSockInfoDlg.h"
#include "support/DialogAnswer.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestProfile.h"
#include "support/WsTestSeam.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Takes the application object through InitInstance, Run and ExitInstance over a WinSock layer
// whose answer to the start-up can be set and whose calls are counted. The parameterised test runs
// one StartupCase at a time and compares the clean-ups counted after the start and after the exit.
// The later tests share a fixture that clears the layer and the test profile before and after each
// test, since that state outlives a single application object.
struct StartupCase {
    const char* pszName;
    WORD wAnswer; // 0: the layer's own answer
    int nError;   // WSAStartup fails with this
    BOOL bStarted;
    // Both counts are totals since the reset. An answer of 0x0001 is turned down, so InitInstance
    // itself cleans up once; ExitInstance must then add nothing, and the total stays 1.
    int nCleanupsAfterInit;
    int nCleanupsAfterExit;
};

class WendrelAppTest : public ::testing::TestWithParam<StartupCase> {
protected:
    void TearDown() override { wstest::Reset(); }
};

TEST_P(WendrelAppTest, StartupIsPairedWithCleanup) {
    const StartupCase& c = GetParam();
    wstest::Reset();
    if (c.wAnswer != 0)
        wstest::SetStartupVersion(c.wAnswer);
    if (c.nError != 0)
        wstest::SetStartupError(c.nError);
    // Taken before the application exists, so that the last check shows every successful start-up
    // given back.
    const int nDepth = wstest::StartupDepth();

    int argc = 2;
    char szName[] = "wendrel";
    char szFile[] = "some-file.txt"; // not read: the start is the same with or without it
    char* argv[] = {szName, szFile, nullptr};
    CWendrelApp app(argc, argv);
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_TRUE(app.InitInstance());
    EXPECT_EQ(app.m_bWinSockStarted, c.bStarted);
    // One call in every row: neither a failure nor an unwanted version is tried again.
    EXPECT_EQ(wstest::StartupCalls(), 1);
    EXPECT_EQ(wstest::CleanupCalls(), c.nCleanupsAfterInit);
    // The window comes up even without WinSock: two of the three rows get here with bStarted
    // FALSE.
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    if (c.wAnswer != 0) {
        EXPECT_EQ(app.m_wsaData.wVersion, c.wAnswer);
    }

    app.ExitInstance();
    EXPECT_EQ(wstest::CleanupCalls(), c.nCleanupsAfterExit);
    EXPECT_EQ(wstest::StartupDepth(), nDepth);
}

INSTANTIATE_TEST_SUITE_P(Startup, WendrelAppTest,
                         ::testing::Values(StartupCase{"Version11", 0, 0, TRUE, 0, 1},
                                           StartupCase{"OtherVersion", 0x0001, 0, FALSE, 1, 1},
                                           StartupCase{"Failure", 0, 10091, FALSE, 0, 0}),
                         [](const ::testing::TestParamInfo<StartupCase>& info) {
                             // This becomes part of the test's name, where GoogleTest takes only
                             // letters, digits and underscores.
                             return std::string(info.param.pszName);
                         });

} // namespace

namespace {

class WendrelAppRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        wstest::Reset();
        testprofile::Remove();
    }
    void TearDown() override {
        SetModalDialogSeam({});
        wstest::Reset();
        testprofile::Remove();
    }
    // Members rather than locals, so that the arguments outlive the application object each test
    // makes.
    int m_argc = 1;
    char m_szName[8] = "wendrel";
    char* m_argv[2] = {m_szName, nullptr};
};

TEST_F(WendrelAppRunTest, ExitEndsTheMessageLoopAfterSavingWithoutAsking) {
    CMessageBoxRecorder recorder;
    CWendrelApp app(m_argc, m_argv);
    ASSERT_TRUE(app.InitInstance());
    // The zero timer fires only once Run handles events, so the exit command arrives inside the
    // loop it has to end.
    QTimer::singleShot(0, [&] { app.MainFrame()->OnCommand(ID_APP_EXIT); });
    // Only if the close failed to end the loop.
    QTimer deadline;
    deadline.setSingleShot(true);
    // 7 tells this way out from a normal close: Run would return it and the check for 0 would
    // fail, instead of the test hanging.
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    deadline.start(10000);
    EXPECT_EQ(app.Run(), 0);
    // The window was not destroyed before the loop ended.
    EXPECT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(recorder.m_boxes.empty());
    // SetUp removed the profile, so sections found now were written during this run.
    EXPECT_FALSE(testprofile::SectionLines("Preferences").isEmpty());
    EXPECT_FALSE(testprofile::SectionLines("General").isEmpty());
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(WendrelAppRunTest, DialogsShowWhatTheStartupReported) {
    CWendrelApp app(m_argc, m_argv);
    ASSERT_TRUE(app.InitInstance());
    QStringList astrSeen;
    CDialogAnswer answer([&](QDialog* pDialog) {
        astrSeen.append(pDialog->windowTitle());
        if (auto* pInfo = qobject_cast<CWinSockInfoDlg*>(pDialog)) {
            EXPECT_EQ(pInfo->Field(IDC_WINSOCK_VERSION)->text(), QStringLiteral("1.1"));
            EXPECT_EQ(pInfo->Field(IDC_WINSOCK_DESCRIPTION)->text(),
                      QString::fromLocal8Bit(app.m_wsaData.szDescription));
            EXPECT_FALSE(pInfo->Field(IDC_WINSOCK_DESCRIPTION)->text().isEmpty());
        }
        return int(QDialog::Accepted);
    });
    app.MainFrame()->OnCommand(ID_WINSOCK_INFO);
    // The application object takes About too, when the window does not.
    CCmdUI state(ID_APP_ABOUT);
    // With a CCmdUI the call only fills in the state; with nullptr, below, it carries the command
    // out. The list of titles would have a third entry if this first call opened the dialog.
    EXPECT_TRUE(app.OnCmdMsg(ID_APP_ABOUT, &state));
    EXPECT_TRUE(state.m_bEnabled);
    app.OnCmdMsg(ID_APP_ABOUT, nullptr);
    EXPECT_EQ(astrSeen, (QStringList{QStringLiteral("The Wendrel/32 : WinSock.DLL Information"),
                                     QStringLiteral("About The Wendrel/32")}));
    app.ExitInstance();
}

TEST_F(WendrelAppRunTest, TheWindowNamesTheInstalledDesktopEntry) {
    // Wayland desktops find the entry and its icon by this name alone.
    CWendrelApp app(m_argc, m_argv);
    EXPECT_EQ(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"),
              QFileInfo(QStringLiteral(WENDREL_DESKTOP_ENTRY)).fileName());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(WENDREL_DESKTOP_ENTRY)));
}

TEST_F(WendrelAppRunTest, TheFileConfigNamesIsReadAtStartAndWrittenBySaveOptions) {
    // A destructor resets the path even when an ASSERT leaves the test early; otherwise later
    // tests would use the named file.
    struct PathReset {
        ~PathReset() { AfxSetProfilePath(QString()); }
    } reset;
    QTemporaryDir dir;
    const QString strNamed = dir.filePath("elsewhere/named.ini");
    QDir().mkpath(dir.filePath("elsewhere"));
    QFile file(strNamed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Hosts]\nEntries=1\n0=named.example\n");
    file.close();
    // A different host in the usual file tells which of the two was read.
    ASSERT_TRUE(testprofile::Write("[Hosts]\nEntries=1\n0=usual.example\n"));

    AfxSetProfilePath(strNamed);
    {
        // The block destroys the application before the file is read back.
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
