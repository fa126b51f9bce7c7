/*
 * Prepares fonts for twip-unit drawing. It maps the two CJK report font names, under both their
 * native and Latin spellings, onto installed AR PL fonts, with Noto CJK as a further fallback. It
 * also builds QFonts whose pixel size equals the size in twips.
 */
#include "platform/page/Fonts.h"

#include "platform/page/Units.h"

#include <QStringList>
#include <cmath>

namespace zrx::page {

void installFontSubstitutions() {
    // Tried after the AR PL font of each name, in this order.
    const QStringList cjkFallback{QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Noto Sans CJK TC")};
    // Removing first keeps a repeated call from adding the same substitutes to the list again,
    // since insertSubstitutions adds to an existing list.
    QFont::removeSubstitutions(QStringLiteral("新細明體"));
    QFont::removeSubstitutions(QStringLiteral("標楷體"));
    QFont::insertSubstitutions(QStringLiteral("新細明體"),
                               QStringList{QStringLiteral("AR PL UMing TW")} + cjkFallback);
    QFont::insertSubstitutions(QStringLiteral("標楷體"),
                               QStringList{QStringLiteral("AR PL UKai TW")} + cjkFallback);
    // The Latin names of the same fonts, as some settings files spell them.
    QFont::removeSubstitutions(QStringLiteral("PMingLiU"));
    QFont::removeSubstitutions(QStringLiteral("DFKai-SB"));
    QFont::insertSubstitutions(QStringLiteral("PMingLiU"),
                               QStringList{QStringLiteral("AR PL UMing TW")} + cjkFallback);
    QFont::insertSubstitutions(QStringLiteral("DFKai-SB"),
                               QStringList{QStringLiteral("AR PL UKai TW")} + cjkFallback);
}

QFont twipFont(const FontSetting& font) {
    QFont result(font.family);
    // The pixel size is the size in twips: with 20 twips to the point, 10 pt gives 200. The floor
    // of 1 keeps very small sizes from rounding to an invalid size of 0.
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.sizePoints * kTwipsPerPoint))));
    result.setBold(font.bold);
    // Measured and drawn at twip resolution: hinting would only distort the widths.
    result.setHintingPreference(QFont::PreferNoHinting);
    // Prefers outline fonts, which scale to these large pixel sizes, over bitmap fonts.
    result.setStyleStrategy(QFont::PreferOutline);
    return result;
}

} // namespace zrx::page
