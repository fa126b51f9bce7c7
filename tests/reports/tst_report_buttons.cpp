// The main window's four report buttons, clicked on the offscreen platform: each runs its report
// with the window's criteria over the hand-made head office of orders_fixture.txt, and the print
// job in the preview holds that report's lines (worked out in tst_reports.cpp).

#include "ReportFixture.h"

#include "common/Globals.h"
#include "platform/flexgrid/ElasticPanel.h"
#include "platform/flexgrid/FlexGrid.h"
#include "preview/frmPrint.h"
#include "summary/fmZRX711.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace zrx;
using zrx::test::ReportFixture;

namespace {

// The same trimming as ReportFixture::exportLines, applied to any grid, here the preview's own
// job.
QStringList exportLines(const GridModel& fgList) {
    QStringList lines;
    for (int r = 0; r < fgList.rows(); ++r) {
        QStringList cells = fgList.rowTexts(r);
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

} // namespace

// Each test function and data row gets a freshly staged program tree, a fixture database and a new
// main window.
class TestReportButtons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // The log files sit in a LOG folder beside the staged program folder.
        const QString bin = zrx::test::stageProgramTree(QStringLiteral("buttons"));
        G().ErrFile = bin + QStringLiteral("/../LOG/ZRX711.ERR");
        G().LogFile = bin + QStringLiteral("/../LOG/ZRX711.LOG");
        ui_ = &zrx::test::ScriptedUi::install();
        try {
            // A fixture failure becomes a test failure; QFAIL returns from init, so no window is
            // built.
            fx_ = std::make_unique<ReportFixture>(ReportFixture::Db::SQLite, QStringLiteral("buttons"));
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        // The window is built after the fixture, so the global connection already exists when it
        // starts.
        window_ = std::make_unique<fmZRX711>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->txtDateB->setText(QStringLiteral("2024/03/01"));
        window_->txtDateE->setText(QStringLiteral("2024/03/31"));
        GridModel& stores = *window_->fgStore->grid();
        for (const QString id : {"S01", "S02"})
            stores.setRowSelected(stores.findRow(id, 0, 1), true);
    }

    void cleanup() {
        // The preview comes from frmPrint::instance(), which outlives the window, so it is hidden
        // to give the next test a closed preview; it may be null if no report ran.
        if (frmPrint* preview = frmPrint::instance())
            preview->hide();
        // The window goes before the fixture, so G().GCNT is still set while the window is
        // destroyed.
        window_.reset();
        fx_.reset();
    }

    // One row per button: its object name, whether its preview is modal (A and D), the preview
    // header and the expected export lines. D exports Report A's title.
    void buttons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("lines");
        const QString range = QStringLiteral("2024/03/01~2024/03/31");
        const QString deliveryRange = QStringLiteral("2024/03/01-2024/03/31");
        QTest::newRow("A") << "cmdPrint" << true << "分店訂貨統計表(A)"
                           << QStringList{"分店訂貨統計表",           "訂貨日期：|" + range,
                                          "分店：|S01,S02",           "料號|物料品稱|單位|總計|S01|S02",
                                          "M001|麵粉|包|12.5|10|2.5", "M002|O'Brien醬|瓶|5|5|0",
                                          "M003|糖|包|3|3|0",         "M005|糖|袋|3|3|0"};
        QTest::newRow("B") << "cmdPrintB" << false << "分店配送統計表"
                           << QStringList{"分店配送統計表",   "配送日期：|" + deliveryRange,
                                          "分店：|S01,S02",   "M001|麵粉|包|8|8|0",
                                          "M003|糖|包|4|0|4", "M004|鹽|包|2|2|0",
                                          "M005|糖|袋|4|0|4"};
        QStringList c{"分店配送差異表"};
        c << "配送日期：|" + deliveryRange << "店代號：S01"
          << "料號|品項|單位|訂貨量|配送量|入庫量|訂貨差異|配送差異"
          << "M001|麵粉|包|10|8|7|-2|-1"
          << "M002|O'Brien醬|瓶|5|0|0|-5|0"
          << "M003|糖|包|3|0|1|-3|1"
          << "M004|鹽|包|0|2|0|2|-2"
          << "";
        c << "配送日期：|" + deliveryRange << "店代號：S02"
          << "料號|品項|單位|訂貨量|配送量|入庫量|訂貨差異|配送差異"
          << "M001|麵粉|包|2.5|0|0|-2.5|0"
          << "M003|糖|包|0|4|0|4|-4"
          << "";
        // The list holds 14 stores; S01 and S02 end in their own empty line above, so the 12
        // unchosen rows add one each.
        for (int i = 0; i < 12; ++i)
            c << ""; // S03..S13 and O'S: not chosen, an empty line each
        QTest::newRow("C") << "cmdPrintC" << false << "分店配送差異表" << c;
        QTest::newRow("D") << "cmdPrintD" << true << "分店訂貨檢查表(D)"
                           << QStringList{"分店訂貨統計表",           "訂貨日期：|" + range,
                                          "分店：|S01,S02",           "料號|物料品稱|單位|總計|S01|S02",
                                          "M001|麵粉|包|12.5|10|2.5", "M002|O'Brien醬|瓶|5|5|0",
                                          "M003|糖|包|3|3|0",         "M004|鹽|包|0|0|0",
                                          "M005|糖|袋|3|3|0",         "M006|油|桶|0|0|0"};
    }

