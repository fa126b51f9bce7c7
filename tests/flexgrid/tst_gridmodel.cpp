// The headless grid table: what the export table, the scratch tables and LoadFG rely on.
#include "platform/core/Failure.h"
#include "platform/flexgrid/GridModel.h"

#include <QSignalSpy>
#include <QTest>

using zrx::GridModel;

namespace {

// Decoding as UTF-8 lets the Chinese expectations compare equal to the grid's texts.
QStringList texts(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

} // namespace

class TestGridModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addItemCutsAtColumnSeparator_data();
    void addItemCutsAtColumnSeparator();
    void addItemBeforeRowAndRemove();
    void sizesKeepAndDropTexts();
    void rowDataFlagsAndColours();
    void findRowSearchesBelowHeadings();
    void formatStringSetsHeadingsAndAlignment();
    void outOfRangeWritesFailReadsAreEmpty();
    void redrawOffTellsViewsOnceAtTheEnd();
    void currentRowFollowsShrinking();
};

void TestGridModel::addItemCutsAtColumnSeparator_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("cells");
    // Three columns, separators "|;" as the export table uses them.
    QTest::newRow("exact fields") << QStringLiteral("a|b|c") << texts({"a", "b", "c"});
    // Fields past the third column are thrown away rather than widening the grid.
    QTest::newRow("fields beyond the column count are dropped")
        << QStringLiteral("a|b|c|d|e") << texts({"a", "b", "c"});
    QTest::newRow("missing fields stay empty") << QStringLiteral("a") << texts({"a", "", ""});
    // Even a null line adds a row, with every cell empty.
    QTest::newRow("empty line adds an empty row") << QString() << texts({"", "", ""});
    QTest::newRow("empty fields keep their places") << QStringLiteral("|x|") << texts({"", "x", ""});
    // Only the column separator splits a line; the row separator stays in the cell text.
    QTest::newRow("row separator is plain text inside a line")
        << QStringLiteral("a;b|c") << texts({"a;b", "c", ""});
    QTest::newRow("chinese text and apostrophe")
        << QStringLiteral("訂貨日期：|2024/03/05|O'K") << texts({"訂貨日期：", "2024/03/05", "O'K"});
}

void TestGridModel::addItemCutsAtColumnSeparator() {
    QFETCH(QString, line);
    QFETCH(QStringList, cells);
    GridModel grid;
    grid.setCols(3);
    grid.setSeparators(QLatin1Char('|'), QLatin1Char(';'));
    // addItem answers the index of the new row, 0 in a grid with no rows yet.
    QCOMPARE(grid.addItem(line), 0);
    QCOMPARE(grid.rows(), 1);
    QCOMPARE(grid.cols(), 3);
    QCOMPARE(grid.rowTexts(0), cells);
}

void TestGridModel::addItemBeforeRowAndRemove() {
    GridModel grid;
    grid.setCols(2);
    // Without setSeparators the column separator is a tab.
    QCOMPARE(grid.colSeparator(), QLatin1Char('\t'));
    grid.addItem(QStringLiteral("1\tone"));
    grid.addItem(QStringLiteral("3\tthree"));
    // The second argument inserts before row 1 and answers that index, so the rows read 1, 2, 3 in
    // order.
    QCOMPARE(grid.addItem(QStringLiteral("2\ttwo"), 1), 1);
    QCOMPARE(grid.rows(), 3);
    QCOMPARE(grid.text(1, 1), QStringLiteral("two"));
    QCOMPARE(grid.text(2, 0), QStringLiteral("3"));
    // Removing row 0 moves every later row up by one.
    grid.removeItem(0);
    QCOMPARE(grid.rows(), 2);
    QCOMPARE(grid.text(0, 0), QStringLiteral("2"));
}

void TestGridModel::sizesKeepAndDropTexts() {
    GridModel grid;
    grid.setRows(2);
    grid.setCols(3);
    grid.setText(1, 2, QStringLiteral("x"));
    grid.setRowData(1, 9);
    // Shrinking to two columns drops column 2's text; widening again does not bring it back.
    grid.setCols(2);
    grid.setCols(3);
    QCOMPARE(grid.text(1, 2), QString()); // a cut column comes back empty
    // Cutting row 1 also drops its row data, so the regrown row holds a null QVariant.
    grid.setRows(1);
    grid.setRows(2);
    QCOMPARE(grid.rowData(1), QVariant()); // a cut row comes back fresh
    grid.setText(1, 0, QStringLiteral("keep"));
    // clear empties every text but keeps the 2 by 3 size.
    grid.clear();
    QCOMPARE(grid.rows(), 2);
    QCOMPARE(grid.cols(), 3);
    QCOMPARE(grid.text(1, 0), QString());
}

void TestGridModel::rowDataFlagsAndColours() {
    GridModel grid;
    grid.setCols(3);
    grid.setFixedRows(1);
    for (int i = 0; i < 4; ++i)
        grid.addItem(QString::number(i));
    grid.setRowData(2, 9);
    // Row data is a QVariant, so a row can carry a number or a text code.
    grid.setRowData(3, QStringLiteral("M001"));
    QCOMPARE(grid.rowData(2).toInt(), 9);
    QCOMPARE(grid.rowData(3).toString(), QStringLiteral("M001"));

    grid.setRowSelected(1, true);
    grid.setRowSelected(3, true);
    // selectedRows lists the flagged rows in ascending order and selectedCount counts them.
    QCOMPARE(grid.selectedRows(), (QList<int>{1, 3}));
    QCOMPARE(grid.selectedCount(), 2);
    grid.setRowSelected(1, false);
    QCOMPARE(grid.selectedRows(), QList<int>{3});

    const QColor cyan(128, 255, 255);
    // A row colour applies to every cell of the row and is also served to views as the
    // BackgroundRole.
    grid.setRowBackColor(2, cyan);
    QCOMPARE(grid.cellBackColor(2, 0), cyan);
    QCOMPARE(grid.cellBackColor(2, 2), cyan);
    QCOMPARE(grid.data(grid.index(2, 1), Qt::BackgroundRole).value<QColor>(), cyan);
    QVERIFY(!grid.cellBackColor(1, 0).isValid());
    // An invalid QColor removes the row colour again.
    grid.setRowBackColor(2, QColor());
    QVERIFY(!grid.cellBackColor(2, 1).isValid());
    // A cell colour affects that cell only; its neighbour in the same row stays uncoloured.
    grid.setCellBackColor(1, 1, Qt::red);
    QCOMPARE(grid.cellBackColor(1, 1), QColor(Qt::red));
    QVERIFY(!grid.cellBackColor(1, 0).isValid());
}

