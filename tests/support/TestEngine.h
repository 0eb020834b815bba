// SPDX-License-Identifier: MIT
#pragma once
// A query engine with its input boxes and transcript in memory, for tests of the engine's logic
// without a window, and for the benchmarks of its byte handling.

#include "query/InputBox.h"
#include "query/MemoryInputBox.h"
#include "query/QueryEngine.h"

#include <QObject>
#include <map>

class CTestEngine : public QObject, public CQueryEngine {
public:
    CTestEngine() {
        for (int nId : INPUT_BOX_IDS)
            m_boxes[nId];
    }

    bool event(QEvent* pEvent) override {
        if (const CMsgEvent* pMsg = AsMsgEvent(pEvent)) {
            HandleQueryMessage(*pMsg);
            return true;
        }
        return QObject::event(pEvent);
    }

    CInputBox* InputBox(int nId) override { return &m_boxes[nId]; }
    QByteArray& Transcript() override { return m_transcript; }
    void ShowTranscript(bool) override { ++m_nShown; }
    QObject* EventTarget() override { return this; }
    bool IsPhTypeChecked(int nId) override { return nId == m_nPhType; }

    std::map<int, CMemoryInputBox> m_boxes;
    int m_nPhType = IDC_PH_NAME;
    QByteArray m_transcript;
    int m_nShown = 0;
};
