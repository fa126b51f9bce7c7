/*
 * Tests SetRight, which reads the menu connection, group and user handed over under the SYS/ID
 * settings, looks the user and the group's rights row up in the menu database, and hides a
 * window's buttons by flag. fillMenuDatabase and setRightRow build the ID_User and ID_Right
 * tables; runCase runs the shared rights table on SQLite and, through rightsOnPostgres, on
 * PostgreSQL. For each row, runCase checks the return value, the message, the hidden buttons, the
 * copied globals, the cleared hand-over keys, and that no box or error record appears. init gives
 * every test a fresh ScriptedUi, a deleted error file and a new window with six named buttons.
 * Further tests cover the password column, an unreachable menu database with its masked connection
 * text, and a database missing the rights table.
 */
#include "common/Globals.h"
#include "platform/ado/Connection.h"
#include "platform/catalogue/MessageCatalogue.h"
#include "platform/core/SettingsStore.h"
#include "startup/MsgDB.h"
#include "startup/Rights.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace zrx;

namespace {

// The six button object names; hiddenButtons reports them in this order, and the data rows list
// expected buttons in the same order because QCOMPARE compares whole lists.
const QStringList kButtons = {QStringLiteral("cmdAddnew"), QStringLiteral("cmdQuery"),
                              QStringLiteral("cmdBrowse"), QStringLiteral("cmdUpdate"),
                              QStringLiteral("cmdDelete"), QStringLiteral("cmdPrint")};

// Catalogue texts of the test: distinct, so that a wrong ID shows.
const QString kNoUser = QStringLiteral("查無使用者");
const QString kNoRight = QStringLiteral("查無權限");
const QString kNoRun = QStringLiteral("不可執行");
const QString kMenuFail = QStringLiteral("主選單連線失敗");

// Reads one hand-over key from section SYS, key ID; the tests use it to check that SetRight has
// cleared the key.
QString handOver(const QString& key) {
    return GetSetting(QStringLiteral("SYS"), QStringLiteral("ID"), key);
}

// Leaves the three values that the menu hands to a program before starting it.
void writeHandOver(const QString& connection, const QString& group, const QString& user) {
    SaveSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("IDMENUCNTSTR"), connection);
    SaveSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("GrpID"), group);
    SaveSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("UserID"), user);
}

// The menu database as the menu keeps it: users u01 (group G1), u02 (group G2), o'hara (group G3)
// and one rights row per group, on application ZRX; NULL flags in group G4.
void fillMenuDatabase(ado::Connection& cn) {
    // The tables are dropped first so that the same function can refill a database left from an
    // earlier run; the doubled quote stores o'hara, and u02 has a NULL password. ID_Right is
    // created empty, and setRightRow fills it.
    const QStringList statements = {
        QStringLiteral("DROP TABLE IF EXISTS ID_User"),
        QStringLiteral("DROP TABLE IF EXISTS ID_Right"),
        QStringLiteral("CREATE TABLE ID_User (UserID VARCHAR(20), UserName VARCHAR(40), GrpID VARCHAR(20), "
                       "UserPWD VARCHAR(255))"),
        QStringLiteral(
            "CREATE TABLE ID_Right (GrpID VARCHAR(20), APID VARCHAR(20), ProgID VARCHAR(20), "
            "RFlag VARCHAR(1), AFlag VARCHAR(1), DFlag VARCHAR(1), UFlag VARCHAR(1), QFlag VARCHAR(1), "
            "PFlag VARCHAR(1))"),
        QStringLiteral("INSERT INTO ID_User VALUES ('u01', 'one', 'G1', '$y$hash-of-u01')"),
        QStringLiteral("INSERT INTO ID_User VALUES ('u02', 'two', 'G2', NULL)"),
        QStringLiteral("INSERT INTO ID_User VALUES ('o''hara', 'three', 'G3', 'x')"),
    };
    for (const QString& statement : statements)
        cn.execute(statement);
}

// Deletes every rights row first, so each case sees at most one; empty flags leave the table empty
// for the no-rights cases. Each flag is quoted except "NULL", which goes in bare as SQL NULL, so
// flags("Y","N","NULL",...) become 'Y', 'N', NULL; the program column is always 'ZRX711'.
void setRightRow(ado::Connection& cn, const QString& group, const QString& apid, const QStringList& flags) {
    cn.execute(QStringLiteral("DELETE FROM ID_Right"));
    if (flags.isEmpty())
        return;
    QStringList values;
    for (const QString& flag : flags)
        values << (flag == QLatin1String("NULL") ? flag : QLatin1Char('\'') + flag + QLatin1Char('\''));
    cn.execute(QStringLiteral("INSERT INTO ID_Right VALUES ('%1', '%2', 'ZRX711', %3)")
                   .arg(group, apid, values.join(QStringLiteral(", "))));
}

} // namespace

