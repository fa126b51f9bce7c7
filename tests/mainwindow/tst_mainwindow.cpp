// The store order summary window, driven on the offscreen platform against real databases.
#include "common/Globals.h"
#include "db/tables/Schema.h"
#include "dialogs/fmMultiSelect.h"
#include "dialogs/frmFgDate.h"
#include "platform/ado/Connection.h"
#include "platform/core/SettingsStore.h"
#include "platform/flexgrid/ElasticPanel.h"
#include "platform/flexgrid/FlexGrid.h"
#include "platform/flexgrid/GridModel.h"
#include "preview/frmPrint.h"
#include "summary/fmZRX711.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace zrx;

namespace {

// One STORE row to insert. The id also starts the store name ('S01 店'), zone goes in as quoted
// text, and listNo goes in unquoted so the column holds a number.
struct StoreRow {
    const char* id;
    const char* manager;
    const char* zone;
    int listNo;
};

// Zones and list numbers out of key order, a list number past 9 (compared as a number), and a
// store of zone XXX that must never show.
const StoreRow kStores[] = {
    {"S03", "陳大文", "A", 2}, {"S01", "林小美", "A", 2}, {"S02", "王一", "A", 1}, {"S10", "李四", "B", 1},
    {"S99", "倉庫", "XXX", 0}, {"S05", "張三", "0", 10},  {"S06", "趙六", "0", 9},
};
// Zone, list number, store ID.
const QStringList kListedStores = {"S06", "S05", "S02", "S01", "S03", "S10"};

// Throws with the failing statement and the driver's error text, so a seeding fault stops the test
// function instead of leaving it to run against a half-filled database.
void exec(QSqlQuery& query, const QString& sql) {
    if (!query.exec(sql))
        throw std::runtime_error(("seeding failed: " + sql + ": " + query.lastError().text()).toStdString());
}

// Creates the head-office tables on a fresh database and fills the stores and parameters.
void seed(QSqlDatabase& db, tables::Dialect dialect, const QString& shiftMatRpt) {
    // The tables are built in the dialect's own form before any insert, since every statement
    // below needs STORE, MATLIST, MATORDER and xxPARAM to exist.
    tables::createSchema(db, dialect, true);
    // One query object serves every statement, passed through exec so each failure is reported
    // with its SQL.
    QSqlQuery query(db);
    // The first arg call fills %1 to %3 and the second fills %4 with the number. For example,
    // {"S03", ..., "A", 2} becomes ('S03', 'S03 店', '<manager>', 'A', 2). Zone '0' is text and
    // sorts before 'A' and 'B'. List number 9 sorts before 10 only because it is stored as a
    // number. That is why the expected list opens S06, S05.
    for (const StoreRow& s : kStores)
        exec(query, QStringLiteral("INSERT INTO STORE (StoreID, StoreName, StoreMgr, ZoneNo, ListNo) "
                                   "VALUES ('%1', '%1 店', '%2', '%3', %4)")
                        .arg(QLatin1String(s.id), QString::fromUtf8(s.manager), QLatin1String(s.zone))
                        .arg(s.listNo));
    // Material types: two plain ones, one with an apostrophe, and a material without a type.
    exec(query, QStringLiteral("INSERT INTO MATLIST (MatNo, MatName, MatUnit, MatType) VALUES "
                               "('M01', '麵粉', 'KG', 'A'), ('M02', '砂糖', 'KG', 'B'), "
                               "('M03', '番茄醬', '罐', 'O''K'), ('M04', '雜項', '個', NULL), "
                               "('M05', '奶油', 'KG', 'A')"));
    // All five order lines share this one day, 5 March 2024. It lies inside the
    // 2024/03/01–2024/03/31 range that criteriaReachTheReport types, so the whole seed is in range
    // there.
    const QString day = tables::storedDateText(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), dialect);
    // A store order and a head-office delivery of the same flour to store S01.
    exec(query,
         QStringLiteral("INSERT INTO MATORDER (StoreID, OrderDate, OrderNo, MatNo, MatName, Qty) VALUES "
                        "('S01', '%1', 'S0100001', 'M01', '麵粉', 10), "
                        "('S01', '%1', 'ZRX000001', 'M01', '麵粉', 8), "
                        "('S01', '%1', 'S0100001', 'M05', '奶油', 3), "
                        "('S02', '%1', 'S0200001', 'M02', '砂糖', 4), "
                        "('S02', '%1', 'S0200001', 'M03', '番茄醬', 2)")
             .arg(day));
    // A null text leaves the parameter row out entirely, which is the "missing" case. An empty
    // text still inserts a row with an empty value, which is the "empty" case.
    if (!shiftMatRpt.isNull())
        exec(query, QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('ShiftMatRpt', '%1')")
                        .arg(shiftMatRpt));
}

// Writes hq.db into the given folder and returns its path. That path is what callers put in the
// SQLite connection string and what the status tooltip is compared with.
QString seedSqlite(const QString& folder, const QString& shiftMatRpt = QString()) {
    const QString path = folder + QStringLiteral("/hq.db");
    {
        // A named connection keeps the seeding apart from Qt's default connection. The name is
        // reused on every call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot create the test database");
        seed(db, tables::Dialect::SQLite, shiftMatRpt);
        db.close();
    }
    // This runs after the block closes, so no QSqlDatabase handle for "seed" is alive when the
    // connection is removed. Otherwise Qt warns that the connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
    return path;
}

