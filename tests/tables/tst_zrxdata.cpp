// The data generator: repeatable data of the asked size and shape, written whole or not at all, on
// SQLite and on PostgreSQL, and its command line.

#include "TablesTestSupport.h"

#include "Builder.h"
#include "HeadOfficeData.h"

#include "platform/ado/Recordset.h"
#include "platform/core/Failure.h"
#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace zrx;
using namespace zrx::datagen;
using test::Backend;

// Registered so DataSize and Backend can travel through the data tables.
Q_DECLARE_METATYPE(DataSize)
Q_DECLARE_METATYPE(Backend)

namespace {

// The last day of every generation in this file; the order days are counted back from it.
const QDate kEnd(2024, 6, 30);

// Six stores, 40 materials, 10 days, 1200 order rows and 600 stock rows; build and
// failedBuildKeepsOldDatabase compare with 1200 and 600 directly.
GeneratorOptions smallOptions(quint64 seed = 7) {
    GeneratorOptions options;
    options.size = {6, 40, 10, 1200, 600};
    options.seed = seed;
    options.endDate = kEnd;
    return options;
}

// A digest of every generated row, to tell two generations apart.
QByteArray digest(const RowList& rows) {
    // Each row becomes one line of its fields joined by '|', so the hash follows both the content
    // and the order of the rows. An absent sQty hashes as an empty field.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    auto add = [&hash](const QStringList& fields) {
        hash.addData(fields.join(QLatin1Char('|')).toUtf8() + '\n');
    };
    for (const StoreRow& r : rows.stores)
        add({r.storeId, r.storeName, r.storeMgr, r.zoneNo, QString::number(r.listNo), r.fileDate.toString()});
    for (const MaterialRow& r : rows.materials)
        add({r.matNo, r.matName, r.matUnit, r.matType, r.matPrice.toText()});
    for (const OrderRow& r : rows.orders)
        add({r.storeId, r.orderDate.toString(), r.orderNo, r.matNo, r.matName, r.qty.toText(),
             r.sQty ? r.sQty->toText() : QString(), r.remark, r.fileDate.toString()});
    for (const StockRow& r : rows.stock)
        add({r.storeId, r.scDate.toString(), r.scFlag, r.matName, r.inQty.toText(), r.scQty.toText()});
    for (const ParamRow& r : rows.params)
        add({r.paramId, r.paramValue});
    return hash.result();
}

// Stops a build part-way, as a full disk or a lost server would.
struct FailingSink : RowSink {
    // The 100th order throws, so a build that has begun on the orders stops in the middle; rows of
    // every other kind pass untouched.
    int ordersLeft = 100;
    void addStore(const StoreRow&) override {}
    void addMaterial(const MaterialRow&) override {}
    void addOrder(const OrderRow&) override {
        // The Failure carries kDatabase and the description that failedBuildKeepsOldDatabase
        // expects out of buildHeadOffice.
        if (--ordersLeft == 0)
            throw Failure(Failure::kDatabase, QStringLiteral("disk full"));
    }
    void addStock(const StockRow&) override {}
    void addParam(const ParamRow&) override {}
};

// Reads count(*) through test::scalar and turns the text into a number, so an empty result would
// read as 0.
qint64 count(ado::Connection& connection, const QString& table) {
    return test::scalar(connection, QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
}

QString zrxdataProgram() {
    // The zrxdata executable of the staged tree; commandLine runs it as a separate process.
    return qEnvironmentVariable("ZRX_STAGE_DIR") + QStringLiteral("/bin/zrxdata");
}

} // namespace

// Tests the generator in memory (sizes, repeatability, shape, parameters), its writes to each
// backend, and its command line. demo_ is generated once in initTestCase and only read after that.
class ZrxDataTest : public QObject {
    Q_OBJECT

    RowList demo_;

    // Adds the backend column with the two native rows; build_data adds the ODBC row on top.
    void backendRows() {
        QTest::addColumn<Backend>("backend");
        QTest::newRow("sqlite") << Backend::SQLite;
        QTest::newRow("postgres") << Backend::PostgreSQL;
    }

private Q_SLOTS:
    // The demo size is generated with the default seed; demoDataShape only reads the result.
    void initTestCase() {
        GeneratorOptions options;
        options.size = DataSize::demo();
        options.endDate = kEnd;
        generate(options, demo_);
    }

