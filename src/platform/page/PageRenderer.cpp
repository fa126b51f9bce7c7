/*
 * Turns a Document's pages into drawings on any QPainter, and from there into an image, a PDF file
 * or a print job. paintPage is the shared core. It expects the painter's unit to be one twip, with
 * the origin at the paper's top-left corner. So each caller only sets up that mapping: by a scale
 * for the image and the printer, or by a device resolution of 1440 dots per inch for PDF. writePdf
 * and printDocument first turn the requested page numbers into a checked range, then give the
 * device a page layout built from the document's paper.
 */
#include "platform/page/PageRenderer.h"

#include "platform/core/Failure.h"
#include "platform/page/Fonts.h"
#include "platform/page/Units.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <vector>

namespace zrx::page {

namespace {

// Failure number used for each printer error that printDocument throws.
constexpr long kPrinterError = 482;
constexpr double kRuleWidthTwips = 10; // half a point

// Converts the paper size from twips to points, 20 twips each. For landscape, width and height are
// swapped before being given as the page size, and the Landscape orientation turns them back, so
// the full page is again paperWidth by paperHeight. For example, a 16838 x 11906 twip landscape
// paper becomes a 595.3 x 841.9 point size shown as 841.9 x 595.3. FuzzyMatch may let Qt settle on
// a standard size close to these numbers. Margins are zero.
QPageLayout pageLayoutOf(const Document& document) {
    const double w = document.paperWidthTwips / kTwipsPerPoint;
    const double h = document.paperHeightTwips / kTwipsPerPoint;
    const QSizeF portrait = document.landscape ? QSizeF(h, w) : QSizeF(w, h);
    return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                       document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

struct Range {
    int first;
    int last;
};

// Clamps the request to the document: lastPage below 1 or past the end means the last page, and
// firstPage below 1 means page 1. With 5 pages, (0, 0) gives 1..5 and (3, 9) gives 3..5. (7, 0)
// gives first 7 > last 5 and throws, as does any request on a document with no pages. The message
// quotes the numbers as requested, not as clamped.
Range checkedRange(const Document& document, int firstPage, int lastPage) {
    const int last = lastPage < 1 ? document.pageCount() : std::min(lastPage, document.pageCount());
    const int first = std::max(1, firstPage);
    if (document.pageCount() == 0 || first > last)
        throw Failure(Failure::kInvalidCall, QStringLiteral("No pages to print (pages %1 to %2 of %3)")
                                                 .arg(firstPage)
                                                 .arg(lastPage)
                                                 .arg(document.pageCount()));
    return {first, last};
}

} // namespace

void paintPage(QPainter& painter, const Document& document, int pageNumber) {
    // An out-of-range page number draws nothing and leaves the painter's state untouched.
    if (pageNumber < 1 || pageNumber > document.pageCount())
        return;
    // Fonts are built once per call from the document's font table, so text items can refer to
    // them by index.
    std::vector<QFont> fonts;
    fonts.reserve(document.fonts.size());
    for (const FontSetting& setting : document.fonts)
        fonts.push_back(twipFont(setting));
    // save() here and restore() at the end hand the caller back its pen, font, render hints and
    // transform.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const Page& page = document.pages[pageNumber - 1];
    // Cell backgrounds first, then every rule in one call, then texts and pictures in order: only
    // table cells have backgrounds and rules, and nothing is meant to lie under them.
    QVector<QRectF> rules;
    for (const PageItem& item : page.items) {
        if (item.kind != PageItem::Kind::Box)
            continue;
        const QRectF rect(item.xTwips, item.yTwips, item.widthTwips, item.heightTwips);
        if (item.hasFill)
            painter.fillRect(rect, QColor(item.fill));
        if (item.outlined)
            rules.append(rect);
    }
    // All outlined boxes go through one drawRects call with a black pen. The miter join keeps the
    // corners square, and no brush is set, so only the outline is drawn over the fills.
    if (!rules.isEmpty()) {
        QPen rule(Qt::black, kRuleWidthTwips);
        rule.setJoinStyle(Qt::MiterJoin);
        painter.setPen(rule);
        painter.setBrush(Qt::NoBrush);
        painter.drawRects(rules.constData(), static_cast<int>(rules.size()));
    }
    painter.setPen(Qt::black);
    int currentFont = -1;
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::Text) {
            // A font index outside the table keeps whatever font was set last. setFont runs only
            // when the index changes, so a run of items in one font sets it once.
            if (item.font != currentFont && item.font >= 0 && item.font < static_cast<int>(fonts.size())) {
                painter.setFont(fonts[item.font]);
                currentFont = item.font;
            }
            // Drawing text at a point puts the text's baseline at yTwips.
            painter.drawText(QPointF(item.xTwips, item.yTwips), item.text);
        } else if (item.kind == PageItem::Kind::Picture && item.picture >= 0 &&
                   item.picture < document.pictures.size()) {
            // A picture item whose index lies outside the document's pictures is skipped; a valid
            // one is scaled into the item's box.
            painter.drawImage(QRectF(item.xTwips, item.yTwips, item.widthTwips, item.heightTwips),
                              document.pictures[item.picture]);
        }
    }
    painter.restore();
}

