// The program's message box: buttons, list of a record set, heights, answers.
#include "common/Globals.h"
#include "dialogs/frmSure.h"
#include "platform/ado/Connection.h"
#include "platform/flexgrid/ElasticPanel.h"
#include "platform/flexgrid/FlexGrid.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using zrx::frmSure;

namespace {

struct Seen {
    bool cancelShown = false;
    // Geometry is relative to each button's parent widget; buttons() checks these positions
    // against the width of elaSure, so the buttons are taken to sit inside that panel.
    QRect ok, cancel;
    int panelWidth = 0;
    bool messageShown = false;
    bool listShown = false;
    QString caption, okText, cancelText;
};

// Records what the shown box looks like, then presses a button (or closes the box). The box lets
// pending events run before it shows itself, so this waits until it is on screen.
void whileShown(Seen& seen, const QString& press) {
    // The zero timer fires only once SHOWMSG is waiting in its own event loop. The lambda holds
    // seen by reference, which is sound only because SHOWMSG does not return until a button has
    // been pressed.
    QTimer::singleShot(0, [&seen, press] {
        frmSure& box = frmSure::instance();
        // The box may not be visible yet on the first turn. In that case this arms a new zero
        // timer and leaves, so it keeps polling until show() has happened.
        if (!box.isVisible())
            return whileShown(seen, press);
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        seen.cancelShown = box.cmdCancel->isVisible();
        seen.ok = box.cmdOK->geometry();
        seen.cancel = box.cmdCancel->geometry();
        seen.panelWidth = box.elaSure->width();
        seen.messageShown = box.elaMsg->isVisible();
        seen.listShown = box.elaList->isVisible();
        seen.caption = box.windowTitle();
        seen.okText = box.cmdOK->text();
        seen.cancelText = box.cmdCancel->text();
        // Any press word other than "close", "esc" or "ok" clicks Cancel.
        if (press == QLatin1String("close"))
            box.close();
        else if (press == QLatin1String("esc"))
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            QTest::mouseClick(press == QLatin1String("ok") ? box.cmdOK : box.cmdCancel, Qt::LeftButton);
    });
}

} // namespace

class TestFrmSure : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void buttons_data();
    void buttons();
    void answers_data();
    void answers();
    void listAndHeight_data();
    void listAndHeight();
    void blankMessageHidesThePanel();
    void sureBoxRequestReachesTheWindow();

private:
    // The caller owns the returned record set and must keep it alive until SHOWMSG returns,
    // because the box reads it while it is shown.
    std::unique_ptr<zrx::ado::Recordset> query(const QString& sql) { return cn_->execute(sql); }
    // There is one connection for the whole run, opened once in initTestCase. The database has no
    // tables, so every query in this file is a SELECT that needs none.
    std::shared_ptr<zrx::ado::Connection> cn_;
    zrx::test::ScriptedUi* ui_ = nullptr;
};

void TestFrmSure::initTestCase() {
    cn_ = std::make_shared<zrx::ado::Connection>();
    // freshFolder gives this run its own folder, and Create=yes lets the SQLite file be made there
    // on open.
    cn_->setConnectionString(QStringLiteral("Provider=SQLite;Create=yes;Data Source=") +
                             zrx::test::freshFolder(QStringLiteral("frmsure")) + QStringLiteral("/list.db"));
    cn_->open();
}

void TestFrmSure::init() {
    // init runs before every test function, so ui_ always points at the instance installed for the
    // current test.
    ui_ = &zrx::test::ScriptedUi::install();
}

// Cancel is hidden only when pvReturn equals "N" in either case. The whole string is compared, not
// its first letter: "NO" still shows both buttons, and so do an empty value and "Y".
void TestFrmSure::buttons_data() {
    QTest::addColumn<QString>("pvReturn");
    QTest::addColumn<bool>("both");
    QTest::newRow("N: OK alone") << QStringLiteral("N") << false;
    QTest::newRow("n: OK alone") << QStringLiteral("n") << false;
    QTest::newRow("empty: both") << QString() << true;
    QTest::newRow("Y: both") << QStringLiteral("Y") << true;
    QTest::newRow("NO: both") << QStringLiteral("NO") << true;
}

