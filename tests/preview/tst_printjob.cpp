/*
 * Tests for PrintJob: the frame it puts on every page (title, customer name, print time, program
 * mark, page number, logo), checked in the document, in a PDF written by page::writePdf and in a
 * rendered image. Also covered are the logo-file fallbacks, how AddFGLine splits lines into the
 * export table, what ResetPage restores, and how a failed reset is logged. init installs a fresh
 * ScriptedUi and points the error and log files at a new folder before every test, so message
 * boxes and the error log start empty. buildReport builds the same kind of document each report
 * does.
 */
#include "PdfWords.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include "common/Globals.h"
#include "platform/page/Fonts.h"
#include "platform/page/PageRenderer.h"
#include "preview/PrintJob.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

using namespace zrx;

namespace {

// Shared by the builders and the checks, so expected texts match what was put in.
const QString kCustomer = QStringLiteral("好味道餐飲總部");
const QString kTitle = QStringLiteral("分店訂貨統計表(A)");

// A report as the reports build one: heading lines, a table of `rows` data rows, optional landscape.
void buildReport(PrintJob& job, int rows, bool landscape, int pages = 0) {
    // Header and program id are set before the document is built, because the frame on each page
    // shows them.
    job.fvHeader = kTitle;
    job.fvProgID = QStringLiteral("ZRX711(A)");
    // Reset comes before the settings below, because ResetPage puts fonts, alignment and
    // separators back to their defaults.
    job.ResetPage(5);
    auto& vsp = job.vsp();
    vsp.setFontName(QStringLiteral("新細明體"));
    // The format and row strings below use these separators; ResetPage alone would leave "#;".
    vsp.setTableSeparators(QStringLiteral("|;"));
    // 1 selects landscape, the same value resetPage later expects to survive a reset.
    vsp.setOrientation(landscape ? 1 : 0);
    vsp.startDocument();
    vsp.setTextAlign(6);
    vsp.setFontSize(12);
    vsp.paragraph(QStringLiteral("訂貨日期：2026/01/01~2026/01/31"));
    vsp.setCurrentY(vsp.currentY() + 200);
    vsp.setTextAlign(7);
    vsp.setFontSize(10);
    const QString format = QStringLiteral("<1100|<2300|>800|>800;");
    const QString heading = QStringLiteral("品號|品名|總店|合計;");
    vsp.addTable(format, QString(), heading, page::PageBuilder::kNoShade, 0xFFFF);
    for (int i = 1; i <= rows; ++i)
        vsp.addTable(format, heading, QStringLiteral("M%1|高筋麵粉|%1|%1;").arg(i), 0xFFFF,
                     page::PageBuilder::kNoShade, true);
    // Pads with blank pages up to `pages`; the default 0 and a document already that long add
    // none.
    while (vsp.pageCount() < pages)
        vsp.newPage();
    vsp.endDocument();
}

// Each call gets its own fresh folder named by `name`, so PDFs from different tests never mix.
QString writeJobPdf(const PrintJob& job, const QString& name) {
    const QString path = test::freshFolder(name) + QStringLiteral("/job.pdf");
    page::writePdf(job.document(), path);
    return path;
}

} // namespace

class PrintJobTest : public QObject {
    Q_OBJECT

    test::ScriptedUi* ui_ = nullptr;
    // Kept so tests can read back what failures wrote to the error log.
    QString errFile_;

private Q_SLOTS:
    void initTestCase() { page::installFontSubstitutions(); }

    void init() {
        ui_ = &test::ScriptedUi::install();
        const QString folder = test::freshFolder(QStringLiteral("logs"));
        errFile_ = folder + QStringLiteral("/ZRX711.ERR");
        G().ErrFile = errFile_;
        G().LogFile = folder + QStringLiteral("/ZRX711.LOG");
        G().CustName = kCustomer;
        // Cleared so every test starts with the built-in logo unless it sets a file itself.
        G().LogoFile.clear();
    }