    // The same options with seed 7, run twice, must give equal digests; seed 8 must give a
    // different one.
    void sameSeedSameData() {
        RowList first, second, otherSeed;
        generate(smallOptions(), first);
        generate(smallOptions(), second);
        generate(smallOptions(8), otherSeed);
        QCOMPARE(digest(first), digest(second));
        QVERIFY(digest(first) != digest(otherSeed));
    }

    void rowCounts_data() {
        QTest::addColumn<DataSize>("size");
        QTest::newRow("demo") << DataSize::demo();
        // Counts just off the round numbers must still be met exactly.
        QTest::newRow("small") << DataSize{6, 40, 10, 1201, 599};
        // More lines a day than the master has materials: some materials come twice.
        QTest::newRow("tiny master") << DataSize{2, 3, 4, 100, 60};
        // The smallest case: one store, one material and one day, so every order lands on kEnd.
        QTest::newRow("one store, one day") << DataSize{1, 1, 1, 3, 2};
        // Zero order and stock rows must give empty lists, while stores and materials are still
        // made.
        QTest::newRow("no orders") << DataSize{3, 10, 5, 0, 0};
    }

    void rowCounts() {
        QFETCH(DataSize, size);
        GeneratorOptions options = smallOptions();
        options.size = size;
        RowList rows;
        generate(options, rows);
        QCOMPARE(qint64(rows.stores.size()), qint64(size.stores));
        QCOMPARE(qint64(rows.materials.size()), qint64(size.materials));
        QCOMPARE(qint64(rows.orders.size()), size.orderRows);
        QCOMPARE(qint64(rows.stock.size()), size.stockRows);
        // The first day allowed: for 10 days it is kEnd.addDays(-9), and for one day it is kEnd
        // itself.
        const QDate first = kEnd.addDays(1 - size.days);
        for (const OrderRow& row : rows.orders)
            QVERIFY2(row.orderDate >= first && row.orderDate <= kEnd, qPrintable(row.orderDate.toString()));
    }

    void namedSizes() {
        // Size names match in any letter case; an unknown name gives an empty result.
        QCOMPARE(DataSize::named(QStringLiteral("Bench"))->orderRows, qint64(2000000));
        QCOMPARE(DataSize::named(QStringLiteral("bench"))->stockRows, qint64(1000000));
        QCOMPARE(DataSize::named(QStringLiteral("bench"))->materials, 5000);
        QCOMPARE(DataSize::named(QStringLiteral("bench"))->stores, 50);
        QCOMPARE(DataSize::named(QStringLiteral("DEMO"))->stores, 20);
        QVERIFY(!DataSize::named(QStringLiteral("huge")));
    }

