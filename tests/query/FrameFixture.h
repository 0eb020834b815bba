#pragma once
// A real main frame on the offscreen platform, with message boxes recorded instead of shown.

#include "frame/InputBar.h"
#include "frame/MainFrame.h"
#include "net/WsTestSeam.h"
#include "platform/MessageBox.h"
#include "view/WendrelDoc.h"
#include "view/WendrelView.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

struct RecordedBox {
    QString strText;
    unsigned nType;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        wstest::Reset();
        SetMessageBoxSeam([this](const QString& strText, unsigned nType) {
            m_boxes.push_back({strText, nType});
            return IDOK;
        });
        m_pFrame = std::make_unique<CMainFrame>(&m_doc);
        m_pFrame->resize(640, 480);
    }
    void TearDown() override {
        m_pFrame.reset();
        SetMessageBoxSeam({});
        wstest::Reset();
    }

    void Type(int nId, const QString& strText) {
        m_pFrame->InputBar()->Combo(nId)->setEditText(strText);
    }
    // The transcript after the start-up text.
    QByteArray Output() const {
        const QByteArray& t = m_pFrame->TranscriptText();
        return t.startsWith(STARTUP_TEXT) ? t.mid(static_cast<qsizetype>(std::strlen(STARTUP_TEXT)))
                                          : t;
    }
    bool Enabled(unsigned nID) {
        m_pFrame->UpdateCommandUI();
        return m_pFrame->Action(nID)->isEnabled();
    }

    CWendrelDoc m_doc;
    std::unique_ptr<CMainFrame> m_pFrame;
    std::vector<RecordedBox> m_boxes;
};