    // The frame on every page of a five-page document, read back from the PDF: top line, title,
    // print time, the footer 850 twips above the bottom edge of the paper in its orientation.
    void pageFrameOnEveryPage_data() {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("paperWidth");
        QTest::addColumn<int>("paperHeight");
        // A4 in twips: 210 mm / 25.4 * 1440 is about 11906, and 297 mm gives 16838; landscape
        // swaps them.
        QTest::newRow("portrait A4") << false << 11906 << 16838;
        QTest::newRow("landscape A4") << true << 16838 << 11906;
    }
    void pageFrameOnEveryPage() {
        QFETCH(bool, landscape);
        QFETCH(int, paperWidth);
        QFETCH(int, paperHeight);
        PrintJob job;
        // The paper is always set portrait; the landscape case relies on the orientation in
        // buildReport to swap width and height.
        job.vsp().setPaperSizeTwips(QSize(11906, 16838));
        // A fixed print time makes the printed text predictable for the comparison on each page.
        job.printTime = QDateTime(QDate(2026, 3, 4), QTime(15, 6, 7));
        // Enough rows for more than four pages, then pages up to five.
        buildReport(job, landscape ? 120 : 200, landscape, 5);
        QCOMPARE(job.document().pageCount(), 5);
        const test::PdfContents pdf = test::readPdf(writeJobPdf(job, QStringLiteral("frame")));
        QCOMPARE(pdf.pageCount(), 5);
        const double tolerance = 60; // three points
        // Built with the same formatter PrintJob uses, so the test does not hard-code the date
        // format.
        const QString printed = QStringLiteral("列印時間: ") + PrintJob::generalDateTime(*job.printTime);
        for (int p = 1; p <= 5; ++p) {
            // PDF page sizes are whole points: A4 is 595 x 842.
            QVERIFY(std::abs(pdf.pageSizesTwips[p - 1].width() - paperWidth) <= 20);
            QVERIFY(std::abs(pdf.pageSizesTwips[p - 1].height() - paperHeight) <= 20);
            const test::PdfWord pageNo = pdf.find(p, QStringLiteral("頁次:"));
            QCOMPARE(pageNo.text, QStringLiteral("頁次:%1/5").arg(p));
            // The footer's top sits 850 twips above the paper's bottom: 15988 in portrait, 11056
            // in landscape.
            QVERIFY2(std::abs(pageNo.yMinTwips - (paperHeight - 850)) < tolerance,
                     qPrintable(QString::number(pageNo.yMinTwips)));
            // The page number ends 720 twips from the right edge, matching the program mark's 720
            // twips from the left.
            QVERIFY(std::abs(pageNo.xMaxTwips - (paperWidth - 720)) < tolerance);

            const test::PdfWord mark = pdf.find(p, QStringLiteral("程式編號:"));
            // Everything read on the footer's line, in order: program mark, customer name, page
            // number.
            QCOMPARE(pdf.lineText(p, paperHeight - 850),
                     QStringLiteral("程式編號:ZRX711(A)") + kCustomer + QStringLiteral("頁次:%1/5").arg(p));
            QVERIFY(std::abs(mark.xMinTwips - 720) < tolerance);
            QVERIFY(std::abs(mark.yMinTwips - (paperHeight - 850)) < tolerance);

            QCOMPARE(pdf.lineText(p, 700), kTitle);
            const test::PdfWord title = pdf.find(p, QStringLiteral("分店訂貨統計表"));
            QVERIFY(std::abs(title.yMinTwips - 700) < tolerance);
            // The title starts between 1700 and 1000 twips left of the centre; in portrait that is
            // 4253 to 4953, so it sits roughly centred.
            QVERIFY(title.xMinTwips > paperWidth / 2.0 - 1700 && title.xMinTwips < paperWidth / 2.0 - 1000);

            // The customer name at the top and in the footer centre.
            QVector<test::PdfWord> names;
            for (const test::PdfWord& word : pdf.wordsOn(p))
                if (word.text == kCustomer)
                    names.append(word);
            // Exactly two copies of the customer name: one at the top and one in the footer.
            QCOMPARE(names.size(), 2);
            for (const test::PdfWord& name : names)
                QVERIFY(std::abs((name.xMinTwips + name.xMaxTwips) / 2 - paperWidth / 2.0) < tolerance);
            // The upper copy's top is at 400 twips and the lower one is on the footer line.
            QVERIFY(std::abs(std::min(names[0].yMinTwips, names[1].yMinTwips) - 400) < tolerance);
            QVERIFY(std::abs(std::max(names[0].yMinTwips, names[1].yMinTwips) - (paperHeight - 850)) <
                    tolerance);

            // The print time, right-aligned, its top 300 twips above the top margin.
            QVERIFY(job.document().pageTexts(p).contains(printed));
            const test::PdfWord time = pdf.find(p, QStringLiteral("列印時間"));
            // 900 is the default top margin of 1200 minus 300.
            QVERIFY(std::abs(time.yMinTwips - 900) < tolerance);

            // The built-in logo at (800, 500), 480 twips square.
            int logos = 0;
            // Picture items are checked in the built document, because the PDF words carry no
            // images.
            for (const page::PageItem& item : job.document().pages[p - 1].items)
                if (item.kind == page::PageItem::Kind::Picture) {
                    ++logos;
                    QCOMPARE(QRect(item.xTwips, item.yTwips, item.widthTwips, item.heightTwips),
                             QRect(800, 500, 480, 480));
                }
            // Exactly one picture per page, so the logo is neither missing nor drawn twice.
            QCOMPARE(logos, 1);
        }
        // The logo is really drawn: its blue shows in the rendered page where it was placed.
        const QImage image = page::renderPageImage(job.document(), 5, 144);
        bool blue = false;
        for (int y = 50; y < 96 && !blue; ++y)      // 500..960 twips at 144 dpi
            for (int x = 80; x < 128 && !blue; ++x) // 800..1280 twips
                blue = qBlue(image.pixel(x, y)) > 100 && qRed(image.pixel(x, y)) < 60;
        QVERIFY(blue);
    }

