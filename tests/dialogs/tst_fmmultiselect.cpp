// The multi-select list over a real SQLite database, ticked with the mouse.
#include "common/Globals.h"
#include "dialogs/fmMultiSelect.h"
#include "platform/ado/Connection.h"
#include "platform/flexgrid/FlexGrid.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using zrx::fmMultiSelect;
using zrx::G;

namespace {

// DISTINCT folds the duplicate "A" inserted in initTestCase, so the grid holds the heading and
// four rows.
const QString kTypes = QStringLiteral("SELECT DISTINCT MatType FROM TYPES ORDER BY MatType");
// No row has this value, so the query returns an empty result.
const QString kNoTypes = QStringLiteral("SELECT MatType FROM TYPES WHERE MatType = 'none'");
const QString kTitle = QStringLiteral("物料類別");

// The zero-delay timer runs the action only after control returns to the event loop, which is
// inside the modal loop of SelectItems. So whileShown must be called before SelectItems.
void whileShown(std::function<void(fmMultiSelect&)> action) {
    QTimer::singleShot(0, [action] {
        fmMultiSelect& list = fmMultiSelect::instance();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        action(list);
    });
}

void clickRow(fmMultiSelect& list, int row) {
    // The click lands at the centre of the cell in column 0, the list's only data column.
    QTest::mouseClick(list.fgList->viewport(), Qt::LeftButton, {}, list.fgList->cellRect(row, 0).center());
}

// Clicks the rows in turn, then the button.
void clickRowsThen(const QList<int>& rows, const QString& button) {
    // rows and button are captured by value because the lambda runs after clickRowsThen has
    // returned.
    whileShown([rows, button](fmMultiSelect& list) {
        for (int row : rows)
            clickRow(list, row);
        QTest::mouseClick(list.findChild<QPushButton*>(button), Qt::LeftButton);
    });
}

} // namespace

class TestFmMultiSelect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void answers_data();
    void answers();
    void tickedRowsAreCyanAndSelected();
    void noRowsShowsTheHeadingOnly();
    void failingQueryIsReportedAndLeavesTheHeading();
    void nextUseShowsNothingChosen();
    void closeBoxAnswersFalse();
};

// One SQLite file database serves every test. G().GCNT holds the shared pointer, which keeps the
// connection open after this function ends.
void TestFmMultiSelect::initTestCase() {
    auto cn = std::make_shared<zrx::ado::Connection>();
    cn->setConnectionString(QStringLiteral("Provider=SQLite;Create=yes;Data Source=") +
                            zrx::test::freshFolder(QStringLiteral("multiselect")) + QStringLiteral("/hq.db"));
    cn->open();
    cn->execute(QStringLiteral("CREATE TABLE TYPES (MatType varchar(10))"));
    // "A" is inserted twice to exercise DISTINCT. Each apostrophe is doubled for the literal, so
    // O'K is written as 'O''K'.
    for (const QString& type : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("O'K"),
                                QStringLiteral("乾貨"), QStringLiteral("A")})
        cn->execute(QStringLiteral("INSERT INTO TYPES VALUES ('%1')")
                        .arg(QString(type).replace(QLatin1Char('\''), QStringLiteral("''"))));
    G().GCNT = cn;
}

void TestFmMultiSelect::init() {
    // A fresh ScriptedUi before each test means box counts start at zero.
    zrx::test::ScriptedUi::install();
}

void TestFmMultiSelect::answers_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QList<int>>("selected");
    // Rows: 1 "A", 2 "B", 3 "O'K", 4 "乾貨".
    QTest::newRow("two rows and OK") << QList<int>{1, 3} << QStringLiteral("cmdOK") << true
                                     << QList<int>{1, 3};
    // The second click on row 2 unticks it. The test still expects true, because a row was clicked
    // before OK.
    QTest::newRow("a row clicked twice is not chosen, the answer is still true")
        << QList<int>{2, 2} << QStringLiteral("cmdOK") << true << QList<int>{};
    QTest::newRow("OK without a click") << QList<int>{} << QStringLiteral("cmdOK") << false << QList<int>{};
    // Row 0 is the heading. Clicking it ticks nothing, so OK answers false.
    QTest::newRow("heading click changes nothing")
        << QList<int>{0} << QStringLiteral("cmdOK") << false << QList<int>{};
    // Cancel answers false but leaves the ticked rows selected.
    QTest::newRow("cancel after ticking")
        << QList<int>{1, 2} << QStringLiteral("cmdCancel") << false << QList<int>{1, 2};
}

void TestFmMultiSelect::answers() {
    QFETCH(QList<int>, clicks);
    QFETCH(QString, button);
    QFETCH(bool, answer);
    QFETCH(QList<int>, selected);
    clickRowsThen(clicks, button);
    fmMultiSelect& list = fmMultiSelect::instance();
    QCOMPARE(list.SelectItems(kTypes, kTitle), answer);
    QCOMPARE(list.fgList->grid()->selectedRows(), selected);
}