QImage renderPageImage(const Document& document, int pageNumber, double dotsPerInch) {
    // Example: A4 (11906 x 16838 twips) at 96 dpi gives 793.7 x 1122.5, rounded up to 794 x 1123
    // pixels. expandedTo keeps the image at least 1 x 1 for zero or negative sizes.
    const QSize size(static_cast<int>(std::ceil(twipsToDevice(document.paperWidthTwips, dotsPerInch))),
                     static_cast<int>(std::ceil(twipsToDevice(document.paperHeightTwips, dotsPerInch))));
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The image stores its resolution in dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
    const int dotsPerMeter = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    // At 96 dpi the scale is 96 / 1440, about 0.0667 pixels per twip, which gives paintPage its
    // twip unit. A page that does not exist yields blank white paper.
    painter.scale(dotsPerInch / kTwipsPerInch, dotsPerInch / kTwipsPerInch);
    paintPage(painter, document, pageNumber);
    return image;
}

void writePdf(const Document& document, const QString& path, int firstPage, int lastPage) {
    const Range range = checkedRange(document, firstPage, lastPage);
    // QSaveFile writes to a temporary file; if anything throws before commit(), the save file is
    // discarded and the target is left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(Failure::kFileAccess,
                      QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        // At 1440 dots per inch one PDF device unit is one twip, so the painter needs no scale.
        writer.setResolution(static_cast<int>(kTwipsPerInch));
        writer.setPageLayout(pageLayoutOf(document));
        writer.setCreator(QStringLiteral("ZRX711"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Failure(Failure::kFileAccess, QStringLiteral("Cannot start the PDF file %1").arg(path));
        for (int page = range.first; page <= range.last; ++page) {
            // The writer starts on a page already, so newPage is called only between pages.
            if (page > range.first)
                writer.newPage();
            paintPage(painter, document, page);
        }
        // The painter and the writer both end inside this block, before commit() renames the
        // finished file over path.
        painter.end();
    }
    if (!file.commit())
        throw Failure(Failure::kFileAccess,
                      QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void printDocument(const Document& document, QPrinter& printer, int firstPage, int lastPage) {
    const Range range = checkedRange(document, firstPage, lastPage);
    // Full-page mode lets the painter cover the whole sheet rather than only the printable area.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(document));
    // The page range is enforced by the loop below, so the printer is told to print every page it
    // receives.
    printer.setPrintRange(QPrinter::AllPages);
    QPainter painter;
    if (!painter.begin(&printer)) {
        // The message names the output file when one is set, else the printer. When both are
        // empty, it reports that no printer is installed.
        const QString target =
            !printer.outputFileName().isEmpty() ? printer.outputFileName() : printer.printerName();
        throw Failure(kPrinterError,
                      target.isEmpty()
                          ? QStringLiteral("Printer error: no printer is installed")
                          : QStringLiteral("Printer error: %1 cannot start the job").arg(target));
    }
    // Example: at 600 dpi the scale is 600 / 1440, about 0.417 device dots per twip.
    const double scale = printer.resolution() / kTwipsPerInch;
    // With the full page the painter's origin is the paper's corner.
    for (int page = range.first; page <= range.last; ++page) {
        // A refused newPage ends the painter before throwing, so the job is closed.
        if (page > range.first && !printer.newPage()) {
            painter.end();
            throw Failure(kPrinterError,
                          QStringLiteral("Printer error: the printer refused page %1").arg(page));
        }
        // save and restore around each page keep the scale from compounding from page to page.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, document, page);
        painter.restore();
    }
    // The job counts as failed when end() fails or the printer reports Error or Aborted
    // afterwards.
    if (!painter.end() || printer.printerState() == QPrinter::Error ||
        printer.printerState() == QPrinter::Aborted)
        throw Failure(kPrinterError, QStringLiteral("Printer error: the job did not reach the printer"));
}

} // namespace zrx::page
