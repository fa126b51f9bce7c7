/*
 * Tests the database start-up path. basADODB_InitGCNT reads the application ID, the connection
 * string and the scrambled password from settings, then completes the string and opens the global
 * connection through ConnectADO with retries. basADODB_SetDBType then sets the kind and the date
 * quote from the connection, and InitZRX fills global parameters through getParamValue. init
 * clears the settings folder, the Globals, the log paths and the network check before each test.
 * The scripted UI records boxes, confirmation boxes, beeps and the end of the process. Tests that
 * need an open connection use SQLite files built by makeDatabase.
 */
#include "common/Globals.h"
#include "db/Connect.h"
#include "db/Literals.h"
#include "platform/ado/Connection.h"
#include "platform/core/SettingsStore.h"
#include "startup/Params.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace zrx;

namespace {

// A file that does not exist reads as an empty string, so the retry and error counts start at zero
// before anything is written.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A SQLite head-office database with the parameter table and a few dated orders.
QString makeDatabase(const QString& path, bool withParams = true) {
    // Create=Yes lets the provider make the file. With withParams set to false, xxPARAM is left
    // out, so every getParamValue query fails.
    ado::Connection cn;
    cn.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=%1;Create=Yes").arg(path));
    cn.open();
    if (withParams) {
        cn.execute(QStringLiteral("CREATE TABLE xxPARAM (ParamID VARCHAR(20), ParamValue VARCHAR(100), "
                                  "FileDate DATETIME, UpdDate DATETIME)"));
        // The rows cover a plain value, a lower-case flag, an empty value and a NULL; InitZRX must
        // turn the last three into Y or N. Parameters with no row at all get their own fallbacks.
        cn.execute(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('StoreID', 'S001'), "
                                  "('InputCustCount', 'y'), ('ProdAPP', 'y'), ('PrintRptSum', ''), "
                                  "('UseNatecCard', NULL), ('LogoFile', 'logo.bmp')"));
    }
    cn.execute(QStringLiteral("CREATE TABLE MATORDER (OrderNo VARCHAR(20), OrderDate DATETIME)"));
    // The dates sit one second on either side of the range bounds (a on 29 February at 23:59:59, e
    // on 31 March at 00:00:01), so the range test can tell whether each end is inclusive.
    cn.execute(QStringLiteral(
        "INSERT INTO MATORDER VALUES ('a', '2024/02/29 23:59:59'), "
        "('b', '2024/03/01 00:00:00'), ('c', '2024/03/15 12:00:00'), "
        "('d', '2024/03/31 00:00:00'), ('e', '2024/03/31 00:00:01'), ('f', '2024/04/01 00:00:00')"));
    return path;
}

// Saves the string and the password under ID_KIT as InitGCNT reads them. The password is stored
// only in its Encrypt form, using the current passwordKey, and InitGCNT decodes it again on
// start-up.
void saveConnection(const QString& apid, const QString& connectionString, const QString& password) {
    SaveSetting(QStringLiteral("ID_KIT"), QStringLiteral("ADOCntStr"), apid, connectionString);
    SaveSetting(QStringLiteral("ID_KIT"), QStringLiteral("DBPWD"), apid, Encrypt(password, passwordKey()));
}

} // namespace

class TestConnect : public QObject {
    Q_OBJECT

    QString folder_;
    test::ScriptedUi* ui_ = nullptr;

    QString logText() const { return readText(G().LogFile); }
    QString errText() const { return readText(G().ErrFile); }
    // ConnectADO writes one such log line per failed attempt, so this count is the number of
    // retries.
    int retryLines() const { return int(logText().count(QLatin1String("Retry count = "))); }

