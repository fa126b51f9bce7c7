// The four reports on the hand-made head office of orders_fixture.txt. Every expected line below is
// worked out by hand from the fixture rows (date range 2024/03/01 to 2024/03/31):
//
//   S01 store orders: 麵粉 10; 糖 3 on the end day (the 1000 stamped 10:00 that day and the 100 of
//       04/01 fall outside); 油 0 and -5 (never count); O'Brien醬 4 (ZR0001) + 1 (AZRX01) = 5, both
//       store orders; 神秘粉 6 (not in the master).
//   S01 deliveries (ZRX...): 麵粉 8, 鹽 2.   S01 stock (flag D): 麵粉 4 + 3 = 7, 糖 1; flag A: 麵粉 20.
//   S02 store orders: 麵粉 2.5 (the -1 never counts, the 50 of 02/29 is outside). Deliveries: 糖 4.
//       Stock: flag X 麵粉 9.
//   S03 store orders: 油 7.   O'S store orders: 糖 2.   XX1 (zone XXX) is not in the store list.
//   Master, in type and number order: M001 麵粉 A, M002 O'Brien醬 A, M003 糖 B, M004 鹽 B,
//       M005 糖 C (same name as M003), M006 油 C.

#include "ReportFixture.h"

#include "common/Globals.h"
#include "summary/ReportContext.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QtTest>

using namespace zrx;
using zrx::test::ReportFixture;

namespace {

// The fixture, or a failed test when it cannot be made.
std::unique_ptr<ReportFixture> makeFixture(ReportFixture::Db db, const QString& name) {
    try {
        return std::make_unique<ReportFixture>(db, name);
    } catch (const std::exception& e) {
        qWarning("fixture: %s", e.what());
        return nullptr;
    }
}

const QString kRange = QStringLiteral("2024/03/01~2024/03/31");
const QString kDeliveryRange = QStringLiteral("2024/03/01-2024/03/31");
const QString kHeaderC = QStringLiteral("料號|品項|單位|訂貨量|配送量|入庫量|訂貨差異|配送差異");

void useTestLogs(const QString& name) {
    const QString folder = zrx::test::freshFolder(name);
    G().LogFile = folder + QStringLiteral("/ZRX711.LOG");
    G().ErrFile = folder + QStringLiteral("/ZRX711.ERR");
}

// Report C's export table for the fixture's store list (S01..S13, then O'S): the title, then per
// list row an empty line, preceded for a chosen store by its section.
QStringList expectedC(const QList<QPair<QString, QStringList>>& sections) {
    QStringList lines{QStringLiteral("分店配送差異表")};
    const QStringList list{"S01", "S02", "S03", "S04", "S05", "S06", "S07",
                           "S08", "S09", "S10", "S11", "S12", "S13", "O'S"};
    for (const QString& store : list) {
        for (const auto& section : sections) {
            if (section.first == store) {
                lines << QStringLiteral("配送日期：|") + kDeliveryRange << QStringLiteral("店代號：") + store
                      << kHeaderC;
                lines << section.second;
            }
        }
        lines << QString();
    }
    return lines;
}

ReportEntry entry(const QString& letter) {
    return reportByLetter(letter);
}

} // namespace

// Reports A and C: run on SQLite and on PostgreSQL alike.
class ReportsAC : public QObject {
    Q_OBJECT
public:
    explicit ReportsAC(ReportFixture::Db db) : db_(db) {}

private Q_SLOTS:
    void initTestCase() { useTestLogs(QStringLiteral("ac")); }
    void init() {
        ui_ = &zrx::test::ScriptedUi::install();
        fx_ = makeFixture(db_, QStringLiteral("ac"));
        QVERIFY(fx_);
    }
    void cleanup() { fx_.reset(); }

