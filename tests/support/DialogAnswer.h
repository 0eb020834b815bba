// SPDX-License-Identifier: MIT
#pragma once
// Answers every modal dialog with the given function for as long as it lives; counts them.

#include "ui/ModalDialog.h"

#include <utility>

class CDialogAnswer {
public:
    explicit CDialogAnswer(ModalDialogSeam answer) : m_answer(std::move(answer)) {
        SetModalDialogSeam([this](QDialog* pDialog) {
            ++m_nDialogs;
            return m_answer(pDialog);
        });
    }
    ~CDialogAnswer() { SetModalDialogSeam({}); }
    CDialogAnswer(const CDialogAnswer&) = delete;
    CDialogAnswer& operator=(const CDialogAnswer&) = delete;

    int m_nDialogs = 0;

private:
    ModalDialogSeam m_answer;
};
