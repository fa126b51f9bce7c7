/*
 * Keeps a document's fonts and pictures in shared tables so that page items refer to them by
 * index, and reads a page's texts back. An index, once handed out, stays valid until clear,
 * because nothing else removes entries.
 */
#include "platform/page/Document.h"

namespace zrx::page {

int Document::fontIndex(const FontSetting& font) {
    // A document uses a handful of fonts; a linear search is the fastest lookup for that.
    for (int i = fonts.size() - 1; i >= 0; --i)
        if (fonts[i] == font)
            return i;
    // No equal font was found: it is appended, so two equal settings always share one index.
    fonts.append(font);
    return fonts.size() - 1;
}

int Document::addPicture(const QImage& picture) {
    // Pictures are matched by cacheKey, so copies of the same QImage share an entry, while
    // separately loaded images with identical pixels get separate entries.
    for (int i = 0; i < pictures.size(); ++i)
        if (pictures[i].cacheKey() == picture.cacheKey())
            return i;
    pictures.append(picture);
    return pictures.size() - 1;
}

QStringList Document::pageTexts(int pageNumber) const {
    QStringList texts;
    // A page number of 0 or past the last page yields an empty list rather than throwing.
    if (pageNumber < 1 || pageNumber > pageCount())
        return texts;
    for (const PageItem& item : pages[pageNumber - 1].items)
        if (item.kind == PageItem::Kind::Text)
            texts.append(item.text);
    return texts;
}

void Document::clear() {
    fonts.clear();
    pictures.clear();
    pages.clear();
}

} // namespace zrx::page