    // Runs the start-up step and says whether it ended the process.
    bool runInitGCNT(const std::optional<QString>& apid = std::nullopt,
                     const std::optional<QString>& timeout = std::nullopt) {
        // basADODB_InitGCNT ends the process through the scripted UI by throwing ProcessEnded.
        // Catching it here lets the test inspect the globals and boxes afterwards.
        try {
            basADODB_InitGCNT(apid, timeout);
        } catch (const test::ProcessEnded&) {
            return true;
        }
        return false;
    }

private Q_SLOTS:
    void init() {
        folder_ = test::freshFolder(QStringLiteral("connect"));
        // Removes the folder of the ID_KIT settings file, so no saved connection, password or key
        // survives from an earlier test.
        QDir(QFileInfo(settingsFilePath(QStringLiteral("ID_KIT"))).path()).removeRecursively();
        // Resets every global to its default, including GCNT, DBType and DateQuote, before the
        // paths below are set again.
        G() = Globals();
        G().LogFile = folder_ + QStringLiteral("/ZRX711.LOG");
        G().ErrFile = folder_ + QStringLiteral("/ZRX711.ERR");
        G().programFolder = folder_;
        ui_ = &test::ScriptedUi::install();
        // Clears any network check installed by an earlier test. Tests that reach the failure path
        // install their own check to choose between the stop box and the confirmation box.
        setNetworkCheck({});
    }

