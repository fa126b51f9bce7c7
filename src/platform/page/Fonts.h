#pragma once

#include "platform/page/Document.h"

#include <QFont>

namespace zrx::page {

// Maps the report fonts of the stores' Windows machines onto the CJK fonts of this system:
// 新細明體 (Ming) → AR PL UMing TW, 標楷體 (Kai) → AR PL UKai TW, with Noto CJK behind both.
// The program and every tool call it once at start, after the application object exists; calling
// it again does no harm.
void installFontSubstitutions();

// The font to measure and draw `font` with, in twip units: its pixel size is the size in twips, so
// a painter whose unit is the twip draws it at its size in points.
QFont twipFont(const FontSetting& font);

} // namespace zrx::page
