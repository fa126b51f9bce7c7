/*
 * Checks the head-office connection on a live PostgreSQL server. Qt Test first runs initTestCase,
 * which uses a server-level connection to drop and recreate the separate zrxconnect database.
 * Before each test function, init resets the globals, points the log and error files at a fresh
 * folder and installs the scripted UI. headOfficeOnPostgres runs once per data row, native and
 * ODBC. In each run it connects through saved settings, queries and fills xxPARAM, and then
 * filters a timestamp table with date literals. missingParameterTableOnPostgres connects to the
 * same database directly.
 */
#include "common/Globals.h"
#include "db/Connect.h"
#include "db/Literals.h"
#include "platform/ado/Connection.h"
#include "platform/core/SettingsStore.h"
#include "startup/Params.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace zrx;

// The head-office connection on the real PostgreSQL server of the test run, natively and through
// the ODBC bridge: the password saved by the menu completes the string, the kind is PG_SQL, the
// parameters are found through upper(), and date literals select exactly a range of days.
class TestConnectPostgres : public QObject {
    Q_OBJECT

    test::ScriptedUi* ui_ = nullptr;

private Q_SLOTS:
    // This test's own database on the server, so that its xxPARAM meets no other test's.
    static QString ownDatabase(QString connectionString) {
        // QString::replace changes every occurrence, so "Database=zrxtest;" becomes
        // "Database=zrxconnect;".
        return connectionString.replace(QStringLiteral("=zrxtest;"), QStringLiteral("=zrxconnect;"));
    }

    void initTestCase() {
        // A failed check in initTestCase makes Qt Test skip every test function of the class.
        QVERIFY2(test::postgresConfigured(), "ZRX_TEST_PG_PORT is not set: PostgreSQL was not started");
        ado::Connection server;
        server.setConnectionString(test::postgresAdo());
        server.open();
        // The statement runs over test::postgresAdo's own connection, because PostgreSQL cannot
        // drop the database a session is connected to. IF EXISTS keeps a first run from failing.
        server.execute(QStringLiteral("DROP DATABASE IF EXISTS zrxconnect"));
        server.execute(QStringLiteral("CREATE DATABASE zrxconnect"));
    }

    void init() {
        const QString folder = test::freshFolder(QStringLiteral("connect-pg"));
        // A default Globals clears GCNT, DBType, StoreID and the rest, so nothing set by an
        // earlier row or test carries over.
        G() = Globals();
        G().LogFile = folder + QStringLiteral("/ZRX711.LOG");
        G().ErrFile = folder + QStringLiteral("/ZRX711.ERR");
        G().programFolder = folder;
        // The reference is kept so that message-box texts can be read after a failure.
        ui_ = &test::ScriptedUi::install();
    }