void TestFmMultiSelect::tickedRowsAreCyanAndSelected() {
    // Row 2 is ticked and then unticked, so only row 3 stays ticked.
    clickRowsThen({2, 3, 2}, QStringLiteral("cmdOK"));
    fmMultiSelect& list = fmMultiSelect::instance();
    QVERIFY(list.SelectItems(kTypes, kTitle));
    const zrx::GridModel& grid = *list.fgList->grid();
    QCOMPARE(grid.rows(), 5);
    QCOMPARE(grid.text(0, 0), kTitle);
    QCOMPARE(grid.text(3, 0), QStringLiteral("O'K"));
    QCOMPARE(grid.selectedRows(), QList<int>{3});
    QCOMPARE(grid.cellBackColor(3, 0), QColor(128, 255, 255));
    QVERIFY(!grid.cellBackColor(2, 0).isValid()); // clicked twice: normal colour again
    QVERIFY(!grid.cellBackColor(1, 0).isValid());
    // The grid's own highlight is off, so a tick shows only through the cyan back colour.
    QCOMPARE(list.fgList->highlight(), zrx::FlexGrid::Highlight::Never);
    QCOMPARE(list.picked(), QStringLiteral("Y"));
}

void TestFmMultiSelect::noRowsShowsTheHeadingOnly() {
    // -1 shows whether the lambda ran at all.
    int rowsShown = -1;
    whileShown([&rowsShown](fmMultiSelect& list) {
        rowsShown = list.fgList->grid()->rows();
        clickRow(list, 0);
        QTest::mouseClick(list.cmdOK, Qt::LeftButton);
    });
    fmMultiSelect& list = fmMultiSelect::instance();
    QVERIFY(!list.SelectItems(kNoTypes, kTitle));
    // An empty result leaves only the heading row, and a click on it still answers false.
    QCOMPARE(rowsShown, 1);
    QCOMPARE(list.fgList->grid()->text(0, 0), kTitle);
}

void TestFmMultiSelect::failingQueryIsReportedAndLeavesTheHeading() {
    auto& ui = zrx::test::ScriptedUi::install();
    int rowsShown = -1;
    whileShown([&rowsShown](fmMultiSelect& list) {
        rowsShown = list.fgList->grid()->rows();
        QTest::mouseClick(list.cmdOK, Qt::LeftButton);
    });
    const QString bad = QStringLiteral("SELECT MatType FROM NoSuchTable");
    QVERIFY(!fmMultiSelect::instance().SelectItems(bad, kTitle));
    QCOMPARE(rowsShown, 1);
    // Exactly one box is expected, and its text quotes the failing statement.
    QCOMPARE(ui.boxes.size(), 1); // LoadFG reports the statement itself
    QVERIFY(ui.boxes.at(0).text.contains(bad));
}

void TestFmMultiSelect::nextUseShowsNothingChosen() {
    clickRowsThen({1, 4}, QStringLiteral("cmdOK"));
    fmMultiSelect& list = fmMultiSelect::instance();
    QVERIFY(list.SelectItems(kTypes, kTitle));
    QCOMPARE(list.fgList->grid()->selectedRows(), (QList<int>{1, 4}));

    int chosenOnOpen = -1;
    bool colouredOnOpen = true;
    QString pickedOnOpen = QStringLiteral("?");
    // Capturing by reference works because SelectItems returns before these locals go out of
    // scope.
    whileShown([&](fmMultiSelect& shown) {
        const zrx::GridModel& grid = *shown.fgList->grid();
        chosenOnOpen = grid.selectedCount();
        colouredOnOpen = grid.cellBackColor(1, 0).isValid() || grid.cellBackColor(4, 0).isValid();
        pickedOnOpen = shown.picked();
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    QVERIFY(!list.SelectItems(kTypes, kTitle)); // Esc leaves as 取消 does
    // Reopening clears the selection, the colours and picked(), even though the last use chose
    // rows 1 and 4.
    QCOMPARE(chosenOnOpen, 0);
    QVERIFY(!colouredOnOpen);
    QCOMPARE(pickedOnOpen, QString());
}

void TestFmMultiSelect::closeBoxAnswersFalse() {
    whileShown([](fmMultiSelect& shown) {
        clickRow(shown, 1);
        shown.close();
    });
    QVERIFY(!fmMultiSelect::instance().SelectItems(kTypes, kTitle));
    // Posted deferred deletions are run so that a window closed and scheduled for deletion is gone
    // before isLoaded is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!fmMultiSelect::isLoaded());
}

QTEST_MAIN(TestFmMultiSelect)
#include "tst_fmmultiselect.moc"