// Seeds a local PostgreSQL database on the port read from ZRX_TEST_PG_PORT. If that variable is
// unset or not a number, qEnvironmentVariableIntValue gives 0. The ShiftMatRpt parameter is always
// left out here.
void seedPostgres() {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("seedpg"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(qEnvironmentVariableIntValue("ZRX_TEST_PG_PORT"));
        db.setDatabaseName(QStringLiteral("zrxtest"));
        db.setUserName(QStringLiteral("zrx"));
        db.setPassword(QStringLiteral("zrxtest"));
        if (!db.open())
            throw std::runtime_error(("cannot open PostgreSQL: " + db.lastError().text()).toStdString());
        seed(db, tables::Dialect::PostgreSQL, QString());
        db.close();
    }
    // Removed only after the handle's block has ended, for the same reason as in seedSqlite.
    QSqlDatabase::removeDatabase(QStringLiteral("seedpg"));
}

// Opens a fresh connection from the given string and stores it in G().GCNT. Any shared pointer
// held there before is replaced.
void openHeadOffice(const QString& connectionString) {
    auto connection = std::make_shared<ado::Connection>();
    connection->setConnectionString(connectionString);
    connection->open();
    G().GCNT = connection;
}

// Today and yesterday as the date boxes show them, worked out here from the calendar rules.
QString display(const QDate& date, const QString& calendar) {
    // Month and day are padded to two digits, so March 5 gives "03" and "05".
    const QString mm = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    const QString dd = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    // For CC/MM/DD the year is counted from 1911. For example, 2024-03-05 gives "113/03/05" and
    // 2004-12-31 gives "93/12/31"; width 2 is only a minimum.
    if (calendar == QLatin1String("CC/MM/DD"))
        return QStringLiteral("%1/%2/%3").arg(date.year() - 1911, 2, 10, QLatin1Char('0')).arg(mm, dd);
    // Every other calendar text gets the four-digit year, for example "2024/03/05".
    return QStringLiteral("%1/%2/%3").arg(date.year()).arg(mm, dd);
}

// Row 0 is the fixed heading row, so collection starts at row 1 and reads column 0, the store ID.
// A grid with no data rows gives an empty list.
QStringList listedStoreIds(const GridModel& grid) {
    QStringList ids;
    for (int row = 1; row < grid.rows(); ++row)
        ids << grid.text(row, 0);
    return ids;
}

QString storedOption(const QString& key) {
    return GetSetting(QStringLiteral("ZRX"), QStringLiteral("ZRX711"), key, QStringLiteral("<none>"));
}

} // namespace

// Each test function gets its own staged program tree, freshly cleared options and a newly seeded
// SQLite file. That comes from init, which QtTest runs before every test function, so no test sees
// another's writes or dropped tables.
class TestMainWindow : public QObject {
    Q_OBJECT

    QString folder_;
    // Path of the current SQLite file. shiftMatRptParameter reseeds it, and startState compares it
    // with the status tooltip.
    QString database_;
    // Message boxes are recorded in boxes and answered from the answers queue. An empty boxes list
    // is how tests prove that no message appeared.
    test::ScriptedUi* ui_ = nullptr;
    // Owned here so that cleanup can destroy the window before the connection it reads through.
    std::unique_ptr<fmZRX711> window_;

    // Each call replaces any earlier window, and showing it triggers the first load. The returned
    // reference stays valid until the next call or cleanup.
    fmZRX711& showWindow() {
        window_ = std::make_unique<fmZRX711>();
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get()))
            throw std::runtime_error("the window was not exposed");
        return *window_;
    }

    // Clears the per-user store, then writes the given options (a null text leaves a key out).
    static void storeOptions(const QString& sendEqualOrder, const QString& assignFromHQ) {
        {
            // The INI file is cleared and synced inside its own block. That way the emptied file
            // is on disk and this QSettings object is gone before SaveSetting writes to the same
            // store.
            QSettings store(settingsFilePath(QStringLiteral("ZRX")), QSettings::IniFormat);
            store.clear();
            store.sync();
        }
        // Only a null text skips the key. An empty text is saved as an empty value, which
        // storedOptions uses for its "mode stored as empty" row.
        if (!sendEqualOrder.isNull())
            SaveSetting(QStringLiteral("ZRX"), QStringLiteral("ZRX711"), QStringLiteral("chkSendEqualOrder"),
                        sendEqualOrder);
        if (!assignFromHQ.isNull())
            SaveSetting(QStringLiteral("ZRX"), QStringLiteral("ZRX711"), QStringLiteral("chkAssignFromHQ"),
                        assignFromHQ);
    }

