// SPDX-License-Identifier: MIT
#pragma once
// The one document. It has no content of its own; it carries the three preferences to and
// from the Preferences dialog.

#include "platform/Msg.h"

class CWendrelDoc {
public:
    BOOL m_bClearScreen = FALSE;
    BOOL m_bRememberWindow = FALSE;
    BOOL m_bRememberToolbar = FALSE;
    BOOL m_bFollowWhoisReferrals = TRUE;
    BOOL m_bRdapFallbackToWhois = TRUE;
};