    void reportA_data() {
        QTest::addColumn<QStringList>("stores");
        QTest::addColumn<QString>("dateB");
        QTest::addColumn<QString>("matType");
        QTest::addColumn<QString>("matNoB");
        QTest::addColumn<QString>("matNoE");
        QTest::addColumn<QString>("custApp");
        QTest::addColumn<QStringList>("lines");

        const QStringList head{"分店訂貨統計表", "訂貨日期：|" + kRange, "分店：|S01,S02",
                               "料號|物料品稱|單位|總計|S01|S02"};
        // 鹽 nobody ordered, 油 only S03 (not chosen) or with 0 / -5: no line for either. Both 糖
        // master rows get a line with the same figures.
        const QStringList materials{"M001|麵粉|包|12.5|10|2.5", "M002|O'Brien醬|瓶|5|5|0", "M003|糖|包|3|3|0",
                                    "M005|糖|袋|3|3|0"};
        QTest::newRow("two stores") << QStringList{"S01", "S02"} << "2024/03/01"
                                    << ""
                                    << ""
                                    << ""
                                    << "" << head + materials;
        QTest::newRow("CustApp hxv adds the ordered name missing from the master")
            << QStringList{"S01", "S02"} << "2024/03/01"
            << ""
            << ""
            << ""
            << "hxv" << head + materials + QStringList{"|神秘粉||6|6|0"};
        QTest::newRow("other CustApp lists no missing name") << QStringList{"S01", "S02"} << "2024/03/01"
                                                             << ""
                                                             << ""
                                                             << ""
                                                             << "HXW" << head + materials;
        QTest::newRow("store ID with an apostrophe")
            << QStringList{"S01", "O'S"} << "2024/03/01"
            << ""
            << ""
            << ""
            << "" << QStringList{"分店訂貨統計表",       "訂貨日期：|" + kRange,
                                 "分店：|S01,O'S",       "料號|物料品稱|單位|總計|S01|O'S",
                                 "M001|麵粉|包|10|10|0", "M002|O'Brien醬|瓶|5|5|0",
                                 "M003|糖|包|5|3|2",     "M005|糖|袋|5|3|2"};
        QTest::newRow("type filter") << QStringList{"S01", "S02"} << "2024/03/01"
                                     << "'A'"
                                     << ""
                                     << ""
                                     << "hxv" << head + materials.mid(0, 2) + QStringList{"|神秘粉||6|6|0"};
        QTest::newRow("number range, trimmed") << QStringList{"S01", "S02"} << "2024/03/01"
                                               << ""
                                               << " M002 "
                                               << "M003  "
                                               << "" << head + materials.mid(1, 2);
        // "abc" has no storage form: it passes the date check ("" is lower than any date) and
        // compares with NULL, so no order matches.
        QTest::newRow("begin date that does not convert")
            << QStringList{"S01", "S02"} << "abc"
            << ""
            << ""
            << ""
            << ""
            << QStringList{"分店訂貨統計表", "訂貨日期：|abc~2024/03/31", "分店：|S01,S02",
                           "料號|物料品稱|單位|總計|S01|S02"};
    }

    void reportA() {
        QFETCH(QStringList, stores);
        QFETCH(QString, dateB);
        QFETCH(QString, matType);
        QFETCH(QString, matNoB);
        QFETCH(QString, matNoE);
        QFETCH(QString, custApp);
        QFETCH(QStringList, lines);
        if (!custApp.isEmpty())
            fx_->setParam(QStringLiteral("CustApp"), custApp);
        fx_->select(stores);
        ReportContext ctx = fx_->context();
        ctx.txtDateB = dateB;
        ctx.txtMatType = matType;
        ctx.txtMatNoB = matNoB;
        ctx.txtMatNoE = matNoE;

        QCOMPARE(RunReportA(ctx), ReportOutcome::Shown);
        QCOMPARE(fx_->exportLines(), lines);
        QCOMPARE(fx_->statusTexts, QStringList());
        QCOMPARE(ui_->boxes.size(), 0);
        QCOMPARE(fx_->shows, QList<PreviewShow>{PreviewShow::Modal});
        QCOMPARE(fx_->enabledCalls, (QList<bool>{false, true}));
        QCOMPARE(fx_->job.fvHeader, QStringLiteral("分店訂貨統計表(A)"));
        QCOMPARE(fx_->job.fvProgID, QStringLiteral("ZRX711(A)"));
        QVERIFY(fx_->job.exportEnabled());
        // n + 5 export columns: the header and material lines have n + 4 fields, the last column
        // stays empty.
        const auto rows = fx_->exportRows();
        for (int r = 3; r < rows.size(); ++r) {
            QCOMPARE(rows[r].size(), stores.size() + 5);
            QCOMPARE(rows[r].last(), QString());
            QVERIFY(!rows[r][stores.size() + 3].isEmpty());
        }
        // The heading lines are printed as typed; the title comes from the page frame.
        const QStringList page1 = fx_->pageTexts(1);
        QVERIFY(page1.contains(QStringLiteral("訂貨日期：") + dateB + QStringLiteral("~2024/03/31")));
        QVERIFY(page1.contains(QStringLiteral("分店：") + stores.join(QLatin1Char(','))));
        QVERIFY(page1.contains(QStringLiteral("分店訂貨統計表(A)")));
        QVERIFY(page1.contains(QStringLiteral("程式編號:ZRX711(A)")));
        QCOMPARE(fx_->job.document().landscape, false);
    }

