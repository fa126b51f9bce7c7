/*
 * Holds a report's output. The constructor maps fonts once per process, hooks frame stamping onto
 * the end of the document, applies the start-up settings and tries the configured logo file. A
 * report then calls ResetPage, writes through vsp and adds export lines with AddFGLine. When the
 * document ends, stampPageFrame overlays the customer, title, print time, footer and logo on every
 * page. ResetPage and AddFGLine both re-read the table separators, so export lines are cut at
 * whatever separators the report last set.
 */
#include "preview/PrintJob.h"

#include "common/Globals.h"
#include "common/Helpers.h"
#include "platform/core/Failure.h"
#include "platform/page/Fonts.h"
#include "platform/page/Units.h"
#include "startup/Logging.h"

#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zrx {

namespace {

constexpr int kStartupTopMargin = 1200;
constexpr int kStartupBottomMargin = 1000;
constexpr int kSideMargin = 720;
// Export column count when ResetPage gets no count; the constructor uses it too.
constexpr int kDefaultExportColumns = 100;

// Size of a picture in twips, from its resolution (96 dpi when it carries none).
QSize pictureSizeTwips(const QImage& picture) {
    // Example: 160 pixels at 480 dpi give 160 × 1440 / 480 = 480 twips. With no resolution, 96
    // pixels at 96 dpi give 1440 twips.
    auto twips = [](int pixels, int dotsPerMeter) {
        const double dpi = dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : 96.0;
        return static_cast<int>(std::lround(pixels * page::kTwipsPerInch / dpi));
    };
    return {twips(picture.width(), picture.dotsPerMeterX()),
            twips(picture.height(), picture.dotsPerMeterY())};
}

} // namespace

PrintJob::PrintJob() : logo_(builtInLogo()) {
    // Reports name the Windows fonts; whoever makes a job gets them mapped.
    static const bool fontsMapped = (page::installFontSubstitutions(), true);
    Q_UNUSED(fontsMapped);
    // The handler captures this; the job can be neither copied nor moved, so the pointer stays
    // valid for the job's life.
    vsp_.setEndDocumentHandler([this](page::PageBuilder& vsp) { stampPageFrame(vsp); });
    applyStartupSettings();
    fgList_.setCols(kDefaultExportColumns);
    fgList_.setSeparators(QLatin1Char('#'), QLatin1Char(';'));
    // A missing or unreadable logo file keeps the built-in picture.
    loadLogo(G().LogoFile);
}

QImage PrintJob::builtInLogo() {
    // 160 pixels at 480 dpi: 480 twips square. A store front under a roof, in the chain's blue.
    constexpr int kPixels = 160;
    QImage logo(kPixels, kPixels, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    // 480 / 0.0254 rounds to 18,898 dots per meter. pictureSizeTwips turns that back into 479.9992
    // dpi, and 160 pixels into 480 twips after rounding.
    const int dotsPerMeter = static_cast<int>(std::lround(480 / 0.0254));
    logo.setDotsPerMeterX(dotsPerMeter);
    logo.setDotsPerMeterY(dotsPerMeter);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0, 60, 140);
    p.setPen(QPen(blue, 8));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6, 6, kPixels - 12, kPixels - 12));
    QPainterPath roof;
    roof.moveTo(30, 78);
    roof.lineTo(80, 34);
    roof.lineTo(130, 78);
    roof.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPath(roof);
    p.drawRect(QRectF(44, 78, 72, 44));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(70, 94, 20, 28));
    p.drawRect(QRectF(52, 88, 12, 12));
    p.drawRect(QRectF(96, 88, 12, 12));
    return logo;
}

bool PrintJob::loadLogo(const QString& path) {
    // An empty path or a failed existence check returns before anything is read, so logo_ is
    // unchanged.
    if (path.isEmpty() || !ChkFileExist(path))
        return false;
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull())
        return false;
    logo_ = picture;
    return true;
}

void PrintJob::applyStartupSettings() {
    vsp_.setTableSeparators(QStringLiteral("#;"));
    vsp_.setMarginTop(kStartupTopMargin);
    vsp_.setMarginBottom(kStartupBottomMargin);
    vsp_.setMarginLeft(kSideMargin);
    vsp_.setMarginRight(kSideMargin);
    vsp_.setFontName(QStringLiteral("標楷體"));
    vsp_.setFontSize(10);
}

