// LoadFG against real databases: a SQLite file and the throw-away PostgreSQL server.
#include "common/Globals.h"
#include "grid/LoadFG.h"
#include "platform/ado/Connection.h"
#include "platform/flexgrid/GridModel.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QTest>

using zrx::G;
using zrx::GridModel;

namespace {

using Rows = QList<QStringList>;

// The fixture table: three orders, one with NULLs everywhere, one whose note holds a tab.
// UpdDate and filedate are bookkeeping stamps (shown as stored); OrderDate is a business date.
void createFixture(zrx::ado::Connection& cn, bool postgres) {
    // The stamp columns use each backend's own date-time type name; both take numeric for the
    // quantity.
    const QString stamp = postgres ? QStringLiteral("timestamp") : QStringLiteral("DATETIME");
    const QString number = QStringLiteral("numeric");
    // The table is dropped first so every run starts from the same three records, also on the
    // reused PostgreSQL server.
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS LFGTEST"));
    cn.execute(QStringLiteral("CREATE TABLE LFGTEST (ID varchar(10), Qty %1, OrderDate %2, UpdDate %2, "
                              "filedate %2, Note varchar(20))")
                   .arg(number, stamp));
    // Dates go in as the storage text the program writes; PostgreSQL reads it as a timestamp.
    cn.execute(QStringLiteral("INSERT INTO LFGTEST VALUES ('A01', 2.5, '2024/03/05 00:00:00', "
                              "'2024/03/05 13:45:10', '2024/01/02 08:00:00', 'plain')"));
    // A02 has NULL in every date and in the note, to check that NULLs load as empty cells.
    cn.execute(QStringLiteral("INSERT INTO LFGTEST VALUES ('A02', -5, NULL, NULL, NULL, NULL)"));
    // The tab is built with each backend's character function and joined with ||, which both
    // accept.
    const QString tab = postgres ? QStringLiteral("chr(9)") : QStringLiteral("char(9)");
    cn.execute(QStringLiteral("INSERT INTO LFGTEST VALUES ('A03', 0, '2023/12/31 00:00:00', "
                              "'2023/12/31 23:59:59', '2023/12/31 00:00:00', 'tab' || %1 || 'in')")
                   .arg(tab));
}

// A grid as the callers set one up: one heading row over three columns.
void prepareGrid(GridModel& grid, const QStringList& existingRows) {
    // One row is made before it is fixed, so the heading row exists and data rows start at 1.
    grid.setCols(3);
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setText(0, 0, QStringLiteral("heading"));
    // Rows present before the load carry tag 1, so they can be told apart from loaded rows
    // carrying kLoadedRowTag.
    for (const QString& line : existingRows)
        grid.setRowData(grid.addItem(line), 1);
}

// Only rows below the fixed rows are collected, so the heading is never compared.
Rows dataRows(const GridModel& grid) {
    Rows rows;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        rows.append(grid.rowTexts(r));
    return rows;
}

QStringList row(std::initializer_list<const char*> cells) {
    QStringList list;
    for (const char* cell : cells)
        list.append(QString::fromUtf8(cell));
    return list;
}

} // namespace

class TestLoadFG : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void loads_data();
    void loads();
    void failingStatementIsLoggedAndKeepsTheGrid_data();
    void failingStatementIsLoggedAndKeepsTheGrid();

private:
    // Adds each case once per backend, so the same expectation must hold on SQLite and PostgreSQL.
    void addBackendRows(const char* name, const QString& sql, bool append, const QStringList& existing,
                        bool result, int cols, const Rows& rows, int firstTagged);

    // Both connections are opened once in initTestCase and shared by every row of every test.
    std::shared_ptr<zrx::ado::Connection> sqlite_;
    std::shared_ptr<zrx::ado::Connection> postgres_;
    zrx::test::ScriptedUi* ui_ = nullptr;
};