    void reportC_data() {
        QTest::addColumn<QStringList>("stores");
        QTest::addColumn<QString>("shiftMatRpt");
        QTest::addColumn<bool>("sendEqualOrder");
        QTest::addColumn<QString>("matType");
        QTest::addColumn<QStringList>("lines");

        // Only the first of the two 糖 rows of the scratch table takes the figures; M005 stays
        // all zero and is left out. 神秘粉 is not in the scratch table and is ignored.
        QTest::newRow("ordered 10 delivered 8 received 7")
            << QStringList{"S01", "S02"} << "N" << false << ""
            << expectedC({{"S01",
                           {"M001|麵粉|包|10|8|7|-2|-1", "M002|O'Brien醬|瓶|5|0|0|-5|0",
                            "M003|糖|包|3|0|1|-3|1", "M004|鹽|包|0|2|0|2|-2"}},
                          {"S02", {"M001|麵粉|包|2.5|0|0|-2.5|0", "M003|糖|包|0|4|0|4|-4"}}});
        QTest::newRow("ShiftMatRpt Y counts the stock rows not flagged D")
            << QStringList{"S01", "S02"} << "Y" << false << ""
            << expectedC({{"S01",
                           {"M001|麵粉|包|10|8|20|-2|12", "M002|O'Brien醬|瓶|5|0|0|-5|0",
                            "M003|糖|包|3|0|0|-3|0", "M004|鹽|包|0|2|0|2|-2"}},
                          {"S02", {"M001|麵粉|包|2.5|0|9|-2.5|9", "M003|糖|包|0|4|0|4|-4"}}});
        // The zero test comes first: 鹽 (only delivered) keeps its line, now all zeros.
        QTest::newRow("delivery replaced by the order")
            << QStringList{"S01", "S02"} << "N" << true << ""
            << expectedC({{"S01",
                           {"M001|麵粉|包|10|10|7|0|-3", "M002|O'Brien醬|瓶|5|5|0|0|-5",
                            "M003|糖|包|3|3|1|0|-2", "M004|鹽|包|0|0|0|0|0"}},
                          {"S02", {"M001|麵粉|包|2.5|2.5|0|0|-2.5", "M003|糖|包|0|0|0|0|0"}}});
        QTest::newRow("type filter")
            << QStringList{"S01", "S02"} << "N" << false << "'A'"
            << expectedC({{"S01", {"M001|麵粉|包|10|8|7|-2|-1", "M002|O'Brien醬|瓶|5|0|0|-5|0"}},
                          {"S02", {"M001|麵粉|包|2.5|0|0|-2.5|0"}}});
        // A store with nothing at all gets its heading and the column header only; the second
        // section does not carry the first one's figures.
        QTest::newRow("store with apostrophe, store without figures")
            << QStringList{"S04", "O'S"} << "N" << false << ""
            << expectedC({{"S04", {}}, {"O'S", {"M003|糖|包|2|0|0|-2|0"}}});
    }

