/*
 * Runs the ado Connection, Recordset and Command classes against the PostgreSQL server of the test
 * run. Each test runs once through the native route and once through the ODBC bridge, as given by
 * the data rows of addRoutes(). Each test opens its own connection with open(). Tables are dropped
 * and created again, so a table left from an earlier run changes nothing. initTestCase() ends the
 * run when no server is configured, so the tests never pass by being skipped.
 */
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/core/Failure.h"
#include "support/TestEnv.h"

#include <QRegularExpression>
#include <QTest>

using namespace zrx;
using namespace zrx::ado;

// The ado layer against the real PostgreSQL server of the test run, natively and through the ODBC
// bridge. Each row works on a table of its own.
class TestAdoPostgres : public QObject {
    Q_OBJECT

    static void addRoutes() {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("table");
        // Each route has its own table name, so the two rows never share a table.
        QTest::newRow("native") << test::postgresAdo() << QStringLiteral("AdoOrder_Native");
        QTest::newRow("ODBC bridge") << test::postgresOdbcAdo() << QStringLiteral("AdoOrder_Odbc");
    }

    static std::shared_ptr<Connection> open(const QString& text) {
        auto cn = std::make_shared<Connection>();
        cn->setConnectionString(text);
        // Nine seconds to connect. A command time-out of 0 sets no limit, and
        // commandTimeOutStopsLongStatements raises and then lifts it.
        cn->setConnectionTimeout(9);
        cn->setCommandTimeout(0);
        cn->open();
        return cn;
    }

private Q_SLOTS:
    void initTestCase() {
        // No server is a failure of the run, never a skip.
        QVERIFY2(test::postgresConfigured(), "ZRX_TEST_PG_PORT is not set: PostgreSQL was not started");
    }