// SetRight against a real menu database: SQLite by default, PostgreSQL as well.
class TestRights : public QObject {
    Q_OBJECT

    test::ScriptedUi* ui_ = nullptr;
    // SQLite menu connection string without ";Create=yes", which only the first open in
    // initTestCase adds.
    QString menuSqlite_;
    std::unique_ptr<QWidget> window_;

    // Gives an empty string when the file is missing; init deletes the file, so empty means
    // nothing was logged during the test.
    QString errorLog() const {
        QFile file(G().ErrFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Relies on init having created every button in kButtons; findChild would return null
    // otherwise.
    QStringList hiddenButtons() const {
        QStringList hidden;
        for (const QString& name : kButtons)
            if (window_->findChild<QPushButton*>(name)->isHidden())
                hidden << name;
        return hidden;
    }

    void checkHandOverCleared() {
        QCOMPARE(handOver(QStringLiteral("IDMENUCNTSTR")), QString());
        QCOMPARE(handOver(QStringLiteral("GrpID")), QString());
        QCOMPARE(handOver(QStringLiteral("UserID")), QString());
    }

    // Runs the common table on the menu database behind `connection`.
    void runCase(const QString& connection) {
        QFETCH(QString, user);
        QFETCH(QString, group);
        QFETCH(QString, apid);
        QFETCH(QString, programId);
        QFETCH(QStringList, flags);
        QFETCH(bool, granted);
        QFETCH(QString, reason);
        QFETCH(QStringList, hidden);

        {
            // The connection lives only in this scope, so the row is written before SetRight opens
            // its own connection.
            ado::Connection cn;
            cn.setConnectionString(connection);
            cn.open();
            setRightRow(cn, group, apid, flags);
        }
        writeHandOver(connection, group, user);
        // Seeded with text so that a granted case proves SetRight clears the message to empty.
        QString message = QStringLiteral("left from before");
        QCOMPARE(SetRight(programId, message, window_.get()), granted);
        QCOMPARE(message, reason);
        QCOMPARE(hiddenButtons(), hidden);
        // The globals take the handed-over values even when the rights are refused.
        QCOMPARE(G().UserID, user);
        QCOMPARE(G().GrpID, group);
        QCOMPARE(G().IDMenuCntStr, connection);
        checkHandOverCleared();
        QVERIFY(ui_->boxes.isEmpty()); // refusals are shown by the caller, not here
        QCOMPARE(errorLog(), QString());
        // Flags index 1 is AFlag, 2 DFlag, 3 UFlag and 5 PFlag; a "NULL" entry is expected back as
        // an empty string.
        if (granted) {
            auto held = [&](int index) {
                return flags[index] == QLatin1String("NULL") ? QString() : flags[index];
            };
            QCOMPARE(G().AFlag, held(1));
            QCOMPARE(G().DFlag, held(2));
            QCOMPARE(G().UFlag, held(3));
            QCOMPARE(G().PFlag, held(5));
        }
    }

    // Shared by rights_data, which rightsOnPostgres_data also calls.
    static void addColumns() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("apid");      // of the rights row
        QTest::addColumn<QString>("programId"); // as the program passes it
        QTest::addColumn<QStringList>("flags"); // RFlag AFlag DFlag UFlag QFlag PFlag; empty: no row
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("hidden");
    }

    // RFlag, AFlag, DFlag, UFlag, QFlag, PFlag; "NULL" stands for a NULL value.
    static QStringList flags(const char* r, const char* a, const char* d, const char* u, const char* q,
                             const char* p) {
        // Same order as the flag columns of ID_Right after ProgID.
        return {QLatin1String(r), QLatin1String(a), QLatin1String(d),
                QLatin1String(u), QLatin1String(q), QLatin1String(p)};
    }

private Q_SLOTS:
    void initTestCase() {
        // The INI, log and error files sit beside bin under its parent folder; APID ZRX matches
        // the apid of the granting rows.
        const QString bin = test::stageProgramTree(QStringLiteral("rights"));
        G().IniFile = bin + QStringLiteral("/../DAT/IDPARAM.INI");
        G().LogFile = bin + QStringLiteral("/../LOG/ZRX711.LOG");
        G().ErrFile = bin + QStringLiteral("/../LOG/ZRX711.ERR");
        G().APID = QStringLiteral("ZRX");
        // The catalogue maps the four message IDs to the distinct texts and is written before
        // InitMsgDB reads it.
        catalogue::writeSqliteCatalogue(bin + QStringLiteral("/IDMSG.MDB"),
                                        {{QStringLiteral("ErrorNoUserRec"), kNoUser},
                                         {QStringLiteral("ErrorNoRightRec"), kNoRight},
                                         {QStringLiteral("ErrorNoRunRight"), kNoRun},
                                         {QStringLiteral("Connect_IDMENU_Fail"), kMenuFail}});
        QVERIFY(InitMsgDB());

        menuSqlite_ = QStringLiteral("Provider=SQLite;Data Source=") +
                      test::freshFolder(QStringLiteral("menu")) + QStringLiteral("/menu.db");
        ado::Connection cn;
        cn.setConnectionString(menuSqlite_ + QStringLiteral(";Create=yes"));
        cn.open();
        fillMenuDatabase(cn);
    }

    void init() {
        // Reinstalled for each test so that the recorded boxes start empty.
        ui_ = &test::ScriptedUi::install();
        QFile::remove(G().ErrFile);
        window_ = std::make_unique<QWidget>();
        // The buttons are parented to the window, which owns them; their object names let
        // findChild find them.
        for (const QString& name : kButtons)
            (new QPushButton(name, window_.get()))->setObjectName(name);
    }

    void rights_data() {
        addColumns();
        // newRow returns a reference, so the lambda returns its address and each row is written as
        // *row(name) << ....
        auto row = [](const char* name) { return &QTest::newRow(name); };
        const QStringList none;
        const QString zrx = QStringLiteral("ZRX");
        // Worked case "each flag hides its buttons": DFlag N hides cmdDelete, QFlag small y hides
        // cmdQuery and cmdBrowse, PFlag NULL hides cmdPrint, while AFlag Y and UFlag Y keep
        // cmdAddnew and cmdUpdate. Only a capital N in RFlag refuses; empty, small n and NULL
        // still run.
        const QString p = QStringLiteral("ZRX711");

        *row("all granted") << QStringLiteral("u01") << QStringLiteral("G1") << zrx << p
                            << flags("Y", "Y", "Y", "Y", "Y", "Y") << true << QString() << none;
        *row("RFlag empty and PFlag N: starts without the print button")
            << QStringLiteral("u01") << QStringLiteral("G1") << zrx << p << flags("", "Y", "Y", "Y", "Y", "N")
            << true << QString() << QStringList{QStringLiteral("cmdPrint")};
        *row("RFlag small n still runs") << QStringLiteral("u01") << QStringLiteral("G1") << zrx << p
                                         << flags("n", "Y", "Y", "Y", "Y", "Y") << true << QString() << none;
        *row("RFlag N refuses") << QStringLiteral("u01") << QStringLiteral("G1") << zrx << p
                                << flags("N", "Y", "Y", "Y", "Y", "Y") << false << kNoRun << none;
        // Flags compare exactly: a small y is no grant; NULL reads as "".
        *row("each flag hides its buttons")
            << QStringLiteral("u01") << QStringLiteral("G1") << zrx << p
            << flags("Y", "Y", "N", "Y", "y", "NULL") << true << QString()
            << QStringList{QStringLiteral("cmdQuery"), QStringLiteral("cmdBrowse"),
                           QStringLiteral("cmdDelete"), QStringLiteral("cmdPrint")};
        *row("all flags NULL: runs, every button hidden")
            << QStringLiteral("u01") << QStringLiteral("G1") << zrx << p
            << flags("NULL", "NULL", "NULL", "NULL", "NULL", "NULL") << true << QString() << kButtons;
        *row("apostrophe in the user ID") << QStringLiteral("o'hara") << QStringLiteral("G3") << zrx << p
                                          << flags("Y", "Y", "Y", "Y", "Y", "Y") << true << QString() << none;
        *row("program ID compared in capitals")
            << QStringLiteral("u01") << QStringLiteral("G1") << zrx << QStringLiteral("zrx711")
            << flags("Y", "Y", "Y", "Y", "Y", "Y") << true << QString() << none;
        *row("no user record") << QStringLiteral("nobody") << QStringLiteral("G1") << zrx << p
                               << flags("Y", "Y", "Y", "Y", "Y", "Y") << false << kNoUser << none;
        *row("no rights record") << QStringLiteral("u02") << QStringLiteral("G2") << zrx << p << none << false
                                 << kNoRight << none;
        *row("rights of another application")
            << QStringLiteral("u01") << QStringLiteral("G1") << QStringLiteral("OTHER") << p
            << flags("Y", "Y", "Y", "Y", "Y", "Y") << false << kNoRight << none;
    }
    void rights() { runCase(menuSqlite_); }

    // Reuses the SQLite rows unchanged against PostgreSQL.
    void rightsOnPostgres_data() { rights_data(); }
    void rightsOnPostgres() {
        // Static, so the PostgreSQL tables are built once for all rows rather than once per row.
        static bool filled = false;
        if (!filled) {
            ado::Connection cn;
            cn.setConnectionString(test::postgresAdo());
            cn.open();
            fillMenuDatabase(cn);
            filled = true;
        }
        runCase(test::postgresAdo());
    }

    // The user and its password column are read whatever the outcome of the rights row.
    void readsUserPasswordColumn() {
        {
            ado::Connection cn;
            cn.setConnectionString(menuSqlite_);
            cn.open();
            // All six flags Y for group G1 on application ZRX.
            setRightRow(cn, QStringLiteral("G1"), QStringLiteral("ZRX"), flags("Y", "Y", "Y", "Y", "Y", "Y"));
        }
        writeHandOver(menuSqlite_, QStringLiteral("G1"), QStringLiteral("u01"));
        QString message;
        // No window is passed, so the window from init keeps all its buttons visible.
        QVERIFY(SetRight(QStringLiteral("ZRX711"), message));
        // The stored password value of u01 is copied into the global unchanged.
        QCOMPARE(G().UserPWD, QStringLiteral("$y$hash-of-u01"));
        // Without a window no button is touched (and nothing fails).
        QVERIFY(hiddenButtons().isEmpty());
    }

    // Not started from the menu: nothing handed over, the menu connection fails after its retries.
    void menuDatabaseUnreachable_data() {
        // shown is the connection text the message must end with: empty when nothing was handed
        // over, and otherwise the string with its password value replaced by ***.
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("shown");
        QTest::newRow("started directly") << QString() << QString();
        QTest::newRow("password is not shown")
            << QStringLiteral("Provider=SQLite;Data Source=/no/such/folder/menu.db;Password=topsecret")
            << QStringLiteral("Provider=SQLite;Data Source=/no/such/folder/menu.db;Password=***");
    }
    void menuDatabaseUnreachable() {
        QFETCH(QString, connection);
        QFETCH(QString, shown);
        writeHandOver(connection, QStringLiteral("G1"), QStringLiteral("u01"));
        QString message;
        QVERIFY(!SetRight(QStringLiteral("ZRX711"), message, window_.get()));
        // The catalogue text for Connect_IDMENU_Fail, a CRLF, then the masked connection string.
        QCOMPARE(message, kMenuFail + QStringLiteral("\r\n") + shown);
        // Unlike the refusals in runCase, this failure is boxed by SetRight itself: one box, Stop
        // icon, OK button, with the same text as the message.
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].text, message);
        QCOMPARE(ui_->boxes[0].icon, MsgIcon::Stop);
        QCOMPARE(ui_->boxes[0].buttons, MsgButtons::Ok);
        QVERIFY(hiddenButtons().isEmpty());
        checkHandOverCleared();
        // The connection routine leaves its one quiet record; no password in it.
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (ConnectADO:")), 1);
        QVERIFY(!errorLog().contains(QStringLiteral("topsecret")));
    }

