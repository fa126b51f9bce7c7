/*
 * Runs the idmenu executable as a child process against settings files cleared before each test,
 * and checks its exit code, error output and the settings it leaves behind. setup stores the
 * application ID, connection string and scrambled password that basADODB_InitGCNT then reads back
 * in this process. menu-db, user and right build the menu database, and run starts the probe,
 * which prints what the program received as "name=value" lines read through Outcome. The tests
 * that run the probe therefore call menu-db, then add users, then set rights before run, and every
 * password goes in on standard input.
 */
#include "common/Globals.h"
#include "db/Connect.h"
#include "platform/ado/Connection.h"
#include "platform/catalogue/MessageCatalogue.h"
#include "platform/core/SettingsStore.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace zrx;

namespace {

struct Outcome {
    // A default Outcome, with exit code -1 and no output, is what a process that never started
    // gives.
    int exitCode = -1;
    QString out;
    QString err;

    // The probe's "name=value" lines.
    QString value(const QString& name) const {
        const QString prefix = name + QLatin1Char('=');
        for (const QString& line : out.split(QLatin1Char('\n')))
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        // The marker tells a line the probe never printed apart from one with an empty value.
        return QStringLiteral("<missing>");
    }
};

// Runs idmenu with the test's own settings store (the environment is inherited).
Outcome idmenu(const QStringList& arguments, const QByteArray& input = QByteArray()) {
    QProcess process;
    process.start(QStringLiteral(IDMENU_PATH), arguments);
    if (!process.waitForStarted())
        return {};
    // Closing the write channel after the input gives any further read of standard input an end of
    // input.
    process.write(input);
    process.closeWriteChannel();
    // The wait is bounded at 60 seconds; the exit code is read whether or not the process
    // finished.
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString handOver(const char* key) {
    // Reads one hand-over key from the ID section of the SYS settings, the store shared with
    // idmenu and the probe.
    return GetSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QLatin1String(key));
}

} // namespace

// The launching menu as a process, and the program reading what it wrote.
class TestIdMenu : public QObject {
    Q_OBJECT

    QString folder_;
    QString menu_;
    QString probeFolder_;
    QString probeName_;

    Outcome runProbe(const QString& user, const QByteArray& password) {
        // The password goes in on standard input, ended by a newline; the probe is named by file
        // and found through --folder.
        return idmenu({QStringLiteral("run"), probeName_, QStringLiteral("--user"), user,
                       QStringLiteral("--folder"), probeFolder_},
                      password + '\n');
    }

private Q_SLOTS:
    void initTestCase() {
        test::ScriptedUi::install();
        // run takes a program name and a folder, so the probe's path is split into both.
        const QFileInfo probe(QStringLiteral(PROBE_PATH));
        probeFolder_ = probe.absolutePath();
        probeName_ = probe.fileName();
    }

    void init() {
        // Every test gets its own folder and menu database, and the three settings files are
        // removed so no stored value carries over.
        folder_ = test::freshFolder(QStringLiteral("menu"));
        menu_ = QStringLiteral("Provider=SQLite;Data Source=") + folder_ + QStringLiteral("/IDMENU.DB");
        QFile::remove(settingsFilePath(QStringLiteral("SYS")));
        QFile::remove(settingsFilePath(QStringLiteral("ID_KIT")));
        QFile::remove(settingsFilePath(QStringLiteral("IDMENU")));
    }

