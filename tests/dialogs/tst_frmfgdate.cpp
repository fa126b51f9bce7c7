// The calendar date picker, driven as a person would: clicks on day cells, the month buttons, Esc.
#include "common/Globals.h"
#include "db/Literals.h"
#include "dialogs/frmFgDate.h"
#include "platform/flexgrid/FlexGrid.h"
#include "support/ScriptedUi.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using zrx::frmFgDate;
using zrx::G;

namespace {

// Runs `action` inside the modal loop of the picker once it is on screen.
void whileShown(std::function<void(frmFgDate&)> action) {
    QTimer::singleShot(0, [action] {
        frmFgDate& picker = frmFgDate::instance();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        action(picker);
    });
}

void clickCell(frmFgDate& picker, int row, int col) {
    zrx::FlexGrid* grid = picker.fgCal();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(row, col).center());
}

// The cell that shows a day number; (-1, -1) when none does.
QPoint cellOfDay(const zrx::GridModel& cal, int day) {
    for (int r = 1; r < cal.rows(); ++r)
        for (int c = 0; c < cal.cols(); ++c)
            if (cal.text(r, c) == QString::number(day))
                return QPoint(c, r);
    return QPoint(-1, -1);
}

} // namespace

class TestFrmFgDate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void firstUseShowsTheCurrentMonth();
    void monthLayout_data();
    void monthLayout();
    void titleFollowsTheCalendar_data();
    void titleFollowsTheCalendar();
    void weekRowsShareTheGrid_data();
    void weekRowsShareTheGrid();
    void monthStepping_data();
    void monthStepping();
    void pickingADayReturnsIt();
    void emptyCellsAndHeadingPickNothing();
    void enterInTheGridPicks();
    void closeBoxUnloadsTheWindow();
    void failuresAreLoggedUnderTheirTags();

private:
    zrx::test::ScriptedUi* ui_ = nullptr;
};

void TestFrmFgDate::init() {
    ui_ = &zrx::test::ScriptedUi::install();
    G().Calendar = QStringLiteral("YYYY/MM/DD");
    G().DateSep = QStringLiteral("/");
}

void TestFrmFgDate::firstUseShowsTheCurrentMonth() {
    QVERIFY(!frmFgDate::isLoaded());
    frmFgDate& picker = frmFgDate::instance();
    QCOMPARE(picker.windowTitle(), QStringLiteral("選取日期"));
    const QDate today = QDate::currentDate();
    const zrx::GridModel& cal = *picker.fgCal()->grid();
    QCOMPARE(cal.tag(), today.toString(QStringLiteral("yyyy/MM")));
    QCOMPARE(cal.text(cal.row(), cal.col()), QString::number(today.day()));
    QCOMPARE(cal.rowTexts(0),
             QStringList({QStringLiteral("週日"), QStringLiteral("週一"), QStringLiteral("週二"),
                          QStringLiteral("週三"), QStringLiteral("週四"), QStringLiteral("週五"),
                          QStringLiteral("週六")}));
}

void TestFrmFgDate::monthLayout_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QPoint>("firstDay"); // (column, row)
    QTest::addColumn<QPoint>("lastDay");
    QTest::addColumn<int>("weekRows");
    // 1 March 2024 is a Friday: day 1 in column 5, day 31 runs into the sixth week row.
    QTest::newRow("March 2024") << QDate(2024, 3, 17) << QPoint(5, 1) << QPoint(0, 6) << 6;
    // 1 February 2015 is a Sunday and the month has 28 days: four full rows, a fifth empty one sized.
    QTest::newRow("February 2015") << QDate(2015, 2, 1) << QPoint(0, 1) << QPoint(6, 4) << 5;
    // 1 February 2024 is a Thursday, 29 days.
    QTest::newRow("February 2024, leap day") << QDate(2024, 2, 29) << QPoint(4, 1) << QPoint(4, 5) << 5;
    // 1 December 2024 is a Sunday: 31 days end in row 5 column 2.
    QTest::newRow("December 2024") << QDate(2024, 12, 31) << QPoint(0, 1) << QPoint(2, 5) << 5;
}