    // The demo data holds every kind of row the rules and the reports tell apart.
    void demoDataShape() {
        // A store in zone XXX is hidden; the check wants at least one store hidden and at least
        // one shown.
        const RowList& rows = demo_;
        QSet<QString> hidden, masterNames;
        for (const StoreRow& store : rows.stores)
            if (store.zoneNo == QLatin1String("XXX"))
                hidden << store.storeId;
        QVERIFY(!hidden.isEmpty() && hidden.size() < rows.stores.size());

        QMap<QString, int> nameCount;
        QSet<QString> numbers;
        // Every material must have a Han character in its name, plus a unit and a type; no two may
        // share a number.
        for (const MaterialRow& m : rows.materials) {
            ++nameCount[m.matName];
            numbers << m.matNo;
            QVERIFY2(m.matName.contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
                     qPrintable(m.matName));
            QVERIFY(!m.matUnit.isEmpty() && !m.matType.isEmpty());
        }
        masterNames = QSet<QString>(nameCount.keyBegin(), nameCount.keyEnd());
        QCOMPARE(numbers.size(), rows.materials.size()); // material numbers are unique
        // At least two names are shared by more than one material number, and at least three names
        // contain an apostrophe. These exercise grouping by name and quoting.
        QVERIFY(std::count_if(nameCount.cbegin(), nameCount.cend(), [](int n) { return n > 1; }) >= 2);
        QVERIFY(std::count_if(masterNames.cbegin(), masterNames.cend(),
                              [](const QString& name) { return name.contains(QLatin1Char('\'')); }) >= 3);
        QSet<QString> types;
        for (const MaterialRow& m : rows.materials)
            types << m.matType;
        QVERIFY(types.size() >= 5);

        int deliveries = 0, storeOrders = 0, zero = 0, negative = 0, decimals = 0, unlisted = 0,
            hiddenOrders = 0;
        QSet<QDate> days;
        // Deliveries are told apart by the capital ZRX prefix, the same test that predicates
        // checks for isDeliveryOrder.
        for (const OrderRow& row : rows.orders) {
            (row.orderNo.startsWith(QLatin1String("ZRX")) ? deliveries : storeOrders)++;
            zero += row.qty == Quantity();
            negative += row.qty < Quantity();
            // A quantity has decimals when it differs from the quantity of its whole part, as 2.5
            // does from 2.
            decimals += Quantity(row.qty.wholePart()) != row.qty;
            unlisted += !masterNames.contains(row.matName);
            hiddenOrders += hidden.contains(row.storeId);
            days << row.orderDate;
            if (!masterNames.contains(row.matName))
                QVERIFY(row.matNo.isEmpty()); // a name missing from the master carries no number
        }
        QVERIFY(deliveries > 1000 && storeOrders > 1000);
        QVERIFY(zero > 0 && negative > 0 && decimals > 100 && unlisted > 0 && hiddenOrders > 0);
        // There must be 90 distinct order days, with both kEnd and the day 89 days before it among
        // them.
        QCOMPARE(days.size(), 90);
        QVERIFY(days.contains(kEnd) && days.contains(kEnd.addDays(-89)));

        QMap<QString, int> flags;
        for (const StockRow& row : rows.stock)
            ++flags[row.scFlag];
        // D rows outnumber P rows, and both P and T rows occur, so each branch of the received
        // rules gets data.
        QVERIFY(flags.value(QStringLiteral("D")) > flags.value(QStringLiteral("P")));
        QVERIFY(flags.value(QStringLiteral("P")) > 0 && flags.value(QStringLiteral("T")) > 0);
    }

    void params_data() {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QStringList>("expected");
        // The eight standard parameters in the order they are written; ShiftMatRpt sits at index
        // 7.
        const QStringList standard{
            QStringLiteral("StoreID=HQ"),      QStringLiteral("InputCustCount=N"),
            QStringLiteral("ShowTableTime=N"), QStringLiteral("SlipRemark=總部物流中心"),
            QStringLiteral("ProdAPP=N"),       QStringLiteral("PrintRptSum=N"),
            QStringLiteral("UseNatecCard=N"),  QStringLiteral("ShiftMatRpt=N")};
        QTest::newRow("standard") << QStringList() << true << standard;
        QStringList replaced = standard;
        replaced[7] = QStringLiteral("shiftmatrpt=Y"); // replaced in place, in the letter case given
        replaced << QStringLiteral("CustApp=hxv");
        QTest::newRow("over the standard")
            << QStringList{QStringLiteral("shiftmatrpt=Y"), QStringLiteral("CustApp=hxv")} << true
            << replaced;
        // With standardParams false only the given rows are written, and an empty value is kept as
        // given.
        QTest::newRow("only the given, empty value")
            << QStringList{QStringLiteral("ProdAPP=")} << false << QStringList{QStringLiteral("ProdAPP=")};
    }

    void params() {
        QFETCH(QStringList, given);
        QFETCH(bool, standard);
        QFETCH(QStringList, expected);
        GeneratorOptions options = smallOptions();
        // One store, one material and one day, with no orders or stock, keep the generation small;
        // only the parameter rows are checked.
        options.size = {1, 1, 1, 0, 0};
        options.standardParams = standard;
        // Each given text splits at its first '=': the ID is the part before it and the value
        // everything after, so ProdAPP= gives an empty value.
        for (const QString& param : given)
            options.params.append(
                {param.section(QLatin1Char('='), 0, 0), param.section(QLatin1Char('='), 1)});
        RowList rows;
        generate(options, rows);
        QStringList written;
        for (const ParamRow& row : rows.params)
            written << row.paramId + QLatin1Char('=') + row.paramValue;
        QCOMPARE(written, expected);
    }

    // The ODBC row is added only here, so only the database writes of build run through the
    // bridge.
    void build_data() {
        backendRows();
        QTest::newRow("postgres through odbc") << Backend::PostgreSQLOdbc;
    }

