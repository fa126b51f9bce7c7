/*
 * Runs the ado layer against SQLite files. init() gives every test function a fresh folder and a
 * database built by openFixture(), and cleanup() drops the connection. The tests cover: the
 * rewrite of Left() calls into zrx_left by adaptSqlForSqlite; dates kept as text being read back
 * as dates; field lookup and end of rows; statements run while a record set is open; bound
 * parameters; failures from bad statements and bad files; command time-outs; per-Connection Qt
 * connection names; and bulk inserts through database().
 */
#include "platform/ado/Connection.h"
#include "platform/core/Failure.h"
#include "support/TestEnv.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace zrx;
using namespace zrx::ado;

namespace {

// A head-office database in the program's own layout: mixed-case names, dates as storage text.
std::shared_ptr<Connection> openFixture(const QString& folder) {
    auto cn = std::make_shared<Connection>();
    // Create=Yes lets open() make hq.db in the fresh folder. Without it a missing file is refused,
    // as failuresCarryTheDriversWords checks.
    cn->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=%1/hq.db;Create=Yes").arg(folder));
    cn->open();
    // Six rows, all for store S01, and several tests count on that six. Inside the month sit
    // S0010001 at midnight of the first day, S0010002 at midnight of the last day, S0010005 and
    // the ZRX order. S0010003 at 09:30 on the last day and S0010004 on the evening before the
    // first day test the range bounds, and the ZRX order tests the prefix filter.
    const char* const statements[] = {
        "CREATE TABLE MATORDER (OrderNo VARCHAR(20), OrderDate DATETIME, StoreID VARCHAR(10), "
        "MatName VARCHAR(40), Qty NUMERIC(12,3), Memo VARCHAR(40))",
        "INSERT INTO MATORDER VALUES ('S0010001', '2024/03/01 00:00:00', 'S01', '麵粉', 2.5, NULL)",
        "INSERT INTO MATORDER VALUES ('S0010002', '2024/03/31 00:00:00', 'S01', '麵粉', 0.1, 'x')",
        "INSERT INTO MATORDER VALUES ('S0010003', '2024/03/31 09:30:00', 'S01', '麵粉', 100, NULL)",
        "INSERT INTO MATORDER VALUES ('S0010004', '2024/02/29 23:59:59', 'S01', '麵粉', 100, NULL)",
        "INSERT INTO MATORDER VALUES ('ZRX0000001', '2024/03/10 00:00:00', 'S01', '麵粉', 7, NULL)",
        "INSERT INTO MATORDER VALUES ('S0010005', '2024/03/15 12:00:00', 'S01', '砂糖', 0.2, NULL)",
    };
    for (const char* sql : statements)
        cn->execute(QString::fromUtf8(sql));
    return cn;
}

} // namespace

class TestAdoSqlite : public QObject {
    Q_OBJECT

    QString folder_;
    std::shared_ptr<Connection> cn_;

private Q_SLOTS:
    // Runs before each test function, so no test sees another test's rows, tables or time-out.
    void init() {
        folder_ = test::freshFolder(QStringLiteral("sqlite"));
        cn_ = openFixture(folder_);
    }
    // Drops this test's connection before the next init() opens a new one.
    void cleanup() { cn_.reset(); }

    // A statement as the reports write it: Left(), sum(), names in other letter cases, date
    // literals against storage text; the end day counts at 00:00:00 only.
    void programStatementsRunUnchanged() {
        auto rs = cn_->execute(QString::fromUtf8(
            " SELECT MATName ,  sum(Qty) AS ORDERQTY From MATorder Where OrderDate >= '2024/03/01 00:00:00'"
            " AND OrderDate <= '2024/03/31 00:00:00' AND Left(OrderNo,3) <> 'ZRX'  And Qty > 0 "
            " And StoreID = 'S01' Group by MATName   Order by MATName "));
        QStringList rows;
        for (; !rs->eof(); rs->moveNext())
            rows << rs->text(QStringLiteral("matname")) + QLatin1Char('=') +
                        rs->text(QStringLiteral("OrderQty"));
        // 2.5 + 0.1 read exactly as 2.6 (15 significant digits); the ZRX order, the row after the end
        // day's midnight and the row before the first day are out.
        QCOMPARE(rows, (QStringList{QString::fromUtf8("砂糖=0.2"), QString::fromUtf8("麵粉=2.6")}));
    }

