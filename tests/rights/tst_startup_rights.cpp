/*
 * Runs the program's Main with its real start-up functions, under the scripted Ui, against SQLite
 * databases staged for each row. It checks whether the main window is shown, the exact boxes, the
 * LocalMsg records in the error log and that the menu's hand-over settings are gone afterwards.
 * init stages a parameter file, a head-office database with the kit settings that point at it, and
 * a menu database holding user u01 of group G1. Each startUp row adds its catalogue, rights record
 * and hand-over settings before calling Main.
 */
#include "common/Globals.h"
#include "db/Connect.h"
#include "platform/ado/Connection.h"
#include "platform/catalogue/MessageCatalogue.h"
#include "platform/core/SettingsStore.h"
#include "startup/Config.h"
#include "startup/MsgDB.h"
#include "startup/Params.h"
#include "startup/Rights.h"
#include "startup/Startup.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace zrx;

namespace {

// startUp writes these texts into the catalogue under ProgStopRun, ErrorNoRightRec,
// ErrorNoRunRight and Connect_IDMENU_Fail, and the expected boxes are built from them, so a box
// matches only when its text came from the catalogue by that id.
const QString kStop = QStringLiteral("程式停止執行!");
const QString kNoRight = QStringLiteral("沒有本程式的權限設定");
const QString kNoRun = QStringLiteral("沒有執行本程式的權限");
const QString kMenuFail = QStringLiteral("無法連線主選單資料庫");

void save(const QString& app, const QString& section, const QString& key, const QString& value) {
    SaveSetting(app, section, key, value);
}

} // namespace

// The whole start-up of the program with the real steps (parameter file, catalogue, head-office
// connection, database parameters, rights check) under the scripted Ui; a plain window with the
// report-A button cmdPrint stands in for the main window.
class TestStartupRights : public QObject {
    Q_OBJECT

    QString bin_;
    // Connection string of the menu database without Create; init adds ;Create=yes only for the
    // open that makes the file, and startUp saves this plain string as IDMENUCNTSTR.
    QString menu_;
    // Set by showMainForm; it stays null in any row where Main stops before showing the window.
    QWidget* shown_ = nullptr;

    // Wires Main to the real start-up functions, except that another instance is never reported
    // and the main window is a plain widget.
    StartupSteps steps() {
        StartupSteps s;
        s.anotherInstanceRuns = [] { return false; };
        s.enterProgramFolder = [] { QDir::setCurrent(G().programFolder); };
        s.initGlobal = [] { InitGlobal(); };
        s.initMsgDB = [] { return InitMsgDB(); };
        s.initGCNT = [] { return basADODB_InitGCNT(); };
        s.initZRX = [] { InitZRX(); };
        // startUp finds the button by the object name cmdPrint to check whether SetRight hid it.
        s.createMainForm = [] {
            auto* window = new QWidget;
            (new QPushButton(QStringLiteral("分店訂貨統計表(A)"), window))
                ->setObjectName(QStringLiteral("cmdPrint"));
            return window;
        };
        s.setRight = [](const QString& programId, QString& message, QWidget* window) {
            return SetRight(programId, message, window);
        };
        s.localMsg = [](const QString& id) { return LocalMsg(id); };
        // Showing matters: a child of a hidden widget reports isVisible false, so without show()
        // the cmdPrint check could not tell a hidden button from a visible one.
        s.showMainForm = [this](QWidget* window) {
            shown_ = window;
            window->show();
        };
        return s;
    }