    void kindsFollowProviderAndString_data() {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("kindKey");
        QTest::addColumn<QString>("dbType");
        QTest::addColumn<QString>("dateQuote");
        auto row = [](const char* name, const char* cs, const char* key, const char* type,
                      const char* quote) {
            QTest::newRow(name) << QString::fromUtf8(cs) << QString::fromUtf8(key) << QString::fromUtf8(type)
                                << QString::fromUtf8(quote);
        };
        row("SQL Server", "Provider=SQLOLEDB.1;Data Source=hq", "", "MS_SQL", "'");
        row("SQL Native Client is another provider", "Provider=SQLNCLI11;Data Source=hq", "", "SQL_DB", "'");
        row("Oracle", "Provider=MSDAORA.1;Data Source=orcl", "", "ORACLE", "TO_DATE");
        row("ODBC bridge", "Provider=MSDASQL.1;DSN=hq", "", "PG_SQL", "'");
        // A string with no Provider= at all gets the same kind as the explicit bridge provider.
        row("no provider is the ODBC bridge", "DSN=hq;UID=u", "", "PG_SQL", "'");
        // A Driver= that names PostgreSQL takes precedence over the provider in the same string.
        row("ODBC driver named PostgreSQL", "Provider=SQLOLEDB;Driver={PostgreSQL Unicode}", "", "PG_SQL",
            "'");
        row("Jet", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\hq.mdb", "", "ACCESS", "#");
        row("PostgreSQL native", "Provider=PostgreSQL;Data Source=db1", "", "PG_SQL", "'");
        row("SQLite", "Provider=SQLite;Data Source=hq.db", "", "SQL_DB", "'");
        // A non-empty kind key replaces whatever the string says. A key that matches no row ends
        // on the last row, SQL_DB with a single quote, whatever the provider.
        row("kind key replaces what was found", "Provider=SQLite;Data Source=hq.db", "MSDAORA", "ORACLE",
            "TO_DATE");
        row("unknown kind key takes the last row", "Provider=MSDAORA", "XYZ", "SQL_DB", "'");
    }
    void kindsFollowProviderAndString() {
        QFETCH(QString, connectionString);
        QFETCH(QString, kindKey);
        QFETCH(QString, dbType);
        QFETCH(QString, dateQuote);
        ado::Connection cn; // recognised from its string; it need not be open
        cn.setConnectionString(connectionString);
        basADODB_SetDBType(&cn, kindKey);
        QCOMPARE(G().DBType, dbType);
        QCOMPARE(G().DateQuote, dateQuote);
    }

    void setDBTypeWithoutConnectionKeepsTheKind() {
        G().DBType = QStringLiteral("MS_SQL");
        G().DateQuote = QStringLiteral("'");
        // With no connection, the kind and the quote keep their earlier values. The failure goes
        // through the visible error report: one box, and a record naming basADODB_SetDBType.
        basADODB_SetDBType(nullptr);
        QCOMPARE(G().DBType, QStringLiteral("MS_SQL"));
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY(errText().contains(QLatin1String("basADODB_SetDBType")));
    }

    // Step 6: the saved password completes the string unless it holds one already.
    void passwordCompletesTheString_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("completed");
        // The completed form appends ;Password=<value>; to the saved string. The trailing
        // semicolon is added even when the value is empty, and the value is inserted exactly as
        // saved, semicolons included.
        QTest::newRow("appended") << QStringLiteral("Provider=SQLite;Data Source=%1")
                                  << QStringLiteral("s3cret")
                                  << QStringLiteral("Provider=SQLite;Data Source=%1;Password=s3cret;");
        QTest::newRow("Password= in any case is left alone")
            << QStringLiteral("Provider=SQLite;pASSWORD=own;Data Source=%1") << QStringLiteral("s3cret")
            << QStringLiteral("Provider=SQLite;pASSWORD=own;Data Source=%1");
        QTest::newRow("empty password") << QStringLiteral("Provider=SQLite;Data Source=%1") << QString()
                                        << QStringLiteral("Provider=SQLite;Data Source=%1;Password=;");
        QTest::newRow("non-ASCII password")
            << QStringLiteral("Provider=SQLite;Data Source=%1") << QString::fromUtf8("密碼;x")
            << QString::fromUtf8("Provider=SQLite;Data Source=%1;Password=密碼;x;");
    }
    void passwordCompletesTheString() {
        QFETCH(QString, saved);
        QFETCH(QString, password);
        QFETCH(QString, completed);
        const QString db = makeDatabase(folder_ + QStringLiteral("/hq.db"));
        // runInitGCNT gets no ID here, so the APID comes from this SYS/ID setting.
        SaveSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("APID"),
                    QStringLiteral("HQ"));
        saveConnection(QStringLiteral("HQ"), saved.arg(db), password);
        // Success returns normally. With no timeout argument the command timeout is 0, and the
        // SQLite provider sets the kind to SQL_DB.
        QVERIFY(!runInitGCNT());
        QCOMPARE(G().APID, QStringLiteral("HQ"));
        QCOMPARE(G().DBPassword, password);
        QCOMPARE(G().GCNTStr, completed.arg(db));
        QVERIFY(G().GCNT && G().GCNT->isOpen());
        QCOMPARE(G().GCNT->commandTimeout(), 0);
        QCOMPARE(G().DBType, QStringLiteral("SQL_DB"));
        QCOMPARE(G().DateQuote, QStringLiteral("'"));
        QVERIFY(ui_->boxes.isEmpty());
        QCOMPARE(retryLines(), 0);
    }

    // Every attempt fails: three retry lines, one quiet record, the stop box with the string as it
    // was completed but the password masked, and the end of the process.
    void allAttemptsFail_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("completed");
        QTest::addColumn<QString>("shown");
        // The key the password goes under depends on the provider. In both the box and the error
        // record, only the value after that key is replaced with ***.
        QTest::newRow("Jet gets the Jet database password")
            << QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\hq.mdb")
            << QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\hq.mdb;Jet OLEDB:Database "
                              "Password=pw'1;")
            << QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\hq.mdb;Jet OLEDB:Database "
                              "Password=***;");
        // Port 1 on the local address is used so that every attempt fails.
        QTest::newRow("SQL Server gets Password=")
            << QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;User ID=sa")
            << QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;User ID=sa;Password=pw'1;")
            << QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;User ID=sa;Password=***;");
    }
    void allAttemptsFail() {
        QFETCH(QString, saved);
        QFETCH(QString, completed);
        QFETCH(QString, shown);
        saveConnection(QStringLiteral("HQ"), saved, QStringLiteral("pw'1"));
        // A network check that reports true leads to the stop box and the end of the process
        // rather than to the confirmation box.
        setNetworkCheck([] { return true; });
        QVERIFY(runInitGCNT(QStringLiteral("HQ")));
        QCOMPARE(G().GCNTStr, completed);
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].text,
                 QString::fromUtf8("連線失敗!") + QStringLiteral("\r\n") + shown + QStringLiteral("\r\n"));
        QCOMPARE(ui_->boxes[0].icon, MsgIcon::Stop);
        QCOMPARE(ui_->boxes[0].buttons, MsgButtons::Ok);
        QVERIFY(ui_->sureBoxes.isEmpty());
        QVERIFY(ui_->processEnded);
        // The log must hold exactly three lines, numbered 1 to 3, with nothing else between them.
        const QStringList lines = logText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(lines[i].endsWith(QStringLiteral(" => Retry count = %1").arg(i + 1)),
                     qPrintable(lines[i]));
        const QString err = errText();
        QCOMPARE(err.count(QLatin1String("ConnectADO:")), 1);
        QVERIFY(err.contains(QStringLiteral("ConnectADO:") + shown));
        QVERIFY(!err.contains(QLatin1String("pw'1")));
        QCOMPARE(ui_->beeps, 0); // the record is quiet
    }

    void networkDownShowsTheConfirmationBox() {
        saveConnection(QStringLiteral("HQ"),
                       QStringLiteral("Provider=SQLite;Data Source=") + folder_ + QStringLiteral("/none.db"),
                       QStringLiteral("pw"));
        // With the network reported down, the confirmation box replaces the stop box. The three
        // retries and the one quiet record still happen first.
        setNetworkCheck([] { return false; });
        QVERIFY(runInitGCNT(QStringLiteral("HQ")));
        QVERIFY(ui_->boxes.isEmpty());
        QCOMPARE(ui_->sureBoxes.size(), 1);
        const SureBoxRequest& box = ui_->sureBoxes[0];
        QCOMPARE(box.message, QString::fromUtf8("連線失敗!\r\n[原因]網路已斷線, 請檢查集線器/路由器!!"));
        QCOMPARE(box.title, QString());
        QCOMPARE(box.defaultAnswer, QStringLiteral("N"));
        QCOMPARE(box.okCaption, QString::fromUtf8("確定"));
        QCOMPARE(box.cancelCaption, QString::fromUtf8("取消"));
        QCOMPARE(retryLines(), 3);
        QCOMPARE(errText().count(QLatin1String("ConnectADO:")), 1);
    }

    void noConnectionStringEndsTheProcess() {
        // Nothing is saved for HQ, so the process ends before any connection attempt: no retry
        // lines, and GCNT stays empty.
        QVERIFY(runInitGCNT(QStringLiteral("HQ")));
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].text,
                 QString::fromUtf8("未設定連線字串!\r\n請系統管理人員檢查主選單系統設定"));
        QCOMPARE(ui_->boxes[0].icon, MsgIcon::Stop);
        QCOMPARE(retryLines(), 0);
        QVERIFY(!G().GCNT);
    }

    // The file appears while the first pause runs: one retry line and nothing else.
    void secondAttemptSucceeds() {
        const QString spare = makeDatabase(folder_ + QStringLiteral("/spare.db"));
        const QString target = folder_ + QStringLiteral("/late.db");
        // After 300 ms the spare file is renamed to the target name. The single-shot timer can
        // only fire if the pause between attempts processes events, so the second attempt finds
        // the file.
        QTimer::singleShot(300, [&] { QFile::rename(spare, target); });
        std::shared_ptr<ado::Connection> cn;
        // The third argument becomes the command timeout. The connection timeout is expected to be
        // 9 whatever that argument is.
        QVERIFY(ConnectADO(QStringLiteral("Provider=SQLite;Data Source=") + target, cn, 7));
        QVERIFY(cn->isOpen());
        QCOMPARE(cn->commandTimeout(), 7);
        QCOMPARE(cn->connectionTimeout(), 9);
        const QStringList lines = logText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].endsWith(QLatin1String(" => Retry count = 1")));
        // A success after a retry creates no error file at all.
        QVERIFY(!QFile::exists(G().ErrFile));
        QVERIFY(ui_->boxes.isEmpty());
    }

    void commandTimeOutIsReadAsANumber_data() {
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<int>("seconds");
        QTest::newRow("number") << QStringLiteral("30") << 30;
        // Only the leading number counts, after leading blanks are skipped, so " 15sec" gives 15.
        // Text with no leading digits gives 0.
        QTest::newRow("leading number of a text") << QStringLiteral(" 15sec") << 15;
        QTest::newRow("no number") << QStringLiteral("abc") << 0;
    }
    void commandTimeOutIsReadAsANumber() {
        QFETCH(QString, timeout);
        QFETCH(int, seconds);
        saveConnection(QStringLiteral("HQ"),
                       QStringLiteral("Provider=SQLite;Data Source=") +
                           makeDatabase(folder_ + QStringLiteral("/hq.db")),
                       QString());
        QVERIFY(!runInitGCNT(QStringLiteral("HQ"), timeout));
        QCOMPARE(G().GCNT->commandTimeout(), seconds);
    }

    void encryptIsItsOwnInverse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("longer than the key") << QStringLiteral("password123") << QStringLiteral("ABCDEF");
        QTest::newRow("shorter than the key") << QStringLiteral("pw") << QStringLiteral("ABCDEF");
        QTest::newRow("empty text") << QString() << QStringLiteral("ABCDEF");
        QTest::newRow("default key") << QStringLiteral("zrxtest") << passwordKey();
    }
    void encryptIsItsOwnInverse() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        const QString scrambled = Encrypt(text, key);
        // Encrypt produces one output character per input character, so the length never changes.
        QCOMPARE(scrambled.size(), text.size());
        if (!text.isEmpty())
            QVERIFY(scrambled != text);
        QCOMPARE(Encrypt(scrambled, key), text);
    }

    void encryptXorsWithTheKeyInTurn() {
        // 'a' ^ 'A' = 0x20, 'b' ^ 'B' = 0x20, then the key starts again: 'c' ^ 'A' = 0x22.
        QCOMPARE(Encrypt(QStringLiteral("abc"), QStringLiteral("AB")),
                 QString(QChar(0x20)) + QChar(0x20) + QChar(0x22));
        QCOMPARE(QString::fromLatin1(kDefaultPasswordKey).size(), 6);
        // An empty key gives an empty result and is reported through the visible error box.
        QCOMPARE(Encrypt(QStringLiteral("abc"), QString()), QString());
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY(errText().contains(QLatin1String("Encrypt")));
    }

    // The key is a setting shared with the menu; the saved password is read back with it.
    void passwordKeyIsASetting() {
        // With no setting, the key is the built-in default. After Security/PasswordKey is saved,
        // passwordKey returns the saved key, and InitGCNT decodes DBPWD with it.
        QCOMPARE(passwordKey(), QString::fromLatin1(kDefaultPasswordKey));
        SaveSetting(QStringLiteral("ID_KIT"), QStringLiteral("Security"), QStringLiteral("PasswordKey"),
                    QStringLiteral("k3y!x9"));
        QCOMPARE(passwordKey(), QStringLiteral("k3y!x9"));
        const QString db = makeDatabase(folder_ + QStringLiteral("/hq.db"));
        SaveSetting(QStringLiteral("ID_KIT"), QStringLiteral("ADOCntStr"), QStringLiteral("HQ"),
                    QStringLiteral("Provider=SQLite;Data Source=") + db);
        SaveSetting(QStringLiteral("ID_KIT"), QStringLiteral("DBPWD"), QStringLiteral("HQ"),
                    Encrypt(QStringLiteral("pw"), QStringLiteral("k3y!x9")));
        QVERIFY(!runInitGCNT(QStringLiteral("HQ")));
        QCOMPARE(G().DBPassword, QStringLiteral("pw"));
    }

    void parametersAreReadWithTheirDefaults() {
        const QString db = makeDatabase(folder_ + QStringLiteral("/hq.db"));
        QVERIFY(ConnectADO(QStringLiteral("Provider=SQLite;Data Source=") + db, G().GCNT));
        // Called with nullptr after GCNT is open. setDBTypeWithoutConnectionKeepsTheKind shows the
        // same call failing while GCNT is empty.
        basADODB_SetDBType(nullptr);
        G().CustName = QStringLiteral("Cust");
        G().CorpName = QStringLiteral("Corp");
        G().LogoFile = QStringLiteral("ini-logo.bmp");
        InitZRX();
        QCOMPARE(G().StoreID, QStringLiteral("S001"));
        QCOMPARE(G().InputCustCount, QStringLiteral("y")); // as read
        QCOMPARE(G().ShowTableTime, QStringLiteral("N"));  // no row
        QCOMPARE(G().SlipRemark, QStringLiteral("Corp"));  // no row: the company name
        // A logo name from the table is placed under ../DAT beside the program folder, replacing
        // the value preset from the ini.
        QCOMPARE(G().LogoFile, folder_ + QStringLiteral("/../DAT/logo.bmp"));
        QCOMPARE(G().ProdAPP, QStringLiteral("Y"));      // in capitals
        QCOMPARE(G().PrintRptSum, QStringLiteral("N"));  // empty value
        QCOMPARE(G().UseNatecCard, QStringLiteral("N")); // NULL value
        // SQLText keeps the most recent parameter query, which here is the one for UseNatecCard.
        QCOMPARE(G().SQLText, QStringLiteral("Select *  from xxPARAM WHERE ParamID = 'UseNatecCard'"));
        QVERIFY(!QFile::exists(G().ErrFile));

        // A row with an empty value is found but not set; no row leaves the value alone.
        QString value = QStringLiteral("before");
        // getParamValue returns true only for a non-empty value. An empty value clears the output
        // and returns false, while a missing row leaves the output untouched.
        QVERIFY(!getParamValue(QStringLiteral("PrintRptSum"), value));
        QCOMPARE(value, QString());
        value = QStringLiteral("before");
        QVERIFY(!getParamValue(QStringLiteral("NoSuchParam"), value));
        QCOMPARE(value, QStringLiteral("before"));
        // A single quote in the ID is doubled in the query that is built, so it's becomes 'it''s'.
        QVERIFY(!getParamValue(QStringLiteral("it's"), value));
        QCOMPARE(G().SQLText, QStringLiteral("Select *  from xxPARAM WHERE ParamID = 'it''s'"));
    }

    void missingParameterTableLeavesQuietRecordsAndDefaults() {
        const QString db = makeDatabase(folder_ + QStringLiteral("/hq.db"), false);
        QVERIFY(ConnectADO(QStringLiteral("Provider=SQLite;Data Source=") + db, G().GCNT));
        G().CustName = QStringLiteral("Cust");
        G().CorpName = QStringLiteral("Corp");
        G().LogoFile = QStringLiteral("ini-logo.bmp");
        InitZRX();
        // The missing table produces eight records naming getParamValue, with no box and no beep.
        // The values fall back to CustName, CorpName, the ini logo and N.
        QCOMPARE(errText().count(QRegularExpression(QStringLiteral("getParamValue"))), 8);
        QVERIFY(ui_->boxes.isEmpty());
        QCOMPARE(ui_->beeps, 0);
        QCOMPARE(G().StoreID, QStringLiteral("Cust"));
        QCOMPARE(G().SlipRemark, QStringLiteral("Corp"));
        QCOMPARE(G().LogoFile, QStringLiteral("ini-logo.bmp"));
        QCOMPARE(G().InputCustCount, QStringLiteral("N"));
        QCOMPARE(G().UseNatecCard, QStringLiteral("N"));

        // Without any connection: the same quiet record.
        G().GCNT.reset();
        QString value = QStringLiteral("kept");
        QVERIFY(!getParamValue(QStringLiteral("StoreID"), value));
        QCOMPARE(value, QStringLiteral("kept"));
        QCOMPARE(errText().count(QRegularExpression(QStringLiteral("getParamValue"))), 9);
    }

    // The literals of QuotDate select exactly the days of a range; the end day counts at 00:00:00.
    void dateLiteralsSelectTheRange() {
        const QString db = makeDatabase(folder_ + QStringLiteral("/hq.db"));
        QVERIFY(ConnectADO(QStringLiteral("Provider=SQLite;Data Source=") + db, G().GCNT));
        basADODB_SetDBType(nullptr);
        G().Calendar = QStringLiteral("YYYY/MM/DD");
        // QuotDate wraps the stored form of each date in the quote of the kind set above. With the
        // end day counted at 00:00:00, only b, c and d fall inside the range.
        auto rs = G().GCNT->execute(
            QStringLiteral("SELECT OrderNo FROM MATORDER WHERE OrderDate >= ") +
            QuotDate(DBDateSave(QStringLiteral("2024/03/01"))) + QStringLiteral(" AND OrderDate <= ") +
            QuotDate(DBDateSave(QStringLiteral("2024/03/31"))) + QStringLiteral(" ORDER BY OrderNo"));
        QStringList found;
        for (; !rs->eof(); rs->moveNext())
            found << rs->text(0);
        QCOMPARE(found, (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    }
};

QTEST_GUILESS_MAIN(TestConnect)
#include "test_connect.moc"