    void programStatementsRun_data() { addRoutes(); }
    void programStatementsRun() {
        QFETCH(QString, connectionString);
        QFETCH(QString, table);
        auto cn = open(connectionString);
        QVERIFY(cn->isOpen());
        cn->execute(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        cn->execute(QStringLiteral("CREATE TABLE ") + table +
                    QStringLiteral(" (OrderNo varchar(20), OrderDate timestamp, MatName varchar(40), "
                                   "Qty numeric(12,3), Memo varchar(40))"));
        // S1 at midnight of the first day and S2 at midnight of the last day fall inside the
        // range. S3 at 09:30 on the last day lies after the upper bound, and ZRX1 is dropped by
        // the Left filter, so the sum is 2.5 + 0.1.
        cn->execute(QStringLiteral("INSERT INTO ") + table +
                    QString::fromUtf8(" VALUES ('S1', '2024/03/01 00:00:00', '麵粉', 2.5, NULL),"
                                      " ('S2', '2024/03/31 00:00:00', '麵粉', 0.1, 'x'),"
                                      " ('S3', '2024/03/31 09:30:00', '麵粉', 100, NULL),"
                                      " ('ZRX1', '2024/03/10 00:00:00', '麵粉', 7, NULL)"));
        auto rs = cn->execute(
            QStringLiteral(" SELECT MATName ,  sum(Qty) AS ORDERQTY From ") + table +
            QStringLiteral(" Where OrderDate >= '2024/03/01 00:00:00' AND OrderDate <= "
                           "'2024/03/31 00:00:00' AND Left(OrderNo,3) <> 'ZRX'  Group by MATName "));
        QVERIFY(!rs->eof());
        // PostgreSQL folds the names to small letters; they are found in any case.
        QCOMPARE(rs->text(QStringLiteral("MatName")), QString::fromUtf8("麵粉"));
        // The sum 2.6 shows three decimals, the scale of numeric(12,3).
        QCOMPARE(rs->text(QStringLiteral("OrderQty")), QStringLiteral("2.600"));
        rs->moveNext();
        QVERIFY(rs->eof());

        auto row = cn->execute(QStringLiteral("SELECT OrderDate, OrderNo, Memo FROM ") + table +
                               QStringLiteral(" WHERE OrderNo = 'S3'"));
        // The timestamp column reads as a date, looked up by a name in any letter case; the
        // varchar column does not.
        QVERIFY(row->isDate(QStringLiteral("ORDERDATE")));
        QCOMPARE(row->value(0).toDateTime(), QDateTime(QDate(2024, 3, 31), QTime(9, 30)));
        QVERIFY(!row->isDate(1));
        // NULL is reported by isNull() and reads as empty text.
        QVERIFY(row->isNull(2));
        QCOMPARE(row->text(QStringLiteral("memo")), QString());
        QVERIFY_THROWS_EXCEPTION(Failure, row->value(QStringLiteral("nothing")));
    }

    // Callers look something up for each row while they read a record set.
    void recordSetSurvivesOtherStatements_data() { addRoutes(); }
    void recordSetSurvivesOtherStatements() {
        QFETCH(QString, connectionString);
        auto cn = open(connectionString);
        // Five outer rows. For each one, a second statement runs on the same connection before
        // moveNext(), and the outer set must still yield all five in order.
        auto outer = cn->execute(QStringLiteral("SELECT n FROM generate_series(1, 5) AS s(n) ORDER BY n"));
        QStringList seen;
        for (; !outer->eof(); outer->moveNext()) {
            auto inner = cn->execute(QStringLiteral("SELECT %1 * 10").arg(outer->text(0)));
            seen << outer->text(0) + QLatin1Char(':') + inner->text(0);
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("1:10"), QStringLiteral("2:20"), QStringLiteral("3:30"),
                                    QStringLiteral("4:40"), QStringLiteral("5:50")}));
    }

    void commandBindsOneTextParameter_data() { addRoutes(); }
    void commandBindsOneTextParameter() {
        QFETCH(QString, connectionString);
        QFETCH(QString, table);
        auto cn = open(connectionString);
        const QString msg = table + QStringLiteral("_Msg");
        cn->execute(QStringLiteral("DROP TABLE IF EXISTS ") + msg);
        cn->execute(QStringLiteral("CREATE TABLE ") + msg +
                    QStringLiteral(" (MsgID varchar(20), Msg varchar(100))"));
        cn->execute(QStringLiteral("INSERT INTO ") + msg +
                    QString::fromUtf8(" VALUES ('O''Brien', '找到了')"));
        Command cmd;
        cmd.setActiveConnection(cn);
        cmd.setCommandText(QStringLiteral("SELECT Msg FROM ") + msg + QStringLiteral(" WHERE MsgID = ?"));
        auto found = cmd.execute(QStringLiteral("O'Brien"));
        QVERIFY(!found->eof());
        QCOMPARE(found->text(0), QString::fromUtf8("找到了"));
        // The injected text is bound as one value and matches no MsgID.
        QVERIFY(cmd.execute(QStringLiteral("x' OR '1'='1"))->eof());
    }

    void commandTimeOutStopsLongStatements_data() { addRoutes(); }
    void commandTimeOutStopsLongStatements() {
        QFETCH(QString, connectionString);
        auto cn = open(connectionString);
        // A one-second limit against a four-second sleep. After the failure the limit is lifted,
        // and the same connection must still answer.
        cn->setCommandTimeout(1);
        QVERIFY_THROWS_EXCEPTION(Failure, cn->execute(QStringLiteral("SELECT pg_sleep(4)")));
        cn->setCommandTimeout(0);
        QCOMPARE(cn->execute(QStringLiteral("SELECT 1 + 1"))->text(0), QStringLiteral("2"));
    }

    // A refused log-in is a failure with the server's words and without the password.
    void wrongPasswordFails_data() { addRoutes(); }
    void wrongPasswordFails() {
        QFETCH(QString, connectionString);
        QString wrong = connectionString;
        // Swaps the password value under either key name. The check below makes sure a swap
        // happened, so the test cannot pass on a string without a password.
        wrong.replace(QRegularExpression(QStringLiteral("(Password|Pwd)=zrxtest")),
                      QStringLiteral("\\1=Wr0ngPw"));
        QVERIFY(wrong != connectionString);
        Connection cn;
        cn.setConnectionString(wrong);
        cn.setConnectionTimeout(9);
        try {
            cn.open();
            QFAIL("a wrong password was accepted");
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains(QLatin1String("password"), Qt::CaseInsensitive),
                     qPrintable(failure.description()));
            // The server's message must name the password problem but must not echo the wrong
            // password.
            QVERIFY(!failure.description().contains(QLatin1String("Wr0ngPw")));
        }
        // A failed open leaves the connection closed.
        QVERIFY(!cn.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestAdoPostgres)
#include "test_ado_postgres.moc"
