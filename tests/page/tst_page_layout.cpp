/*
 * Qt Test suite for the page layer. It checks the parsing of table format strings and table row
 * strings, and how PageBuilder places paragraphs, placed text, table rows, page breaks,
 * end-of-document overlays and PDF output. Most tests set up an A4 report page, build a document
 * between startDocument and endDocument, and inspect the Document's PageItems directly. Several
 * also write the document with writePdf and read it back through readPdf, so pdftotext confirms
 * positions independently. Building outside an open document, or overlaying a missing page, must
 * throw Failure.
 */
#include "PdfWords.h"
#include "support/TestEnv.h"

#include "platform/core/Failure.h"
#include "platform/page/Fonts.h"
#include "platform/page/PageBuilder.h"
#include "platform/page/PageRenderer.h"
#include "platform/page/TableFormat.h"

#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QtTest>

using namespace zrx;
using namespace zrx::page;

// Registers the column vector with Qt's meta-type system so QFETCH can carry it as a test data
// column.
Q_DECLARE_METATYPE(QVector<zrx::page::TableColumn>)

namespace {

// Four heading cells split by '|' and ended by ';', one per column of kFormat.
const QString kHeading = QStringLiteral("品號|品名|單位|數量;");
// Each column is an alignment mark ('<' left, '^' centre, '>' right) and a width in twips; 1100 +
// 2300 + 800 + 1000 = 5200, the table width checked in continuedTableRepeatsHeader.
const QString kFormat = QStringLiteral("<1100|<2300|^800|>1000;");

// A builder on A4 with the margins the preview uses, the table separators of the reports.
void setUpReportPage(PageBuilder& vsp) {
    // A4 in twips, portrait; the room between the side margins is 11906 - 2 * 720 = 10466.
    vsp.setPaperSizeTwips(QSize(11906, 16838));
    vsp.setMarginLeft(720);
    vsp.setMarginRight(720);
    vsp.setMarginTop(1200);
    vsp.setMarginBottom(1000);
    vsp.setFontName(QStringLiteral("新細明體"));
    // The first character separates cells and the second ends a row, matching kFormat and
    // kHeading.
    vsp.setTableSeparators(QStringLiteral("|;"));
}

// Pages count from 1 here; the page must exist in the document.
QVector<PageItem> items(const Document& doc, int page, PageItem::Kind kind) {
    QVector<PageItem> result;
    for (const PageItem& item : doc.pages[page - 1].items)
        if (item.kind == kind)
            result.append(item);
    return result;
}

} // namespace

class PageLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void tableFormat_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVector<TableColumn>>("columns");
        using A = TableColumn::Align;
        QTest::newRow("report A start")
            << QStringLiteral("<1100|<2300|<800|<800;")
            << QVector<TableColumn>{{A::Left, 1100}, {A::Left, 2300}, {A::Left, 800}, {A::Left, 800}};
        // A width with no mark, such as 1050, parses as left aligned.
        QTest::newRow("every mark, no mark means left")
            << QStringLiteral(">800|^600|<500|1050;")
            << QVector<TableColumn>{{A::Right, 800}, {A::Centre, 600}, {A::Left, 500}, {A::Left, 1050}};
        QTest::newRow("no row separator at the end")
            << QStringLiteral(">800|900") << QVector<TableColumn>{{A::Right, 800}, {A::Left, 900}};
        // Parsing ends at the first row separator, so ">900|" after it yields no column.
        QTest::newRow("text after the row separator is not a column")
            << QStringLiteral("800;>900|") << QVector<TableColumn>{{A::Left, 800}};
    }
    void tableFormat() {
        QFETCH(QString, format);
        QFETCH(QVector<TableColumn>, columns);
        QCOMPARE(parseTableFormat(format, QLatin1Char('|'), QLatin1Char(';')), columns);
    }

    void badTableFormat_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("empty") << QString();
        QTest::newRow("only the row separator") << QStringLiteral(";");
        QTest::newRow("mark without width") << QStringLiteral("<1100|<;");
        QTest::newRow("not a number") << QStringLiteral("<abc;");
        QTest::newRow("negative width") << QStringLiteral("<-10;");
    }
    void badTableFormat() {
        QFETCH(QString, format);
        QVERIFY_THROWS_EXCEPTION(Failure, parseTableFormat(format, QLatin1Char('|'), QLatin1Char(';')));
        // A bad format reaching the builder leaves the document as it was.
        PageBuilder vsp;
        setUpReportPage(vsp);
        vsp.startDocument();
        vsp.paragraph(QStringLiteral("before"));
        // The y before the failing call is kept to prove that a rejected table moves nothing and
        // adds no text.
        const int y = vsp.currentY();
        QVERIFY_THROWS_EXCEPTION(Failure, vsp.addTable(format, QString(), QStringLiteral("a;")));
        QCOMPARE(vsp.currentY(), y);
        QCOMPARE(vsp.document().pageTexts(1), QStringList{QStringLiteral("before")});
    }

    void tableRows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<QStringList>>("rows");
        QTest::newRow("one row ended")
            << QStringLiteral("a|b;") << QVector<QStringList>{{QStringLiteral("a"), QStringLiteral("b")}};
        QTest::newRow("last row not ended")
            << QStringLiteral("a|b;c")
            << QVector<QStringList>{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c")}};
        QTest::newRow("empty text has no rows") << QString() << QVector<QStringList>{};
        // Two row separators in a row give a row holding one empty cell, while empty text gives no
        // rows at all.
        QTest::newRow("empty row between")
            << QStringLiteral("a;;b;")
            << QVector<QStringList>{{QStringLiteral("a")}, {QString()}, {QStringLiteral("b")}};
    }
    void tableRows() {
        QFETCH(QString, text);
        QFETCH(QVector<QStringList>, rows);
        QCOMPARE(splitTableRows(text, QLatin1Char('|'), QLatin1Char(';')), rows);
    }

    // Alignment codes place a line between the margins; checked on the PDF by an independent reader.
    void lineAlignment_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("where");
        QTest::newRow("0 left") << 0 << QStringLiteral("left");
        QTest::newRow("6 left") << 6 << QStringLiteral("left");
        QTest::newRow("1 centre") << 1 << QStringLiteral("centre");
        QTest::newRow("7 centre") << 7 << QStringLiteral("centre");
        QTest::newRow("2 right") << 2 << QStringLiteral("right");
        QTest::newRow("8 right") << 8 << QStringLiteral("right");
    }
    void lineAlignment() {
        QFETCH(int, code);
        QFETCH(QString, where);
        PageBuilder vsp;
        setUpReportPage(vsp);
        vsp.startDocument();
        vsp.setFontSize(12);
        vsp.setTextAlign(code);
        vsp.setCurrentY(3000);
        vsp.paragraph(QStringLiteral("訂貨日期：2026/01/01~2026/01/31"));
        // After a paragraph, x is back at the left margin and y has moved down below the line.
        QCOMPARE(vsp.currentX(), 720);
        QVERIFY(vsp.currentY() > 3000);
        vsp.setCurrentY(5000);
        vsp.setCurrentX(2000);
        vsp.placeText(QStringLiteral("分店配送差異表"));
        QCOMPARE(vsp.currentY(), 5000); // place text does not move to a new line
        const QString pdf = test::freshFolder(QStringLiteral("align")) + QStringLiteral("/a.pdf");
        writePdf(vsp.document(), pdf);
        const test::PdfContents contents = test::readPdf(pdf);
        const test::PdfWord paragraph = contents.find(1, QStringLiteral("訂貨日期"));
        const test::PdfWord placed = contents.find(1, QStringLiteral("分店配送差異表"));
        QVERIFY(!paragraph.text.isEmpty());
        QVERIFY(!placed.text.isEmpty());
        const double tolerance = 60; // three points: glyph side bearings and the reader's rounding
        // The line's top is at current y whatever the code.
        QVERIFY2(std::abs(placed.yMinTwips - 5000) < tolerance,
                 qPrintable(QString::number(placed.yMinTwips)));
        // Left aligned: the paragraph starts at the 720 margin and placed text starts where
        // current x was set, 2000.
        if (where == QLatin1String("left")) {
            QVERIFY(std::abs(paragraph.xMinTwips - 720) < tolerance); // a paragraph starts at the margin
            QVERIFY(std::abs(placed.xMinTwips - 2000) < tolerance);   // placed text at current x
            return;
        }
        for (const test::PdfWord& word : {paragraph, placed}) {
            // Centre compares the word's midpoint with the page midpoint 5953; right compares its
            // right edge with 11906 - 720 = 11186. Current x 2000 is not used in either case.
            if (where == QLatin1String("centre"))
                QVERIFY2(std::abs((word.xMinTwips + word.xMaxTwips) / 2 - 11906 / 2.0) < tolerance,
                         qPrintable(word.text));
            else
                QVERIFY2(std::abs(word.xMaxTwips - (11906 - 720)) < tolerance, qPrintable(word.text));
        }
    }

    // 120 rows do not fit one page: they flow on, each continued page starting with the heading row
    // in the header shading, no row crossing the bottom margin, every row once and in order.
    void continuedTableRepeatsHeader() {
        PageBuilder vsp;
        setUpReportPage(vsp);
        vsp.startDocument();
        // Code 7 centres the table between the margins, which the x check of the first box relies
        // on.
        vsp.setTextAlign(7);
        vsp.setFontSize(10);
        // The heading row is added once on its own, with an empty heading. Each body row then
        // carries kHeading, which is the text repeated at the top of every continued page.
        vsp.addTable(kFormat, QString(), kHeading, PageBuilder::kNoShade, 0xFFFF);
        for (int i = 1; i <= 120; ++i)
            vsp.addTable(kFormat, kHeading,
                         QStringLiteral("M%1|麵粉%1|包|%1;").arg(i, 3, 10, QLatin1Char('0')), 0xFFFF,
                         PageBuilder::kNoShade, true);
        vsp.endDocument();
        const Document& doc = vsp.document();
        QVERIFY2(doc.pageCount() >= 3, qPrintable(QString::number(doc.pageCount())));

        QStringList bodyCodes;
        for (int p = 1; p <= doc.pageCount(); ++p) {
            const QVector<PageItem> boxes = items(doc, p, PageItem::Kind::Box);
            QVERIFY(!boxes.isEmpty());
            // The first row of every page is the heading, shaded yellow, at the top margin.
            QCOMPARE(boxes.first().yTwips, 1200);
            QVERIFY(boxes.first().hasFill);
            QCOMPARE(boxes.first().fill, qRgb(255, 255, 0));
            QCOMPARE(doc.pageTexts(p).mid(0, 4),
                     (QStringList{QStringLiteral("品號"), QStringLiteral("品名"), QStringLiteral("單位"),
                                  QStringLiteral("數量")}));
            for (const PageItem& box : boxes) {
                QVERIFY(box.outlined); // every cell is ruled
                // No cell may pass the bottom margin line at 16838 - 1000 = 15838.
                QVERIFY(box.yTwips + box.heightTwips <= 16838 - 1000);
                if (box.yTwips > 1200)
                    QVERIFY2(!box.hasFill, "body rows have no shading");
            }
            // Centred between the margins: the table is 5200 wide.
            QCOMPARE(boxes.first().xTwips, (11906 - 5200) / 2);
            // Codes gathered across all pages must total 120 in order, so no row is lost, repeated
            // or reordered at a page break.
            for (const QString& text : doc.pageTexts(p))
                if (text.startsWith(QLatin1Char('M')))
                    bodyCodes.append(text);
        }
        QCOMPARE(bodyCodes.size(), 120);
        QCOMPARE(bodyCodes.first(), QStringLiteral("M001"));
        QCOMPARE(bodyCodes.last(), QStringLiteral("M120"));
        QVERIFY(std::is_sorted(bodyCodes.begin(), bodyCodes.end()));

        // The reader sees the heading at the top of the second page too.
        const QString pdf = test::freshFolder(QStringLiteral("continued")) + QStringLiteral("/t.pdf");
        writePdf(doc, pdf);
        const test::PdfContents contents = test::readPdf(pdf);
        QCOMPARE(contents.pageCount(), doc.pageCount());
        // Page 2's words are sorted by top so the first is the highest on the page.
        QVector<test::PdfWord> words = contents.wordsOn(2);
        std::sort(words.begin(), words.end(),
                  [](const auto& a, const auto& b) { return a.yMinTwips < b.yMinTwips; });
        QStringList topRow;
        for (const test::PdfWord& word : words)
            if (word.yMinTwips < words.first().yMinTwips + 20)
                topRow.append(word.text);
        topRow.sort();
        QStringList heading{QStringLiteral("品號"), QStringLiteral("品名"), QStringLiteral("單位"),
                            QStringLiteral("數量")};
        heading.sort();
        QCOMPARE(topRow, heading);
        // The reader's top row lies just below the 1200 top margin, within 300 twips.
        QVERIFY(words.first().yMinTwips > 1200 && words.first().yMinTwips < 1500);
    }

    // A table row added after the report started a page itself gets its heading there as well.
    void appendAfterNewPageRepeatsHeader() {
        PageBuilder vsp;
        setUpReportPage(vsp);
        vsp.startDocument();
        vsp.addTable(kFormat, QString(), kHeading, PageBuilder::kNoShade, 0xFFFF);
        vsp.addTable(kFormat, kHeading, QStringLiteral("M1|a|b|1;"), 0xFFFF, PageBuilder::kNoShade, true);
        vsp.newPage();
        vsp.addTable(kFormat, kHeading, QStringLiteral("M2|a|b|1;"), 0xFFFF, PageBuilder::kNoShade, true);
        // Eight texts are the four heading cells plus the four cells of one row; after an explicit
        // newPage, page 2 again begins with the heading.
        QCOMPARE(vsp.document().pageTexts(1).size(), 8);
        QCOMPARE(vsp.document().pageTexts(2).first(), QStringLiteral("品號"));
        QCOMPARE(vsp.document().pageTexts(2).size(), 8);
    }

    // A cell text wider than its column wraps inside the cell: the row grows, nothing spills over.
    void wideCellTextWraps() {
        PageBuilder vsp;
        setUpReportPage(vsp);
        vsp.setTextAlign(6);
        vsp.startDocument();
        const QString longName = QStringLiteral("特級高筋麵粉二十五公斤裝（進口）含運費");
        vsp.addTable(QStringLiteral("<1100|<1500|>800;"), QString(), QStringLiteral("M1|短|1;"));
        // Height of one unwrapped row, measured from the top margin, since no heading row precedes
        // it.
        const int singleRow = vsp.currentY() - 1200;
        vsp.addTable(QStringLiteral("<1100|<1500|>800;"), QString(),
                     QStringLiteral("M2|") + longName + QStringLiteral("|2;"));
        const int wrappedRow = vsp.currentY() - 1200 - singleRow;
        // The long name needs at least two lines, so the second row is at least twice as tall,
        // with 60 twips of slack.
        QVERIFY2(wrappedRow >= 2 * singleRow - 60,
                 qPrintable(QStringLiteral("%1 %2").arg(singleRow).arg(wrappedRow)));

        // Measures text in the same units as item positions, so a piece's right edge can be
        // checked against the column.
        const QFontMetricsF metrics(twipFont(FontSetting{QStringLiteral("新細明體"), 10, false}));
        QString joined;
        int lines = 0;
        for (const PageItem& item : items(vsp.document(), 1, PageItem::Kind::Text)) {
            // Skips the first row and the other two cells of the second row, leaving only the
            // wrapped pieces of the long name.
            if (item.yTwips < 1200 + singleRow || item.text == QLatin1String("M2") ||
                item.text == QLatin1String("2"))
                continue;
            ++lines;
            joined += item.text;
            // Inside the second column: 720 + 1100 .. 720 + 2600.
            QVERIFY(item.xTwips >= 720 + 1100);
            QVERIFY2(item.xTwips + metrics.horizontalAdvance(item.text) <= 720 + 2600 + 1,
                     qPrintable(item.text));
        }
        QVERIFY(lines >= 2);
        // The pieces joined back equal the full name, so wrapping neither drops nor repeats a
        // character.
        QCOMPARE(joined, longName);
    }

    // A table wider than the room between the margins (twelve store columns) and a heading line
    // longer than a line keep every column and every character on the paper.
    void wideTableAndLongLineStayOnPaper_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("stores");
        QTest::newRow("landscape, 12 stores") << 1 << 12;
        QTest::newRow("portrait, 7 stores") << 0 << 7;
        QTest::newRow("portrait, 2 stores: fits as it is") << 0 << 2;
    }
    void wideTableAndLongLineStayOnPaper() {
        QFETCH(int, orientation);
        QFETCH(int, stores);
        PageBuilder vsp;
        setUpReportPage(vsp);
        vsp.setOrientation(orientation);
        vsp.startDocument();
        vsp.setFontSize(12);
        vsp.setTextAlign(6);
        QString storeList = QStringLiteral("分店：");
        // The table is 5000 wide plus 1050 per store. Twelve stores make 17600, more than the
        // landscape room of 16838 - 1440 = 15398. Seven make 12350, more than the portrait room of
        // 10466. Two make 7100, which fits.
        QString format = QStringLiteral("<1100|<2300|<800|<800");
        QString heading = QStringLiteral("品號|品名|單位|合計");
        QString row = QStringLiteral("M1|高筋麵粉|包|999");
        for (int s = 1; s <= stores; ++s) {
            storeList += QStringLiteral("第%1分店,").arg(s);
            format += QStringLiteral("|1050");
            heading += QStringLiteral("|店%1").arg(s);
            row += QStringLiteral("|%1").arg(s * 11);
        }
        vsp.paragraph(storeList);
        vsp.setTextAlign(7);
        vsp.setFontSize(10);
        vsp.addTable(format + QLatin1Char(';'), QString(), heading + QLatin1Char(';'), PageBuilder::kNoShade,
                     0xFFFF);
        vsp.addTable(format + QLatin1Char(';'), heading + QLatin1Char(';'), row + QLatin1Char(';'), 0xFFFF,
                     PageBuilder::kNoShade, true);
        // pageWidth follows the orientation, so the right margin line moves with it.
        const int right = vsp.pageWidth() - 720;
        const QFontMetricsF metrics(twipFont(FontSetting{QStringLiteral("新細明體"), 12, false}));
        QString paragraphText;
        int columns = 0;
        // The paragraph is set at 12 points and the table at 10, so font identity separates
        // paragraph pieces from cell texts.
        const int paragraphFont = vsp.document().pages[0].items.first().font; // the paragraph comes first
        int lastBoxRight = 0;
        for (const PageItem& item : vsp.document().pages[0].items) {
            QVERIFY(item.xTwips >= 720);
            if (item.kind == PageItem::Kind::Box) {
                QVERIFY(item.xTwips + item.widthTwips <= right);
                lastBoxRight = item.xTwips + item.widthTwips;
                ++columns;
            } else if (item.font == paragraphFont) {
                QVERIFY(item.xTwips + metrics.horizontalAdvance(item.text) <= right + 1);
                paragraphText += item.text;
            }
        }
        // Two rows, heading and data, each with one box per column, 4 + stores.
        QCOMPARE(columns, 2 * (4 + stores));
        QCOMPARE(paragraphText, storeList);
        const QStringList texts = vsp.document().pageTexts(1);
        QVERIFY(texts.contains(QStringLiteral("店%1").arg(stores)));
        QVERIFY(texts.contains(QString::number(stores * 11)));
        // A 7100-wide table centred on 11906 ends at (11906 + 7100) / 2 = 9503.
        if (stores == 2) // a table that fits keeps its widths: 5000 + 2100, centred
            QCOMPARE(lastBoxRight, (11906 + 7100) / 2);
    }

    // Paragraphs that reach the bottom margin continue at the top margin of a new page.
    void paragraphsFlowOntoNewPages() {
        PageBuilder vsp;
        setUpReportPage(vsp);
        vsp.setOrientation(1);
        vsp.startDocument();
        // Landscape swaps the A4 sides.
        QCOMPARE(vsp.pageWidth(), 16838);
        QCOMPARE(vsp.pageHeight(), 11906);
        for (int i = 0; i < 60; ++i)
            vsp.paragraph(QStringLiteral("第%1行").arg(i));
        const Document& doc = vsp.document();
        QVERIFY(doc.landscape);
        QVERIFY(doc.pageCount() >= 2);
        for (int p = 1; p <= doc.pageCount(); ++p)
            for (const PageItem& item : doc.pages[p - 1].items)
                QVERIFY(item.yTwips <= 11906 - 1000);
        QCOMPARE(items(doc, 2, PageItem::Kind::Text).first().yTwips,
                 items(doc, 1, PageItem::Kind::Text).first().yTwips); // both pages start at the top margin
    }

    // The end event runs inside endDocument; overlays draw on closed pages; misuse is a failure.
    void endEventAndOverlays() {
        PageBuilder vsp;
        setUpReportPage(vsp);
        // Building before startDocument throws.
        QVERIFY_THROWS_EXCEPTION(Failure, vsp.paragraph(QStringLiteral("no document yet")));
        int calls = 0;
        vsp.setEndDocumentHandler([&calls](PageBuilder& b) {
            ++calls;
            // The handler sees the document already closed, yet overlays can still add text to its
            // finished pages.
            QVERIFY(!b.isDocumentOpen());
            for (int p = 1; p <= b.pageCount(); ++p) {
                b.startOverlay(p);
                b.setCurrentY(400);
                b.placeText(QStringLiteral("overlay %1").arg(p));
                b.endOverlay();
            }
        });
        vsp.startDocument();
        vsp.paragraph(QStringLiteral("one"));
        vsp.newPage();
        vsp.paragraph(QStringLiteral("two"));
        vsp.endDocument();
        // endDocument runs the handler exactly once, and each overlay text lands after the page's
        // own content.
        QCOMPARE(calls, 1);
        QCOMPARE(vsp.document().pageTexts(1),
                 (QStringList{QStringLiteral("one"), QStringLiteral("overlay 1")}));
        QCOMPARE(vsp.document().pageTexts(2),
                 (QStringList{QStringLiteral("two"), QStringLiteral("overlay 2")}));
        QVERIFY_THROWS_EXCEPTION(Failure, vsp.paragraph(QStringLiteral("after the end")));
        // Overlays exist only for pages 1 to pageCount, here 2; 3 and 0 both throw.
        QVERIFY_THROWS_EXCEPTION(Failure, vsp.startOverlay(3));
        QVERIFY_THROWS_EXCEPTION(Failure, vsp.startOverlay(0));
        // A new document replaces the old one.
        vsp.startDocument();
        QCOMPARE(vsp.pageCount(), 1);
        QVERIFY(vsp.document().pageTexts(1).isEmpty());
    }

    // The two report fonts resolve to the Ming and Kai fonts, and Chinese text survives into PDF.
    void chineseFonts() {
        // initTestCase installs the font substitutions before this runs; on failure the message
        // shows the family the name actually resolved to.
        QVERIFY2(QFontInfo(twipFont({QStringLiteral("新細明體"), 10, false}))
                     .family()
                     .contains(QStringLiteral("UMing")),
                 qPrintable(QFontInfo(twipFont({QStringLiteral("新細明體"), 10, false})).family()));
        QVERIFY2(QFontInfo(twipFont({QStringLiteral("標楷體"), 10, false}))
                     .family()
                     .contains(QStringLiteral("UKai")),
                 qPrintable(QFontInfo(twipFont({QStringLiteral("標楷體"), 10, false})).family()));
        PageBuilder vsp;
        setUpReportPage(vsp);
        vsp.startDocument();
        vsp.paragraph(QStringLiteral("分店訂貨統計表"));
        vsp.setFontName(QStringLiteral("標楷體"));
        vsp.paragraph(QStringLiteral("頁次:1/1"));
        // Measured widths are those of the CJK fonts: a Chinese character is about one em wide.
        const QString pdf = test::freshFolder(QStringLiteral("cjk")) + QStringLiteral("/c.pdf");
        writePdf(vsp.document(), pdf);
        const test::PdfContents contents = test::readPdf(pdf);
        const test::PdfWord title = contents.find(1, QStringLiteral("分店訂貨統計表"));
        QCOMPARE(title.text, QStringLiteral("分店訂貨統計表"));
        // Seven characters of one em each expect 7 * 200 = 1400 twips (200 twips being one em at
        // 10 points), within 100.
        QVERIFY2(std::abs((title.xMaxTwips - title.xMinTwips) - 7 * 200) < 100,
                 qPrintable(QString::number(title.xMaxTwips - title.xMinTwips)));
        QCOMPARE(contents.find(1, QStringLiteral("頁次")).text, QStringLiteral("頁次:1/1"));
        QProcess fonts;
        // pdffonts lists the fonts in the written file, so both families must have been embedded
        // or referenced in it.
        fonts.start(QStringLiteral("pdffonts"), {pdf});
        QVERIFY(fonts.waitForFinished());
        const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
        QVERIFY2(fontList.contains(QStringLiteral("UMing")) && fontList.contains(QStringLiteral("UKai")),
                 qPrintable(fontList));
    }

    // A PDF that cannot be made leaves the file that was there.
    void failedPdfKeepsExistingFile() {
        const QString pdf = test::freshFolder(QStringLiteral("keep")) + QStringLiteral("/k.pdf");
        {
            QFile old(pdf);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        PageBuilder vsp;
        // A builder with no started document has no pages, so writing fails.
        QVERIFY_THROWS_EXCEPTION(Failure, writePdf(vsp.document(), pdf)); // no pages
        vsp.startDocument();
        // Asks for page 3 to 3 of a one-page document.
        QVERIFY_THROWS_EXCEPTION(Failure, writePdf(vsp.document(), pdf, 3, 3)); // no such page
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 writePdf(vsp.document(), QStringLiteral("/nonexistent-folder/k.pdf")));
        // After all three failures the earlier file still holds its original bytes.
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old contents"));
    }
};

// The test class is declared in this source file with Q_OBJECT, so its moc output is included at
// the end.
QTEST_MAIN(PageLayoutTest)
#include "tst_page_layout.moc"
