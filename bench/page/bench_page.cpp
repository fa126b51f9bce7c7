// A 500-page report document: 40 table rows a page, 16 columns, Chinese text, the page frame on
// every page. Prints the time to lay it out, the time from the end of the document until its first
// page is drawn in the preview, the time to write it as PDF next to the time Qt needs to draw the
// same texts into a PDF, and the memory it holds. Leaves the PDF and a picture of the preview window
// in the output folder.
//
//   QT_QPA_PLATFORM=offscreen bench_page [pages] [output folder]

#include "common/Globals.h"
#include "platform/page/Fonts.h"
#include "platform/page/PageRenderer.h"
#include "platform/page/PageView.h"
#include "preview/frmPrint.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <sys/resource.h>

namespace {

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

const QStringList kStores{QStringLiteral("台北店"), QStringLiteral("板橋店"), QStringLiteral("桃園店"),
                          QStringLiteral("新竹店"), QStringLiteral("台中店"), QStringLiteral("彰化店"),
                          QStringLiteral("嘉義店"), QStringLiteral("台南店"), QStringLiteral("高雄店"),
                          QStringLiteral("屏東店"), QStringLiteral("宜蘭店"), QStringLiteral("花蓮店")};
const QStringList kMaterials{QStringLiteral("高筋麵粉"), QStringLiteral("二砂糖"), QStringLiteral("鮮奶油"),
                             QStringLiteral("無鹽奶油"), QStringLiteral("雞蛋"),   QStringLiteral("紙杯"),
                             QStringLiteral("吸管"),     QStringLiteral("塑膠袋")};

void buildDocument(zrx::PrintJob& job, int pages) {
    constexpr int kRowsPerPage = 40;
    QString format;
    QString heading = QStringLiteral("品號|品名|單位|");
    format = QStringLiteral("<800|<1000|^450|");
    for (int s = 0; s < 12; ++s) {
        format += QStringLiteral(">620|");
        heading += kStores[s] + QLatin1Char('|');
    }
    format += QStringLiteral(">700;");
    heading += QStringLiteral("合計;");
    job.fvHeader = QStringLiteral("分店訂貨統計表(A)");
    job.fvProgID = QStringLiteral("ZRX711(A)");
    job.ResetPage(17);
    auto& vsp = job.vsp();
    vsp.setFontName(QStringLiteral("新細明體"));
    vsp.setTableSeparators(QStringLiteral("|;"));
    vsp.setOrientation(0);
    vsp.startDocument();
    vsp.setTextAlign(6);
    vsp.setFontSize(12);
    vsp.paragraph(QStringLiteral("訂貨日期：2026/01/01~2026/01/31"));
    job.AddFGLine(QStringLiteral("訂貨日期：|2026/01/01~2026/01/31"));
    vsp.setCurrentY(vsp.currentY() + 200);
    vsp.setTextAlign(7);
    vsp.setFontSize(9);
    vsp.addTable(format, QString(), heading, zrx::page::PageBuilder::kNoShade, 0xFFFF);
    job.AddFGLine(heading);
    const int rows = pages * kRowsPerPage - 2; // the heading lines take the room of two rows on page 1
    for (int r = 0; r < rows; ++r) {
        QString row = QStringLiteral("M%1|%2|包|")
                          .arg(r % 10000, 4, 10, QLatin1Char('0'))
                          .arg(kMaterials[r % kMaterials.size()]);
        int total = 0;
        for (int s = 0; s < 12; ++s) {
            const int qty = (r * 7 + s * 13) % 97;
            total += qty;
            row += QString::number(qty) + QLatin1Char('|');
        }
        row += QString::number(total) + QLatin1Char(';');
        if (r > 0 && (r + 2) % kRowsPerPage == 0)
            vsp.newPage();
        vsp.addTable(format, heading, row, 0xFFFF, zrx::page::PageBuilder::kNoShade, true);
        job.AddFGLine(row);
    }
    vsp.endDocument();
}

// The baseline: Qt drawing the same texts at the same places into a PDF, without our renderer.
void drawTextsOnly(const zrx::page::Document& doc, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(1440);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    QVector<QFont> fonts;
    for (const auto& setting : doc.fonts)
        fonts.append(zrx::page::twipFont(setting));
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        int current = -1;
        for (const auto& item : doc.pages[p].items)
            if (item.kind == zrx::page::PageItem::Kind::Text) {
                if (item.font != current) {
                    painter.setFont(fonts[item.font]);
                    current = item.font;
                }
                painter.drawText(QPointF(item.xTwips, item.yTwips), item.text);
            }
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zrx::page::installFontSubstitutions();
    const int pages = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    zrx::G().CustName = QStringLiteral("好味道餐飲總部");

    zrx::frmPrint& window = zrx::frmPrint::Load();
    zrx::PrintJob& job = window.job();
    const long rssBefore = residentKb();
    QElapsedTimer timer;
    timer.start();
    buildDocument(job, pages);
    const double layoutSeconds = timer.nsecsElapsed() / 1e9;
    const long rssAfter = residentKb();

    // From the end of the document until the first page is on screen.
    timer.restart();
    window.resize(1280, 900);
    window.showPreview(false);
    const QImage firstPage = window.vsp().grab().toImage();
    const double firstPageSeconds = timer.nsecsElapsed() / 1e9;

    window.grab().save(out + QStringLiteral("/bench_page_window.png"));

    const QString pdf = out + QStringLiteral("/bench_page.pdf");
    timer.restart();
    zrx::page::writePdf(job.document(), pdf);
    const double pdfSeconds = timer.nsecsElapsed() / 1e9;

    const QString baseline = out + QStringLiteral("/bench_page_texts.pdf");
    timer.restart();
    drawTextsOnly(job.document(), baseline);
    const double baselineSeconds = timer.nsecsElapsed() / 1e9;

    long items = 0;
    for (const auto& page : job.document().pages)
        items += page.items.size();
    std::printf("pages                         %d (%ld items, %d export rows)\n", job.document().pageCount(),
                items, job.fgList().rows());
    std::printf("layout (start to end doc)     %.3f s\n", layoutSeconds);
    std::printf("first page on screen          %.3f s (budget 0.3 s; %dx%d px)\n", firstPageSeconds,
                firstPage.width(), firstPage.height());
    std::printf("whole document to PDF         %.3f s (%lld bytes)\n", pdfSeconds, QFile(pdf).size());
    std::printf("Qt drawing the same texts     %.3f s -> ratio %.2f (budget 2.0)\n", baselineSeconds,
                pdfSeconds / baselineSeconds);
    std::printf("document held (RSS growth)    %.1f MB (budget 200 MB)\n", (rssAfter - rssBefore) / 1024.0);
    std::printf("peak resident memory          %.1f MB\n", peakKb() / 1024.0);
    return 0;
}
