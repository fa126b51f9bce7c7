#pragma once

#include <QImage>
#include <QRgb>
#include <QString>
#include <QVector>

namespace zrx::page {

// A font of a document: family as the report names it (substitutions apply when it is drawn),
// size in points, bold or not.
struct FontSetting {
    QString family;
    double sizePoints = 10.0;
    bool bold = false;

    bool operator==(const FontSetting& other) const = default;
};

// One thing drawn on a page; all positions in twips from the top-left corner of the paper.
struct PageItem {
    enum class Kind : quint8 {
        Text,    // `text` with its baseline starting at (xTwips, yTwips) in font `font`
        Box,     // rectangle (xTwips, yTwips, widthTwips, heightTwips): filled with `fill` when
                 // hasFill, outlined with a hairline when outlined
        Picture, // pictures[picture] scaled into the rectangle
    };
    Kind kind = Kind::Text;
    bool hasFill = false;
    bool outlined = false;
    int font = 0;    // index into Document::fonts
    int picture = 0; // index into Document::pictures
    QRgb fill = 0;
    int xTwips = 0;
    int yTwips = 0;
    int widthTwips = 0;
    int heightTwips = 0;
    QString text;
};

struct Page {
    QVector<PageItem> items; // drawn in order: later items over earlier ones
};

// A laid-out document: pages of positioned items and the paper they are drawn on. Laying out
// happens once, while the document is built; drawing a page only reads it.
class Document {
public:
    int paperWidthTwips = 0;  // in the document's orientation
    int paperHeightTwips = 0; // in the document's orientation
    bool landscape = false;

    QVector<FontSetting> fonts;
    QVector<QImage> pictures;
    QVector<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // Index of the font in `fonts`, added when new.
    int fontIndex(const FontSetting& font);
    int addPicture(const QImage& picture);
    // Every text of a page (1-based) in drawing order; for checks and searches.
    QStringList pageTexts(int pageNumber) const;
    void clear();
};

} // namespace zrx::page
