// The rules of the head-office tables, on SQLite and on PostgreSQL: the statement fragments the
// reports send select exactly the rows the rules describe.

#include "TablesTestSupport.h"

#include "Builder.h"
#include "DatabaseWriter.h"
#include "HeadOfficeData.h"

#include "db/Literals.h"
#include "db/tables/Schema.h"
#include "db/tables/TableRules.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace zrx;
using namespace zrx::tables;
using Figures = QMap<QString, Quantity>;
using test::Backend;

// Registering both types lets addColumn and QFETCH carry them through the data tables.
Q_DECLARE_METATYPE(Figures)
Q_DECLARE_METATYPE(Backend)

namespace {

// The report range of every fixture query; the filters include both kBegin and kEnd.
const QDate kBegin(2024, 3, 1);
const QDate kEnd(2024, 3, 31);
// The three names cover non-ASCII text, an apostrophe that needs quoting, and a name absent from
// the material master.
const QString kCabbage = QStringLiteral("高麗菜");
const QString kSyrup = QStringLiteral("Hershey's巧克力醬");
const QString kUnlisted = QStringLiteral("門市自購-冰塊");

// Parses with Quantity::fromText, which throws on text that is no number, so every literal here
// must be a plain number such as "2.5" or "-5".
Quantity qty(const char* text) {
    return Quantity::fromText(QLatin1String(text));
}

// Keys are read as UTF-8, so expected names written as literals equal kCabbage and the other names
// built with QStringLiteral.
Figures figures(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Figures result;
    for (const auto& [name, value] : entries)
        result[QString::fromUtf8(name)] = qty(value);
    return result;
}

// The order filter of the reports that sum per store: dates, the kind of order, the quantity floor
// and the chosen stores.
QString orderFilter(QLatin1String kind, const QStringList& stores) {
    // kind narrows to store orders or deliveries, kQuantityFloor drops the zero and negative
    // quantities, and storeInList keeps only the stores named.
    return QStringLiteral(" WHERE OrderDate >= ") + QuotDate(kBegin) + QStringLiteral(" AND OrderDate <= ") +
           QuotDate(kEnd) + kind + kQuantityFloor + storeInList(stores);
}

// The per-material query of the store-column reports.
QString perMaterial(QLatin1String kind, const QString& name) {
    // Only S01 and S02 are asked for, so the two 1000 rows of S09 never show, although S09 also
    // ordered kCabbage.
    return QStringLiteral(" SELECT StoreID ,  sum(Qty) AS ORDERQTY") + QStringLiteral(" From MATorder") +
           orderFilter(kind, {QStringLiteral("S01"), QStringLiteral("S02")}) +
           QStringLiteral(" And MATName = ") + QuotStr(name) + QStringLiteral(" Group by StoreID  ") +
           QStringLiteral(" Order by StoreID ");
}

// The per-store queries of the difference report.
QString perStore(QLatin1String kind, const QString& store) {
    // Filters by one store instead of a list and groups by name, so one statement yields every
    // material that store ordered.
    return QStringLiteral(" SELECT MATName ,  sum(Qty) AS ORDERQTY") + QStringLiteral(" From MATorder") +
           QStringLiteral(" Where OrderDate >= ") + QuotDate(kBegin) + QStringLiteral(" AND OrderDate <= ") +
           QuotDate(kEnd) + kind + kQuantityFloor + QStringLiteral(" And StoreID = ") + QuotStr(store) +
           QStringLiteral(" Group by MATName  ") + QStringLiteral(" Order by MATName ");
}

// The stock rows are not grouped: one row comes back per entry, and test::quantities adds them per
// name. shiftMatRpt picks the flag condition through receivedKindFragment.
QString received(const QString& store, const QString& shiftMatRpt, const QDate& begin = kBegin,
                 const QDate& end = kEnd) {
    return QStringLiteral(" SELECT MATName ,  InQty ") + QStringLiteral(" From MATRpt") +
           QStringLiteral(" Where SCDate >= ") + QuotDate(begin) + QStringLiteral(" AND SCDate <= ") +
           QuotDate(end) + QStringLiteral(" And StoreID = ") + QuotStr(store) +
           receivedKindFragment(shiftMatRpt) + QStringLiteral(" Order by MATName ");
}

// Fills only the fields the rules read; the order number carries the order kind through its
// prefix.
datagen::OrderRow order(const char* store, const QDate& day, const char* orderNo, const QString& name,
                        const char* quantity) {
    datagen::OrderRow row;
    row.storeId = QLatin1String(store);
    row.orderDate = day;
    row.orderNo = QLatin1String(orderNo);
    row.matName = name;
    row.qty = qty(quantity);
    return row;
}

// flag becomes SCFlag, which decides whether the row counts as received under a given ShiftMatRpt
// value.
datagen::StockRow stock(const char* store, const QDate& day, const char* flag, const QString& name,
                        const char* quantity) {
    datagen::StockRow row;
    row.storeId = QLatin1String(store);
    row.scDate = day;
    row.scFlag = QLatin1String(flag);
    row.matName = name;
    row.inQty = qty(quantity);
    return row;
}

// The small head office every edge case is written into.
void writeFixture(ado::Connection& connection) {
    // Both the schema and the writer take the dialect read from the live connection, so the same
    // fixture lands on SQLite and on PostgreSQL.
    QSqlDatabase database = connection.database();
    const Dialect dialect = dialectOf(database);
    createSchema(database, dialect, true);
    datagen::DatabaseWriter writer(database, dialect);
    auto store = [&](const char* id, const char* zone, int listNo) {
        datagen::StoreRow row;
        row.storeId = QLatin1String(id);
        row.zoneNo = QLatin1String(zone);
        row.listNo = listNo;
        writer.addStore(row);
    };
    store("S01", "Z02", 10);
    store("S02", "Z01", 20);
    store("S03", "Z01", 10);
    store("S04", "Z01", 10);
    // S09 sits in zone XXX: the store list must leave it out, although its orders are still in
    // MATorder.
    store("S09", "XXX", 5);
    auto material = [&](const char* no, const QString& name, const char* unit, const char* type) {
        datagen::MaterialRow row;
        row.matNo = QLatin1String(no);
        row.matName = name;
        row.matUnit = QString::fromUtf8(unit);
        row.matType = QLatin1String(type);
        writer.addMaterial(row);
    };
    // kCabbage is in the master under two numbers; the order figures are keyed by name, so they
    // still give one sum per store.
    material("B0001", kCabbage, "公斤", "B");
    material("B9001", kCabbage, "公斤", "B"); // an old number kept beside the new one
    material("E0001", kSyrup, "瓶", "E");
    material("A0001", QStringLiteral("牛腱"), "公斤", "A");
    material("A0002", QStringLiteral("雞腿肉"), "公斤", "A");

    // These days lie inside the range. Each order below is placed to hit one edge of the filters.
    const QDate d5(2024, 3, 5), d6(2024, 3, 6), d7(2024, 3, 7), d10(2024, 3, 10), d12(2024, 3, 12);
    // The rows the filters must drop or sort are these: rows a day outside either bound,
    // quantities of zero and below, numbers that only look like ZRX, lower-case zrx, and store
    // S09.
    for (const datagen::OrderRow& row : {
             order("S01", d5, "S0124030501", kCabbage, "10"),
             order("S01", d5, "S0124030501", kCabbage, "2.5"),
             order("S01", d6, "S0124030601", kCabbage, "0"),
             order("S01", d6, "S0124030601", kCabbage, "-5"),
             order("S01", d7, "ZR0001", kCabbage, "1"),
             order("S01", d7, "AZRX01", kCabbage, "1"),
             order("S01", d7, "ZRX0001", kCabbage, "7"),
             order("S01", d7, "ZRX0002", kCabbage, "-5"),
             order("S01", d7, "ZRX0003", kCabbage, "0"),
             order("S01", kEnd, "S0124033101", kCabbage, "3"),
             order("S01", kEnd.addDays(1), "S0124040101", kCabbage, "100"),
             order("S01", kEnd, "S0124033102", kCabbage, "50"), // stamped 10:00 below
             order("S01", kBegin, "S0124030101", kCabbage, "4"),
             order("S01", kBegin.addDays(-1), "S0124022901", kCabbage, "200"),
             order("S02", d10, "S0224031001", kCabbage, "6"),
             order("S02", d10, "zrx0009", kCabbage, "8"),
             order("S09", d10, "S0924031001", kCabbage, "1000"),
             order("S09", d10, "ZRX0010", kCabbage, "1000"),
             order("S02", d12, "S0224031201", kSyrup, "4"),
             order("S02", d12, "ZRX0004", kSyrup, "3.5"),
             order("S01", d12, "S0124031201", kUnlisted, "9"),
         })
        writer.addOrder(row);
    // The D rows count as received for ShiftMatRpt N, and the P and T rows for Y. The rows a day
    // outside the range test the SCDate bounds.
    for (const datagen::StockRow& row : {
             stock("S01", d10, "D", kCabbage, "6.5"),
             stock("S01", kEnd, "D", kCabbage, "0.5"),
             stock("S01", QDate(2024, 3, 11), "P", kCabbage, "2"),
             stock("S01", kEnd.addDays(1), "D", kCabbage, "100"),
             stock("S01", kBegin.addDays(-1), "T", kCabbage, "100"),
             stock("S02", d12, "D", kSyrup, "3"),
         })
        writer.addStock(row);
    // The rows are written before the UPDATE below, which would otherwise find no S0124033102 row
    // to move.
    writer.flush();
    // Only the time of that order moves, to 10:00 on kEnd. The text is built by storedDateText for
    // the connection's dialect, and its 50 must then fall outside a range that ends at midnight.
    QSqlQuery stamped(database);
    QVERIFY2(stamped.exec(QStringLiteral("UPDATE MATORDER SET OrderDate = '%1' WHERE OrderNo = 'S0124033102'")
                              .arg(storedDateText(QDateTime(kEnd, QTime(10, 0)), dialect))),
             qPrintable(stamped.lastError().text()));
}

} // namespace

