/*
 * Lays report output onto pages as it arrives. Paragraphs, placed texts, table rows and pictures
 * become PageItems on the current page, or on an overlay page, of the Document. The current x/y
 * position and the bottom margin decide page breaks. startDocument must come before any output.
 * Overlays bypass the open check, so the end-of-document handler can still stamp pages after
 * endDocument has closed the document.
 */
#include "platform/page/PageBuilder.h"

#include "platform/core/Failure.h"
#include "platform/page/Units.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace zrx::page {

namespace {

// Space between a cell's rule and its text.
constexpr int kCellPadXTwips = 60;
constexpr int kCellPadYTwips = 30;

// For example, 65535 is 0x00FFFF: red 255, green 255, blue 0, which is yellow.
QRgb shadeToRgb(long shade) {
    // 0x00BBGGRR: red in the low byte.
    return qRgb(static_cast<int>(shade & 0xFF), static_cast<int>((shade >> 8) & 0xFF),
                static_cast<int>((shade >> 16) & 0xFF));
}

} // namespace

QSize defaultPaperSizeTwips() {
    // The printer is asked only on the first call; every later call and every PageBuilder reuses
    // that size.
    static const QSize paper = [] {
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        if (!printer.isNull()) {
            const QPageSize size = printer.defaultPageSize();
            if (size.isValid()) {
                const QSizeF points = size.size(QPageSize::Point);
                return QSize(static_cast<int>(std::lround(points.width() * kTwipsPerPoint)),
                             static_cast<int>(std::lround(points.height() * kTwipsPerPoint)));
            }
        }
        return QSize(kA4WidthTwips, kA4HeightTwips);
    }();
    return paper;
}

PageBuilder::PageBuilder() : paper_(defaultPaperSizeTwips()) {
}

int PageBuilder::pageWidth() const {
    // The paper is kept in portrait, so landscape swaps the two sides.
    return landscape_ ? paper_.height() : paper_.width();
}
int PageBuilder::pageHeight() const {
    return landscape_ ? paper_.width() : paper_.height();
}

void PageBuilder::setFontSize(double points) {
    // The negated test also rejects NaN, which fails every comparison.
    if (!(points > 0) || points > 1000)
        throw Failure(380, QStringLiteral("Invalid font size %1").arg(points));
    font_.sizePoints = points;
}

void PageBuilder::setTableSeparators(const QString& separators) {
    if (separators.size() != 2)
        throw Failure(380, QStringLiteral("Table separators must be two characters: \"%1\"").arg(separators));
    colSep_ = separators.at(0);
    rowSep_ = separators.at(1);
}

// Orientation and paper are copied into the document here, so changing them later affects only the
// next document.
void PageBuilder::startDocument() {
    doc_.clear();
    doc_.landscape = landscape_;
    doc_.paperWidthTwips = pageWidth();
    doc_.paperHeightTwips = pageHeight();
    open_ = true;
    overlayPage_ = 0;
    hasTable_ = false;
    // startPage, called next, makes the new page 1.
    current_ = 0;
    startPage();
}

void PageBuilder::startPage() {
    doc_.pages.append(Page{});
    // The count after appending is the 1-based number of the new page.
    current_ = doc_.pageCount();
    x_ = marginLeft_;
    y_ = marginTop_;
}

void PageBuilder::endDocument() {
    if (!open_)
        return;
    // Cleared before the handler runs: from here on, output works only inside an overlay.
    open_ = false;
    overlayPage_ = 0;
    if (endHandler_)
        endHandler_(*this);
}

void PageBuilder::newPage() {
    requireOutput();
    if (overlayPage_ > 0)
        throw Failure(Failure::kInvalidCall, QStringLiteral("No new page inside an overlay"));
    startPage();
}

// An overlay page is checked when it starts, so overlay output needs no open document.
void PageBuilder::requireOutput() const {
    if (overlayPage_ > 0)
        return;
    if (!open_ || current_ == 0)
        throw Failure(Failure::kInvalidCall, QStringLiteral("No document is open for output"));
}

Page& PageBuilder::outputPage() {
    requireOutput();
    return doc_.pages[(overlayPage_ > 0 ? overlayPage_ : current_) - 1];
}

int PageBuilder::currentFontIndex() {
    return doc_.fontIndex(font_);
}

// The normalisation also maps negative codes: -1 gives ((-1 % 3) + 3) % 3 = 2, flush right. For
// centring with left 720, right 11000 and width 2000, the text starts at 720 + (10280 - 2000) / 2
// = 4860.
int PageBuilder::lineLeft(double widthTwips) const {
    const int code = ((align_ % 3) + 3) % 3;
    const int left = marginLeft_;
    const int right = pageWidth() - marginRight_;
    if (code == 1)
        return static_cast<int>(std::lround(left + (right - left - widthTwips) / 2.0));
    if (code == 2)
        return static_cast<int>(std::lround(right - widthTwips));
    return left;
}