void TestLoadFG::initTestCase() {
    sqlite_ = std::make_shared<zrx::ado::Connection>();
    // Create=yes lets SQLite make the database file in the new folder.
    sqlite_->setConnectionString(QStringLiteral("Provider=SQLite;Create=yes;Data Source=") +
                                 zrx::test::freshFolder(QStringLiteral("loadfg")) + QStringLiteral("/hq.db"));
    sqlite_->open();
    createFixture(*sqlite_, false);

    postgres_ = std::make_shared<zrx::ado::Connection>();
    postgres_->setConnectionString(zrx::test::postgresAdo());
    postgres_->open();
    createFixture(*postgres_, true);
}

void TestLoadFG::init() {
    // A new scripted UI is installed before every test, so the box counts start at zero.
    ui_ = &zrx::test::ScriptedUi::install();
    // The Minguo calendar shows that business dates go through the calendar format.
    G().Calendar = QStringLiteral("CC/MM/DD");
    G().DateSep = QStringLiteral("/");
}

void TestLoadFG::addBackendRows(const char* name, const QString& sql, bool append,
                                const QStringList& existing, bool result, int cols, const Rows& rows,
                                int firstTagged) {
    // Row names start with the backend so a failure shows which database gave it.
    for (const char* backend : {"sqlite", "postgres"})
        QTest::addRow("%s: %s", backend, name) << QString::fromLatin1(backend) << sql << append << existing
                                               << result << cols << rows << firstTagged;
}

void TestLoadFG::loads_data() {
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("cols");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("firstTagged"); // first grid row carrying tag 9

    // Two old rows of two fields each; in a three-column grid their third cell is empty.
    const QStringList twoOld{QStringLiteral("old1\tx"), QStringLiteral("old2\ty")};

    // Three records under one heading: four rows, rows 1-3 tagged 9; quantities as the database
    // gives them, in plain form.
    addBackendRows("three records replace the old rows",
                   QStringLiteral("SELECT ID, Qty, Note FROM LFGTEST ORDER BY ID"), false, twoOld, true, 3,
                   Rows{row({"A01", "2.5", "plain"}), row({"A02", "-5", ""}), row({"A03", "0", "tab\tin"})},
                   1);
    // The column count follows the two fields even when appending, so the old rows lose their
    // third cell; the new row lands at row 3.
    addBackendRows("append keeps the old rows above the new",
                   QStringLiteral("SELECT ID, Note FROM LFGTEST WHERE ID = 'A01'"), true, twoOld, true, 2,
                   Rows{row({"old1", "x"}), row({"old2", "y"}), row({"A01", "plain"})}, 3);
    // An empty result still clears the old rows, answers false and keeps the three columns.
    addBackendRows("no record empties the grid and answers false",
                   QStringLiteral("SELECT ID FROM LFGTEST WHERE ID = 'none'"), false, twoOld, false, 3,
                   Rows{}, -1);
    // Appending an empty result leaves the old rows and columns as they were, still tagged 1.
    addBackendRows("no record while appending keeps the rows",
                   QStringLiteral("SELECT ID FROM LFGTEST WHERE ID = 'none'"), true, twoOld, false, 3,
                   Rows{row({"old1", "x", ""}), row({"old2", "y", ""})}, -1);
    // Five fields turn the three-column grid into a five-column one.
    addBackendRows("five fields widen the grid",
                   QStringLiteral("SELECT ID, Qty, Note, ID, Qty FROM LFGTEST WHERE ID = 'A02'"), false, {},
                   true, 5, Rows{row({"A02", "-5", "", "A02", "-5"})}, 1);
    // Business dates in the user's calendar (Minguo here); UpdDate and filedate, whatever their
    // letter case, as stored and with their time (the general form leaves out a midnight time);
    // NULL dates empty.
    addBackendRows("dates: calendar form, stamps as stored, NULL empty",
                   QStringLiteral("SELECT OrderDate, UpdDate, filedate FROM LFGTEST ORDER BY ID"), false, {},
                   true, 3,
                   Rows{row({"113/03/05", "2024/03/05 13:45:10", "2024/01/02 08:00:00"}), row({"", "", ""}),
                        row({"112/12/31", "2023/12/31 23:59:59", "2023/12/31"})},
                   1);
    // A NULL date in the first record still gives an empty cell, and the next record's date is
    // formatted normally.
    addBackendRows(
        "a NULL date in the first record",
        QStringLiteral("SELECT OrderDate, ID FROM LFGTEST WHERE ID IN ('A01', 'A02') ORDER BY ID DESC"),
        false, {}, true, 2, Rows{row({"", "A02"}), row({"113/03/05", "A01"})}, 1);
}

