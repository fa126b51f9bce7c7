// The grid control driven with the mouse on the offscreen platform.
#include "platform/flexgrid/FlexGrid.h"

#include <QSignalSpy>
#include <QTest>

using zrx::FlexGrid;
using zrx::GridModel;

namespace {

// A store list as the main window sets it up: heading row, three columns, two hidden.
void fillStores(FlexGrid& grid) {
    GridModel* m = grid.grid();
    // The trailing separator adds an empty third heading, so the format gives three columns and
    // one heading row, like the five-column format in the model tests.
    m->setFormatString(QStringLiteral("分店名|店長|"));
    m->setFixedRows(1);
    // Only column 0 stays visible, so clicks at a column-0 centre always land on a shown cell.
    m->setColHidden(1, true);
    m->setColHidden(2, true);
    // The six stores become the data rows under the heading; each line is cut at tabs into the
    // three columns.
    for (const char* id : {"S01", "S02", "S03", "S04", "S05", "S06"})
        m->addItem(QLatin1String(id) + QStringLiteral("\tmgr\t"));
}

// The point is passed to mouse events on the viewport, so the cell rectangle must be in viewport
// coordinates for the clicks to hit the intended row.
QPoint centre(const FlexGrid& grid, int row) {
    return grid.cellRect(row, 0).center();
}

} // namespace

class TestFlexGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listBoxClickCtrlClickAndDrag();
    void programSelectionShowsInView();
    void headingRowIsNeverSelected();
    void hintsReachTheView();
    void currentCellBothWays();
    void enterIsReportedAndKeptFromTheDialog();
};

void TestFlexGrid::listBoxClickCtrlClickAndDrag() {
    FlexGrid grid;
    grid.resize(300, 400);
    fillStores(grid);
    grid.setSelectionMode(FlexGrid::SelectionMode::ListBox);
    grid.show();
    // Cell geometry is only meaningful once the window is exposed, so the clicks wait for it.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    GridModel* m = grid.grid();

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(grid, 2));
    QCOMPARE(m->selectedRows(), QList<int>{2});
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(grid, 4));
    QCOMPARE(m->selectedRows(), QList<int>{4}); // a plain click selects one row
    // Ctrl adds row 1 to the row 4 kept from the plain click; the list comes back in ascending row
    // order.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(grid, 1));
    QCOMPARE(m->selectedRows(), (QList<int>{1, 4}));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(grid, 4));
    QCOMPARE(m->selectedRows(), QList<int>{1}); // Ctrl+click takes a row out

    // Drag from row 2 to row 5 selects the run.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(grid, 2));
    // The move is built by hand so that it carries the held left button in its buttons state,
    // which makes it a drag rather than a hover.
    QMouseEvent move(QEvent::MouseMove, centre(grid, 5), grid.viewport()->mapToGlobal(centre(grid, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(grid, 5));
    // The press on 2 and release on 5 select rows 2 to 5 inclusive and replace the earlier
    // selection of row 1.
    QCOMPARE(m->selectedRows(), (QList<int>{2, 3, 4, 5}));
}

// The grid is never shown: the model's flags must reach the selection model without any painting.
void TestFlexGrid::programSelectionShowsInView() {
    FlexGrid grid;
    fillStores(grid);
    grid.setSelectionMode(FlexGrid::SelectionMode::ListBox);
    grid.grid()->setRowSelected(3, true);
    QVERIFY(grid.selectionModel()->isSelected(grid.grid()->index(3, 0)));
    grid.grid()->setRowSelected(3, false);
    QVERIFY(!grid.selectionModel()->isSelected(grid.grid()->index(3, 0)));
    // Reloading with repaint off keeps the flags and the view agrees afterwards.
    grid.grid()->setRedraw(false);
    grid.grid()->setRowSelected(5, true);
    grid.grid()->setRedraw(true);
    QVERIFY(grid.selectionModel()->isSelected(grid.grid()->index(5, 0)));
}

void TestFlexGrid::headingRowIsNeverSelected() {
    FlexGrid grid;
    grid.resize(300, 400);
    fillStores(grid);
    grid.setSelectionMode(FlexGrid::SelectionMode::ListBox);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicks(&grid, &FlexGrid::cellClicked);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(grid, 0));
    QCOMPARE(grid.grid()->selectedCount(), 0);
    // The click on the heading still reports one cellClicked, with row 0 as its first argument,
    // while selecting nothing.
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 0);
}

void TestFlexGrid::hintsReachTheView() {
    FlexGrid grid;
    fillStores(grid);
    QVERIFY(grid.isColumnHidden(1));
    QVERIFY(grid.isColumnHidden(2));
    QVERIFY(!grid.isColumnHidden(0));
    // 1440 twips make one inch, so the column should be one inch of logical pixels wide.
    grid.grid()->setColWidth(0, 1440);
    QCOMPARE(grid.columnWidth(0), grid.logicalDpiX());
    // 720 twips are half an inch, so the row height is half the vertical logical DPI.
    grid.grid()->setRowHeight(1, 720);
    QCOMPARE(grid.rowHeight(1), grid.logicalDpiY() / 2);

    // Autosize fits the widest text, a long one included.
    grid.grid()->addItem(QStringLiteral("一個很長很長的分店名稱"));
    grid.autoSize(0, 0);
    const int needed = grid.fontMetrics().horizontalAdvance(QStringLiteral("一個很長很長的分店名稱"));
    QVERIFY2(grid.columnWidth(0) >= needed, qPrintable(QString::number(grid.columnWidth(0))));
    // The upper bound leaves room for padding but catches a width far wider than the text.
    QVERIFY(grid.columnWidth(0) < needed + 40);
    // The fitted pixel width is written back to the model in twips.
    QCOMPARE(grid.grid()->colWidth(0), grid.pixelsToTwips(grid.columnWidth(0)));
}

void TestFlexGrid::currentCellBothWays() {
    FlexGrid grid;
    grid.resize(300, 400);
    fillStores(grid);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The model's current row moves the view's current index.
    grid.grid()->setRow(3);
    QCOMPARE(grid.currentIndex().row(), 3);
    // A click in the view moves the model's current row and sets its column to the clicked column
    // 0.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(grid, 5));
    QCOMPARE(grid.grid()->row(), 5);
    QCOMPARE(grid.grid()->col(), 0);
}

void TestFlexGrid::enterIsReportedAndKeptFromTheDialog() {
    FlexGrid grid;
    fillStores(grid);
    grid.show();
    QSignalSpy keys(&grid, &FlexGrid::keyPressed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&grid, &enter);
    // An accepted key event is not passed on to the parent, so an enclosing dialog never sees this
    // Return.
    QVERIFY(enter.isAccepted());
    QCOMPARE(keys.count(), 1);
    // The signal's first argument is the key code.
    QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_Return));
}

// QTEST_MAIN creates a QApplication, which the widget needs.
QTEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