void TestGridModel::findRowSearchesBelowHeadings() {
    GridModel grid;
    grid.setCols(2);
    grid.setFixedRows(1);
    grid.addItem(QStringLiteral("S01\thead"));
    grid.addItem(QStringLiteral("S01\tfirst"));
    grid.addItem(QStringLiteral("s02\tsecond"));
    grid.addItem(QStringLiteral("S01\tthird"));
    // The search starts below the fixed rows, so the heading's matching text in row 0 is skipped.
    QCOMPARE(grid.findRow(QStringLiteral("S01"), 0), 1); // row 0 is the heading
    // The third argument is the row to start from, so starting at 2 passes over row 1 and finds
    // row 3.
    QCOMPARE(grid.findRow(QStringLiteral("S01"), 0, 2), 3);
    QCOMPARE(grid.findRow(QStringLiteral("S02"), 0), -1); // case-sensitive
    QCOMPARE(grid.findRow(QStringLiteral("S0"), 0), -1);  // whole text only
    // Column 5 lies beyond the two columns, so nothing is found.
    QCOMPARE(grid.findRow(QStringLiteral("S01"), 5), -1);
}

void TestGridModel::formatStringSetsHeadingsAndAlignment() {
    GridModel grid;
    // A leading ^ centres a column, < aligns it left and > right; a heading with no mark is
    // left-aligned, and the trailing separator adds an empty fifth column.
    grid.setFormatString(QStringLiteral("^週日|<週一|>週二|分店名|"));
    QCOMPARE(grid.cols(), 5);
    QCOMPARE(grid.rows(), 1);
    QCOMPARE(grid.rowTexts(0), texts({"週日", "週一", "週二", "分店名", ""}));
    // The mark sets the heading row's alignment as well as the data alignment.
    QCOMPARE(grid.fixedAlignment(0), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(grid.colAlignment(0), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(grid.colAlignment(2), Qt::Alignment(Qt::AlignRight));
    QCOMPARE(grid.colAlignment(3), Qt::Alignment(Qt::AlignLeft));
}

void TestGridModel::outOfRangeWritesFailReadsAreEmpty() {
    GridModel grid;
    grid.setRows(2);
    grid.setCols(2);
    // Reads outside the grid never throw; they answer an empty string, a null QVariant or false.
    QCOMPARE(grid.text(5, 0), QString());
    QCOMPARE(grid.text(0, -1), QString());
    QCOMPARE(grid.rowData(7), QVariant());
    QVERIFY(!grid.isRowSelected(-1));
    // Row 2 is one past the last of two rows, so the write throws a Failure with the
    // subscript-out-of-range number.
    try {
        grid.setText(2, 0, QStringLiteral("x"));
        QFAIL("a write below the last row must fail");
    } catch (const zrx::Failure& failure) {
        QCOMPARE(failure.number(), GridModel::kSubscriptOutOfRange);
    }
    QVERIFY_THROWS_EXCEPTION(zrx::Failure, grid.setRowData(-1, 9));
    QVERIFY_THROWS_EXCEPTION(zrx::Failure, grid.removeItem(2));
    // The failed removal left both rows in place.
    QCOMPARE(grid.rows(), 2);
}

void TestGridModel::redrawOffTellsViewsOnceAtTheEnd() {
    GridModel grid;
    grid.setCols(5);
    QSignalSpy inserted(&grid, &GridModel::rowsInserted);
    QSignalSpy reset(&grid, &GridModel::modelReset);
    // With redraw off, a hundred additions send neither row insertions nor a reset.
    grid.setRedraw(false);
    for (int i = 0; i < 100; ++i)
        grid.addItem(QStringLiteral("a\tb\tc\td\te"));
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(reset.count(), 0);
    // Turning redraw back on sends exactly one reset, after which views see all hundred rows.
    grid.setRedraw(true);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(grid.rowCount(), 100);
    // Once redraw is on again, each addition is announced as an insertion.
    grid.addItem(QStringLiteral("f"));
    QCOMPARE(inserted.count(), 1);
}

void TestGridModel::currentRowFollowsShrinking() {
    GridModel grid;
    grid.setCols(1);
    grid.setFixedRows(1);
    grid.setRows(5);
    // Setting the current row also makes column 0 the current column.
    grid.setRow(4);
    QCOMPARE(grid.row(), 4);
    QCOMPARE(grid.col(), 0);
    // Shrinking to three rows moves the current row to the new last row, 2.
    grid.setRows(3);
    QCOMPARE(grid.row(), 2);
    grid.setRows(1); // only the heading is left: no current data row
    QCOMPARE(grid.row(), -1);
    // A row past the end is ignored and the current row stays -1.
    grid.setRow(9);
    QCOMPARE(grid.row(), -1);
}

// The model needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
