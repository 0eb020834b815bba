// SPDX-License-Identifier: MIT
#pragma once
// A hidden message-only window: an object that receives posted messages and hands each to a
// handler. Destroying it drops the messages still queued for it.

#include "platform/Msg.h"

#include <functional>

class CMsgWindow : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<LRESULT(const CMsgEvent&)>;

    explicit CMsgWindow(Handler handler, QObject* pParent = nullptr);

    bool event(QEvent* pEvent) override;

private:
    Handler m_handler;
};