private Q_SLOTS:
    void init() {
        // Each test gets a fresh copy of the program tree. Its folder holds the executable, the
        // LOG files and hq.db.
        const QString bin = test::stageProgramTree(QStringLiteral("main"));
        folder_ = QFileInfo(bin).path();
        G().ErrFile = folder_ + QStringLiteral("/LOG/ZRX711.ERR");
        G().LogFile = folder_ + QStringLiteral("/LOG/ZRX711.LOG");
        // Defaults every test starts from. Tests that need another calendar set G().Calendar
        // before calling showWindow.
        G().Calendar = QStringLiteral("YYYY/MM/DD");
        G().DateSep = QStringLiteral("/");
        G().UserID = QStringLiteral("tester");
        G().DateQuote = QStringLiteral("'");
        // The pointer stays valid for the test, and its boxes and answers are read and filled
        // directly.
        ui_ = &test::ScriptedUi::install();
        // Clears both stored options so no earlier test's option changes reach this one.
        storeOptions(QString(), QString());
        // The database is reseeded for every test because missingStoreTableLeavesTheHeading drops
        // STORE from it.
        database_ = seedSqlite(folder_);
        openHeadOffice(QStringLiteral("Provider=SQLite;Data Source=") + database_);
    }

    // The window is destroyed first, while the connection is still held, and only then is the
    // connection released.
    void cleanup() {
        window_.reset();
        G().GCNT.reset();
    }

    // Creating the window reads nothing and asks nothing; the first show loads it.
    void creatingTouchesNothingShowingLoads() {
        // With no connection held, the window has no database to read. The zero rows and the empty
        // boxes list then show that construction made no attempt.
        G().GCNT.reset();
        fmZRX711 window;
        QVERIFY(!window.isLoaded());
        // Until the first show, the begin date keeps its design-time text rather than yesterday's
        // date.
        QCOMPARE(window.txtDateB->text(), QStringLiteral("89/12/12"));
        QCOMPARE(window.fgStore->grid()->rows(), 0);
        QCOMPARE(storedOption(QStringLiteral("chkAssignFromHQ")), QStringLiteral("<none>"));
        QVERIFY(ui_->boxes.isEmpty());
        // The member pointer and the child found by object name are one widget. beginDateKeys
        // relies on these object names to say where focus went.
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdPrint")), window.cmdPrint);
        QCOMPARE(window.windowTitle(), QStringLiteral("fmZRX711"));
    }

    void startState_data() {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<bool>("executableThere");
        QTest::newRow("western calendar, executable in the program folder") << "YYYY/MM/DD" << true;
        QTest::newRow("Minguo calendar, no executable") << "CC/MM/DD" << false;
    }

    void startState() {
        QFETCH(QString, calendar);
        QFETCH(bool, executableThere);
        G().Calendar = calendar;
        // Creates an empty file named ZRX711 in the program folder. Only when it exists does the
        // heading's tooltip start with the file-date text.
        if (executableThere) {
            QFile exe(G().programFolder + QStringLiteral("/ZRX711"));
            QVERIFY(exe.open(QIODevice::WriteOnly));
        }

        fmZRX711& w = showWindow();
        QVERIFY(w.isLoaded());
        QVERIFY(ui_->boxes.isEmpty());
        // Worked from today's date. For example, on 2024-03-05 under CC/MM/DD both date boxes
        // expect "113/03/04" while the heading expects "113/03/05".
        const QString yesterday = display(QDate::currentDate().addDays(-1), calendar);
        QCOMPARE(w.txtDateB->text(), yesterday);
        QCOMPARE(w.txtDateE->text(), yesterday);
        QCOMPARE(w.lblHead[2]->text(), display(QDate::currentDate(), calendar));
        QCOMPARE(w.lblHead[0]->text(), QStringLiteral("ZRX711"));
        QCOMPARE(w.lblHead[0]->toolTip().startsWith(QStringLiteral("檔案日期:")), executableThere);
        QCOMPARE(w.lblHead[1]->text(), QStringLiteral("分店訂貨彙總表"));
        QCOMPARE(w.lblHead[1]->toolTip(), QStringLiteral("V1.0.0"));
        QCOMPARE(w.elaMsg->caption(), QStringLiteral("V.1.0.0"));
        QCOMPARE(w.lblStatus->text(), QStringLiteral("tester"));
        // The tooltip shows exactly the Data Source path given to openHeadOffice by init.
        QCOMPARE(w.lblStatus->toolTip(), database_);
        QCOMPARE(w.lblMode->text(), QString());

        QCOMPARE(w.fgStore->grid()->selectedCount(), 0);
        QCOMPARE(w.txtMatType->text(), QString());
        QCOMPARE(w.txtMatNoB->text(), QString());
        QCOMPARE(w.txtMatNoE->text(), QString());
        QVERIFY(!w.chkLandscape->isChecked());
        QVERIFY(!w.chkSendEqualOrder->isChecked());
        QVERIFY(w.cmdPrint->isEnabled());
        // init seeds no ShiftMatRpt row, so this is the value for a missing parameter.
        QCOMPARE(w.ShiftMatRpt, QStringLiteral("N"));

        QCOMPARE(w.tabPage->count(), 1);
        QCOMPARE(w.tabPage->tabText(0), QStringLiteral("報表"));
        QCOMPARE(w.tabPage->currentWidget(), w.reportsPage);
        // The mode box is hidden, yet it still reads and stores its option. optionChangesAreStored
        // drives it through setCheckState for that reason.
        QVERIFY(!w.chkAssignFromHQ->isVisible());
        QVERIFY(w.txtMatType->isReadOnly());
    }

    // The store list comes from the database in zone, list number and store ID order, without the
    // stores of zone XXX; only the store ID column shows.
    void storeList_data() {
        // The same expectations are run against both drivers. Ordering and the zone filter must
        // come out the same on each.
        QTest::addColumn<bool>("postgres");
        QTest::newRow("SQLite") << false;
        QTest::newRow("PostgreSQL") << true;
    }

    void storeList() {
        QFETCH(bool, postgres);
        if (postgres) {
            // The PostgreSQL database is seeded, and its connection replaces the SQLite one that
            // init opened.
            seedPostgres();
            openHeadOffice(test::postgresAdo());
        }
        fmZRX711& w = showWindow();
        const GridModel& stores = *w.fgStore->grid();
        // S99 of zone XXX is missing from the list, and the ordering follows the zone text, then
        // the list number, then the ID.
        QCOMPARE(listedStoreIds(stores), kListedStores);
        QCOMPARE(stores.rowTexts(0), (QStringList{"分店名", "店長", ""}));
        QCOMPARE(stores.fixedRows(), 1);
        // Row 1 is S06, whose manager sits in column 1. A hidden column still holds its data.
        QCOMPARE(stores.text(1, 1), QStringLiteral("趙六"));
        QCOMPARE(stores.text(1, 2), QString());
        QVERIFY(!stores.isColHidden(0));
        QVERIFY(stores.isColHidden(1));
        QVERIFY(stores.isColHidden(2));
        QVERIFY(ui_->boxes.isEmpty());
    }

    // Click, Ctrl+click and drag choose stores; the choice stays marked when the list loses the focus.
    void storeSelectionWithTheMouse() {
        fmZRX711& w = showWindow();
        FlexGrid& grid = *w.fgStore;
        // Centre of the store-ID cell of a given row, in viewport coordinates as the mouse events
        // need.
        auto centre = [&](int row) { return grid.cellRect(row, 0).center(); };
        // A plain click selects row 2 alone, then Ctrl+click adds row 4.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(2));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(4));
        QCOMPARE(grid.grid()->selectedRows(), (QList<int>{2, 4}));
        // Ctrl+click on a row that is already selected takes it out again.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(2));
        QCOMPARE(grid.grid()->selectedRows(), QList<int>{4});
        // The drag starts with no modifier, so it replaces the earlier choice with the run of rows
        // 1 to 3 instead of adding to it.
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(1));
        QTest::mouseMove(grid.viewport(), centre(2));
        QTest::mouseMove(grid.viewport(), centre(3));
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(3));
        QCOMPARE(grid.grid()->selectedRows(), (QList<int>{1, 2, 3}));
        QCOMPARE(grid.highlight(), FlexGrid::Highlight::Always);
        // Moving focus elsewhere checks that the Always highlight keeps the chosen rows marked.
        w.txtMatNoB->setFocus();
        QCOMPARE(grid.grid()->selectedRows(), (QList<int>{1, 2, 3}));
    }

    void shiftMatRptParameter_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << QString() << "N";
        // A row with an empty value gives N, just as a missing row does.
        QTest::newRow("empty") << ""
                               << "N";
        // A lower-case stored value is turned to upper case, so "y" reads as "Y".
        QTest::newRow("lower case") << "y"
                                    << "Y";
    }

    void shiftMatRptParameter() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        // The connection from init is released before the same hq.db path is seeded again and
        // reopened with this case's parameter.
        G().GCNT.reset();
        database_ = seedSqlite(folder_, stored);
        openHeadOffice(QStringLiteral("Provider=SQLite;Data Source=") + database_);
        QCOMPARE(showWindow().ShiftMatRpt, expected);
    }

    // Each click leaves a one-day range: the day before the begin date or the day after the end date.
    void dateStepping_data() {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("expected");
        QTest::newRow("back from the begin date") << "YYYY/MM/DD"
                                                  << "2024/03/10"
                                                  << "2024/03/20" << false << "2024/03/09";
        QTest::newRow("on from the end date") << "YYYY/MM/DD"
                                              << "2024/03/10"
                                              << "2024/03/20" << true << "2024/03/21";
        // 2024 is a leap year, so the day before 2024/03/01 is February 29.
        QTest::newRow("back over a leap February") << "YYYY/MM/DD"
                                                   << "2024/03/01"
                                                   << "2024/03/01" << false << "2024/02/29";
        QTest::newRow("on over the year end") << "YYYY/MM/DD"
                                              << "2024/12/20"
                                              << "2024/12/31" << true << "2025/01/01";
        QTest::newRow("back over the year end") << "YYYY/MM/DD"
                                                << "2025/01/01"
                                                << "2025/01/05" << false << "2024/12/31";
        // 93/12/31 is 2004-12-31 in the Minguo count, so the day after rolls to year 94.
        QTest::newRow("Minguo year end") << "CC/MM/DD"
                                         << "93/12/01"
                                         << "93/12/31" << true << "94/01/01";
        // The expected leap day shows that the two-digit year 24 must be read as 2024, a leap
        // year.
        QTest::newRow("two-digit year, leap day") << "YY/MM/DD"
                                                  << "24/02/28"
                                                  << "24/02/28" << true << "24/02/29";
    }

    void dateStepping() {
        QFETCH(QString, calendar);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(bool, forward);
        QFETCH(QString, expected);
        G().Calendar = calendar;
        fmZRX711& w = showWindow();
        w.txtDateB->setText(begin);
        w.txtDateE->setText(end);
        // Back uses imgPrevB and starts from the begin date; forward uses imgNextB and starts from
        // the end date. Both boxes then hold the single resulting day.
        QTest::mouseClick(forward ? w.imgNextB : w.imgPrevB, Qt::LeftButton);
        QCOMPARE(w.txtDateB->text(), expected);
        QCOMPARE(w.txtDateE->text(), expected);
        QVERIFY(ui_->boxes.isEmpty());
    }

    // A date text that cannot be read is reported with the handler's tag; both dates stay.
    void dateSteppingRefusesBadDates_data() {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("tag");
        // February 2024 has no 30th, so the begin date cannot be read. The tag is the handler name
        // as the message gives it.
        QTest::newRow("no such day in the begin date") << false << "2024/02/30"
                                                       << "2024/03/01"
                                                       << "imgPrev_Click";
        // "2024/3/5" has only 8 characters against the 10 the format needs.
        QTest::newRow("end date short of ten characters") << true << "2024/03/01"
                                                          << "2024/3/5"
                                                          << "imgNextB_Click";
        QTest::newRow("empty end date") << true << "2024/03/01"
                                        << ""
                                        << "imgNextB_Click";
    }

    void dateSteppingRefusesBadDates() {
        QFETCH(bool, forward);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, tag);
        fmZRX711& w = showWindow();
        w.txtDateB->setText(begin);
        w.txtDateE->setText(end);
        QTest::mouseClick(forward ? w.imgNextB : w.imgPrevB, Qt::LeftButton);
        QCOMPARE(w.txtDateB->text(), begin);
        QCOMPARE(w.txtDateE->text(), end);
        // Exactly one message box is shown per refused click. Its text, printed on failure by
        // QVERIFY2, must name the handler.
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY2(ui_->boxes[0].text.contains(tag), qPrintable(ui_->boxes[0].text));
        // The same refusal is also written to the error log file set in init.
        QFile errors(G().ErrFile);
        QVERIFY(errors.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(errors.readAll()).contains(tag));
    }

    void storedOptions_data() {
        QTest::addColumn<QString>("sendEqualOrder");
        QTest::addColumn<QString>("assignFromHQ");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("reportAEnabled");
        QTest::addColumn<QString>("assignStoredAfter");
        // The empty mode reads as 0, which is unticked. That is already the box's state, so no
        // change fires and the empty text stays stored.
        QTest::newRow("Y ticks, mode stored as empty") << "Y"
                                                       << "" << true << true << "";
        // Only upper-case Y ticks the box. Mode 1 ticks the mode box, which disables report A's
        // button, and the stored "1" stays as it was.
        QTest::newRow("y is not Y; 1 locks report A") << "y"
                                                      << "1" << false << false << "1";
        QTest::newRow("nothing stored") << QString() << QString() << false << true << "<none>";
        QTest::newRow("N; 0 leaves report A") << "N"
                                              << "0" << false << true << "0";
        // "abc" reads as 0, so there is no change from unticked and nothing is written. The stored
        // text stays "abc".
        QTest::newRow("non-numeric mode reads as 0") << "N"
                                                     << "abc" << false << true << "abc";
        // "1x" reads as 1, a change from unticked, so the write-back replaces "1x" with "1" and
        // report A's button is disabled.
        QTest::newRow("leading digits count") << "N"
                                              << "1x" << false << false << "1";
        // 2 is Qt::PartiallyChecked. The stored "2" stays, and report A stays enabled because only
        // a full tick locks it.
        QTest::newRow("greyed mode does not lock") << "Y"
                                                   << "2" << true << true << "2";
    }

    // The two options are read at set-up; a value change (also the one at set-up) is written back.
    void storedOptions() {
        QFETCH(QString, sendEqualOrder);
        QFETCH(QString, assignFromHQ);
        QFETCH(bool, ticked);
        QFETCH(bool, reportAEnabled);
        QFETCH(QString, assignStoredAfter);
        storeOptions(sendEqualOrder, assignFromHQ);
        fmZRX711& w = showWindow();
        QVERIFY(ui_->boxes.isEmpty());
        QCOMPARE(w.chkSendEqualOrder->isChecked(), ticked);
        QCOMPARE(w.cmdPrint->isEnabled(), reportAEnabled);
        QCOMPARE(storedOption(QStringLiteral("chkAssignFromHQ")), assignStoredAfter);
        // The send-equal-order text is always left as stored. "Y" ticks the box and is written
        // back as the same text; any other text leaves the box unticked, so nothing is written.
        QCOMPARE(storedOption(QStringLiteral("chkSendEqualOrder")),
                 sendEqualOrder.isNull() ? QStringLiteral("<none>") : sendEqualOrder);
    }

    void optionChangesAreStored() {
        fmZRX711& w = showWindow();
        // A real click is used because this box is visible. Each toggle writes Y or N at once.
        QTest::mouseClick(w.chkSendEqualOrder, Qt::LeftButton);
        QCOMPARE(storedOption(QStringLiteral("chkSendEqualOrder")), QStringLiteral("Y"));
        QTest::mouseClick(w.chkSendEqualOrder, Qt::LeftButton);
        QCOMPARE(storedOption(QStringLiteral("chkSendEqualOrder")), QStringLiteral("N"));

        // The mode box is hidden and so cannot be clicked. setCheckState still fires the same
        // change handling, which stores "1" and disables report A.
        w.chkAssignFromHQ->setCheckState(Qt::Checked);
        QCOMPARE(storedOption(QStringLiteral("chkAssignFromHQ")), QStringLiteral("1"));
        QVERIFY(!w.cmdPrint->isEnabled());
        w.chkAssignFromHQ->setCheckState(Qt::Unchecked);
        QCOMPARE(storedOption(QStringLiteral("chkAssignFromHQ")), QStringLiteral("0"));
        QVERIFY(w.cmdPrint->isEnabled());
    }

    // A mode value the check box refuses stops the set-up with its record: the mode is not applied.
    void refusedModeStopsInitForm() {
        // 5 lies outside the check states 0 to 2, so the box refuses it. "Y" is stored as well so
        // the earlier set-up steps can be seen to have run.
        storeOptions(QStringLiteral("Y"), QStringLiteral("5"));
        fmZRX711& w = showWindow();
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY2(ui_->boxes[0].text.contains(QStringLiteral("InitForm")), qPrintable(ui_->boxes[0].text));
        QCOMPARE(ui_->boxes[0].icon, MsgIcon::Exclamation);
        QFile errors(G().ErrFile);
        QVERIFY(errors.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(errors.readAll()).contains(QStringLiteral("InitForm")));
        // The steps before the failing one have run.
        QVERIFY(w.chkSendEqualOrder->isChecked());
        QCOMPARE(listedStoreIds(*w.fgStore->grid()), kListedStores);
        // The refused mode is not applied, so the box keeps its initial unticked state. No change
        // fires, and the stored "5" is not overwritten.
        QCOMPARE(w.chkAssignFromHQ->checkState(), Qt::Unchecked);
        QCOMPARE(storedOption(QStringLiteral("chkAssignFromHQ")), QStringLiteral("5"));
    }

    // A store query that fails is reported by the loader; the set-up goes on past it.
    void missingStoreTableLeavesTheHeading() {
        // The head-office connection is released before a separate Qt connection drops STORE from
        // the same file.
        G().GCNT.reset();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drop"));
        db.setDatabaseName(database_);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("DROP TABLE STORE"));
        db.close();
        // Emptying the handle before removeDatabase means the "drop" connection is no longer in
        // use when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("drop"));
        openHeadOffice(QStringLiteral("Provider=SQLite;Data Source=") + database_);
        // Mode 1 is stored so the test can see whether the step after the failing store load still
        // ran.
        storeOptions(QString(), QStringLiteral("1"));

        fmZRX711& w = showWindow();
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY(ui_->boxes[0].text.contains(QStringLiteral("LoadFG")));
        // The one remaining row is the heading, so the grid was laid out even though the query
        // failed.
        QCOMPARE(w.fgStore->grid()->rows(), 1);
        QVERIFY(!w.cmdPrint->isEnabled()); // the mode after the list was still applied
    }

    void labelAndPanelClicksClear() {
        fmZRX711& w = showWindow();
        w.txtMatType->setText(QStringLiteral("'A','B'"));
        QTest::mouseClick(w.Label9, Qt::LeftButton);
        QCOMPARE(w.txtMatType->text(), QString());
        // The version caption is still in place just before the click, so clearing it is due to
        // the click alone.
        QCOMPARE(w.elaMsg->caption(), QStringLiteral("V.1.0.0"));
        QTest::mouseClick(w.elaMsg, Qt::LeftButton);
        QCOMPARE(w.elaMsg->caption(), QString());
    }

    // Enter and Down in the begin date move on as Tab does and type nothing; Up moves back.
    void beginDateKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focused");
        // The key is kept as an int column and cast back to Qt::Key at the click.
        QTest::newRow("Enter") << int(Qt::Key_Return) << "txtDateE";
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "txtDateE";
        QTest::newRow("Down") << int(Qt::Key_Down) << "txtDateE";
        // Up moves to cmdExit, the widget before the begin date in the focus chain.
        QTest::newRow("Up") << int(Qt::Key_Up) << "cmdExit";
    }

    void beginDateKeys() {
        QFETCH(int, key);
        QFETCH(QString, focused);
        fmZRX711& w = showWindow();
        // The window is made active first so that setFocus and focusWidget reflect real focus
        // moves on the offscreen platform.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtDateB->setText(QStringLiteral("2024/03/10"));
        // Focus leaves and then re-enters the begin date so it gets a fresh focus-in, which
        // selects its whole text.
        w.txtMatNoB->setFocus(Qt::OtherFocusReason);
        w.txtDateB->setFocus(Qt::OtherFocusReason);
        QCOMPARE(w.txtDateB->selectedText(), QStringLiteral("2024/03/10"));
        QTest::keyClick(w.txtDateB, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        // The whole text was selected, so any typed character would have replaced it. The
        // unchanged date shows that the key typed nothing.
        QCOMPARE(w.txtDateB->text(), QStringLiteral("2024/03/10"));
    }

    void leaving_data() {
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<int>("answer");
        QTest::newRow("exit button, Yes") << false << int(vbYes);
        QTest::newRow("exit button, No") << false << int(vbNo);
        QTest::newRow("close box, Yes") << true << int(vbYes);
        QTest::newRow("close box, No") << true << int(vbNo);
    }

    // Yes ends the program at once; No keeps the window with every criterion as it was.
    void leaving() {
        QFETCH(bool, byCloseBox);
        QFETCH(int, answer);
        fmZRX711& w = showWindow();
        w.txtDateB->setText(QStringLiteral("2024/03/10"));
        w.txtMatType->setText(QStringLiteral("'A'"));
        w.txtMatNoB->setText(QStringLiteral("M01"));
        w.chkLandscape->setChecked(true);
        w.fgStore->grid()->setRowSelected(2, true);
        // The queued answer is taken by the leave question, the only box this test expects.
        ui_->answers.enqueue(answer);

        bool ended = false;
        // On Yes the scripted UI ends the program by throwing test::ProcessEnded. Catching it lets
        // the checks below run for both answers.
        try {
            if (byCloseBox)
                w.close();
            else
                QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        } catch (const test::ProcessEnded&) {
            ended = true;
        }
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].text, QStringLiteral("確定要離開嗎?"));
        QCOMPARE(ui_->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(ui_->boxes[0].buttons, MsgButtons::YesNo);
        QCOMPARE(ui_->boxes[0].caption, QStringLiteral("ZRX711"));
        QCOMPARE(ended, answer == vbYes);
        // The status caption is cleared whether the person leaves or stays.
        QCOMPARE(w.elaMsg->caption(), QString());
        // After No, every criterion set above, including the selected store row, must still be in
        // place.
        if (answer == vbNo) {
            QVERIFY(w.isVisible());
            QCOMPARE(w.txtDateB->text(), QStringLiteral("2024/03/10"));
            QCOMPARE(w.txtMatType->text(), QStringLiteral("'A'"));
            QCOMPARE(w.txtMatNoB->text(), QStringLiteral("M01"));
            QVERIFY(w.chkLandscape->isChecked());
            QCOMPARE(w.fgStore->grid()->selectedRows(), QList<int>{2});
        }
    }

    // The material-type picker: the chosen rows become SQL text literals; nothing chosen, a row
    // clicked twice, an empty type or Cancel keep the previous filter.
    void materialTypes_data() {
        // Each click names a row by its type text. The empty text stands for the row of materials
        // without a type, such as M04 with a NULL type.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("A and B") << QStringList{"A", "B"} << true << "'A','B'";
        QTest::newRow("list order, not click order") << QStringList{"B", "A"} << true << "'A','B'";
        // An apostrophe inside a type is doubled so the text can serve as an SQL literal.
        QTest::newRow("apostrophe doubled") << QStringList{"O'K"} << true << "'O''K'";
        QTest::newRow("nothing clicked") << QStringList{} << true << "'Z'";
        // A second click on a row takes it out again, so nothing is chosen and the previous filter
        // stays.
        QTest::newRow("a row clicked twice") << QStringList{"A", "A"} << true << "'Z'";
        QTest::newRow("only the empty type") << QStringList{""} << true << "'Z'";
        QTest::newRow("empty type is left out") << QStringList{"", "B"} << true << "'B'";
        QTest::newRow("cancel") << QStringList{"A", "B"} << false << "'Z'";
    }

    void materialTypes() {
        QFETCH(QStringList, clicks);
        QFETCH(bool, confirm);
        QFETCH(QString, expected);
        fmZRX711& w = showWindow();
        // 'Z' stands as the previous filter, so the cases that keep it can be told apart from an
        // emptied box.
        w.txtMatType->setText(QStringLiteral("'Z'"));
        QStringList listed;
        QString heading;
        // The picker runs inside the double-click and must be driven from within it. The
        // zero-delay timer fires once its loop is running, and the double-click returns only after
        // OK or Cancel closes it.
        QTimer::singleShot(0, [&] {
            fmMultiSelect& picker = fmMultiSelect::instance();
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            const GridModel& list = *picker.fgList->grid();
            heading = list.text(0, 0);
            for (int row = 1; row < list.rows(); ++row)
                listed << list.text(row, 0);
            for (const QString& type : clicks) {
                const int row = list.findRow(type, 0, 1);
                // A row above 0 means a data row was found, not the heading.
                QVERIFY(row > 0);
                QTest::mouseClick(picker.fgList->viewport(), Qt::LeftButton, {},
                                  picker.fgList->cellRect(row, 0).center());
            }
            QTest::mouseClick(confirm ? picker.cmdOK : picker.cmdCancel, Qt::LeftButton);
        });
        QTest::mouseDClick(w.txtMatType, Qt::LeftButton);
        QCOMPARE(heading, QStringLiteral("物料類別"));
        // Each distinct type appears once, with the empty one first. A is shared by M01 and M05
        // yet is listed only once.
        QCOMPARE(listed, (QStringList{"", "A", "B", "O'K"}));
        QCOMPARE(w.txtMatType->text(), expected);
        QVERIFY(ui_->boxes.isEmpty());
    }

    // A double-click on a date box opens the calendar; a picked day fills that box only, leaving
    // the calendar keeps the box.
    void datePicking_data() {
        QTest::addColumn<bool>("endBox");
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("expectedBegin");
        QTest::addColumn<QString>("expectedEnd");
        // Day 5 of March 2024 goes into the begin box only, and the end box keeps 2024/01/31.
        QTest::newRow("begin date picked") << false << true << "2024/03/05"
                                           << "2024/01/31";
        QTest::newRow("end date picked") << true << true << "2024/01/10"
                                         << "2024/03/05";
        QTest::newRow("left with Esc") << false << false << "2024/01/10"
                                       << "2024/01/31";
    }

    void datePicking() {
        QFETCH(bool, endBox);
        QFETCH(bool, pick);
        QFETCH(QString, expectedBegin);
        QFETCH(QString, expectedEnd);
        fmZRX711& w = showWindow();
        w.txtDateB->setText(QStringLiteral("2024/01/10"));
        w.txtDateE->setText(QStringLiteral("2024/01/31"));
        QTimer::singleShot(0, [&] {
            frmFgDate& calendar = frmFgDate::instance();
            QVERIFY(QTest::qWaitForWindowExposed(&calendar));
            if (!pick) {
                QTest::keyClick(&calendar, Qt::Key_Escape);
                return;
            }
            // The calendar is moved to March 2024 so that the cell showing "5" is 2024-03-05.
            calendar.DoCalendar(QDate(2024, 3, 1));
            const GridModel& days = *calendar.fgCal()->grid();
            // The search starts below the heading row and takes the first cell whose text is "5".
            for (int row = 1; row < days.rows(); ++row)
                for (int col = 0; col < days.cols(); ++col)
                    if (days.text(row, col) == QLatin1String("5")) {
                        QTest::mouseClick(calendar.fgCal()->viewport(), Qt::LeftButton, {},
                                          calendar.fgCal()->cellRect(row, col).center());
                        return;
                    }
            QFAIL("day 5 is not in the calendar");
        });
        QTest::mouseDClick(endBox ? w.txtDateE : w.txtDateB, Qt::LeftButton);
        // The calendar is hidden once the double-click returns, whether a day was picked or Esc
        // was pressed.
        QVERIFY(!frmFgDate::instance().isVisible());
        QCOMPARE(w.txtDateB->text(), expectedBegin);
        QCOMPARE(w.txtDateE->text(), expectedEnd);
    }

    // Report A waits in its preview with the main window disabled; Report B leaves the main window
    // usable beside its preview; a refused run shows its reason in the status line.
    void reportButtons() {
        fmZRX711& w = showWindow();
        w.txtDateB->setText(QStringLiteral("2024/03/01"));
        w.txtDateE->setText(QStringLiteral("2024/03/31"));

        // With no store chosen, report A is refused and its reason goes to the status line. No
        // preview opens, and frmPrint::instance may still be null here.
        QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
        QCOMPARE(w.elaMsg->caption(), QStringLiteral("請選擇分店"));
        QVERIFY(w.isEnabled());
        QVERIFY(!frmPrint::instance() || !frmPrint::instance()->isVisible());

        w.fgStore->grid()->setRowSelected(w.fgStore->grid()->findRow(QStringLiteral("S01"), 0), true);
        bool disabledWhileOpen = false;
        QString header;
        // Runs inside the preview's wait during the cmdPrint click. It records whether the main
        // window was disabled and which header the job has, then closes the preview so the click
        // can return.
        QTimer::singleShot(0, [&] {
            frmPrint* preview = frmPrint::instance();
            QVERIFY(preview && preview->isVisible());
            disabledWhileOpen = !w.isEnabled();
            header = preview->job().fvHeader;
            preview->cmdExit_Click();
        });
        QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
        QVERIFY(disabledWhileOpen);
        QCOMPARE(header, QStringLiteral("分店訂貨統計表(A)"));
        QVERIFY(w.isEnabled());
        QVERIFY(!frmPrint::instance()->isVisible());

        // Report B returns at once with its preview still showing, so it is checked directly
        // without a timer.
        QTest::mouseClick(w.cmdPrintB, Qt::LeftButton);
        QVERIFY(frmPrint::instance()->isVisible());
        QCOMPARE(frmPrint::instance()->job().fvHeader, QStringLiteral("分店配送統計表"));
        QVERIFY(w.isEnabled());
        // The Report B preview is closed so that no preview stays visible after this test.
        frmPrint::instance()->cmdExit_Click();
        QVERIFY(ui_->boxes.isEmpty());
    }

    // What the person set in the window is what the report prints: dates as typed, the chosen stores
    // in list order, the type filter and the number range.
    void criteriaReachTheReport() {
        fmZRX711& w = showWindow();
        w.txtDateB->setText(QStringLiteral("2024/03/01"));
        w.txtDateE->setText(QStringLiteral("2024/03/31"));
        w.txtMatType->setText(QStringLiteral("'A'"));
        // Surrounding spaces are typed on purpose. The expected report still includes M01.
        w.txtMatNoB->setText(QStringLiteral(" M01 "));
        w.txtMatNoE->setText(QStringLiteral("M03"));
        GridModel& stores = *w.fgStore->grid();
        stores.setRowSelected(stores.findRow(QStringLiteral("S01"), 0), true);
        stores.setRowSelected(stores.findRow(QStringLiteral("S02"), 0), true);
        QStringList lines;
        QTimer::singleShot(0, [&] {
            frmPrint* preview = frmPrint::instance();
            QVERIFY(preview && preview->isVisible());
            const GridModel& table = preview->job().fgList();
            for (int row = 0; row < table.rows(); ++row)
                lines << table.rowTexts(row).mid(0, 6).join(QLatin1Char('|'));
            preview->cmdExit_Click();
        });
        // The click returns once the lambda closes the preview. In the report, S01's flour shows
        // 10, not 18: the head-office delivery ZRX000001 of 8 is not counted. S02 had no flour, so
        // its cell is 0 and the total is 10.
        QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
        // S02 comes before S01 in the list (list number 1 before 2); M02 is of type B and M05 lies
        // beyond the number range, so flour is the only line.
        QCOMPARE(lines, (QStringList{"分店訂貨統計表|||||", "訂貨日期：|2024/03/01~2024/03/31||||",
                                     "分店：|S02,S01||||", "料號|物料品稱|單位|總計|S02|S01",
                                     "M01|麵粉|KG|10|0|10"}));
        QVERIFY(ui_->boxes.isEmpty());
    }

    void closingWithoutExitButtonDoesNotAsk() {
        fmZRX711& w = showWindow();
        // With the exit button disabled, closing asks nothing and succeeds at once.
        w.cmdExit->setEnabled(false);
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(ui_->boxes.isEmpty());
    }
};

// QTEST_MAIN builds the application and runs every private slot with init and cleanup around each
// one. The moc include is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