    // What lands in the database is what was generated, with dates the connection reads as dates.
    void build() {
        QFETCH(Backend, backend);
        const QString target = test::freshDatabase(backend, QStringLiteral("build"));
        RowList rows;
        // Passing &rows collects the generated rows, so the counts below compare with what was
        // made.
        const BuildResult result = buildHeadOffice(target, smallOptions(), &rows);
        QCOMPARE(result.orders, qint64(1200));
        QCOMPARE(result.stock, qint64(600));
        auto connection = test::openAdo(target);
        QCOMPARE(count(*connection, QStringLiteral("STORE")), qint64(rows.stores.size()));
        QCOMPARE(count(*connection, QStringLiteral("MATLIST")), qint64(rows.materials.size()));
        QCOMPARE(count(*connection, QStringLiteral("MATORDER")), qint64(1200));
        QCOMPARE(count(*connection, QStringLiteral("MatRpt")), qint64(600));
        QCOMPARE(count(*connection, QStringLiteral("xxPARAM")), qint64(rows.params.size()));

        // Row numbers are generated; dates read back as dates at midnight; quantities keep decimals.
        Quantity total;
        for (const OrderRow& row : rows.orders)
            total += row.qty;
        // RNo running from 1 to 1200 shows the rows are numbered from 1. The 10 distinct dates
        // match the 10 days of smallOptions. sum(Qty) must equal the exact total, decimals
        // included, and some rows must carry a SendDate.
        auto rs = connection->execute(
            QStringLiteral("SELECT min(RNo), max(RNo), count(DISTINCT OrderDate), sum(Qty), "
                           "count(SendDate) FROM MATORDER"));
        QCOMPARE(rs->text(0), QStringLiteral("1"));
        QCOMPARE(rs->text(1), QStringLiteral("1200"));
        QCOMPARE(rs->text(2), QStringLiteral("10"));
        QCOMPARE(Quantity::fromText(rs->text(3)), total);
        QVERIFY(rs->text(4).toInt() > 0);
        rs = connection->execute(QStringLiteral("SELECT OrderDate, FileDate FROM MATORDER WHERE RNo = 1"));
        // RNo 1 is the first generated order, so its dates compare with rows.orders.first():
        // OrderDate as midnight of that day, FileDate as the full stamp.
        QVERIFY(rs->isDate(0) && rs->isDate(1));
        QCOMPARE(rs->value(0).toDateTime(), rows.orders.first().orderDate.startOfDay());
        QCOMPARE(rs->value(1).toDateTime(), rows.orders.first().fileDate);
        // On SQLite the equality matches only when the stored text has exactly the yyyy/MM/dd
        // 00:00:00 shape; typeof then confirms that the value is stored as text.
        if (backend == Backend::SQLite) {
            // The storage text the date literals compare with.
            const QString stored =
                rows.orders.first().orderDate.toString(QStringLiteral("yyyy/MM/dd 00:00:00"));
            QCOMPARE(test::scalar(*connection,
                                  QStringLiteral("SELECT typeof(OrderDate) FROM MATORDER WHERE RNo = 1 "
                                                 "AND OrderDate = '%1'")
                                      .arg(stored)),
                     QStringLiteral("text"));
        }
        // The indexes of the report queries.
        const QString indexQuery =
            backend == Backend::SQLite
                ? QStringLiteral("SELECT upper(name) FROM sqlite_master WHERE type = 'index' "
                                 "AND name LIKE 'IX_%' ORDER BY 1")
                : QStringLiteral("SELECT upper(indexname) FROM pg_indexes WHERE indexname "
                                 "LIKE 'ix_%' ORDER BY 1");
        // The names are upper-cased in the queries because PostgreSQL reports unquoted index names
        // in lower case, while SQLite keeps the case they were written in. Exactly these five IX_
        // indexes must exist.
        QCOMPARE(test::firstColumn(*connection, indexQuery),
                 (QStringList{QStringLiteral("IX_MATLIST_NAME"), QStringLiteral("IX_MATLIST_TYPE"),
                              QStringLiteral("IX_MATORDER_NAME"), QStringLiteral("IX_MATORDER_STORE"),
                              QStringLiteral("IX_MATRPT_STORE")}));
    }

    void rebuildReplaces_data() { backendRows(); }

