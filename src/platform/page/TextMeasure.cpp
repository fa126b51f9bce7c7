/*
 * Caches font metrics and text widths per FontSetting, and uses them to wrap text into lines.
 * entry() finds or creates the cache entry for a font and remembers the last one used; metrics,
 * widthTwips and wrap all go through it. Entries are held by unique_ptr, so last_ and the returned
 * references stay valid when entries_ grows.
 */
#include "platform/page/TextMeasure.h"

#include "platform/page/Fonts.h"

namespace zrx::page {

TextMeasure::Entry& TextMeasure::entry(const FontSetting& font) {
    // The last_ check skips the linear search over all fonts when consecutive calls share a font.
    if (last_ && last_->font == font)
        return *last_;
    for (auto& e : entries_)
        if (e->font == font)
            return *(last_ = e.get());
    auto e = std::make_unique<Entry>();
    e->font = font;
    e->fm = std::make_unique<QFontMetricsF>(twipFont(font));
    e->metrics.ascentTwips = e->fm->ascent();
    // A negative leading is not subtracted, so the line height never falls below the font's
    // height.
    e->metrics.lineHeightTwips = e->fm->height() + std::max(0.0, e->fm->leading());
    last_ = e.get();
    entries_.push_back(std::move(e));
    return *last_;
}

TextMeasure::Metrics TextMeasure::metrics(const FontSetting& font) {
    return entry(font).metrics;
}

double TextMeasure::widthTwips(const FontSetting& font, const QString& text) {
    if (text.isEmpty())
        return 0;
    Entry& e = entry(font);
    auto it = e.widths.constFind(text);
    if (it != e.widths.constEnd())
        return it.value();
    const double width = e.fm->horizontalAdvance(text);
    // Report texts repeat (store names, material names, figures); unbounded growth is capped.
    if (e.widths.size() < 200000)
        e.widths.insert(text, width);
    return width;
}

QStringList TextMeasure::wrap(const FontSetting& font, const QString& text, double widthTwips) {
    QStringList lines;
    Entry& e = entry(font);
    QString normalised = text;
    // CRLF and lone CR both become LF before splitting, so each line break starts exactly one new
    // line. An empty paragraph yields an empty line.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs)
        wrapLine(e, paragraph, widthTwips, lines);
    return lines;
}

void TextMeasure::wrapLine(Entry& e, const QString& line, double maxWidthTwips, QStringList& out) {
    if (line.isEmpty()) {
        out.append(QString());
        return;
    }
    QString rest = line;
    while (!rest.isEmpty()) {
        // A width of 0 or below means no limit. The 0.01-twip tolerance absorbs rounding in the
        // measured widths.
        if (maxWidthTwips <= 0 || widthTwips(e.font, rest) <= maxWidthTwips + 0.01) {
            out.append(rest);
            return;
        }
        // The longest prefix that fits (at least one character, never splitting a surrogate pair).
        int fit = 0;
        // Binary search over prefix lengths, which assumes width grows with length. It measures
        // with fm directly, so the trial prefixes do not enter the width cache.
        int lo = 1, hi = static_cast<int>(rest.size());
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (e.fm->horizontalAdvance(rest.left(mid)) <= maxWidthTwips + 0.01) {
                fit = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        if (fit == 0)
            fit = 1;
        // If the prefix ends in a high surrogate, it steps back one unit, or forward one when that
        // unit is the only one.
        if (fit < rest.size() && rest.at(fit - 1).isHighSurrogate())
            fit = fit > 1 ? fit - 1 : fit + 1;
        // Prefer a break at a blank when the fitting part holds one; the blank itself is dropped.
        const int blank = static_cast<int>(rest.left(fit + 1).lastIndexOf(QLatin1Char(' ')));
        if (blank > 0) {
            out.append(rest.left(blank));
            rest = rest.mid(blank + 1);
        } else {
            out.append(rest.left(fit));
            rest = rest.mid(fit);
        }
    }
}

} // namespace zrx::page
