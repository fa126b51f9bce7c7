/*
 * Checks the connection-string helpers with table-driven Qt tests: value look-up with its quoting
 * rules, password masking, and how mapProvider turns an ADO provider string into a Qt SQL driver
 * name, database name and connect options. Each _data slot fills rows that its paired slot reads
 * with QFETCH and compares against the helper's result. The last test opens a Connection on
 * sources that cannot be reached. It then checks the Failure that is thrown: the description
 * carries the expected word and not the password, the number is nonzero, and the connection stays
 * closed.
 */
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"
#include "platform/core/Failure.h"

#include <QTest>

using namespace zrx;
using namespace zrx::ado;

// Registers ProviderFamily as a metatype so addColumn<ProviderFamily> and QFETCH can carry it in
// the test table.
Q_DECLARE_METATYPE(zrx::ado::ProviderFamily)

class TestConnectionString : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a connection string, the name to ask for, and the value expected back; a null
    // QString means the name is not present.
    void valuesAreFoundWithoutRegardToCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain, other case") << QStringLiteral("Provider=SQLOLEDB.1;data source=hq01;")
                                           << QStringLiteral("Data Source") << QStringLiteral("hq01");
        // Blanks around both name and value are dropped, so " User ID = sa " yields sa under the
        // name "user id".
        QTest::newRow("blanks around name and value") << QStringLiteral(" User ID = sa ;Password=x")
                                                      << QStringLiteral("user id") << QStringLiteral("sa");
        // Inside double quotes a ; belongs to the value and a doubled quote stands for one quote,
        // so "a;b""c" yields a;b"c and the following X=1 stays a separate pair.
        QTest::newRow("double-quoted value holds ; and a doubled quote")
            << QStringLiteral("Password=\"a;b\"\"c\";X=1") << QStringLiteral("PASSWORD")
            << QStringLiteral("a;b\"c");
        QTest::newRow("single-quoted value")
            << QStringLiteral("Data Source='C:\\a;b.mdb'") << QStringLiteral("data source")
            << QStringLiteral("C:\\a;b.mdb");
        // The braces around an ODBC driver name are removed from the value returned.
        QTest::newRow("braced ODBC driver name")
            << QStringLiteral("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=h")
            << QStringLiteral("driver") << QStringLiteral("PostgreSQL Unicode");
        QTest::newRow("absent name") << QStringLiteral("Provider=SQLite") << QStringLiteral("Data Source")
                                     << QString();
        // When a name repeats in any letter case, the later pair wins: Pwd=a;PWD=b gives b.
        QTest::newRow("the last of two wins")
            << QStringLiteral("Pwd=a;PWD=b") << QStringLiteral("pwd") << QStringLiteral("b");
    }
    void valuesAreFoundWithoutRegardToCase() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QCOMPARE(connectionStringValue(text, name), value);
    }

    void passwordsAreMasked_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // Only the value is replaced with ***; the rest of the text, including separators and a
        // trailing ;, comes back unchanged.
        QTest::newRow("appended password")
            << QStringLiteral("Provider=SQLOLEDB.1;Data Source=hq;User ID=sa;Password=s3cret;")
            << QStringLiteral("Provider=SQLOLEDB.1;Data Source=hq;User ID=sa;Password=***;");
        QTest::newRow("any letter case, ODBC Pwd")
            << QStringLiteral("DSN=hq;UID=u;pWd=abc") << QStringLiteral("DSN=hq;UID=u;pWd=***");
        // The whole quoted value, quotes and inner ; included, becomes ***, so "b\"" is not taken
        // for the start of a new pair.
        QTest::newRow("quoted password with ; inside") << QStringLiteral("Password=\"a;b\";Data Source=x")
                                                       << QStringLiteral("Password=***;Data Source=x");
        // Within braces }} stands for one }, so {p;w}};d} is a single value ending at the last
        // lone }; all of it is masked.
        QTest::newRow("braced password") << QStringLiteral("Driver={X};PWD={p;w}};d};Server=s")
                                         << QStringLiteral("Driver={X};PWD=***;Server=s");
        QTest::newRow("Jet database password")
            << QStringLiteral(
                   "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\hq.mdb;Jet OLEDB:Database Password=pw;")
            << QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\hq.mdb;Jet OLEDB:Database "
                              "Password=***;");
        // An empty value is masked too, so the output does not reveal whether a password was set.
        QTest::newRow("empty password hides that it is empty")
            << QStringLiteral("Provider=SQLite;Data Source=a.db;Password=;")
            << QStringLiteral("Provider=SQLite;Data Source=a.db;Password=***;");
        // Blanks around the value stay in place: "= pw  " becomes "= ***  ".
        QTest::newRow("password at the end, blanks after it")
            << QStringLiteral("User ID=u;Password= pw  ") << QStringLiteral("User ID=u;Password= ***  ");
        // Only names are matched: the word Password inside a value is left alone.
        QTest::newRow("nothing to mask") << QStringLiteral("Provider=SQLite;Data Source=Password.db")
                                         << QStringLiteral("Provider=SQLite;Data Source=Password.db");
        // Every password pair is masked, not just the first one found.
        QTest::newRow("two passwords") << QStringLiteral("Password=a;Jet OLEDB:Database Password=b")
                                       << QStringLiteral("Password=***;Jet OLEDB:Database Password=***");
    }
    void passwordsAreMasked() {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(maskPassword(text), masked);
    }

    // Every row is mapped with a time-out of 9, so that number shows up in each expected connect
    // option; a null driver name means no Qt driver is mapped for that family.
    void providersMapOntoDrivers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ProviderFamily>("family");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("qtDriver");
        QTest::addColumn<QString>("databaseName");
        QTest::addColumn<QString>("connectOptions");
        // For SQLite the time-out becomes a busy time-out of 9000 milliseconds, and Data Source is
        // the file path.
        QTest::newRow("SQLite file") << QStringLiteral("Provider=SQLite;Data Source=/d/hq.db")
                                     << ProviderFamily::SQLite << QStringLiteral("SQLite")
                                     << QStringLiteral("QSQLITE") << QStringLiteral("/d/hq.db")
                                     << QStringLiteral("QSQLITE_BUSY_TIMEOUT=9000");
        QTest::newRow("PostgreSQL native")
            << QStringLiteral(
                   "Provider=PostgreSQL;Data Source=db1;Port=5433;Initial Catalog=hq;User ID=u;Password=p")
            << ProviderFamily::PostgreSQL << QStringLiteral("PostgreSQL") << QStringLiteral("QPSQL")
            << QStringLiteral("hq") << QStringLiteral("connect_timeout=9");
        // For the ODBC bridge, Provider is dropped, User ID and Password become UID and PWD,
        // CommLog=0 is appended, and the result is the ODBC connection string given as the
        // database name.
        QTest::newRow("ODBC bridge, driver braced, ADO names translated")
            << QStringLiteral("Provider=MSDASQL.1;Driver={PostgreSQL Unicode};Server=h;Database=hq;User "
                              "ID=u;Password=p;")
            << ProviderFamily::Odbc << QStringLiteral("MSDASQL.1") << QStringLiteral("QODBC")
            << QStringLiteral("Driver={PostgreSQL Unicode};Server=h;Database=hq;UID=u;PWD=p;CommLog=0")
            << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=9");
        // With no Provider, a DSN key alone selects ODBC and reports MSDASQL; the DSN value leads
        // the database name and the other pairs follow.
        QTest::newRow("ODBC data source name, no provider")
            << QStringLiteral("DSN=hq;UID=u;PWD=p") << ProviderFamily::Odbc << QStringLiteral("MSDASQL")
            << QStringLiteral("QODBC") << QStringLiteral("hq;UID=u;PWD=p")
            << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=9");
        // Under MSDASQL, Data Source is treated as the DSN.
        QTest::newRow("ODBC Data Source is the DSN")
            << QStringLiteral("Provider=MSDASQL;Data Source=hq;User ID=u") << ProviderFamily::Odbc
            << QStringLiteral("MSDASQL") << QStringLiteral("QODBC") << QStringLiteral("hq;UID=u")
            << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=9");
        // Data Source srv,1433 is split at the comma into SERVER and PORT. The unquoted
        // Password=p;w ends at the first ;, so PWD=p, and the leftover w has no = and is dropped.
        QTest::newRow("SQL Server on FreeTDS, port after comma")
            << QStringLiteral(
                   "Provider=SQLOLEDB.1;Data Source=srv,1433;Initial Catalog=HQ;User ID=sa;Password=p;w")
            << ProviderFamily::SqlServer << QStringLiteral("SQLOLEDB.1") << QStringLiteral("QODBC")
            << QStringLiteral(
                   "DRIVER={FreeTDS};SERVER=srv;PORT=1433;DATABASE=HQ;UID=sa;PWD=p;ClientCharset=UTF-8")
            << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=9");
        // A braced value keeps its braces when copied into the ODBC string, so {a;b} stays one
        // value.
        QTest::newRow("SQL Server Native Client")
            << QStringLiteral("Provider=SQLNCLI11;Server=srv;Database=HQ;UID=sa;PWD={a;b}")
            << ProviderFamily::SqlServer << QStringLiteral("SQLNCLI11") << QStringLiteral("QODBC")
            << QStringLiteral("DRIVER={FreeTDS};SERVER=srv;DATABASE=HQ;UID=sa;PWD={a;b};ClientCharset=UTF-8")
            << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=9");
        // With no Initial Catalog or Database, no DATABASE key is written.
        QTest::newRow("MSOLEDBSQL")
            << QStringLiteral("Provider=MSOLEDBSQL;Data Source=srv;User ID=sa;Password=p")
            << ProviderFamily::SqlServer << QStringLiteral("MSOLEDBSQL") << QStringLiteral("QODBC")
            << QStringLiteral("DRIVER={FreeTDS};SERVER=srv;UID=sa;PWD=p;ClientCharset=UTF-8")
            << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=9");
        // With no Driver key, the Oracle family uses {Oracle} as the driver name, and Data Source
        // becomes DBQ.
        QTest::newRow("Oracle, default driver name")
            << QStringLiteral("Provider=MSDAORA.1;Data Source=ORCL;User ID=scott;Password=tiger")
            << ProviderFamily::Oracle << QStringLiteral("MSDAORA.1") << QStringLiteral("QODBC")
            << QStringLiteral("DRIVER={Oracle};DBQ=ORCL;UID=scott;PWD=tiger")
            << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=9");
        // A Driver key in the string replaces that default name.
        QTest::newRow("Oracle, driver named in the string")
            << QStringLiteral("Provider=OraOLEDB.Oracle;Driver={Oracle 19 ODBC driver};Data Source=ORCL;User "
                              "ID=s;Password=t")
            << ProviderFamily::Oracle << QStringLiteral("OraOLEDB.Oracle") << QStringLiteral("QODBC")
            << QStringLiteral("DRIVER={Oracle 19 ODBC driver};DBQ=ORCL;UID=s;PWD=t")
            << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=9");
        // Both Jet and ACE providers fall into one family with no Qt driver and no options, but
        // the file path is still reported as the database name.
        QTest::newRow("Jet") << QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\hq.mdb")
                             << ProviderFamily::Jet << QStringLiteral("Microsoft.Jet.OLEDB.4.0") << QString()
                             << QStringLiteral("C:\\hq.mdb") << QString();
        QTest::newRow("ACE") << QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\hq.accdb")
                             << ProviderFamily::Jet << QStringLiteral("Microsoft.ACE.OLEDB.12.0") << QString()
                             << QStringLiteral("C:\\hq.accdb") << QString();
        // An unknown provider keeps its name but gets no driver, database name or options.
        QTest::newRow("unknown provider")
            << QStringLiteral("Provider=IBMDA400;Data Source=as400") << ProviderFamily::Unknown
            << QStringLiteral("IBMDA400") << QString() << QString() << QString();
    }
    void providersMapOntoDrivers() {
        QFETCH(QString, text);
        QFETCH(ProviderFamily, family);
        QFETCH(QString, provider);
        QFETCH(QString, qtDriver);
        QFETCH(QString, databaseName);
        QFETCH(QString, connectOptions);
        // The second argument is the time-out that each row's expected connect options carry as 9.
        const DriverSettings s = mapProvider(text, 9);
        QCOMPARE(s.family, family);
        QCOMPARE(s.provider, provider);
        QCOMPARE(s.qtDriver, qtDriver);
        QCOMPARE(s.databaseName, databaseName);
        QCOMPARE(s.connectOptions, connectOptions);
    }

    // The native PostgreSQL mapping puts server fields into their own members: Host gives
    // hostName, Port the integer port, Location the database name, and UID/PWD the user and
    // password.
    void postgresNativeTakesServerFields() {
        const DriverSettings s = mapProvider(
            QStringLiteral("Provider=PostgreSQL;Host=10.0.0.5;Port=6432;Location=hq;UID=u;PWD=p"), 0);
        QCOMPARE(s.hostName, QStringLiteral("10.0.0.5"));
        QCOMPARE(s.port, 6432);
        QCOMPARE(s.databaseName, QStringLiteral("hq"));
        QCOMPARE(s.userName, QStringLiteral("u"));
        QCOMPARE(s.password, QStringLiteral("p"));
        QCOMPARE(s.connectOptions, QString()); // no time-out asked for: the driver waits as long as it takes
    }

    // The mapping reaches a real driver: FreeTDS answers (a refused port), and a missing Oracle ODBC
    // driver is reported by the driver manager, both as failures with a description.
    void unreachableServersFailWithTheDriversWords_data() {
        // Each row is a string that must fail to open, and a word its failure description must
        // contain, ignoring case; each string carries the password topsecret so the description
        // can be checked for it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("SQL Server through FreeTDS")
            << QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;User ID=sa;Password=topsecret")
            << QStringLiteral("FreeTDS");
        QTest::newRow("Oracle driver not installed")
            << QStringLiteral("Provider=MSDAORA.1;Data Source=ORCL;User ID=s;Password=topsecret")
            << QStringLiteral("Oracle");
        QTest::newRow("Jet cannot be the head-office database")
            << QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\hq.mdb;Jet OLEDB:Database "
                              "Password=topsecret")
            << QStringLiteral("Access");
        // An unknown provider fails with a description that names the provider.
        QTest::newRow("unknown provider")
            << QStringLiteral("Provider=IBMDA400;Password=topsecret") << QStringLiteral("IBMDA400");
    }
    void unreachableServersFailWithTheDriversWords() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Connection cn;
        cn.setConnectionString(text);
        // A short time-out keeps the test from waiting long on a source that never answers.
        cn.setConnectionTimeout(3);
        try {
            cn.open();
            QFAIL("open succeeded");
        } catch (const Failure& failure) {
            // The description is printed on mismatch so a failing run shows the driver's actual
            // words.
            QVERIFY2(failure.description().contains(expected, Qt::CaseInsensitive),
                     qPrintable(failure.description()));
            QVERIFY(!failure.description().contains(QLatin1String("topsecret")));
            QVERIFY(failure.number() != 0);
        }
        // Checked after the catch: a failed open must leave the connection closed.
        QVERIFY(!cn.isOpen());
    }
};

// Runs the tests under a QCoreApplication with no GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestConnectionString)
#include "test_connection_string.moc"