    // A second build on the same target must replace the first: 300 orders numbered from 1 to 300,
    // and store rows from the second seed.
    void rebuildReplaces() {
        QFETCH(Backend, backend);
        const QString target = test::freshDatabase(backend, QStringLiteral("rebuild"));
        buildHeadOffice(target, smallOptions(1));
        GeneratorOptions second = smallOptions(2);
        second.size.orderRows = 300;
        RowList rows;
        buildHeadOffice(target, second, &rows);
        auto connection = test::openAdo(target);
        QCOMPARE(count(*connection, QStringLiteral("MATORDER")), qint64(300));
        QCOMPARE(test::scalar(*connection, QStringLiteral("SELECT max(RNo) FROM MATORDER")),
                 QStringLiteral("300"));
        // Compares S01's manager with the first store of the second generation, which this test
        // takes to be S01.
        QCOMPARE(
            test::scalar(*connection, QStringLiteral("SELECT StoreMgr FROM STORE WHERE StoreID = 'S01'")),
            rows.stores.first().storeMgr);
    }

    void failedBuildKeepsOldDatabase_data() { backendRows(); }

    // A build that fails part-way leaves the database as it was, and no temporary file behind.
    void failedBuildKeepsOldDatabase() {
        QFETCH(Backend, backend);
        const QString target = test::freshDatabase(backend, QStringLiteral("failed"));
        buildHeadOffice(target, smallOptions());
        FailingSink failing;
        GeneratorOptions other = smallOptions(99);
        // With 5000 orders asked for, FailingSink throws at its 100th order, well before the end.
        other.size.orderRows = 5000;
        try {
            buildHeadOffice(target, other, &failing);
            // QFAIL is reached only when no exception came out of buildHeadOffice.
            QFAIL("the build did not fail");
        } catch (const Failure& failure) {
            QCOMPARE(failure.description(), QStringLiteral("disk full"));
        }
        auto connection = test::openAdo(target);
        // The counts of the first build, 1200 and 600, show that nothing of the failed build was
        // kept.
        QCOMPARE(count(*connection, QStringLiteral("MATORDER")), qint64(1200));
        QCOMPARE(count(*connection, QStringLiteral("MATRPT")), qint64(600));
        if (backend == Backend::SQLite) {
            // The SQLite folder must hold hq.db alone, so no temporary file of the failed build is
            // left.
            const QDir folder = QFileInfo(connection->database().databaseName()).absoluteDir();
            QCOMPARE(folder.entryList(QDir::Files), QStringList{QStringLiteral("hq.db")});
        }
    }

    void writeParams_data() { backendRows(); }