void TestFrmFgDate::monthLayout() {
    QFETCH(QDate, date);
    QFETCH(QPoint, firstDay);
    QFETCH(QPoint, lastDay);
    QFETCH(int, weekRows);
    frmFgDate& picker = frmFgDate::instance();
    picker.DoCalendar(date);
    const zrx::GridModel& cal = *picker.fgCal()->grid();
    QCOMPARE(cal.rows(), 7);
    QCOMPARE(cal.cols(), 7);
    QCOMPARE(cal.tag(), date.toString(QStringLiteral("yyyy/MM")));
    QCOMPARE(cellOfDay(cal, 1), firstDay);
    QCOMPARE(cellOfDay(cal, date.daysInMonth()), lastDay);
    QCOMPARE(cellOfDay(cal, date.daysInMonth() + 1), QPoint(-1, -1));
    QCOMPARE(picker.weekRowsShown(), weekRows);
    // Every cell before day 1 and after the last day is empty.
    int filled = 0;
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            filled += cal.text(r, c).isEmpty() ? 0 : 1;
    QCOMPARE(filled, date.daysInMonth());
    // The date's own day is the selected cell.
    QCOMPARE(QPoint(cal.col(), cal.row()), cellOfDay(cal, date.day()));
}

void TestFrmFgDate::titleFollowsTheCalendar_data() {
    QTest::addColumn<QString>("calendar");
    QTest::addColumn<QString>("title");
    QTest::newRow("western") << QStringLiteral("YYYY/MM/DD") << QStringLiteral("2024年 5月");
    QTest::newRow("Minguo") << QStringLiteral("CC/MM/DD") << QStringLiteral("113年 5月");
    QTest::newRow("Minguo, lower case") << QStringLiteral("cc/mm/dd") << QStringLiteral("113年 5月");
}

void TestFrmFgDate::titleFollowsTheCalendar() {
    QFETCH(QString, calendar);
    QFETCH(QString, title);
    G().Calendar = calendar;
    frmFgDate& picker = frmFgDate::instance();
    picker.DoCalendar(QDate(2024, 5, 20));
    QCOMPARE(picker.title(), title);
    QCOMPARE(picker.fgCal()->grid()->tag(), QStringLiteral("2024/05")); // always the Gregorian year
}

void TestFrmFgDate::weekRowsShareTheGrid_data() {
    QTest::addColumn<QDate>("date");
    QTest::newRow("six-week month") << QDate(2024, 3, 1);
    QTest::newRow("four-week month") << QDate(2015, 2, 1);
}

void TestFrmFgDate::weekRowsShareTheGrid() {
    QFETCH(QDate, date);
    frmFgDate& picker = frmFgDate::instance();
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.DoCalendar(date);
    zrx::FlexGrid* grid = picker.fgCal();
    const int headingTwips = grid->pixelsToTwips(grid->rowHeight(0));
    const int expected = (grid->clientHeightTwips() - headingTwips) / picker.weekRowsShown();
    for (int r = 1; r <= 6; ++r)
        QCOMPARE(grid->grid()->rowHeight(r), expected);
    // The rows shown fill the grid: the last one shown ends within a pixel of the bottom.
    const QRect last = grid->cellRect(picker.weekRowsShown(), 0);
    QVERIFY2(qAbs(last.bottom() - grid->viewport()->height()) <= picker.weekRowsShown() + 1,
             qPrintable(QStringLiteral("%1 vs %2").arg(last.bottom()).arg(grid->viewport()->height())));
    // Every column gets a seventh of the width.
    QCOMPARE(grid->grid()->colWidth(3), grid->clientWidthTwips() / 7);
    picker.hide();
}

void TestFrmFgDate::monthStepping_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("steps"); // + next, - previous
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("selectedDay");
    QTest::newRow("31 January + 1 = 29 February 2024")
        << QDate(2024, 1, 31) << 1 << QStringLiteral("2024/02") << 29;
    QTest::newRow("31 January + 1 = 28 February 2023")
        << QDate(2023, 1, 31) << 1 << QStringLiteral("2023/02") << 28;
    QTest::newRow("31 March - 1 = 29 February 2024")
        << QDate(2024, 3, 31) << -1 << QStringLiteral("2024/02") << 29;
    QTest::newRow("December + 1 crosses the year")
        << QDate(2024, 12, 15) << 1 << QStringLiteral("2025/01") << 15;
    QTest::newRow("January - 1 crosses the year")
        << QDate(2025, 1, 10) << -1 << QStringLiteral("2024/12") << 10;
    QTest::newRow("31 January, two steps on = 29 March")
        << QDate(2024, 1, 31) << 2 << QStringLiteral("2024/03") << 29;
}

void TestFrmFgDate::monthStepping() {
    QFETCH(QDate, from);
    QFETCH(int, steps);
    QFETCH(QString, tag);
    QFETCH(int, selectedDay);
    frmFgDate& picker = frmFgDate::instance();
    picker.DoCalendar(from);
    QToolButton* button =
        picker.findChild<QToolButton*>(steps > 0 ? QStringLiteral("imgNext") : QStringLiteral("imgPrev"));
    QVERIFY(button);
    for (int i = 0; i < qAbs(steps); ++i)
        QTest::mouseClick(button, Qt::LeftButton);
    const zrx::GridModel& cal = *picker.fgCal()->grid();
    QCOMPARE(cal.tag(), tag);
    // Each step clamps to the month's end, so two steps from 31 January land on 29 March.
    QCOMPARE(cal.text(cal.row(), cal.col()), QString::number(selectedDay));
}

