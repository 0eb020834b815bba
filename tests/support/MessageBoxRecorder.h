// SPDX-License-Identifier: MIT
#pragma once
// Records message boxes instead of showing them, for as long as it lives.

#include "platform/MessageBox.h"

#include <QString>
#include <vector>

struct RecordedBox {
    QString strText;
    unsigned nType;
};

class CMessageBoxRecorder {
public:
    CMessageBoxRecorder() {
        SetMessageBoxSeam([this](const QString& strText, unsigned nType) {
            m_boxes.push_back({strText, nType});
            return IDOK;
        });
    }
    ~CMessageBoxRecorder() { SetMessageBoxSeam({}); }
    CMessageBoxRecorder(const CMessageBoxRecorder&) = delete;
    CMessageBoxRecorder& operator=(const CMessageBoxRecorder&) = delete;

    std::vector<RecordedBox> m_boxes;
};