void TestLoadFG::loads() {
    QFETCH(QString, backend);
    QFETCH(QString, sql);
    QFETCH(bool, append);
    QFETCH(QStringList, existing);
    QFETCH(bool, result);
    QFETCH(int, cols);
    QFETCH(Rows, rows);
    QFETCH(int, firstTagged);

    // LoadFG reads its connection from the global, so the backend is chosen by swapping it.
    G().GCNT = backend == QLatin1String("sqlite") ? sqlite_ : postgres_;
    GridModel grid;
    prepareGrid(grid, existing);

    QCOMPARE(zrx::LoadFG(grid, sql, append), result);
    QCOMPARE(ui_->boxes.size(), 0);
    QCOMPARE(grid.cols(), cols);
    QCOMPARE(grid.fixedRows(), 1);
    QCOMPARE(grid.text(0, 0), QStringLiteral("heading")); // the heading row stays
    QCOMPARE(dataRows(grid), rows);
    // LoadFG must leave redraw switched on again, whatever it did during the load.
    QVERIFY(grid.redraw());
    for (int r = 1; r < grid.rows(); ++r) {
        // For example, with firstTagged 3 rows 1 and 2 keep tag 1 and row 3 carries 9; a
        // firstTagged of -1 leaves every row at 1.
        const int tag = firstTagged > 0 && r >= firstTagged ? zrx::kLoadedRowTag : 1;
        QCOMPARE(grid.rowData(r).toInt(), tag);
    }
    // The current row becomes the first data row, or -1 when there is none.
    QCOMPARE(grid.row(), grid.rows() > 1 ? 1 : -1);
}

void TestLoadFG::failingStatementIsLoggedAndKeepsTheGrid_data() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

void TestLoadFG::failingStatementIsLoggedAndKeepsTheGrid() {
    QFETCH(QString, backend);
    G().GCNT = backend == QLatin1String("sqlite") ? sqlite_ : postgres_;
    GridModel grid;
    prepareGrid(grid, {QStringLiteral("old1\tx")});
    const QString sql = QStringLiteral("SELECT Nothing FROM NoSuchTable");

    QCOMPARE(zrx::LoadFG(grid, sql), false);
    QCOMPARE(ui_->boxes.size(), 1);
    // The box text names LoadFG, then a CRLF, then pvSQL: followed by the failing statement.
    QVERIFY2(ui_->boxes.at(0).text.contains(QStringLiteral("LoadFG\r\npvSQL:") + sql),
             qPrintable(ui_->boxes.at(0).text));
    // The failure leaves the old row, redraw on and the current row at 1.
    QCOMPARE(dataRows(grid), Rows{row({"old1", "x", ""})});
    QVERIFY(grid.redraw());
    QCOMPARE(grid.row(), 1);

    // The connection is still usable afterwards.
    QCOMPARE(zrx::LoadFG(grid, QStringLiteral("SELECT ID FROM LFGTEST WHERE ID = 'A01'")), true);
    // Without append the old row is replaced, and the grid narrows to the single field.
    QCOMPARE(dataRows(grid), Rows{row({"A01"})});
}

QTEST_MAIN(TestLoadFG)
#include "tst_loadfg.moc"