    // A menu database without the rights table: an unexpected failure, reported under SetRight.
    void unexpectedFailure() {
        // ID_User has only the user and password columns, and no ID_Right table exists.
        const QString broken = QStringLiteral("Provider=SQLite;Data Source=") +
                               test::freshFolder(QStringLiteral("broken")) + QStringLiteral("/menu.db");
        {
            ado::Connection cn;
            cn.setConnectionString(broken + QStringLiteral(";Create=yes"));
            cn.open();
            cn.execute(QStringLiteral("CREATE TABLE ID_User (UserID VARCHAR(20), UserPWD VARCHAR(255))"));
            cn.execute(QStringLiteral("INSERT INTO ID_User VALUES ('u01', 'x')"));
        }
        writeHandOver(broken, QStringLiteral("G1"), QStringLiteral("u01"));
        QString message = QStringLiteral("left from before");
        QVERIFY(!SetRight(QStringLiteral("ZRX711"), message, window_.get()));
        // The message is cleared, not filled with a refusal text; the failure shows only as one
        // Exclamation box headed by the SetRight handler tag, and the same tag appears once in the
        // error log.
        QCOMPARE(message, QString());
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].icon, MsgIcon::Exclamation);
        QVERIFY(ui_->boxes[0].text.startsWith(QStringLiteral("處理程序: (SetRight)")));
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (SetRight)")), 1);
        checkHandOverCleared();
    }
};

// QTEST_MAIN supplies main, which runs the slots in declaration order.
QTEST_MAIN(TestRights)
#include "tst_rights.moc"