    // What setup saves is what the program's connection set-up reads: application ID, connection
    // string, and the password unscrambled with the same key.
    void setupRoundTrip_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("onStandardInput");
        QTest::newRow("plain password") << QStringLiteral("s3cret!") << false;
        // 'Z' is the key's first character: scrambled, it becomes a NUL character.
        QTest::newRow("scrambles to a NUL") << QStringLiteral("Z7") << false;
        QTest::newRow("Chinese password") << QStringLiteral("密碼123") << false;
        QTest::newRow("read from standard input") << QStringLiteral("from stdin") << true;
        QTest::newRow("empty password") << QString() << false;
    }
    void setupRoundTrip() {
        QFETCH(QString, password);
        QFETCH(bool, onStandardInput);
        const QString headOffice = folder_ + QStringLiteral("/hq.db");
        {
            ado::Connection cn;
            cn.setConnectionString(QStringLiteral("Provider=SQLite;Create=yes;Data Source=") + headOffice);
            cn.open();
        }
        const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + headOffice;
        QStringList arguments = {QStringLiteral("setup"), QStringLiteral("--apid"), QStringLiteral("ZRX"),
                                 QStringLiteral("--connection"), connection};
        if (!onStandardInput)
            arguments << QStringLiteral("--password") << password;
        // In the standard-input row the password is piped in and --password is not passed.
        const Outcome outcome = idmenu(arguments, onStandardInput ? password.toUtf8() + '\n' : QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        if (!password.isEmpty())
            QVERIFY(!outcome.out.contains(password)); // the saved password is never echoed
        // The saved setting must not hold the password in plain form; an empty password passes
        // trivially.
        QVERIFY(!GetSetting(QStringLiteral("ID_KIT"), QStringLiteral("DBPWD"), QStringLiteral("ZRX"))
                     .contains(password) ||
                password.isEmpty());

        // The connection string is rebuilt as, for instance, the given string plus
        // ";Password=s3cret!;".
        QVERIFY(basADODB_InitGCNT());
        QCOMPARE(G().APID, QStringLiteral("ZRX"));
        QCOMPARE(G().DBPassword, password);
        QCOMPARE(G().GCNTStr, connection + QStringLiteral(";Password=") + password + QStringLiteral(";"));
        // The global connection is dropped so the next row starts without one.
        G().GCNT.reset();
    }

    void setupRefusesMissingArguments() {
        const Outcome outcome =
            idmenu({QStringLiteral("setup"), QStringLiteral("--apid"), QStringLiteral("ZRX")});
        // Exit code 2 marks a usage error; the message names the flag left out, and no application
        // ID is saved.
        QCOMPARE(outcome.exitCode, 2);
        QVERIFY(outcome.err.contains(QStringLiteral("--connection")));
        QCOMPARE(GetSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("APID")), QString());
    }

    // menu-db, user add, right set, run: the program gets exactly the hand-over, and it is empty
    // afterwards.
    void runHandsUserOver() {
        // setup stores the application ID that right set falls back on when --apid is not given.
        QCOMPARE(idmenu({QStringLiteral("setup"), QStringLiteral("--apid"), QStringLiteral("ZRX"),
                         QStringLiteral("--connection"), QStringLiteral("Provider=SQLite;Data Source=x"),
                         QStringLiteral("--password"), QString()})
                     .exitCode,
                 0);
        QCOMPARE(idmenu({QStringLiteral("menu-db"), QStringLiteral("--connection"), menu_}).exitCode, 0);
        // The user name holds an apostrophe, the group is Chinese and the password, read from
        // standard input, contains a space.
        QCOMPARE(idmenu({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("o'neil"),
                         QStringLiteral("--group"), QStringLiteral("店長"), QStringLiteral("--name"),
                         QStringLiteral("Store manager")},
                        "pass word 1\n")
                     .exitCode,
                 0);
        // Without --apid the application set up above is used; the print right is withheld.
        QCOMPARE(idmenu({QStringLiteral("right"), QStringLiteral("set"), QStringLiteral("--group"),
                         QStringLiteral("店長"), QStringLiteral("--prog"), QStringLiteral("zrx711"),
                         QStringLiteral("--all"), QStringLiteral("Y"), QStringLiteral("--pflag"),
                         QStringLiteral("N")})
                     .exitCode,
                 0);

        // Exit code 0 means the probe's rights check granted the program.
        const Outcome outcome = runProbe(QStringLiteral("o'neil"), "pass word 1");
        QCOMPARE(outcome.err, QString());
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.value(QStringLiteral("granted")), QStringLiteral("1"));
        QCOMPARE(outcome.value(QStringLiteral("UserID")), QStringLiteral("o'neil"));
        QCOMPARE(outcome.value(QStringLiteral("GrpID")), QStringLiteral("店長"));
        QCOMPARE(outcome.value(QStringLiteral("IDMenuCntStr")), menu_);
        // Setting --pflag to N withholds the print right, so the probe finds its print button
        // hidden.
        QCOMPARE(outcome.value(QStringLiteral("cmdPrintHidden")), QStringLiteral("1"));
        QCOMPARE(outcome.value(QStringLiteral("boxes")), QStringLiteral("0"));
        // All three hand-over keys are empty once the program has read them.
        for (const char* key : {"after.IDMENUCNTSTR", "after.GrpID", "after.UserID"})
            QCOMPARE(outcome.value(QLatin1String(key)), QString());
        // The password column holds a salted slow hash, never the password.
        const QString stored = outcome.value(QStringLiteral("UserPWD"));
        QVERIFY2(stored.startsWith(QStringLiteral("$y$")), qPrintable(stored));
        QVERIFY(!stored.contains(QStringLiteral("pass word")));
        // The same store, read from this process, also shows no hand-over after the run.
        QCOMPARE(handOver("UserID"), QString());

        // A second start from the menu finds what the menu has just written.
        const Outcome again = runProbe(QStringLiteral("o'neil"), "pass word 1");
        QCOMPARE(again.value(QStringLiteral("UserID")), QStringLiteral("o'neil"));
        // The same stored hash shows the user record is unchanged between the two starts.
        QCOMPARE(again.value(QStringLiteral("UserPWD")), stored);
    }

    // Refusals of the menu itself: nothing is handed over and the program is not started.
    void signInRefusals() {
        QCOMPARE(idmenu({QStringLiteral("setup"), QStringLiteral("--apid"), QStringLiteral("ZRX"),
                         QStringLiteral("--connection"), QStringLiteral("Provider=SQLite;Data Source=x"),
                         QStringLiteral("--password"), QString()})
                     .exitCode,
                 0);
        QCOMPARE(idmenu({QStringLiteral("menu-db"), QStringLiteral("--connection"), menu_}).exitCode, 0);
        QCOMPARE(idmenu({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("u01"),
                         QStringLiteral("--group"), QStringLiteral("G1")},
                        "first\n")
                     .exitCode,
                 0);
        QCOMPARE(idmenu({QStringLiteral("right"), QStringLiteral("set"), QStringLiteral("--group"),
                         QStringLiteral("G1"), QStringLiteral("--apid"), QStringLiteral("ZRX"),
                         QStringLiteral("--prog"), QStringLiteral("ZRX711")})
                     .exitCode,
                 0);

        // A refusal exits with 1 and a message, never starts the probe, so no granted line exists,
        // and hands nothing over.
        auto refused = [&](const QString& user, const QByteArray& password) {
            const Outcome outcome = runProbe(user, password);
            QCOMPARE(outcome.exitCode, 1);
            QVERIFY2(outcome.err.contains(QStringLiteral("Sign-in refused")), qPrintable(outcome.err));
            QCOMPARE(outcome.value(QStringLiteral("granted")), QStringLiteral("<missing>"));
            QCOMPARE(handOver("IDMENUCNTSTR"), QString());
            QCOMPARE(handOver("UserID"), QString());
        };
        refused(QStringLiteral("u01"), "wrong");
        refused(QStringLiteral("nobody"), "first");
        // An empty password is refused like a wrong one.
        refused(QStringLiteral("u01"), "");

        // A user added twice keeps the first password.
        QCOMPARE(idmenu({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("u01"),
                         QStringLiteral("--group"), QStringLiteral("G9")},
                        "second\n")
                     .exitCode,
                 1);
        refused(QStringLiteral("u01"), "second");

        // passwd replaces the password, after which only the new one signs in.
        QCOMPARE(idmenu({QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("u01")}, "second\n")
                     .exitCode,
                 0);
        refused(QStringLiteral("u01"), "first");
        QCOMPARE(runProbe(QStringLiteral("u01"), "second").value(QStringLiteral("granted")),
                 QStringLiteral("1"));

        // Once the user is removed, the last valid password is refused as well.
        QCOMPARE(idmenu({QStringLiteral("user"), QStringLiteral("remove"), QStringLiteral("u01")}).exitCode,
                 0);
        refused(QStringLiteral("u01"), "second");
    }

    // The user signed in, but the program cannot start: the hand-over is taken back.
    void unstartableProgramLeavesNoHandOver() {
        // No setup is run here; sign-in and start go ahead from the menu database alone.
        QCOMPARE(idmenu({QStringLiteral("menu-db"), QStringLiteral("--connection"), menu_}).exitCode, 0);
        QCOMPARE(idmenu({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("u01"),
                         QStringLiteral("--group"), QStringLiteral("G1")},
                        "pw\n")
                     .exitCode,
                 0);
        // The file is owner-executable but its content is no runnable program, so starting it
        // fails after sign-in succeeds.
        QFile broken(folder_ + QStringLiteral("/BROKEN"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\x7f"
                     "ELF but not really");
        broken.close();
        QVERIFY(broken.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        const Outcome outcome =
            idmenu({QStringLiteral("run"), QStringLiteral("BROKEN"), QStringLiteral("--user"),
                    QStringLiteral("u01"), QStringLiteral("--folder"), folder_},
                   "pw\n");
        // The start failure exits with 1, and all three hand-over keys have been cleared again.
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains(QStringLiteral("could not be started")), qPrintable(outcome.err));
        QCOMPARE(handOver("IDMENUCNTSTR"), QString());
        QCOMPARE(handOver("GrpID"), QString());
        QCOMPARE(handOver("UserID"), QString());
    }

    void badCommands_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // An unknown command is a usage error, exit code 2.
        QTest::newRow("unknown command") << QStringList{QStringLiteral("launch")} << 2;
        // A --pflag value of two characters is rejected as a usage error.
        QTest::newRow("flag of two characters")
            << QStringList{QStringLiteral("right"),  QStringLiteral("set"),    QStringLiteral("--group"),
                           QStringLiteral("G"),      QStringLiteral("--apid"), QStringLiteral("A"),
                           QStringLiteral("--prog"), QStringLiteral("P"),      QStringLiteral("--pflag"),
                           QStringLiteral("YY")}
            << 2;
        // Without a menu database the arguments are valid but the run fails, exit code 1.
        QTest::newRow("run without a menu database")
            << QStringList{QStringLiteral("run"),      QFileInfo(QStringLiteral(PROBE_PATH)).fileName(),
                           QStringLiteral("--user"),   QStringLiteral("u01"),
                           QStringLiteral("--folder"), QFileInfo(QStringLiteral(PROBE_PATH)).absolutePath()}
            << 1;
        // A program path leading out of the program folder is a usage error.
        QTest::newRow("run a program outside the program folder")
            << QStringList{QStringLiteral("run"), QStringLiteral("../bin/sh"), QStringLiteral("--user"),
                           QStringLiteral("u01")}
            << 2;
        // Standard input gives only a newline, so the new password is empty and the command fails
        // with 1.
        QTest::newRow("new password empty")
            << QStringList{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("u01"),
                           QStringLiteral("--group"), QStringLiteral("G1")}
            << 1;
    }
    void badCommands() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        // User commands get a menu database first, so their failure comes from the arguments and
        // not from the lack of one.
        if (arguments.value(0) == QLatin1String("user"))
            QCOMPARE(idmenu({QStringLiteral("menu-db"), QStringLiteral("--connection"), menu_}).exitCode, 0);
        // A single newline answers any password prompt with an empty line.
        const Outcome outcome = idmenu(arguments, "\n");
        QCOMPARE(outcome.exitCode, exitCode);
        QVERIFY(!outcome.err.isEmpty());
        QCOMPARE(handOver("UserID"), QString());
    }

    // The catalogue the menu installs has a text for every message the program looks up.
    void catalogueHasEveryMessage() {
        const QString file = folder_ + QStringLiteral("/IDMSG.MDB");
        QCOMPARE(idmenu({QStringLiteral("catalogue"), file}).exitCode, 0);
        std::unique_ptr<catalogue::MessageCatalogue> catalogue = catalogue::MessageCatalogue::open(file);
        for (const char* id :
             {"ProgStopRun", "ErrorNoUserRec", "ErrorNoRightRec", "ErrorNoRunRight", "Connect_IDMENU_Fail"}) {
            const std::optional<QString> text = catalogue->lookup(QLatin1String(id));
            // The message ID doubles as the failure text.
            QVERIFY2(text && !text->isEmpty(), id);
        }
    }
};

// Only child processes show widgets, so this test needs no GUI application.
QTEST_GUILESS_MAIN(TestIdMenu)
#include "tst_idmenu.moc"