void PrintJob::ResetPage(std::optional<int> pvFGCols) {
    try {
        applyStartupSettings();
        vsp_.setFontBold(false);
        vsp_.setTextAlign(6);
        const QString separators = vsp_.tableSeparators();
        // The export table takes the control's two separator characters, the first for columns and
        // the second for rows.
        fgList_.setSeparators(separators.at(0), separators.at(1));
        if (pvFGCols) {
            // A negative count throws, which ends the reset before the column count, the export
            // flag and the row count change.
            if (*pvFGCols < 0)
                throw Failure(380, QStringLiteral("Invalid property value: %1 columns").arg(*pvFGCols));
            fgList_.setCols(*pvFGCols);
            exportEnabled_ = true;
        } else {
            fgList_.setCols(kDefaultExportColumns);
            exportEnabled_ = false;
        }
        fgList_.setRows(0);
    } catch (const std::exception&) {
        WriteErrLogQuiet(QStringLiteral("frmPrint_ResetPage"));
    }
    // Sits outside the try block, so the preview is told after a failed reset as well as a
    // successful one.
    if (afterReset)
        afterReset();
}

void PrintJob::AddFGLine(const QString& pvLine) {
    try {
        const QString separators = vsp_.tableSeparators();
        fgList_.setSeparators(separators.at(0), separators.at(1));
        QString line = pvLine;
        // Exactly one trailing row separator is dropped: with "#;", "A#B;" becomes "A#B" and
        // "A#B;;" becomes "A#B;".
        if (!line.isEmpty() && line.back() == separators.at(1))
            line.chop(1);
        fgList_.addItem(line);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("frmPrint_AddFGLine"));
    }
}

QString PrintJob::generalDateTime(const QDateTime& time) {
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The general form has no time zone.
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(time.time(), timeFormat);
}

void PrintJob::stampPageFrame(page::PageBuilder& vsp) {
    try {
        // The customer name and print time are read once, at stamping, so they reflect settings
        // made after the report was written.
        const QString customer = customerName.value_or(G().CustName);
        const QString printed =
            QStringLiteral("列印時間: ") + generalDateTime(printTime.value_or(QDateTime::currentDateTime()));
        // The logo size is worked out once, since every page draws it at the same size.
        const QSize logoTwips = pictureSizeTwips(logo_);
        const int pages = vsp.pageCount();
        for (int p = 1; p <= pages; ++p) {
            vsp.startOverlay(p);
            vsp.setFontName(QStringLiteral("標楷體"));
            vsp.setFontSize(12);
            vsp.setFontBold(false);
            vsp.setCurrentY(400);
            vsp.setTextAlign(1);
            vsp.placeText(customer);

            vsp.setFontSize(15);
            vsp.setFontBold(true);
            vsp.setTextAlign(7);
            vsp.setCurrentY(700);
            vsp.setCurrentX(vsp.marginLeft());
            vsp.placeText(fvHeader);

            // The print time goes 300 units above the top margin, below the title written at Y
            // 700.
            vsp.setCurrentY(vsp.marginTop() - 300);
            vsp.setFontSize(8);
            vsp.setTextAlign(2);
            vsp.placeText(printed);

            vsp.setCurrentX(vsp.marginLeft());
            // The footer starts 150 units below the line where the bottom margin begins, with X
            // and Y set once for its three texts.
            vsp.setCurrentY(vsp.pageHeight() - vsp.marginBottom() + 150);
            vsp.setFontSize(8);
            vsp.setFontBold(true);
            vsp.setTextAlign(6);
            vsp.placeText(QStringLiteral("程式編號:") + fvProgID);
            vsp.setTextAlign(7);
            vsp.placeText(customer);
            vsp.setTextAlign(8);
            vsp.placeText(QStringLiteral("頁次:%1/%2").arg(p).arg(pages));

            // Drawn at its own size from (800, 500): the built-in logo spans 800 to 1280 across
            // and 500 to 980 down.
            vsp.drawPicture(logo_, 800, 500, 800 + logoTwips.width(), 500 + logoTwips.height());
            vsp.endOverlay();
        }
    } catch (const std::exception&) {
        // Closes the page overlay before the failure is logged.
        vsp.endOverlay();
        WriteErrLog(QStringLiteral("frmPrint_vsp_EndDoc"));
    }
}

} // namespace zrx
