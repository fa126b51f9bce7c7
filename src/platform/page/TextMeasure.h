#pragma once

#include "platform/page/Document.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

namespace zrx::page {

// Measures texts in twips, once per font and text: a report repeats the same texts on every page.
class TextMeasure {
public:
    struct Metrics {
        double ascentTwips = 0;
        double lineHeightTwips = 0; // ascent + descent + leading: the advance from line to line
    };

    Metrics metrics(const FontSetting& font);
    double widthTwips(const FontSetting& font, const QString& text);
    // Breaks `text` into lines no wider than `widthTwips`: at a blank where a line holds one, else
    // between any two characters (Chinese text has no blanks). A line always takes at least one
    // character, so a column narrower than a character still makes progress. Line breaks in the
    // text start new lines.
    QStringList wrap(const FontSetting& font, const QString& text, double widthTwips);

private:
    struct Entry {
        FontSetting font;
        std::unique_ptr<QFontMetricsF> fm;
        Metrics metrics;
        QHash<QString, double> widths;
    };
    Entry& entry(const FontSetting& font);
    void wrapLine(Entry& e, const QString& line, double maxWidthTwips, QStringList& out);

    std::vector<std::unique_ptr<Entry>> entries_;
    Entry* last_ = nullptr;
};

} // namespace zrx::page