void TestFrmSure::buttons() {
    QFETCH(QString, pvReturn);
    QFETCH(bool, both);
    Seen seen;
    whileShown(seen, QStringLiteral("ok"));
    // The last argument is shortSize. SHOWMSG blocks until whileShown presses OK, and pressing OK
    // gives true.
    QVERIFY(frmSure::instance().SHOWMSG(QStringLiteral("資料庫連線失敗"), QStringLiteral("ZRX711"), pvReturn,
                                        nullptr, QStringLiteral("確定"), QStringLiteral("取消"), false));
    QCOMPARE(seen.cancelShown, both);
    if (!both) {
        // A lone OK is centred using integer division. Example: a panel 300 wide and a button 100
        // wide give left = (300 - 100) / 2 = 100.
        QCOMPARE(seen.ok.left(), (seen.panelWidth - seen.ok.width()) / 2);
    } else {
        // Three equal gaps: before OK, between the buttons, after Cancel (within a pixel of rounding).
        const int gap = (seen.panelWidth - seen.ok.width() - seen.cancel.width()) / 3;
        // Example: a panel 330 wide with two buttons 90 wide gives gap 50. OK then starts at 50
        // and Cancel at 2 * 50 + 90 = 190.
        QCOMPARE(seen.ok.left(), gap);
        QCOMPARE(seen.cancel.left(), 2 * gap + seen.ok.width());
        // In that example Cancel's right() is 279, so 330 - 279 - 1 = 50, matching the gap. The
        // 2-pixel tolerance absorbs the remainder left over from dividing by three.
        QVERIFY(qAbs(seen.panelWidth - seen.cancel.right() - 1 - gap) <= 2);
    }
    QCOMPARE(seen.ok.top(), seen.cancel.top());
}

// Only the first button answers true. Cancel, Esc and closing the window all answer false.
void TestFrmSure::answers_data() {
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("answer");
    QTest::newRow("first button") << QStringLiteral("ok") << true;
    QTest::newRow("second button") << QStringLiteral("cancel") << false;
    QTest::newRow("Esc") << QStringLiteral("esc") << false;
    QTest::newRow("close box") << QStringLiteral("close") << false;
}

void TestFrmSure::answers() {
    QFETCH(QString, press);
    QFETCH(bool, answer);
    Seen seen;
    whileShown(seen, press);
    QCOMPARE(frmSure::instance().SHOWMSG(QStringLiteral("是否離開?"), QStringLiteral("離開"),
                                         QStringLiteral("Y"), nullptr, QStringLiteral("是"),
                                         QStringLiteral("否"), true),
             answer);
    QCOMPARE(seen.caption, QStringLiteral("離開"));
    QCOMPARE(seen.okText, QStringLiteral("是"));
    QCOMPARE(seen.cancelText, QStringLiteral("否"));
    // The box must be hidden again after answering, whichever way it was dismissed.
    QVERIFY(frmSure::instance().isHidden());
}

void TestFrmSure::listAndHeight_data() {
    QTest::addColumn<QString>("sql"); // empty: no record set
    QTest::addColumn<bool>("shortSize");
    QTest::addColumn<bool>("listShown");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    // 5910 twips is the tall box and 4200 the short one. shortSize shortens the box only when no
    // list is shown.
    QTest::addColumn<int>("heightTwips");
    // The doubled quote in 'O''K' is SQL escaping and reads back as O'K. The third store name is
    // NULL and must appear as empty text.
    const QString threeRecords = QStringLiteral("SELECT 'S01' AS StoreID, '台北店' AS StoreName UNION ALL "
                                                "SELECT 'S02', 'O''K' UNION ALL SELECT 'S03', NULL");
    // Two fields and three records: two rows, four columns (names plus one per record).
    QTest::newRow("two fields, three records") << threeRecords << false << true << 2 << 4 << 5910;
    QTest::newRow("a list always gives the tall box") << threeRecords << true << true << 2 << 4 << 5910;
    // With no records the grid keeps one column for the field names and no rows. In general the
    // column count is one plus the number of records.
    QTest::newRow("empty record set: no list, short")
        << QStringLiteral("SELECT 1 AS X WHERE 1 = 0") << true << false << 0 << 1 << 4200;
    // When there is no record set at all, the grid is emptied to 0 by 0. This proves that the
    // earlier call's 2 by 2 list is cleared.
    QTest::newRow("no record set: short") << QString() << true << false << 0 << 0 << 4200;
    QTest::newRow("no record set, short size off: tall") << QString() << false << false << 0 << 0 << 5910;
    // One record of one field: one row, two columns — shown.
    QTest::newRow("one field, one record")
        << QStringLiteral("SELECT 'only' AS F") << false << true << 1 << 2 << 5910;
}