    void leftIsServedOutsideLiterals_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("characters, not bytes")
            << QString::fromUtf8("SELECT Left('中文字', 2)") << QVariant(QString::fromUtf8("中文"));
        QTest::newRow("upper case, blank before the bracket")
            << QStringLiteral("SELECT LEFT ('abc', 1)") << QVariant(QStringLiteral("a"));
        QTest::newRow("longer than the text")
            << QStringLiteral("SELECT left('abc', 10)") << QVariant(QStringLiteral("abc"));
        // Zero characters gives empty text, not NULL; the check below tells the two apart.
        QTest::newRow("zero characters") << QStringLiteral("SELECT Left('abc', 0)") << QVariant(QString());
        QTest::newRow("NULL stays NULL") << QStringLiteral("SELECT Left(NULL, 2)") << QVariant();
        // The quoted Left( stays text while the call after || is served, giving the literal
        // followed by 'z'.
        QTest::newRow("literal that names Left( is untouched")
            << QStringLiteral("SELECT 'Left(x,1) it''s' || Left('zz', 1)")
            << QVariant(QStringLiteral("Left(x,1) it'sz"));
        // LEFT JOIN keeps all six rows of a. The ON condition is true only for the ZRX row, whose
        // b match is itself, so the count stays 6.
        QTest::newRow("LEFT JOIN still joins")
            << QStringLiteral(
                   "SELECT count(*) FROM MATORDER a LEFT JOIN MATORDER b ON Left(a.OrderNo,3) = 'ZRX' "
                   "AND b.OrderNo = a.OrderNo")
            << QVariant(6);
    }
    void leftIsServedOutsideLiterals() {
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        auto rs = cn_->execute(sql);
        QVERIFY(!rs->eof());
        const QVariant v = rs->value(0);
        // Null-ness is compared first because a null and an empty value both give empty text from
        // toString(). Without it, the zero-character row and the NULL row could pass for each
        // other.
        QCOMPARE(v.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(v.toString(), expected.toString());
    }

    void adaptationLeavesQuotedTextAlone_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("adapted");
        // A bare Left( in any letter case becomes zrx_left(.
        QTest::newRow("call") << QStringLiteral("Left(OrderNo,3)") << QStringLiteral("zrx_left(OrderNo,3)");
        QTest::newRow("string literal")
            << QStringLiteral("'Left(' || left(a,1)") << QStringLiteral("'Left(' || zrx_left(a,1)");
        // Names in double quotes, brackets or backticks are identifiers, not calls, and stay as
        // they are.
        QTest::newRow("quoted names") << QStringLiteral("\"Left\"(1) [left](2) `left`(3)")
                                      << QStringLiteral("\"Left\"(1) [left](2) `left`(3)");
        // These are all left alone: Left after a dot, Left as part of a longer word, and a bracket
        // that follows JOIN rather than Left.
        QTest::newRow("qualified name, longer word, join")
            << QStringLiteral("t.Left(1) LeftX(2) LEFT JOIN (")
            << QStringLiteral("t.Left(1) LeftX(2) LEFT JOIN (");
        // Text in line and block comments is not rewritten; the call between them is.
        QTest::newRow("comments") << QStringLiteral("-- Left(a)\nLeft(b) /* Left(c) */")
                                  << QStringLiteral("-- Left(a)\nzrx_left(b) /* Left(c) */");
    }
    void adaptationLeavesQuotedTextAlone() {
        QFETCH(QString, sql);
        QFETCH(QString, adapted);
        QCOMPARE(adaptSqlForSqlite(sql), adapted);
    }

    // Dates kept as storage text come back as dates where the column is declared as one.
    void storedDatesReadAsDates() {
        // Copy is OrderDate under another name and still reads as a date; the sum() result Total
        // has no date type.
        auto rs = cn_->execute(QStringLiteral(
            "SELECT OrderDate, OrderNo, Memo, Qty, OrderDate AS Copy, sum(Qty) AS Total FROM MATORDER "
            "WHERE OrderNo = 'S0010005'"));
        QVERIFY(!rs->eof());
        QVERIFY(rs->isDate(QStringLiteral("orderdate")));
        QCOMPARE(rs->value(0).toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
        // text() gives the storage form itself.
        QCOMPARE(rs->text(0), QStringLiteral("2024/03/15 12:00:00"));
        QVERIFY(rs->isDate(QStringLiteral("Copy")));
        QVERIFY(!rs->isDate(QStringLiteral("OrderNo")));
        QVERIFY(!rs->isDate(QStringLiteral("Total")));
        // NULL reads as empty text.
        QVERIFY(rs->isNull(2));
        QCOMPARE(rs->text(QStringLiteral("MEMO")), QString());
        QCOMPARE(rs->text(QStringLiteral("Qty")), QStringLiteral("0.2"));

        // Expressions have no declared type: the exact storage form reads as a date, other text not.
        auto expr = cn_->execute(QStringLiteral("SELECT max(OrderDate), 'S01' || '', '2024/03/05', "
                                                "min(OrderNo) FROM MATORDER WHERE StoreID = 'S01'"));
        // max() returns the full date-and-time storage text, which reads as a date. A bare day
        // literal, joined text and min(OrderNo) do not.
        QVERIFY(expr->isDate(0));
        QCOMPARE(expr->value(0).toDateTime(), QDateTime(QDate(2024, 3, 31), QTime(9, 30)));
        QVERIFY(!expr->isDate(1));
        QVERIFY(!expr->isDate(2));
        QVERIFY(!expr->isDate(3));

        auto midnight =
            cn_->execute(QStringLiteral("SELECT OrderDate FROM MATORDER WHERE OrderNo = 'S0010001'"));
        // A date at midnight reads back without its time part.
        QCOMPARE(midnight->text(0), QStringLiteral("2024/03/01"));

        // Text that is no date in a date column stays text.
        cn_->execute(QStringLiteral("INSERT INTO MATORDER (OrderNo, OrderDate) VALUES ('BAD', 'soon')"));
        auto bad = cn_->execute(QStringLiteral("SELECT OrderDate FROM MATORDER WHERE OrderNo = 'BAD'"));
        QVERIFY(!bad->isDate(0));
        QCOMPARE(bad->text(0), QStringLiteral("soon"));
    }

    void fieldsAndEndOfRows() {
        auto rs = cn_->execute(
            QStringLiteral("SELECT OrderNo, Qty FROM MATORDER WHERE StoreID = 'S01' ORDER BY OrderNo"));
        QCOMPARE(rs->fieldCount(), 2);
        // Field names keep their declared spelling. fieldIndex() finds them in any letter case and
        // returns -1 for an unknown one.
        QCOMPARE(rs->fieldName(1), QStringLiteral("Qty"));
        QCOMPARE(rs->fieldIndex(QStringLiteral("ORDERNO")), 0);
        QCOMPARE(rs->fieldIndex(QStringLiteral("none")), -1);
        try {
            rs->value(QStringLiteral("NoSuchField"));
            QFAIL("an unknown field was read");
        } catch (const Failure& failure) {
            // The failure carries a fixed number and names the field that was asked for.
            QCOMPARE(failure.number(), 3265L);
            QVERIFY(failure.description().contains(QLatin1String("NoSuchField")));
        }
        int count = 0;
        for (; !rs->eof(); rs->moveNext())
            ++count;
        QCOMPARE(count, 6);
        // Past the last row, both reading and moving on throw.
        QVERIFY_THROWS_EXCEPTION(Failure, rs->value(0));
        QVERIFY_THROWS_EXCEPTION(Failure, rs->moveNext());
        // A second close() is accepted.
        rs->close();
        rs->close();
        QVERIFY(!rs->isOpen());

        auto none = cn_->execute(QStringLiteral("SELECT OrderNo FROM MATORDER WHERE 1 = 0"));
        QVERIFY(none->eof());
        QCOMPARE(none->fieldCount(), 1);
        // A statement with no result rows still returns a record set, already at its end and with
        // no fields, while a query that finds no rows keeps its one field.
        auto update = cn_->execute(QStringLiteral("UPDATE MATORDER SET Memo = 'y' WHERE 1 = 0"));
        QVERIFY(update->eof());
        QCOMPARE(update->fieldCount(), 0);
    }

    // Callers look something up for each row while they read a record set.
    void recordSetSurvivesOtherStatements() {
        auto outer = cn_->execute(QStringLiteral("SELECT OrderNo FROM MATORDER ORDER BY OrderNo"));
        int rows = 0;
        for (; !outer->eof(); outer->moveNext()) {
            // The count of numbers up to the current one equals the running count. The update
            // written inside the loop must not disturb the outer read of all six rows.
            auto inner = cn_->execute(QStringLiteral("SELECT count(*) FROM MATORDER WHERE OrderNo <= ") +
                                      QLatin1Char('\'') + outer->text(0) + QLatin1Char('\''));
            QCOMPARE(inner->value(0).toInt(), ++rows);
            cn_->execute(QStringLiteral("UPDATE MATORDER SET Memo = 'seen' WHERE OrderNo = '") +
                         outer->text(0) + QLatin1Char('\''));
        }
        QCOMPARE(rows, 6);
    }

    void commandBindsOneTextParameter() {
        cn_->execute(QStringLiteral("CREATE TABLE Msg (MsgID VARCHAR(20), Msg VARCHAR(200))"));
        cn_->execute(QString::fromUtf8("INSERT INTO Msg VALUES ('O''Brien', '找到了')"));
        Command cmd;
        cmd.setActiveConnection(cn_);
        cmd.setCommandText(QStringLiteral("SELECT Msg FROM Msg WHERE MsgID = ?"));
        auto found = cmd.execute(QStringLiteral("O'Brien"));
        QVERIFY(!found->eof());
        QCOMPARE(found->text(QStringLiteral("msg")), QString::fromUtf8("找到了"));
        // Bound as one value, the injection text matches nothing.
        auto injected = cmd.execute(QStringLiteral("x' OR '1'='1"));
        QVERIFY(injected->eof());
    }

    void failuresCarryTheDriversWords() {
        try {
            // The driver's message, which names the missing table, reaches the failure.
            cn_->execute(QStringLiteral("Select *  from xxPARAM WHERE ParamID = 'StoreID'"));
            QFAIL("a missing table was read");
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains(QLatin1String("xxPARAM")),
                     qPrintable(failure.description()));
        }

        Connection closed;
        // A Connection that was never opened refuses to execute.
        QVERIFY_THROWS_EXCEPTION(Failure, closed.execute(QStringLiteral("SELECT 1")));

        // A missing file is no empty database: opening fails and creates nothing.
        Connection missing;
        const QString path = folder_ + QStringLiteral("/nothere.db");
        // Without Create=Yes, so the file must already exist.
        missing.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + path);
        try {
            missing.open();
            QFAIL("a missing file was opened");
        } catch (const Failure& failure) {
            QVERIFY(failure.description().contains(path));
        }
        QVERIFY(!QFile::exists(path));
        QVERIFY(!missing.isOpen());

        // Nor is a file of another kind: it is refused when opened, and left as it was.
        const QString text = folder_ + QStringLiteral("/notes.txt");
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        // 20 bytes written 100 times makes 2000 bytes, the size the check below expects to be
        // unchanged after the refused open.
        notes.write(QByteArray("these are no tables\n").repeated(100));
        notes.close();
        Connection other;
        other.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + text);
        try {
            other.open();
            QFAIL("a text file was opened as a database");
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains(QLatin1String("not a database")),
                     qPrintable(failure.description()));
            QVERIFY(failure.description().contains(text));
        }
        QVERIFY(!other.isOpen());
        QCOMPARE(QFileInfo(text).size(), qint64(2000));
    }

    // A statement that runs past its command time-out is stopped; 0 means no limit.
    void commandTimeOutStopsLongStatements() {
        // A recursive count to 300000000 is meant to outlast the one-second limit; SQLite reports
        // the stop as an interrupt.
        const QString slow = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000000) "
            "SELECT count(*) FROM n");
        cn_->setCommandTimeout(1);
        try {
            cn_->execute(slow);
            QFAIL("the statement was not stopped");
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains(QLatin1String("interrupt"), Qt::CaseInsensitive),
                     qPrintable(failure.description()));
        }
        // With the limit lifted, the same connection answers again and still sees the six rows.
        cn_->setCommandTimeout(0);
        auto rs = cn_->execute(QStringLiteral("SELECT count(*) FROM MATORDER"));
        QCOMPARE(rs->value(0).toInt(), 6);
    }

    void connectionsHaveNamesOfTheirOwn() {
        Connection other;
        // Same file, second Connection: each gets its own Qt connection name, so one can be closed
        // while the other is in use.
        other.setConnectionString(cn_->connectionString());
        other.open();
        const QString first = cn_->database().connectionName();
        const QString second = other.database().connectionName();
        QVERIFY(first != second);
        auto rs = other.execute(QStringLiteral("SELECT count(*) FROM MATORDER"));
        QCOMPARE(rs->value(0).toInt(), 6);
        // The Qt connection goes with the last of the Connection and its record sets.
        other.close();
        QVERIFY(QSqlDatabase::contains(second));
        QCOMPARE(rs->value(0).toInt(), 6);
        rs.reset();
        QVERIFY(!QSqlDatabase::contains(second));
        QCOMPARE(cn_->provider(), QStringLiteral("SQLite"));
        QCOMPARE(cn_->family(), ProviderFamily::SQLite);
    }

    // The generator's bulk path: prepared inserts in one transaction on database().
    void databaseServesBulkInserts() {
        // database() hands out the QSqlDatabase behind the Connection, for work done outside
        // execute().
        QSqlDatabase db = cn_->database();
        QVERIFY(db.transaction());
        QSqlQuery insert(db);
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO MATORDER (OrderNo, Qty) VALUES (?, ?)")));
        for (int i = 0; i < 100; ++i) {
            insert.addBindValue(QStringLiteral("B%1").arg(i));
            insert.addBindValue(i);
            QVERIFY(insert.exec());
        }
        QVERIFY(db.commit());
        // No fixture OrderNo begins with B, so the count is exactly the 100 inserted rows. Left()
        // is rewritten here too.
        auto rs = cn_->execute(QStringLiteral("SELECT count(*) FROM MATORDER WHERE Left(OrderNo,1) = 'B'"));
        QCOMPARE(rs->value(0).toInt(), 100);
    }
};

QTEST_GUILESS_MAIN(TestAdoSqlite)
#include "test_ado_sqlite.moc"