    // The parameter rows of an existing database: replaced by ID in any letter case, added when new;
    // the table is made when the database has none.
    void writeParams() {
        QFETCH(Backend, backend);
        const QString target = test::freshDatabase(backend, QStringLiteral("params"));
        buildHeadOffice(target, smallOptions());
        // shiftmatrpt, given in lower case, must replace the standard ShiftMatRpt row and keep the
        // case given; CustApp is new. Hence the count is the standard count plus one, and MATORDER
        // is left alone.
        datagen::writeParams(target, {{QStringLiteral("shiftmatrpt"), QStringLiteral("Y")},
                                      {QStringLiteral("CustApp"), QStringLiteral("HXV")}});
        auto connection = test::openAdo(target);
        QCOMPARE(test::firstColumn(
                     *connection,
                     QStringLiteral("SELECT ParamID || '=' || ParamValue FROM xxPARAM WHERE upper(ParamID) "
                                    "IN ('SHIFTMATRPT', 'CUSTAPP') ORDER BY 1")),
                 (QStringList{QStringLiteral("CustApp=HXV"), QStringLiteral("shiftmatrpt=Y")}));
        QCOMPARE(count(*connection, QStringLiteral("xxPARAM")), qint64(standardParams().size() + 1));
        QCOMPARE(count(*connection, QStringLiteral("MATORDER")), qint64(1200));

        const QString empty = test::freshDatabase(backend, QStringLiteral("params_new"));
        // This database has a table of its own but no xxPARAM, so writeParams must make the table.
        test::openAdo(empty)->execute(QStringLiteral("CREATE TABLE other (a integer)"));
        datagen::writeParams(empty, {{QStringLiteral("ProdAPP"), QString()}});
        // || yields NULL on both backends when either side is NULL, so reading "ProdAPP=" shows
        // the empty value was stored as text, not NULL.
        QCOMPARE(test::firstColumn(*test::openAdo(empty),
                                   QStringLiteral("SELECT ParamID || '=' || ParamValue FROM xxPARAM")),
                 QStringList{QStringLiteral("ProdAPP=")});
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output"); // expected in stdout (exit 0) or stderr
        // Made once for every row of the table; the rows that succeed all write to the same hq.db.
        const QString folder = test::freshFolder(QStringLiteral("cli"));
        const QString good = QStringLiteral("Provider=SQLite;Data Source=%1/hq.db").arg(folder);
        const QStringList small{QStringLiteral("--days"),       QStringLiteral("3"),
                                QStringLiteral("--stores"),     QStringLiteral("4"),
                                QStringLiteral("--materials"),  QStringLiteral("20"),
                                QStringLiteral("--order-rows"), QStringLiteral("500"),
                                QStringLiteral("--stock-rows"), QStringLiteral("200"),
                                QStringLiteral("--quiet")};
        // Exit 0 and a count line on stdout: 4 stores, 20 materials, 500 and 200 rows from small,
        // and the 8 standard parameters.
        QTest::newRow("made")
            << (QStringList{QStringLiteral("--target"), good, QStringLiteral("--end-date"),
                            QStringLiteral("2024/03/31"), QStringLiteral("--seed"), QStringLiteral("5")} +
                small)
            << 0 << QStringLiteral("STORE 4, MATLIST 20, MATORDER 500, MATRPT 200, xxPARAM 8 rows");
        // -t is the short form of --target; --params-only writes just the one parameter row.
        QTest::newRow("params only") << QStringList{QStringLiteral("--params-only"),
                                                    QStringLiteral("--param"), QStringLiteral("CustApp=HXV"),
                                                    QStringLiteral("-t"), good}
                                     << 0 << QStringLiteral("xxPARAM: 1 rows written");
        // Argument errors exit with 2 and name the option at fault on stderr; failures while
        // running exit with 1.
        QTest::newRow("no target") << small << 2 << QStringLiteral("--target is required");
        QTest::newRow("unknown size")
            << QStringList{QStringLiteral("-t"), good, QStringLiteral("--size"), QStringLiteral("huge")} << 2
            << QStringLiteral("--size is demo or bench");
        QTest::newRow("bad end date") << QStringList{QStringLiteral("-t"), good, QStringLiteral("--end-date"),
                                                     QStringLiteral("2024/02/30")}
                                      << 2 << QStringLiteral("--end-date takes a date");
        QTest::newRow("bad count") << QStringList{QStringLiteral("-t"), good, QStringLiteral("--stores"),
                                                  QStringLiteral("many")}
                                   << 2 << QStringLiteral("--stores takes a whole number");
        QTest::newRow("no stores") << QStringList{QStringLiteral("-t"), good, QStringLiteral("--stores"),
                                                  QStringLiteral("0")}
                                   << 2 << QStringLiteral("--stores takes a whole number from 1");
        QTest::newRow("bad param") << QStringList{QStringLiteral("-t"), good, QStringLiteral("--param"),
                                                  QStringLiteral("CustApp")}
                                   << 2 << QStringLiteral("--param takes ID=VALUE");
        // The folder named in the data source does not exist, so the run exits with 1 instead of
        // making it.
        QTest::newRow("missing folder")
            << (QStringList{QStringLiteral("-t"),
                            QStringLiteral("Provider=SQLite;Data Source=%1/none/hq.db").arg(folder)} +
                small)
            << 1 << QStringLiteral("The folder of");
        // This target exits with 1, and the connection string it echoes must show the password as
        // ***.
        QTest::newRow("Jet target") << QStringList{QStringLiteral("-t"),
                                                   QStringLiteral(
                                                       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;"
                                                       "Password=secret")}
                                    << 1 << QStringLiteral("Password=***");
    }

    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess process;
        process.start(zrxdataProgram(), arguments);
        // Waits up to two minutes; a timeout or a failed start fails the row with the process's
        // error text.
        QVERIFY2(process.waitForFinished(120000), qPrintable(process.errorString()));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), exitCode);
        // The expected text is looked for in stdout on exit 0 and in stderr otherwise; both
        // streams are printed when it is not found.
        QVERIFY2((exitCode == 0 ? out : err).contains(output), qPrintable(out + err));
        // Checked on every row: the password value of the Jet row must never reach stderr.
        QVERIFY(!err.contains(QLatin1String("secret")));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ZrxDataTest)
#include "tst_zrxdata.moc"
