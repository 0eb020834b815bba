// SPDX-License-Identifier: MIT
#pragma once
// Records every posted message delivered to it, in order of arrival.

#include "platform/Msg.h"

#include <QObject>
#include <vector>

class CMsgRecorder : public QObject {
    Q_OBJECT
public:
    struct Entry {
        UINT nMsg;
        WPARAM wParam;
        LPARAM lParam;
        std::uint64_t nSource;
    };

    explicit CMsgRecorder(QObject* pParent = nullptr);

    bool event(QEvent* pEvent) override;

    const std::vector<Entry>& Entries() const { return m_entries; }
    // Number of recorded messages whose wParam is nCode.
    int Count(WPARAM nCode) const;
    // The wParam values in order of arrival.
    std::vector<WPARAM> Codes() const;
    void Clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
};
