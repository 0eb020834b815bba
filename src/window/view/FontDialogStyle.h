// SPDX-License-Identifier: MIT
#pragma once
// The font dialog picks the first style of a family when the family the user picks has no style
// of the previous style's name ("Regular" against "Book"), and for DejaVu Sans Mono that one is
// "Oblique". In that case this keeps the weight and slant the user had instead: the style of the
// new family nearest to them.

class QFontDialog;
class QString;

void KeepStyleAcrossFamilies(QFontDialog* pDialog);

// The style of the family nearest to a weight and slant: the same slant first, then the nearest
// weight. Empty for a family without styles.
QString NearestStyle(const QString& strFamily, int nWeight, bool bItalic);