    // An empty customer name and title leave those lines blank; the rest of the frame stays.
    void emptyNamesLeaveBlanks() {
        // The customer name is cleared before building, so neither the top copy nor the footer
        // copy appears.
        G().CustName.clear();
        PrintJob job;
        buildReport(job, 3, false);
        job.fvHeader.clear();
        // The document is rebuilt after the header is cleared, so the new pages carry no title
        // line.
        job.vsp().startDocument();
        job.vsp().paragraph(QStringLiteral("本文"));
        job.vsp().endDocument();
        const QStringList texts = job.document().pageTexts(1);
        QCOMPARE(texts.size(), 4); // body, print time, program mark, page number
        QCOMPARE(texts[0], QStringLiteral("本文"));
        QVERIFY(texts[1].startsWith(QStringLiteral("列印時間: ")));
        QCOMPARE(texts[2], QStringLiteral("程式編號:ZRX711(A)"));
        QCOMPARE(texts[3], QStringLiteral("頁次:1/1"));
    }

    // A logo file that is missing, a folder, empty or not a picture keeps the built-in logo;
    // a picture file is drawn at its own size.
    void logoFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("sizeTwips");
        // Each case that is not a usable picture falls back to the built-in 480-twip square.
        QTest::newRow("no logo file set") << QStringLiteral("empty") << QSize(480, 480);
        QTest::newRow("names a folder") << QStringLiteral("folder") << QSize(480, 480);
        QTest::newRow("missing file") << QStringLiteral("missing") << QSize(480, 480);
        QTest::newRow("not a picture") << QStringLiteral("text") << QSize(480, 480);
        // 96 x 48 pixels at 96 dpi is 1 x 0.5 inch, which is 1440 x 720 twips.
        QTest::newRow("picture of 96 x 48 pixels at 96 dpi") << QStringLiteral("png") << QSize(1440, 720);
    }
    void logoFile() {
        QFETCH(QString, kind);
        QFETCH(QSize, sizeTwips);
        const QString folder = test::freshFolder(QStringLiteral("logo"));
        if (kind == QLatin1String("folder")) {
            G().LogoFile = folder;
        } else if (kind == QLatin1String("missing")) {
            G().LogoFile = folder + QStringLiteral("/none.bmp");
        } else if (kind == QLatin1String("text")) {
            G().LogoFile = folder + QStringLiteral("/logo.bmp");
            QFile file(G().LogoFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Text under a .bmp name, so the extension alone does not make it a picture.
            file.write("this is not a picture");
        } else if (kind == QLatin1String("png")) {
            G().LogoFile = folder + QStringLiteral("/logo.png");
            QImage picture(96, 48, QImage::Format_RGB32);
            picture.fill(Qt::red);
            picture.setDotsPerMeterX(3780); // 96 dpi
            picture.setDotsPerMeterY(3780);
            QVERIFY(picture.save(G().LogoFile));
        }
        PrintJob job;
        buildReport(job, 1, false);
        int logos = 0;
        for (const page::PageItem& item : job.document().pages[0].items)
            if (item.kind == page::PageItem::Kind::Picture) {
                ++logos;
                QCOMPARE(QRect(item.xTwips, item.yTwips, item.widthTwips, item.heightTwips),
                         QRect(QPoint(800, 500), sizeTwips));
            }
        QCOMPARE(logos, 1);
        QVERIFY(ui_->boxes.isEmpty()); // a bad logo is no failure
    }

    // Lines of the export table: cut at the column separator of the current table separators, one
    // row separator at the end dropped, cut or padded to the column count.
    void addFGLine_data() {
        QTest::addColumn<QString>("separators");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        // An empty cell, used for the padding up to four columns.
        const QString e;
        // ResetPage(4) in the test makes four columns, so two fields are padded with two empty
        // cells.
        QTest::newRow("two fields") << QStringLiteral("|;") << QStringLiteral("訂貨日期：|2026/01/01")
                                    << QStringList{QStringLiteral("訂貨日期："), QStringLiteral("2026/01/01"),
                                                   e, e};
        QTest::newRow("two fields ended by the row separator")
            << QStringLiteral("|;") << QStringLiteral("訂貨日期：|2026/01/01;")
            << QStringList{QStringLiteral("訂貨日期："), QStringLiteral("2026/01/01"), e, e};
        QTest::newRow("empty line adds an empty row")
            << QStringLiteral("|;") << QString() << QStringList{e, e, e, e};
        // Only one trailing row separator is dropped; the second stays in the last cell as "b;".
        QTest::newRow("two row separators keep one")
            << QStringLiteral("|;") << QStringLiteral("a|b;;")
            << QStringList{QStringLiteral("a"), QStringLiteral("b;"), e, e};
        // Fields past the fourth column are dropped.
        QTest::newRow("more fields than columns") << QStringLiteral("|;") << QStringLiteral("1|2|3|4|5|6;")
                                                  << QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                                 QStringLiteral("3"), QStringLiteral("4")};
        // With "#;" the line is cut only at '#', so the '|' stays inside the second cell.
        QTest::newRow("separators of the reset cut at #")
            << QStringLiteral("#;") << QStringLiteral("a#b|c;")
            << QStringList{QStringLiteral("a"), QStringLiteral("b|c"), e, e};
    }
    void addFGLine() {
        QFETCH(QString, separators);
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        PrintJob job;
        job.ResetPage(4);
        // Set after ResetPage, because the reset would replace them with "#;".
        job.vsp().setTableSeparators(separators);
        // A first row shows that lines append rather than replace.
        job.AddFGLine(QStringLiteral("first"));
        job.AddFGLine(line);
        QCOMPARE(job.fgList().rows(), 2);
        QCOMPARE(job.fgList().rowTexts(0).first(), QStringLiteral("first"));
        QCOMPARE(job.fgList().rowTexts(1), cells);
    }

    // ResetPage restores the start-up settings (orientation and document stay), sizes and empties
    // the export table, and says whether export is on.
    void resetPage_data() {
        QTest::addColumn<int>("count"); // -1: no argument
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("exportOn");
        // Without a count the export table gets 100 columns and export stays off.
        QTest::newRow("without a count") << -1 << 100 << false;
        QTest::newRow("with a count") << 9 << 9 << true;
        // Even a single column turns export on.
        QTest::newRow("with a count of one") << 1 << 1 << true;
    }
    void resetPage() {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(bool, exportOn);
        PrintJob job;
        // Landscape is used so the test can show a reset keeps the orientation.
        buildReport(job, 2, true);
        job.AddFGLine(QStringLiteral("a|b"));
        auto& vsp = job.vsp();
        // Values unlike every default, so each compare below proves the reset changed them.
        vsp.setMarginTop(10);
        vsp.setMarginBottom(20);
        vsp.setFontBold(true);
        vsp.setFontName(QStringLiteral("新細明體"));
        vsp.setFontSize(15);
        vsp.setTextAlign(8);
        if (count < 0)
            job.ResetPage();
        else
            job.ResetPage(count);
        QCOMPARE(job.fgList().cols(), columns);
        QCOMPARE(job.fgList().rows(), 0);
        QCOMPARE(job.exportEnabled(), exportOn);
        QCOMPARE(vsp.marginTop(), 1200);
        QCOMPARE(vsp.marginBottom(), 1000);
        QCOMPARE(vsp.marginLeft(), 720);
        // The reset replaces the "|;" set in buildReport with "#;".
        QCOMPARE(vsp.tableSeparators(), QStringLiteral("#;"));
        QCOMPARE(vsp.fontName(), QStringLiteral("標楷體"));
        QCOMPARE(vsp.fontSize(), 10.0);
        QCOMPARE(vsp.fontBold(), false);
        QCOMPARE(vsp.textAlign(), 6);
        QCOMPARE(vsp.orientation(), 1);          // left as it was
        QVERIFY(job.document().pageCount() > 0); // the document is not touched
        // The export table's column separator follows the reset separators.
        QCOMPARE(job.fgList().colSeparator(), QLatin1Char('#'));
    }

    // A failing reset is recorded in the error log without a box.
    void failedResetIsQuiet() {
        PrintJob job;
        // A negative count makes the reset fail; the failure must reach the error log under its
        // tag without a message box.
        job.ResetPage(-3);
        QVERIFY(ui_->boxes.isEmpty());
        QFile err(errFile_);
        QVERIFY(err.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(err.readAll()).contains(QStringLiteral("frmPrint_ResetPage")));
    }
};

// QTEST_MAIN creates the application and runs every private slot in declaration order, with init
// before each one.
QTEST_MAIN(PrintJobTest)
#include "tst_printjob.moc"