void PageBuilder::addTextLine(const QString& text, int xTwips, int topTwips) {
    if (text.isEmpty())
        return;
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.font = currentFontIndex();
    item.xTwips = xTwips;
    // The callers give the line's top; adding the ascent turns it into the baseline that a Text
    // item is drawn from.
    item.yTwips = static_cast<int>(std::lround(topTwips + measure_.metrics(font_).ascentTwips));
    item.text = text;
    outputPage().items.append(std::move(item));
}

void PageBuilder::paragraph(const QString& text) {
    requireOutput();
    const auto metrics = measure_.metrics(font_);
    const int lineHeight = static_cast<int>(std::ceil(metrics.lineHeightTwips));
    const QStringList lines = measure_.wrap(font_, text, pageWidth() - marginRight_ - marginLeft_);
    for (const QString& line : lines) {
        // Breaks only outside overlays, and only when something is already on the page below the
        // top margin. A line taller than the whole body therefore lands on a fresh page instead of
        // breaking forever.
        if (overlayPage_ == 0 && y_ + lineHeight > bodyBottom() && y_ > marginTop_)
            startPage();
        addTextLine(line, lineLeft(measure_.widthTwips(font_, line)), y_);
        y_ += lineHeight;
    }
    x_ = marginLeft_;
}

void PageBuilder::placeText(const QString& text) {
    requireOutput();
    const int code = ((align_ % 3) + 3) % 3;
    const double width = measure_.widthTwips(font_, text);
    // Left alignment starts at current x; centred and right alignment ignore x and place the text
    // between the margins.
    const int left = code == 0 ? x_ : lineLeft(width);
    addTextLine(text, left, y_);
}

int PageBuilder::rowHeight(const TableState& table, const QStringList& cells) {
    const auto metrics = measure_.metrics(font_);
    int lines = 1;
    // Cells beyond the column count are ignored.
    for (int c = 0; c < table.columns.size() && c < cells.size(); ++c) {
        const QString& text = cells[c];
        if (text.isEmpty())
            continue;
        const double inner = table.columns[c].widthTwips - 2 * kCellPadXTwips;
        // Wrapping is measured only for texts that are too wide or contain a line break. For
        // example, a line height of 240 with three wrapped lines gives 720 + 60 = 780.
        if (measure_.widthTwips(font_, text) > inner || text.contains(QLatin1Char('\n')))
            lines = std::max(lines, static_cast<int>(measure_.wrap(font_, text, inner).size()));
    }
    return static_cast<int>(std::ceil(lines * metrics.lineHeightTwips)) + 2 * kCellPadYTwips;
}

void PageBuilder::placeRow(const TableState& table, const QStringList& cells, int heightTwips, long shade) {
    Page& page = outputPage();
    const auto metrics = measure_.metrics(font_);
    const int fontIndex = currentFontIndex();
    int x = table.leftTwips;
    // Every column gets a ruled box even when the row has no text for it.
    for (int c = 0; c < table.columns.size(); ++c) {
        const TableColumn& column = table.columns[c];
        PageItem box;
        box.kind = PageItem::Kind::Box;
        box.outlined = true;
        box.hasFill = shade != kNoShade;
        box.fill = box.hasFill ? shadeToRgb(shade) : 0;
        box.xTwips = x;
        box.yTwips = y_;
        box.widthTwips = column.widthTwips;
        box.heightTwips = heightTwips;
        page.items.append(box);
        const QString text = c < cells.size() ? cells[c] : QString();
        if (!text.isEmpty()) {
            const double inner = column.widthTwips - 2 * kCellPadXTwips;
            // The same test as in rowHeight, so the lines drawn here match the height that was
            // reserved.
            const bool fits = measure_.widthTwips(font_, text) <= inner && !text.contains(QLatin1Char('\n'));
            const QStringList lines = fits ? QStringList{text} : measure_.wrap(font_, text, inner);
            double top = y_ + kCellPadYTwips;
            for (const QString& line : lines) {
                const double width = measure_.widthTwips(font_, line);
                double left = x + kCellPadXTwips;
                if (column.align == TableColumn::Align::Right)
                    left = x + column.widthTwips - kCellPadXTwips - width;
                else if (column.align == TableColumn::Align::Centre)
                    left = x + (column.widthTwips - width) / 2.0;
                PageItem item;
                item.kind = PageItem::Kind::Text;
                item.font = fontIndex;
                item.xTwips = static_cast<int>(std::lround(left));
                item.yTwips = static_cast<int>(std::lround(top + metrics.ascentTwips));
                item.text = line;
                page.items.append(std::move(item));
                top += metrics.lineHeightTwips;
            }
        }
        x += column.widthTwips;
    }
    y_ += heightTwips;
}