    void reportC() {
        QFETCH(QStringList, stores);
        QFETCH(QString, shiftMatRpt);
        QFETCH(bool, sendEqualOrder);
        QFETCH(QString, matType);
        QFETCH(QStringList, lines);
        fx_->select(stores);
        ReportContext ctx = fx_->context();
        ctx.ShiftMatRpt = shiftMatRpt;
        ctx.chkSendEqualOrder = sendEqualOrder;
        ctx.txtMatType = matType;
        ctx.chkLandscape = true; // never used: Report C is always portrait

        QCOMPARE(RunReportC(ctx), ReportOutcome::Shown);
        QCOMPARE(fx_->exportLines(), lines);
        QCOMPARE(fx_->statusTexts, QStringList());
        QCOMPARE(ui_->boxes.size(), 0);
        QCOMPARE(fx_->shows, QList<PreviewShow>{PreviewShow::Modeless});
        QCOMPARE(fx_->enabledCalls, (QList<bool>{false, true}));
        QCOMPARE(fx_->job.fvHeader, QStringLiteral("分店配送差異表"));
        QCOMPARE(fx_->job.fvProgID, QStringLiteral("ZRX711(C)"));
        for (const QStringList& row : fx_->exportRows())
            QCOMPARE(row.size(), 8);
        // One section per page, each after the first on a new page; always portrait.
        QCOMPARE(fx_->job.document().pageCount(), stores.size());
        QCOMPARE(fx_->job.document().landscape, false);
        for (int p = 1; p <= stores.size(); ++p) {
            const QStringList texts = fx_->pageTexts(p);
            QVERIFY(texts.contains(QStringLiteral("店代號：") + stores[p - 1]));
            QVERIFY(texts.contains(QStringLiteral("配送日期：") + kDeliveryRange));
            QVERIFY(texts.contains(QStringLiteral("頁次:%1/%2").arg(p).arg(stores.size())));
        }
    }

private:
    ReportFixture::Db db_;
    std::unique_ptr<ReportFixture> fx_;
    zrx::test::ScriptedUi* ui_ = nullptr;
};