// Checks the report statement fragments against figures worked out by hand from a small fixture,
// and against the row predicates on generated data. fixtures_ holds one open connection per
// backend; initTestCase makes them once and every data row shares them.
class TableRulesTest : public QObject {
    Q_OBJECT

    QMap<Backend, std::shared_ptr<ado::Connection>> fixtures_;

    // Every data function calls this so its rows run on SQLite and on PostgreSQL; the ODBC bridge
    // is not among them.
    void addBackendRows(const std::function<void(Backend, const char*)>& add) {
        add(Backend::SQLite, "sqlite");
        add(Backend::PostgreSQL, "postgres");
    }

private Q_SLOTS:
    void initTestCase() {
        for (Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
            // Both backends use the case name "rules": SQLite gets its own folder and PostgreSQL
            // its own database, so the two never clash.
            auto connection = test::openAdo(test::freshDatabase(backend, QStringLiteral("rules")));
            writeFixture(*connection);
            fixtures_[backend] = connection;
        }
    }

    void reportFigures_data() {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Figures>("expected");
        // For example, deliveries on S02: zrx0009 is lower-case and counts as a store order, so
        // kSyrup's ZRX0004 at 3.5 is the only delivery and kCabbage has none. Each row name starts
        // with the backend name, so the two copies of a row stay unique.
        addBackendRows([](Backend backend, const char* name) {
            // newRow returns a reference; taking its address lets the lambda hand it back, and
            // *row(...) << then streams the columns.
            auto row = [&](const char* what) {
                return &QTest::newRow(
                    qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), QLatin1String(what))));
            };
            // S01: 10 + 2.5 (5 March), ZR0001 1 and AZRX01 1 (store orders, not ZRX), 3 on the end day,
            // 4 on the begin day. Never: 0, -5, ZRX rows, the day after, the end day at 10:00, the day
            // before. S02: 6, and zrx0009 8 (the prefix is ZRX in capitals only).
            *row("store orders per store") << backend << perMaterial(kStoreOrdersOnly, kCabbage)
                                           << figures({{"S01", "21.5"}, {"S02", "14"}});
            // ZRX0001 7 only: ZRX0002 (-5) and ZRX0003 (0) fall under the floor.
            *row("deliveries per store")
                << backend << perMaterial(kDeliveryOrdersOnly, kCabbage) << figures({{"S01", "7"}});
            *row("apostrophe name, store orders")
                << backend << perMaterial(kStoreOrdersOnly, kSyrup) << figures({{"S02", "4"}});
            *row("apostrophe name, deliveries")
                << backend << perMaterial(kDeliveryOrdersOnly, kSyrup) << figures({{"S02", "3.5"}});
            *row("name missing from the master")
                << backend << perMaterial(kStoreOrdersOnly, kUnlisted) << figures({{"S01", "9"}});
            *row("per store, store orders") << backend << perStore(kStoreOrdersOnly, QStringLiteral("S01"))
                                            << figures({{"高麗菜", "21.5"}, {"門市自購-冰塊", "9"}});
            *row("per store, deliveries") << backend << perStore(kDeliveryOrdersOnly, QStringLiteral("S02"))
                                          << figures({{"Hershey's巧克力醬", "3.5"}});
            // 6.5 on the 10th and 0.5 on the end day; not the P row, not the D row of the day after.
            *row("received, flag D") << backend << received(QStringLiteral("S01"), QStringLiteral("N"))
                                     << figures({{"高麗菜", "7"}});
            // Only the P row: the T row lies the day before the range.
            *row("received, other flags") << backend << received(QStringLiteral("S01"), QStringLiteral("Y"))
                                          << figures({{"高麗菜", "2"}});
            // The parameter arrives in capitals; anything but Y counts the D rows.
            *row("received, lower-case y counts D")
                << backend << received(QStringLiteral("S01"), QStringLiteral("y"))
                << figures({{"高麗菜", "7"}});
        });
    }

    // Each row runs its statement on that backend's shared fixture and compares the figures summed
    // per name.
    void reportFigures() {
        QFETCH(Backend, backend);
        QFETCH(QString, sql);
        QFETCH(Figures, expected);
        QCOMPARE(test::quantities(*fixtures_[backend], sql), expected);
    }

    // Only the first column is read, so the select * statements are checked by the value in their
    // first column, here the material number.
    void listQueries_data() {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        addBackendRows(
            [](Backend backend, const char* name) {
                auto row = [&](const char* what) {
                    return &QTest::newRow(
                        qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), QLatin1String(what))));
                };
                // Zone Z01 first (list numbers 10, 10, 20; the tie goes by ID), then Z02; never zone XXX.
                *row("store list") << backend << storeListStatement()
                                   << QStringList{QStringLiteral("S03"), QStringLiteral("S04"),
                                                  QStringLiteral("S02"), QStringLiteral("S01")};
                *row("material master, all")
                    << backend
                    << QStringLiteral(" select * from matlist  where 1 = 1  order by mattype , matno ")
                    << QStringList{QStringLiteral("A0001"), QStringLiteral("A0002"), QStringLiteral("B0001"),
                                   QStringLiteral("B9001"), QStringLiteral("E0001")};
                *row("material master, types")
                    << backend
                    << QStringLiteral(" select * from matlist  where 1 = 1  and mattype in ( "
                                      "'B','E') order by mattype , matno ")
                    << QStringList{QStringLiteral("B0001"), QStringLiteral("B9001"), QStringLiteral("E0001")};
                // Numbers compare as texts: B9001 lies after B9.
                *row("material master, number range")
                    << backend
                    << QStringLiteral(" select * from matlist  where 1 = 1  and matno >= "
                                      "'A0002' and matno <= 'B9' order by mattype , matno ")
                    << QStringList{QStringLiteral("A0002"), QStringLiteral("B0001")};
                *row("unit by a name with an apostrophe")
                    << backend
                    << QStringLiteral("Select MatUnit From MatList  Where MatName = ") + QuotStr(kSyrup)
                    << QStringList{QStringLiteral("瓶")};
                *row("distinct types")
                    << backend << QStringLiteral("Select distinct MatType from matList  Order by MatType ")
                    << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("E")};
            });
    }

    void listQueries() {
        QFETCH(Backend, backend);
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QCOMPARE(test::firstColumn(*fixtures_[backend], sql), expected);
    }

    // On generated data, every store's figures from the statement fragments equal the figures the
    // predicates give row by row.
    void generatedData_data() {
        QTest::addColumn<Backend>("backend");
        addBackendRows([](Backend backend, const char* name) { QTest::newRow(name) << backend; });
    }

    // Builds a generated head office on each backend and checks the statement fragments against
    // figures computed in memory from the rows the generator reports.
    void generatedData() {
        QFETCH(Backend, backend);
        datagen::GeneratorOptions options;
        options.size = {8, 60, 20, 4000, 2000};
        options.seed = 42;
        // With 20 days ending on the 20th, the data spans the 1st to the 20th. The range of the
        // 5th to the 16th below drops four days at each end.
        options.endDate = QDate(2024, 3, 20);
        datagen::RowList rows;
        const QString target = test::freshDatabase(backend, QStringLiteral("generated"));
        datagen::buildHeadOffice(target, options, &rows);
        auto connection = test::openAdo(target);

        // A range that cuts the data at both ends.
        const QDate begin(2024, 3, 5), end(2024, 3, 16);
        // Generated dates are plain days; they are tested at midnight, the same point the SQL date
        // literals compare.
        auto inRange = [&](const QDate& day) { return inDateRange(day.startOfDay(), begin, end); };

        // The expected store list comes from the same predicates the rules export: storeListed for
        // the zone and storeListedBefore for the order.
        QList<datagen::StoreRow> listed;
        for (const datagen::StoreRow& store : rows.stores)
            if (storeListed(store.zoneNo))
                listed << store;
        std::sort(listed.begin(), listed.end(), [](const datagen::StoreRow& a, const datagen::StoreRow& b) {
            return storeListedBefore({a.zoneNo, a.listNo, a.storeId}, {b.zoneNo, b.listNo, b.storeId});
        });
        QStringList expectedList;
        for (const datagen::StoreRow& store : listed)
            expectedList << store.storeId;
        QVERIFY(expectedList.size() < rows.stores.size()); // some stores are in zone XXX
        QCOMPARE(test::firstColumn(*connection, storeListStatement()), expectedList);

        // Built per column, so the order and the stock statements share one date filter.
        auto rangeFilter = [&](const QString& column) {
            return QStringLiteral(" Where ") + column + QStringLiteral(" >= ") + QuotDate(begin) +
                   QStringLiteral(" AND ") + column + QStringLiteral(" <= ") + QuotDate(end);
        };
        // Every store is checked, listed or not, because the order and stock statements filter by
        // StoreID alone and never read the zone.
        for (const datagen::StoreRow& store : rows.stores) {
            Figures ordered, delivered, receivedD, receivedOther;
            for (const datagen::OrderRow& row : rows.orders) {
                // Rows of other stores, rows outside the range and rows under the quantity floor
                // are skipped, in step with the WHERE clause of sums.
                if (row.storeId != store.storeId || !inRange(row.orderDate) || !quantityCounts(row.qty))
                    continue;
                (isDeliveryOrder(row.orderNo) ? delivered : ordered)[row.matName] += row.qty;
            }
            for (const datagen::StockRow& row : rows.stock) {
                if (row.storeId != store.storeId || !inRange(row.scDate))
                    continue;
                // Each row is offered to both shift values on its own, so the expected figures
                // take no split of the flags between N and Y for granted.
                if (countsAsReceived(row.scFlag, QStringLiteral("N")))
                    receivedD[row.matName] += row.inQty;
                if (countsAsReceived(row.scFlag, QStringLiteral("Y")))
                    receivedOther[row.matName] += row.inQty;
            }
            auto sums = [&](QLatin1String kind) {
                return QStringLiteral(" SELECT MATName ,  sum(Qty) AS ORDERQTY From MATorder") +
                       rangeFilter(QStringLiteral("OrderDate")) + kind + kQuantityFloor +
                       QStringLiteral(" And StoreID = ") + QuotStr(store.storeId) +
                       QStringLiteral(" Group by MATName   Order by MATName ");
            };
            auto stockRows = [&](const QString& shift) {
                return QStringLiteral(" SELECT MATName ,  InQty  From MATRpt") +
                       rangeFilter(QStringLiteral("SCDate")) + QStringLiteral(" And StoreID = ") +
                       QuotStr(store.storeId) + receivedKindFragment(shift) +
                       QStringLiteral(" Order by MATName ");
            };
            // Guards against a comparison of empty maps: every store needs store orders,
            // deliveries and D receipts in range. receivedOther may be empty and is only compared.
            QVERIFY(!ordered.isEmpty() && !delivered.isEmpty() && !receivedD.isEmpty());
            // test::quantities sums any repeated names, so the ungrouped stock statements compare
            // with per-name totals as well.
            QCOMPARE(test::quantities(*connection, sums(kStoreOrdersOnly)), ordered);
            QCOMPARE(test::quantities(*connection, sums(kDeliveryOrdersOnly)), delivered);
            QCOMPARE(test::quantities(*connection, stockRows(QStringLiteral("N"))), receivedD);
            QCOMPARE(test::quantities(*connection, stockRows(QStringLiteral("Y"))), receivedOther);
        }
    }

    // Order numbers at the edges of the delivery prefix: it must be ZRX in capitals at the very
    // start, and an empty number is a store order.
    void predicates_data() {
        QTest::addColumn<QString>("orderNo");
        QTest::addColumn<bool>("delivery");
        QTest::newRow("ZRX0001") << QStringLiteral("ZRX0001") << true;
        QTest::newRow("ZRX alone") << QStringLiteral("ZRX") << true;
        QTest::newRow("ZR0001") << QStringLiteral("ZR0001") << false;
        QTest::newRow("AZRX01") << QStringLiteral("AZRX01") << false;
        QTest::newRow("lower case") << QStringLiteral("zrx0001") << false;
        QTest::newRow("leading blank") << QStringLiteral(" ZRX0001") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void predicates() {
        QFETCH(QString, orderNo);
        QFETCH(bool, delivery);
        QCOMPARE(isDeliveryOrder(orderNo), delivery);
        // orderKind must agree with isDeliveryOrder on every row.
        QCOMPARE(orderKind(orderNo), delivery ? OrderKind::Delivery : OrderKind::StoreOrder);
    }

    void dateRangeAndStoreRules() {
        // The end bound is the end day at midnight.
        QVERIFY(inDateRange(kEnd.startOfDay(), kBegin, kEnd));
        QVERIFY(inDateRange(kBegin.startOfDay(), kBegin, kEnd));
        QVERIFY(!inDateRange(QDateTime(kEnd, QTime(0, 0, 1)), kBegin, kEnd));
        QVERIFY(!inDateRange(QDateTime(kBegin.addDays(-1), QTime(23, 59, 59)), kBegin, kEnd));
        // Quantity() is zero and does not count. The floor lies strictly above zero: one
        // thousandth, built with fromThousandths, already counts.
        QVERIFY(!quantityCounts(Quantity()));
        QVERIFY(!quantityCounts(-Quantity(5)));
        QVERIFY(quantityCounts(Quantity::fromThousandths(1)));
        // Only the exact upper-case zone XXX hides a store; lower case and an empty zone stay
        // listed.
        QVERIFY(!storeListed(QStringLiteral("XXX")));
        QVERIFY(storeListed(QStringLiteral("xxx")));
        QVERIFY(storeListed(QString()));
        QCOMPARE(storeInList({QStringLiteral("S01"), QStringLiteral("S02")}),
                 QStringLiteral(" And StoreID in ('S01','S02')"));
        // Y keeps every flag but D and N keeps D alone; the received rows of reportFigures rely on
        // this split.
        QCOMPARE(QString(receivedKindFragment(QStringLiteral("Y"))), QStringLiteral(" And SCFlag <> 'D' "));
        QCOMPARE(QString(receivedKindFragment(QStringLiteral("N"))), QStringLiteral(" And SCFlag = 'D' "));
    }
};

// Runs the tests without a GUI application object; the moc include below supplies the meta-object
// for the slots.
QTEST_GUILESS_MAIN(TableRulesTest)
#include "tst_table_rules.moc"