    void headOfficeOnPostgres_data() {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("suffix");
        // The saved strings hold no password: the menu's scrambled DBPWD completes them.
        QString native = ownDatabase(test::postgresAdo());
        // The pattern removes the key and its value up to the next semicolon, e.g.
        // "Host=h;Password=p;Port=1" becomes "Host=h;Port=1".
        native.remove(QRegularExpression(QStringLiteral(";Password=[^;]*")));
        QString odbc = ownDatabase(test::postgresOdbcAdo());
        // ODBC strings name the password Pwd, so they need their own pattern.
        odbc.remove(QRegularExpression(QStringLiteral(";Pwd=[^;]*")));
        // The suffix gives each row its own StoreID value and orders table, so the two runs on one
        // database stay apart.
        QTest::newRow("native") << native << QStringLiteral("native");
        QTest::newRow("ODBC bridge") << odbc << QStringLiteral("odbc");
    }
    void headOfficeOnPostgres() {
        QFETCH(QString, connectionString);
        QFETCH(QString, suffix);
        SaveSetting(QStringLiteral("ID_KIT"), QStringLiteral("ADOCntStr"), QStringLiteral("HQ"),
                    connectionString);
        SaveSetting(QStringLiteral("ID_KIT"), QStringLiteral("DBPWD"), QStringLiteral("HQ"),
                    Encrypt(QStringLiteral("zrxtest"), passwordKey()));
        try {
            QVERIFY(basADODB_InitGCNT(QStringLiteral("HQ")));
        } catch (const test::ProcessEnded&) {
            // QList::value returns an empty box when none was shown, so the message stays safe to
            // build.
            QFAIL(qPrintable(QStringLiteral("the process ended: ") + ui_->boxes.value(0).text));
        }
        // The password is appended after the saved string and ends with a semicolon.
        QCOMPARE(G().GCNTStr, connectionString + QStringLiteral(";Password=zrxtest;"));
        QCOMPARE(G().DBType, QStringLiteral("PG_SQL"));
        QCOMPARE(G().DateQuote, QStringLiteral("'"));
        auto& cn = *G().GCNT;

        // The parameter table, with an ID stored in small letters.
        cn.execute(QStringLiteral("DROP TABLE IF EXISTS xxPARAM"));
        cn.execute(QStringLiteral("CREATE TABLE xxPARAM (ParamID varchar(20), ParamValue varchar(100), "
                                  "FileDate timestamp, UpdDate timestamp)"));
        // 'storeid' is lower case while the lookup asks for StoreID. The row is found only through
        // the upper() comparison shown in SQLText.
        cn.execute(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('storeid', 'S0") +
                   suffix + QStringLiteral("'), ('ProdAPP', 'y')"));
        QString value;
        QVERIFY(getParamValue(QStringLiteral("StoreID"), value));
        QCOMPARE(value, QStringLiteral("S0") + suffix);
        QCOMPARE(G().SQLText, QStringLiteral("Select *  from xxPARAM WHERE upper(ParamID) = 'STOREID'"));
        G().CustName = QStringLiteral("Cust");
        // ProdAPP is stored as 'y' and expected as "Y". ShowTableTime has no row and is expected
        // as "N".
        InitZRX();
        QCOMPARE(G().StoreID, QStringLiteral("S0") + suffix);
        QCOMPARE(G().ProdAPP, QStringLiteral("Y"));
        QCOMPARE(G().ShowTableTime, QStringLiteral("N"));
        QVERIFY(!QFile::exists(G().ErrFile));

        // Date literals against a timestamp column: the end day counts at 00:00:00 only.
        const QString orders = QStringLiteral("MatOrder_") + suffix;
        cn.execute(QStringLiteral("DROP TABLE IF EXISTS ") + orders);
        cn.execute(QStringLiteral("CREATE TABLE ") + orders +
                   QStringLiteral(" (OrderNo varchar(20), OrderDate timestamp)"));
        // The rows bracket the range. a is one second before 1 March and e is one second after
        // midnight of 31 March.
        cn.execute(QStringLiteral("INSERT INTO ") + orders +
                   QStringLiteral(" VALUES ('a', '2024-02-29 23:59:59'), ('b', '2024-03-01 00:00:00'), "
                                  "('c', '2024-03-15 12:00:00'), ('d', '2024-03-31 00:00:00'), "
                                  "('e', '2024-03-31 00:00:01'), ('f', '2024-04-01 00:00:00')"));
        // "113/03/01" becomes "2024/03/01" (113 + 1911), and QuotDate quotes it as '2024/03/01
        // 00:00:00'. So the upper bound is midnight of 31 March, and e and f fall outside.
        G().Calendar = QStringLiteral("CC/MM/DD");
        G().DateSep = QStringLiteral("/");
        auto rs = cn.execute(
            QStringLiteral("SELECT OrderNo, OrderDate FROM ") + orders +
            QStringLiteral(" WHERE OrderDate >= ") + QuotDate(DBDateSave(QStringLiteral("113/03/01"))) +
            QStringLiteral(" AND OrderDate <= ") + QuotDate(DBDateSave(QStringLiteral("113/03/31"))) +
            QStringLiteral(" ORDER BY OrderNo"));
        QStringList found;
        for (; !rs->eof(); rs->moveNext())
            found << rs->text(0) + QLatin1Char(' ') + DBDateDisp(rs->value(1));
        QCOMPARE(found, (QStringList{QStringLiteral("b 113/03/01"), QStringLiteral("c 113/03/15"),
                                     QStringLiteral("d 113/03/31")}));
        cn.execute(QStringLiteral("DROP TABLE xxPARAM"));
    }

    void missingParameterTableOnPostgres() {
        // ConnectADO stores the new connection in G().GCNT, bypassing the saved settings.
        QVERIFY(ConnectADO(ownDatabase(test::postgresAdo()), G().GCNT));
        basADODB_SetDBType(nullptr);
        G().GCNT->execute(QStringLiteral("DROP TABLE IF EXISTS xxPARAM"));
        // The sentinel shows that a failed lookup leaves the output argument untouched.
        QString value = QStringLiteral("kept");
        QVERIFY(!getParamValue(QStringLiteral("StoreID"), value));
        QCOMPARE(value, QStringLiteral("kept"));
        QFile err(G().ErrFile);
        QVERIFY(err.open(QIODevice::ReadOnly));
        // The failure is written to the error log under the routine's name instead of being shown
        // in a box.
        QVERIFY(err.readAll().contains("getParamValue"));
        QVERIFY(ui_->boxes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConnectPostgres)
#include "test_connect_postgres.moc"
