// SPDX-License-Identifier: MIT
#include "net/WinSockErrors.h"
#include "platform/MessageBox.h"
#include "support/MessageBoxRecorder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(WinSockErrorTextTest, MessagesForKnownAndUnknownCodes) {
    struct Case {
        int nError;
        const char* pszFurther;
        const char* pszExpected;
    };
    for (const Case& c : {
             Case{10061, nullptr, "WinSock error 10061: Connection refused\n"},
             Case{10035, nullptr, "WinSock error 10035: Operation would block\n"},
             Case{11004, nullptr,
                  "WinSock error 11004: Valid name, no data record of requested type\n"},
             Case{10093, "while connecting",
                  "WinSock error 10093: WinSock not initialized\nwhile connecting"},
             Case{10080, nullptr, "Not a WinSock error\n"},
             Case{0, nullptr, "Not a WinSock error\n"},
             Case{-10061, "more", "Not a WinSock error\nmore"},
             Case{10061, "", "WinSock error 10061: Connection refused\n"},
         }) {
        SCOPED_TRACE(c.nError);
        EXPECT_EQ(WinSockErrorMessage(c.nError, c.pszFurther), QString(c.pszExpected));
    }
}

TEST(WinSockErrorTextTest, FurtherTextOnlyWhenTheWholeStaysUnder1000) {
    // "WinSock error 10061: Connection refused\n" is 40 characters.
    const std::string str959(959, 'x');
    const std::string str960(960, 'y');
    EXPECT_EQ(WinSockErrorMessage(10061, str959.c_str()),
              QString("WinSock error 10061: Connection refused\n") +
                  QString::fromStdString(str959));
    EXPECT_EQ(WinSockErrorMessage(10061, str960.c_str()),
              QString("WinSock error 10061: Connection refused\n"));
    // "Not a WinSock error\n" is 20.
    EXPECT_EQ(WinSockErrorMessage(1, std::string(979, 'z').c_str()).size(), 999);
    EXPECT_EQ(WinSockErrorMessage(1, std::string(980, 'z').c_str()).size(), 20);
}

TEST(WinSockErrorTextTest, EveryTableCodeHasItsOwnText) {
    int nCodes = 0;
    for (int nCode = 10000; nCode <= 11010; ++nCode)
        if (const char* pszText = WinSockErrorText(nCode)) {
            ++nCodes;
            EXPECT_GT(std::string(pszText).size(), 3u) << nCode;
        }
    EXPECT_EQ(nCodes, 51);
    EXPECT_STREQ(WinSockErrorText(10059), "Too many references: can't splice");
    EXPECT_STREQ(WinSockErrorText(10101), "Disconnect");
}

TEST(WinSockErrorTextTest, ReportShowsTheMessageWithOkAndNoIcon) {
    CMessageBoxRecorder recorder;
    EXPECT_EQ(ReportWinSockError(10054, "Whois"), IDOK);
    ASSERT_EQ(recorder.m_boxes.size(), 1u);
    EXPECT_EQ(recorder.m_boxes[0].strText,
              QString("WinSock error 10054: Connection reset by peer\nWhois"));
    EXPECT_EQ(recorder.m_boxes[0].nType, MB_OK);
}

} // namespace