void TestFrmSure::listAndHeight() {
    QFETCH(QString, sql);
    QFETCH(bool, shortSize);
    QFETCH(bool, listShown);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, heightTwips);
    // An earlier call with a list must not leave it behind.
    {
        Seen earlier;
        whileShown(earlier, QStringLiteral("ok"));
        // rs lives until the end of this block, after SHOWMSG has returned.
        auto rs = query(QStringLiteral("SELECT 'a' AS A, 'b' AS B"));
        frmSure::instance().SHOWMSG(QStringLiteral("earlier"), QString(), QStringLiteral("N"), rs.get(),
                                    QStringLiteral("確定"), QStringLiteral("取消"), false);
        QVERIFY(earlier.listShown);
    }
    Seen seen;
    whileShown(seen, QStringLiteral("ok"));
    // For the rows with empty sql, rs stays null, so SHOWMSG is passed nullptr.
    std::unique_ptr<zrx::ado::Recordset> rs;
    if (!sql.isEmpty())
        rs = query(sql);
    frmSure& box = frmSure::instance();
    box.SHOWMSG(QStringLiteral("訊息"), QString(), QStringLiteral("N"), rs.get(), QStringLiteral("確定"),
                QStringLiteral("取消"), shortSize);
    QCOMPARE(seen.listShown, listShown);
    QCOMPARE(box.heightTwips(), heightTwips);
    const zrx::GridModel& list = *box.fgList->grid();
    QCOMPARE(list.rows(), rows);
    QCOMPARE(list.cols(), cols);
    // Only the three-record rows have their cells checked in detail.
    if (rows == 2 && cols == 4) {
        // The single fixed column holds the field names, one per row, and each record fills the
        // next column.
        QCOMPARE(list.fixedCols(), 1);
        QCOMPARE(list.rowTexts(0), QStringList({QStringLiteral("StoreID"), QStringLiteral("S01"),
                                                QStringLiteral("S02"), QStringLiteral("S03")}));
        QCOMPARE(list.rowTexts(1), QStringList({QStringLiteral("StoreName"), QStringLiteral("台北店"),
                                                QStringLiteral("O'K"), QString()}));
        QVERIFY(rs->eof()); // read to its end
        // Columns fitted to their contents.
        QVERIFY(box.fgList->columnWidth(1) >=
                box.fgList->fontMetrics().horizontalAdvance(QStringLiteral("台北店")));
    }
    // No program message box may have been raised, for example while reading the NULL field.
    QCOMPARE(ui_->boxes.size(), 0);
}

// A message made only of blanks hides elaMsg. A message with real text is shown with its leading
// and trailing blanks kept as given.
void TestFrmSure::blankMessageHidesThePanel() {
    Seen seen;
    whileShown(seen, QStringLiteral("ok"));
    frmSure::instance().SHOWMSG(QStringLiteral("   "), QString(), QStringLiteral("N"), nullptr,
                                QStringLiteral("確定"), QStringLiteral("取消"), false);
    QVERIFY(!seen.messageShown);
    // seen is reused here; whileShown overwrites every field it records.
    whileShown(seen, QStringLiteral("ok"));
    frmSure::instance().SHOWMSG(QStringLiteral(" 無法開啟輸出檔: "), QString(), QStringLiteral("N"), nullptr,
                                QStringLiteral("確定"), QStringLiteral("取消"), false);
    QVERIFY(seen.messageShown);
    QCOMPARE(frmSure::instance().elaMsg->caption(), QStringLiteral(" 無法開啟輸出檔: "));
}

// frmSureBox carries each field of the request into the window. defaultAnswer "Y" shows Cancel,
// and pressing Cancel makes the call return false.
void TestFrmSure::sureBoxRequestReachesTheWindow() {
    Seen seen;
    whileShown(seen, QStringLiteral("cancel"));
    zrx::SureBoxRequest request;
    request.message = QStringLiteral("網路未連線");
    request.title = QStringLiteral("連線");
    request.defaultAnswer = QStringLiteral("Y");
    request.okCaption = QStringLiteral("重試");
    request.cancelCaption = QStringLiteral("結束");
    QVERIFY(!zrx::frmSureBox(request));
    QCOMPARE(seen.caption, QStringLiteral("連線"));
    QCOMPARE(seen.okText, QStringLiteral("重試"));
    QVERIFY(seen.cancelShown);
    QCOMPARE(frmSure::instance().elaMsg->caption(), QStringLiteral("網路未連線"));
}

QTEST_MAIN(TestFrmSure)
#include "tst_frmsure.moc"
