// SPDX-License-Identifier: MIT
#pragma once
// Whether the Unicode form of a decoded label may be shown to the user in place of its ASCII
// form. Labels come from name servers, which anyone can run, so only a label that cannot pass
// for another name is shown: no invisible or bidirectional-control character, and scripts mixed
// only as Chinese, Japanese and Korean writing mix them with Latin (a "highly restrictive" rule,
// as browsers apply to the names they show). A label of Cyrillic letters that all look like
// Latin ones ("аррӏе") is shown only under a Cyrillic top-level domain.

#include <QString>

// True when strLabel (one label, decoded, already in its mapped lower-case form) may be shown.
// bCyrillicTopLevel: the name's last label is written in Cyrillic.
bool IsDisplayableLabel(const QString& strLabel, bool bCyrillicTopLevel);
// True when every letter of the label is Cyrillic.
bool IsCyrillicLabel(const QString& strLabel);
