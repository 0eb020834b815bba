// SPDX-License-Identifier: MIT
// Several windows, each a program of its own, on one settings file: what each saves at its close
// is merged with what the others saved before, so no window's history or options are lost.

#include "store/Profile.h"
#include "support/QStringPrinter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int DEADLINE_MS = 30000;

// A window driven through its standard input (see tests/driver/WindowDriver.cpp).
class CWindowProcess {
public:
    explicit CWindowProcess(const QString& strIni) {
        m_process.start(QStringLiteral(WENDREL_WINDOW_DRIVER), {strIni});
    }
    ~CWindowProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(DEADLINE_MS);
        }
    }
    CWindowProcess(const CWindowProcess&) = delete;
    CWindowProcess& operator=(const CWindowProcess&) = delete;

    // The next line of its output, or "" when none came before the deadline.
    QByteArray ReadLine() {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(DEADLINE_MS))
                return QByteArray();
        }
        return m_process.readLine().trimmed();
    }
    void Send(const QByteArray& baLine) { m_process.write(baLine + '\n'); }
    bool Do(const QByteArray& baLine) {
        Send(baLine);
        return ReadLine() == "done";
    }
    // Its exit code once it ended by itself, else -1.
    int Finish() {
        if (!m_process.waitForFinished(DEADLINE_MS) ||
            m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    QByteArray Errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
};

QStringList StoredList(const QString& strIni, const char* pszSection) {
    CProfile profile(strIni);
    EXPECT_TRUE(profile.Load());
    return profile.GetProfileList(QString::fromLatin1(pszSection), 40);
}

TEST(SharedProfileTest, TwoWindowsKeepBothHistoriesAndTheOptionOneChanged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strIni = dir.filePath("wendrel.ini");
    {
        CProfile profile(strIni);
        ASSERT_TRUE(profile.Load());
        profile.WriteProfileList("Names", {"common"}, 40);
        ASSERT_TRUE(profile.Save());
    }

    CWindowProcess a(strIni);
    ASSERT_EQ(a.ReadLine(), "ready") << a.Errors().toStdString();
    CWindowProcess b(strIni);
    ASSERT_EQ(b.ReadLine(), "ready") << b.Errors().toStdString();
    EXPECT_TRUE(a.Do("finger alphaA"));
    EXPECT_TRUE(a.Do("clear-screen"));
    a.Send("exit");
    EXPECT_EQ(a.Finish(), 0) << a.Errors().toStdString();
    EXPECT_TRUE(b.Do("finger betaB"));
    b.Send("exit");
    EXPECT_EQ(b.Finish(), 0) << b.Errors().toStdString();

    EXPECT_EQ(StoredList(strIni, "Names"), (QStringList{"alphaA", "betaB", "common"}));
    EXPECT_EQ(StoredList(strIni, "Hosts"), QStringList{"127.0.0.1"});
    CProfile profile(strIni);
    ASSERT_TRUE(profile.Load());
    // B left Clear Screen as it found it: A's change stays.
    EXPECT_EQ(profile.GetProfileInt("Preferences", "ClearScreen", 0), 1);
}

TEST(SharedProfileTest, WindowsClosingAtOnceLoseNoEntry) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strIni = dir.filePath("wendrel.ini");
    std::vector<std::unique_ptr<CWindowProcess>> vecWindows;
    QStringList astrExpected;
    for (int i = 0; i < 4; ++i) {
        vecWindows.push_back(std::make_unique<CWindowProcess>(strIni));
        ASSERT_EQ(vecWindows.back()->ReadLine(), "ready")
            << vecWindows.back()->Errors().toStdString();
        astrExpected.append(QStringLiteral("user%1").arg(i));
        EXPECT_TRUE(vecWindows.back()->Do("finger " + astrExpected.back().toLatin1()));
    }
    for (auto& pWindow : vecWindows)
        pWindow->Send("exit");
    for (auto& pWindow : vecWindows)
        EXPECT_EQ(pWindow->Finish(), 0) << pWindow->Errors().toStdString();
    EXPECT_EQ(StoredList(strIni, "Names"), astrExpected);
}

} // namespace