// Each header row gets its own height, and no page break is checked between header rows.
void PageBuilder::placeHeader(const TableState& table) {
    for (const QStringList& row : table.headerRows)
        placeRow(table, row, rowHeight(table, row), table.headerShade);
}

void PageBuilder::addTable(const QString& format, const QString& header, const QString& body,
                           long headerShade, long bodyShade, bool append) {
    requireOutput();
    TableState table;
    // A report adds its table row by row with the same format and header: they are parsed once.
    const QString separators = tableSeparators();
    // The column parse depends on the separators too. Resetting parsedHeader_ forces the header to
    // be split again with the new separators.
    if (format != parsedFormat_ || separators != parsedSeparators_) {
        parsedColumns_ = parseTableFormat(format, colSep_, rowSep_);
        parsedFormat_ = format;
        parsedSeparators_ = separators;
        parsedHeader_.reset();
    }
    // The optional tells "never parsed" apart from an empty header text.
    if (!parsedHeader_ || header != *parsedHeader_) {
        parsedHeaderRows_ = splitTableRows(header, colSep_, rowSep_);
        parsedHeader_ = header;
    }
    table.columns = parsedColumns_;
    table.headerRows = parsedHeaderRows_;
    table.headerShade = headerShade;
    int width = 0;
    for (const TableColumn& column : table.columns)
        width += column.widthTwips;
    const int room = pageWidth() - marginLeft_ - marginRight_;
    if (width > room && room > 0) {
        // A table wider than the paper would lose its outer columns: its columns shrink in
        // proportion to fit between the margins, and their texts wrap inside them.
        const double factor = static_cast<double>(room) / width;
        width = 0;
        for (TableColumn& column : table.columns) {
            // Truncation can leave the sum a few twips under the room. For example, room 10000 and
            // two columns of 6000 give a factor of about 0.833, and 5000 each.
            column.widthTwips = static_cast<int>(column.widthTwips * factor);
            width += column.widthTwips;
        }
    }
    table.leftTwips = lineLeft(width);
    const QVector<QStringList> bodyRows = splitTableRows(body, colSep_, rowSep_);

    // hasTable_ is reset by startDocument, so append cannot continue a table from an earlier
    // document.
    const bool continuing = append && hasTable_;
    const int page = overlayPage_ > 0 ? overlayPage_ : current_;
    if (!continuing) {
        placeHeader(table);
    } else if (table_.lastPage != page) {
        // The table goes on on a page the report started itself: its header comes first there too.
        placeHeader(table);
    }
    for (const QStringList& row : bodyRows) {
        const int height = rowHeight(table, row);
        // A page break reprints the header on the new page before the row. Overlays never break,
        // so their rows may run past the bottom margin.
        if (overlayPage_ == 0 && y_ + height > bodyBottom() && y_ > marginTop_) {
            startPage();
            placeHeader(table);
        }
        placeRow(table, row, height, bodyShade);
    }
    // Stored so that a later append onto another page, for example after newPage, prints the
    // header there first.
    table.lastPage = overlayPage_ > 0 ? overlayPage_ : current_;
    table_ = std::move(table);
    hasTable_ = true;
    x_ = marginLeft_;
}

void PageBuilder::startOverlay(int pageNumber) {
    // Only a page count check: a new overlay replaces a running one instead of nesting.
    if (pageNumber < 1 || pageNumber > doc_.pageCount())
        throw Failure(Failure::kInvalidCall, QStringLiteral("No page %1 to draw on (the document has %2)")
                                                 .arg(pageNumber)
                                                 .arg(doc_.pageCount()));
    overlayPage_ = pageNumber;
}

void PageBuilder::endOverlay() {
    overlayPage_ = 0;
}

void PageBuilder::drawPicture(const QImage& picture, int x1Twips, int y1Twips, int x2Twips, int y2Twips) {
    // Called before the null check, so a null picture is still rejected when there is no output
    // page, but otherwise adds nothing.
    Page& page = outputPage();
    if (picture.isNull())
        return;
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.picture = doc_.addPicture(picture);
    // The corners may come in any order: (500, 800) to (100, 200) becomes x 100, y 200, width 400,
    // height 600.
    item.xTwips = std::min(x1Twips, x2Twips);
    item.yTwips = std::min(y1Twips, y2Twips);
    item.widthTwips = std::abs(x2Twips - x1Twips);
    item.heightTwips = std::abs(y2Twips - y1Twips);
    page.items.append(std::move(item));
}

} // namespace zrx::page