// Reports B and D, and the frame all four share: on SQLite.
class ReportsFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useTestLogs(QStringLiteral("frame")); }
    void init() {
        ui_ = &zrx::test::ScriptedUi::install();
        fx_ = makeFixture(ReportFixture::Db::SQLite, QStringLiteral("frame"));
        QVERIFY(fx_);
    }
    void cleanup() { fx_.reset(); }

    void reportB() {
        fx_->select({"S01", "S02"});
        ReportContext ctx = fx_->context();
        QCOMPARE(RunReportB(ctx), ReportOutcome::Shown);
        // Deliveries only (ZRX...); no column-header line in the export table.
        QCOMPARE(fx_->exportLines(), (QStringList{"分店配送統計表", "配送日期：|" + kDeliveryRange,
                                                  "分店：|S01,S02", "M001|麵粉|包|8|8|0", "M003|糖|包|4|0|4",
                                                  "M004|鹽|包|2|2|0", "M005|糖|袋|4|0|4"}));
        const auto rows = fx_->exportRows();
        for (int r = 3; r < rows.size(); ++r) {
            QCOMPARE(rows[r].size(), 2 + 6); // n + 6: two columns more than a line has
            QCOMPARE(rows[r][6], QString());
            QVERIFY(!rows[r][5].isEmpty());
        }
        QCOMPARE(fx_->shows, QList<PreviewShow>{PreviewShow::Modeless});
        QCOMPARE(fx_->enabledCalls, (QList<bool>{false, true}));
        QCOMPARE(fx_->job.fvHeader, QStringLiteral("分店配送統計表"));
        QCOMPARE(fx_->job.fvProgID, QStringLiteral("ZRX711(B)"));
        QVERIFY(fx_->pageTexts(1).contains(QStringLiteral("配送日期：") + kDeliveryRange));
        // The column header is printed although it is not exported.
        QVERIFY(fx_->pageTexts(1).contains(QStringLiteral("物料品稱")));
    }

    void reportD() {
        fx_->select({"S01", "S02"});
        ReportContext ctx = fx_->context();
        QCOMPARE(RunReportD(ctx), ReportOutcome::Shown);
        // A line for every material: 鹽 and 油 show 0 throughout. The export title is Report A's.
        QCOMPARE(fx_->exportLines(),
                 (QStringList{"分店訂貨統計表", "訂貨日期：|" + kRange, "分店：|S01,S02",
                              "料號|物料品稱|單位|總計|S01|S02", "M001|麵粉|包|12.5|10|2.5",
                              "M002|O'Brien醬|瓶|5|5|0", "M003|糖|包|3|3|0", "M004|鹽|包|0|0|0",
                              "M005|糖|袋|3|3|0", "M006|油|桶|0|0|0"}));
        for (int r = 3; r < fx_->exportRows().size(); ++r)
            QCOMPARE(fx_->exportRows()[r].size(), 2 + 5);
        QCOMPARE(fx_->shows, QList<PreviewShow>{PreviewShow::Modal});
        QCOMPARE(fx_->job.fvHeader, QStringLiteral("分店訂貨檢查表(D)"));
        QCOMPARE(fx_->job.fvProgID, QStringLiteral("ZRX711(D)"));
        QVERIFY(fx_->pageTexts(1).contains(QStringLiteral("分店訂貨檢查表(D)")));
    }

    // The master's name " 醋 " (blanks around it) is looked for as 醋, the trimmed literal, so the
    // orders of 醋 count for it; the line prints the name as the master holds it.
    void reportA_nameWithBlanks() {
        fx_->exec(QStringLiteral(
            "INSERT INTO MATLIST (MatNo, MatName, MatUnit, MatType) VALUES ('M007', ' 醋 ', '瓶', 'D')"));
        fx_->exec(QStringLiteral("INSERT INTO MATORDER (StoreID, OrderDate, OrderNo, MatName, Qty) "
                                 "VALUES ('S02', '2024/03/09 00:00:00', 'ORD0020', '醋', 1.25)"));
        fx_->select({"S01", "S02"});
        ReportContext ctx = fx_->context();
        ctx.txtMatType = QStringLiteral("'D'");
        QCOMPARE(RunReportA(ctx), ReportOutcome::Shown);
        QCOMPARE(fx_->exportLines().mid(4), QStringList{"M007| 醋 |瓶|1.25|0|1.25"});
    }

    void criteriaRefused_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("dateB");
        QTest::addColumn<QString>("dateE");
        QTest::addColumn<QStringList>("stores");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("disabled"); // whether the run got as far as disabling the window
        for (const QString letter : {"A", "B", "C", "D"}) {
            const QByteArray l = letter.toLatin1();
            QTest::newRow(l + ": begin empty")
                << letter << ""
                << "2024/03/31" << QStringList{"S01"} << "請輸入訂貨日期" << false;
            QTest::newRow(l + ": end empty") << letter << "2024/03/01"
                                             << "" << QStringList{"S01"} << "請輸入訂貨日期" << false;
            QTest::newRow(l + ": begin after end")
                << letter << "2024/04/01"
                << "2024/03/31" << QStringList{"S01"} << "日期選擇錯誤" << false;
            // An end date that does not convert is "" and so lower than any valid begin date.
            QTest::newRow(l + ": end not a date")
                << letter << "2024/03/01"
                << "2024/02/30" << QStringList{"S01"} << "日期選擇錯誤" << false;
            QTest::newRow(l + ": no store") << letter << "2024/03/01"
                                            << "2024/03/31" << QStringList{} << "請選擇分店" << true;
        }
    }

    void criteriaRefused() {
        QFETCH(QString, letter);
        QFETCH(QString, dateB);
        QFETCH(QString, dateE);
        QFETCH(QStringList, stores);
        QFETCH(QString, message);
        QFETCH(bool, disabled);
        fx_->select(stores);
        ReportContext ctx = fx_->context();
        ctx.txtDateB = dateB;
        ctx.txtDateE = dateE;
        QCOMPARE(entry(letter)(ctx), ReportOutcome::Refused);
        QCOMPARE(fx_->statusTexts, QStringList{message});
        QCOMPARE(G().ErrMsg, message);
        QCOMPARE(fx_->shows.size(), 0);
        QCOMPARE(fx_->loads, 0);
        // The window is enabled again on every way out.
        const QList<bool> expected = disabled ? QList<bool>{false, true} : QList<bool>{true};
        QCOMPARE(fx_->enabledCalls, expected);
    }

    void storeCount_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("landscapeAsked");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("orientation"); // -1: refused
        const QString tooMany = QStringLiteral("所選擇的分店過多，請重新選擇");
        const QString switching = QStringLiteral("所選擇的分店過多，將自動改為橫印");
        for (const QString letter : {"A", "B", "D"}) {
            const QByteArray l = letter.toLatin1();
            QTest::newRow(l + ": 7 portrait") << letter << 7 << false << QStringList{} << 0;
            QTest::newRow(l + ": 7 landscape asked") << letter << 7 << true << QStringList{} << 1;
            QTest::newRow(l + ": 8 switches") << letter << 8 << false << QStringList{switching} << 1;
            QTest::newRow(l + ": 8 landscape asked") << letter << 8 << true << QStringList{} << 1;
            QTest::newRow(l + ": 12 accepted") << letter << 12 << false << QStringList{switching} << 1;
            QTest::newRow(l + ": 13 refused") << letter << 13 << true << QStringList{tooMany} << -1;
        }
        // Report C has no limit and is always portrait.
        QTest::newRow("C: 14 accepted, portrait") << "C" << 14 << true << QStringList{} << 0;
    }

    void storeCount() {
        QFETCH(QString, letter);
        QFETCH(int, count);
        QFETCH(bool, landscapeAsked);
        QFETCH(QStringList, messages);
        QFETCH(int, orientation);
        fx_->selectFirst(count);
        ReportContext ctx = fx_->context();
        ctx.chkLandscape = landscapeAsked;
        const ReportOutcome outcome = entry(letter)(ctx);
        QCOMPARE(fx_->statusTexts, messages);
        QCOMPARE(fx_->enabledCalls.last(), true);
        if (orientation < 0) {
            QCOMPARE(outcome, ReportOutcome::Refused);
            QCOMPARE(fx_->shows.size(), 0);
            return;
        }
        QCOMPARE(outcome, ReportOutcome::Shown);
        QCOMPARE(fx_->shows.size(), 1);
        QCOMPARE(fx_->job.document().landscape, orientation == 1);
        const bool wide = fx_->job.document().paperWidthTwips > fx_->job.document().paperHeightTwips;
        QCOMPARE(wide, orientation == 1);
        if (letter != QLatin1String("C")) {
            // The store line and the column header carry every chosen store.
            QCOMPARE(fx_->exportRows()[3].size(), count + (letter == QLatin1String("B") ? 6 : 5));
            QCOMPARE(fx_->exportLines()[2].count(QLatin1Char(',')), count - 1);
        }
    }

    void noMaterial_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("message");
        QTest::newRow("A") << "A"
                           << "在物料主檔內沒有符合條件的物料";
        QTest::newRow("B") << "B"
                           << "在物料主檔內沒有符合條件的物料";
        QTest::newRow("C") << "C"
                           << "在物料主檔內沒有符合條件的物料";
        QTest::newRow("D") << "D"
                           << "無物料主檔資料";
    }

    void noMaterial() {
        QFETCH(QString, letter);
        QFETCH(QString, message);
        fx_->select({"S01"});
        ReportContext ctx = fx_->context();
        ctx.txtMatNoB = QStringLiteral("Z1");
        QCOMPARE(entry(letter)(ctx), ReportOutcome::Refused);
        QCOMPARE(fx_->statusTexts, QStringList{message});
        QCOMPARE(fx_->shows.size(), 0);
        QCOMPARE(fx_->enabledCalls, (QList<bool>{false, true}));
    }

    void failurePath_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("tag");
        QTest::newRow("A") << "A"
                           << "fmQD0215_cmdPrint_Click";
        QTest::newRow("B") << "B"
                           << "fmZRX0502_cmdPrintB_Click";
        QTest::newRow("C") << "C"
                           << "fmZRX711_cmdPrintC_Click";
        QTest::newRow("D") << "D"
                           << "fmZRX711_cmdPrintD_Click";
    }

    void failurePath() {
        QFETCH(QString, letter);
        QFETCH(QString, tag);
        fx_->exec(QStringLiteral("DROP TABLE MATORDER"));
        fx_->select({"S01"});
        ReportContext ctx = fx_->context();
        QCOMPARE(entry(letter)(ctx), ReportOutcome::Failed);
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY2(ui_->boxes[0].text.contains(tag), qPrintable(ui_->boxes[0].text));
        QCOMPARE(fx_->shows.size(), 0);
        QCOMPARE(fx_->enabledCalls, (QList<bool>{false, true}));
        QFile err(G().ErrFile);
        QVERIFY(err.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(err.readAll()).contains(tag));
    }

private:
    std::unique_ptr<ReportFixture> fx_;
    zrx::test::ScriptedUi* ui_ = nullptr;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int status = 0;
#ifdef ZRX_REPORTS_POSTGRES
    ReportsAC onPostgres(ReportFixture::Db::PostgreSQL);
    status |= QTest::qExec(&onPostgres, argc, argv);
#else
    ReportsAC onSqlite(ReportFixture::Db::SQLite);
    status |= QTest::qExec(&onSqlite, argc, argv);
    ReportsFrame frame;
    status |= QTest::qExec(&frame, argc, argv);
#endif
    return status;
}

#include "tst_reports.moc"