    void buttons() {
        QFETCH(QString, button);
        QFETCH(bool, modal);
        QFETCH(QString, header);
        QFETCH(QStringList, lines);
        auto* pushButton = window_->findChild<QPushButton*>(button);
        QVERIFY(pushButton);

        // What the open preview holds, seen while a modal preview waits.
        bool seenOpen = false;
        bool mainDisabled = false;
        QStringList seenLines;
        // A modal preview runs its own event loop inside mouseClick. The zero timer fires inside
        // that loop, records what is open and closes the preview; without it the click would never
        // return.
        if (modal) {
            QTimer::singleShot(0, [&] {
                frmPrint* preview = frmPrint::instance();
                seenOpen = preview && preview->isVisible();
                mainDisabled = !window_->isEnabled();
                if (preview) {
                    seenLines = exportLines(preview->job().fgList());
                    preview->cmdExit_Click();
                }
            });
        }
        QTest::mouseClick(pushButton, Qt::LeftButton);
        frmPrint* preview = frmPrint::instance();
        QVERIFY(preview);
        // The modal case checks what the timer saw while the preview was open; a modeless preview
        // must simply still be visible.
        if (modal) {
            QVERIFY(seenOpen);
            QVERIFY(mainDisabled);
            QCOMPARE(seenLines, lines);
        } else {
            QVERIFY(preview->isVisible());
        }
        // Whichever kind of preview ran, the main window must be enabled again once the click
        // returns.
        QVERIFY(window_->isEnabled());
        QCOMPARE(preview->job().fvHeader, header);
        // The job keeps its lines after a modal preview closes, so they are compared a second
        // time.
        QCOMPARE(exportLines(preview->job().fgList()), lines);
        QVERIFY(preview->job().document().pageCount() >= 1);
        // No message box may have appeared on any button.
        QVERIFY(ui_->boxes.isEmpty());
    }

    // A refused report leaves the open preview of the report before it as it was.
    void refusedReportKeepsTheOpenPreview() {
        // Report B's preview is modeless, so it stays open with its seven lines while D is tried.
        QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("cmdPrintB")), Qt::LeftButton);
        frmPrint* preview = frmPrint::instance();
        QVERIFY(preview && preview->isVisible());
        const QStringList before = exportLines(preview->job().fgList());
        QCOMPARE(before.size(), 7);

        GridModel& stores = *window_->fgStore->grid();
        for (int row = 1; row < stores.rows(); ++row)
            stores.setRowSelected(row, true); // 14 stores: too many for report D
        QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("cmdPrintD")), Qt::LeftButton);

        // The refusal shows only in the message panel; the preview still holds B's lines and its
        // save button.
        QCOMPARE(window_->elaMsg->caption(), QStringLiteral("所選擇的分店過多，請重新選擇"));
        QVERIFY(preview->isVisible());
        QCOMPARE(exportLines(preview->job().fgList()), before);
        QVERIFY(preview->cmdSaveDoc->isVisible());
        QVERIFY(window_->isEnabled());
    }

private:
    // Declared before window_, so when the members are destroyed the window still goes first.
    std::unique_ptr<ReportFixture> fx_;
    std::unique_ptr<fmZRX711> window_;
    zrx::test::ScriptedUi* ui_ = nullptr;
};

// Runs init before and cleanup after every test function and every data row.
QTEST_MAIN(TestReportButtons)
#include "tst_report_buttons.moc"
