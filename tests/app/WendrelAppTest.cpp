// Start-up and shutdown of the application object: one clean-up per successful start-up.

#include "app/WendrelApp.h"
#include "frame/MainFrame.h"
#include "net/WsTestSeam.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

struct StartupCase {
    const char* pszName;
    WORD wAnswer; // 0: the layer's own answer
    int nError;   // WSAStartup fails with this
    BOOL bStarted;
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
    const int nDepth = wstest::StartupDepth();

    int argc = 2;
    char szName[] = "wendrel";
    char szFile[] = "some-file.txt"; // not read: the start is the same with or without it
    char* argv[] = {szName, szFile, nullptr};
    CWendrelApp app(argc, argv);
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_TRUE(app.InitInstance());
    EXPECT_EQ(app.m_bWinSockStarted, c.bStarted);
    EXPECT_EQ(wstest::StartupCalls(), 1);
    EXPECT_EQ(wstest::CleanupCalls(), c.nCleanupsAfterInit);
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
                             return std::string(info.param.pszName);
                         });

} // namespace