    // Empty when the error file does not exist, so such a row counts zero LocalMsg records.
    QString errorLog() const {
        QFile file(G().ErrFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private Q_SLOTS:
    void init() {
        bin_ = test::stageProgramTree(QStringLiteral("startup-rights"));
        QFile ini(bin_ + QStringLiteral("/../DAT/IDPARAM.INI"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[PARAM]\r\nCustName=Test Store\r\n");
        ini.close();

        // The head-office database with its parameter table, set up as the menu saves it.
        const QString headOffice = bin_ + QStringLiteral("/../DAT/hq.db");
        {
            ado::Connection cn;
            cn.setConnectionString(QStringLiteral("Provider=SQLite;Create=yes;Data Source=") + headOffice);
            cn.open();
            cn.execute(QStringLiteral("CREATE TABLE xxPARAM (ParamID VARCHAR(20), ParamValue VARCHAR(255), "
                                      "FileDate DATETIME, UpdDate DATETIME)"));
        }
        // The kit settings below are saved under the key ZRX, the value saved as APID, with an
        // empty password; the rights record in startUp also carries APID ZRX.
        save(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("APID"), QStringLiteral("ZRX"));
        save(QStringLiteral("ID_KIT"), QStringLiteral("ADOCntStr"), QStringLiteral("ZRX"),
             QStringLiteral("Provider=SQLite;Data Source=") + headOffice);
        save(QStringLiteral("ID_KIT"), QStringLiteral("DBPWD"), QStringLiteral("ZRX"), QString());

        menu_ = QStringLiteral("Provider=SQLite;Data Source=") + bin_ + QStringLiteral("/../DAT/menu.db");
        ado::Connection cn;
        cn.setConnectionString(menu_ + QStringLiteral(";Create=yes"));
        cn.open();
        cn.execute(QStringLiteral(
            "CREATE TABLE ID_User (UserID VARCHAR(20), GrpID VARCHAR(20), UserPWD VARCHAR(255))"));
        cn.execute(
            QStringLiteral("CREATE TABLE ID_Right (GrpID VARCHAR(20), APID VARCHAR(20), ProgID VARCHAR(20), "
                           "RFlag VARCHAR(1), AFlag VARCHAR(1), DFlag VARCHAR(1), UFlag VARCHAR(1), "
                           "QFlag VARCHAR(1), PFlag VARCHAR(1))"));
        cn.execute(QStringLiteral("INSERT INTO ID_User VALUES ('u01', 'G1', '$y$x')"));
        shown_ = nullptr;
    }

    // Clears the pointer after deleting, so the next row starts without the old window and it is
    // never deleted twice.
    void cleanup() {
        delete G().MainForm;
        G().MainForm = nullptr;
    }

    // The shared connection lives until the end; it goes before the database drivers do.
    void cleanupTestCase() { G().GCNT.reset(); }

    // In the rights column the first character is RFlag and the second PFlag; the record's other
    // flags are written as Y.
    void startUp_data() {
        QTest::addColumn<bool>("catalogue");    // IDMSG.MDB in the program folder
        QTest::addColumn<bool>("fromMenu");     // the menu handed the user over
        QTest::addColumn<QString>("rights");    // RFlag and PFlag of the group's record; empty: no record
        QTest::addColumn<bool>("runs");         // the main window is shown
        QTest::addColumn<bool>("printVisible"); // the report-A button
        QTest::addColumn<QStringList>("boxes"); // every message box, in order
        QTest::addColumn<int>("localMsgRecords");

        // The %1 is filled with the program folder in startUp, as that path is known only after
        // init.
        const QString noCatalogue = QStringLiteral("Error Open MSGDB:") + QStringLiteral("%1/IDMSG.MDB");
        QTest::newRow("granted") << true << true << QStringLiteral("YY") << true << true << QStringList()
                                 << 0;
        QTest::newRow("granted, PFlag N: no report-A button")
            << true << true << QStringLiteral("YN") << true << false << QStringList() << 0;
        // A blank RFlag, trimmed to empty, does not refuse the start, and a lower-case y in PFlag
        // does not show the button.
        QTest::newRow("granted, RFlag empty and PFlag y")
            << true << true << QStringLiteral(" y") << true << false << QStringList() << 0;
        QTest::newRow("no rights record") << true << true << QString() << false << false
                                          << QStringList{kNoRight + QStringLiteral("\r\n") + kStop} << 0;
        QTest::newRow("RFlag N") << true << true << QStringLiteral("NY") << false << false
                                 << QStringList{kNoRun + QStringLiteral("\r\n") + kStop} << 0;
        // Both lines of the stop box come from the missing catalogue: empty, one quiet record each.
        QTest::newRow("catalogue missing and rights refused")
            << false << true << QString() << false << false
            << QStringList{noCatalogue, QStringLiteral("\r\n")} << 2;
        // Without hand-over settings the menu database cannot be reached: its message comes in a
        // box of its own, then again ahead of the stop line.
        QTest::newRow("started directly")
            << true << false << QStringLiteral("YY") << false << false
            << QStringList{kMenuFail + QStringLiteral("\r\n"),
                           kMenuFail + QStringLiteral("\r\n") + QStringLiteral("\r\n") + kStop}
            << 0;
    }
    void startUp() {
        QFETCH(bool, catalogue);
        QFETCH(bool, fromMenu);
        QFETCH(QString, rights);
        QFETCH(bool, runs);
        QFETCH(bool, printVisible);
        QFETCH(QStringList, boxes);
        QFETCH(int, localMsgRecords);

        // Rows without this file expect one LocalMsg record for each failed lookup.
        if (catalogue)
            catalogue::writeSqliteCatalogue(bin_ + QStringLiteral("/IDMSG.MDB"),
                                            {{QStringLiteral("ProgStopRun"), kStop},
                                             {QStringLiteral("ErrorNoRightRec"), kNoRight},
                                             {QStringLiteral("ErrorNoRunRight"), kNoRun},
                                             {QStringLiteral("Connect_IDMENU_Fail"), kMenuFail}});
        // Example: "YN" writes RFlag Y and PFlag N; " y" writes an empty RFlag, since left(1) is
        // trimmed, and PFlag y.
        if (!rights.isEmpty()) {
            ado::Connection cn;
            cn.setConnectionString(menu_);
            cn.open();
            cn.execute(QStringLiteral(
                           "INSERT INTO ID_Right VALUES ('G1', 'ZRX', 'ZRX711', '%1', 'Y', 'Y', 'Y', 'Y', "
                           "'%2')")
                           .arg(rights.left(1).trimmed(), rights.mid(1, 1)));
        }
        // The three settings the menu leaves behind: menu database, group and user; the
        // started-directly row omits them.
        if (fromMenu) {
            save(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("IDMENUCNTSTR"), menu_);
            save(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("GrpID"), QStringLiteral("G1"));
            save(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("UserID"),
                 QStringLiteral("u01"));
        }

        // Installed before Main so every box is recorded and ending the process becomes a
        // ProcessEnded throw.
        test::ScriptedUi& ui = test::ScriptedUi::install();
        bool ended = false;
        bool result = false;
        // A run returns true from Main; a stop never returns and leaves through the catch.
        try {
            result = Main(steps());
        } catch (const test::ProcessEnded&) {
            ended = true;
        }
        QCOMPARE(result, runs);
        QCOMPARE(ended, !runs);
        QCOMPARE(shown_ != nullptr, runs);

        QStringList texts;
        for (const test::RecordedBox& box : ui.boxes)
            texts << box.text;
        for (QString& expected : boxes)
            expected = expected.arg(bin_);
        QCOMPARE(texts, boxes);
        // A stopped start ends with the stop box: Stop icon, OK only and the program title as
        // caption.
        if (!runs) {
            QCOMPARE(ui.boxes.last().icon, MsgIcon::Stop);
            QCOMPARE(ui.boxes.last().buttons, MsgButtons::Ok);
            QCOMPARE(ui.boxes.last().caption, G().appTitle);
        } else {
            QCOMPARE(G().UserID, QStringLiteral("u01"));
            QCOMPARE(shown_->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isVisible(), printVisible);
        }
        // Counts records of failing LocalMsg calls: two in the catalogue-missing row, none
        // elsewhere.
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (LocalMsg)")), localMsgRecords);
        // The head-office connection was made and is SQLite.
        QCOMPARE(G().DBType, QStringLiteral("SQL_DB"));
        // The hand-over is good for one start.
        QCOMPARE(GetSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("UserID")),
                 QString());
        QCOMPARE(GetSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("IDMENUCNTSTR")),
                 QString());
    }
};

// QTEST_MAIN rather than the GUI-less form, since the rows create and show widgets.
QTEST_MAIN(TestStartupRights)
#include "tst_startup_rights.moc"