void TestFrmFgDate::pickingADayReturnsIt() {
    frmFgDate& picker = frmFgDate::instance();
    picker.DoCalendar(QDate(2024, 3, 20));
    whileShown([](frmFgDate& shown) {
        const QPoint day5 = cellOfDay(*shown.fgCal()->grid(), 5);
        clickCell(shown, day5.y(), day5.x());
    });
    QVERIFY(picker.PickDate());
    QCOMPARE(picker.DATEPICKED, zrx::DBDateDisp(QDateTime(QDate(2024, 3, 5), QTime())));
    QCOMPARE(picker.DATEPICKED, QStringLiteral("2024/03/05"));
    QCOMPARE(picker.dateText(), QStringLiteral("2024/03/05"));
    QVERIFY(picker.isHidden());

    // The next use opens on March 2024; Esc leaves without a pick and keeps the month.
    QString openedOn;
    whileShown([&openedOn](frmFgDate& shown) {
        openedOn = shown.fgCal()->grid()->tag();
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    QVERIFY(!picker.PickDate());
    QCOMPARE(openedOn, QStringLiteral("2024/03"));
    QCOMPARE(picker.fgCal()->grid()->tag(), QStringLiteral("2024/03"));

    // "離開" does the same; a Minguo calendar gets the picked date in its own form.
    G().Calendar = QStringLiteral("CC/MM/DD");
    whileShown([](frmFgDate& shown) {
        QTest::mouseClick(shown.findChild<QPushButton*>(QStringLiteral("cmdExit")), Qt::LeftButton);
    });
    QVERIFY(!picker.PickDate());
    whileShown([](frmFgDate& shown) {
        const QPoint day31 = cellOfDay(*shown.fgCal()->grid(), 31);
        clickCell(shown, day31.y(), day31.x());
    });
    QVERIFY(picker.PickDate());
    QCOMPARE(picker.DATEPICKED, QStringLiteral("113/03/31"));
    QCOMPARE(ui_->boxes.size(), 0);
}

void TestFrmFgDate::emptyCellsAndHeadingPickNothing() {
    frmFgDate& picker = frmFgDate::instance();
    picker.DoCalendar(QDate(2024, 3, 1)); // days run from row 1 column 5 to row 6 column 0
    bool stayedOpen = true;
    whileShown([&stayedOpen](frmFgDate& shown) {
        clickCell(shown, 1, 0); // before day 1
        clickCell(shown, 6, 3); // after day 31
        clickCell(shown, 0, 2); // heading
        stayedOpen = shown.isVisible() && shown.pickedTag().isEmpty();
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    QVERIFY(!picker.PickDate());
    QVERIFY(stayedOpen);
}

void TestFrmFgDate::enterInTheGridPicks() {
    frmFgDate& picker = frmFgDate::instance();
    picker.DoCalendar(QDate(2015, 2, 14));
    whileShown([](frmFgDate& shown) {
        shown.fgCal()->setFocus();
        QTest::keyClick(shown.fgCal(), Qt::Key_Down); // a week on, to the 21st
        QTest::keyClick(shown.fgCal(), Qt::Key_Return);
    });
    QVERIFY(picker.PickDate());
    QCOMPARE(picker.DATEPICKED, QStringLiteral("2015/02/21"));
}

void TestFrmFgDate::closeBoxUnloadsTheWindow() {
    frmFgDate& picker = frmFgDate::instance();
    picker.DoCalendar(QDate(2001, 7, 4));
    whileShown([](frmFgDate& shown) { shown.close(); });
    QVERIFY(!picker.PickDate());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmFgDate::isLoaded());
    // A fresh window draws the current month again.
    QCOMPARE(frmFgDate::instance().fgCal()->grid()->tag(),
             QDate::currentDate().toString(QStringLiteral("yyyy/MM")));
}

void TestFrmFgDate::failuresAreLoggedUnderTheirTags() {
    frmFgDate& picker = frmFgDate::instance();
    picker.DoCalendar(QDate(2024, 3, 5));
    picker.DoCalendar(QDate()); // no date: logged, the month shown stays
    QCOMPARE(ui_->boxes.size(), 1);
    QVERIFY2(ui_->boxes.at(0).text.contains(QStringLiteral("DoCalendar")), qPrintable(ui_->boxes.at(0).text));
    QCOMPARE(picker.fgCal()->grid()->tag(), QStringLiteral("2024/03"));
}

QTEST_MAIN(TestFrmFgDate)
#include "tst_frmfgdate.moc"
