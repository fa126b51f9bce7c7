/*
 * Checks the order and the failure handling of Main with a Journal of fake steps: each appends its
 * name to ran, and the journal can make one throw Failure 91, report another instance or refuse
 * the rights. A granted start runs every step and shows the window, and a second instance ends the
 * process at once. A refusal shows the reason and the stop line, then ends. A failing step makes
 * Main write and show one sub_Main record and return false.
 */
#include "common/Globals.h"
#include "platform/core/Failure.h"
#include "startup/Startup.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace zrx;

namespace {

// Steps that write their name into a journal; one of them may be told to fail or refuse.
struct Journal {
    QStringList ran;
    // Name of the step that throws; empty means none does.
    QString failingStep;
    bool anotherInstance = false;
    bool refuse = false;
    // The form createMainForm returns; held by value so tests can compare G().MainForm with its
    // address.
    QWidget window;

    // The name is recorded before the throw, so a failing step is the last entry in ran.
    void step(const QString& name) {
        ran << name;
        if (name == failingStep)
            throw Failure(91, QStringLiteral("Object variable not set"));
    }

    StartupSteps steps() {
        StartupSteps s;
        s.anotherInstanceRuns = [this] {
            step(QStringLiteral("instance"));
            return anotherInstance;
        };
        s.enterProgramFolder = [this] { step(QStringLiteral("folder")); };
        s.initGlobal = [this] { step(QStringLiteral("InitGlobal")); };
        s.initMsgDB = [this] {
            step(QStringLiteral("InitMsgDB"));
            return false; // not looked at
        };
        s.initGCNT = [this] {
            step(QStringLiteral("basADODB_InitGCNT"));
            return false; // not looked at
        };
        s.initZRX = [this] { step(QStringLiteral("InitZRX")); };
        s.createMainForm = [this] {
            step(QStringLiteral("fmZRX711"));
            return &window;
        };
        // Throws unless Main passes ZRX711 and the created window, which turns a wrong call into a
        // failure record instead of a start.
        s.setRight = [this](const QString& programId, QString& message, QWidget* form) {
            step(QStringLiteral("SetRight"));
            if (programId != QStringLiteral("ZRX711") || form != &window)
                throw Failure(5, QStringLiteral("wrong arguments"));
            message = refuse ? QStringLiteral("無權限") : QString();
            return !refuse;
        };
        // Records the requested id and gives the same line for any id.
        s.localMsg = [this](const QString& id) {
            step(QStringLiteral("LocalMsg ") + id);
            return QStringLiteral("程式停止執行");
        };
        s.showMainForm = [this](QWidget*) { step(QStringLiteral("show")); };
        return s;
    }
};

} // namespace

class TestStartupOrder : public QObject {
    Q_OBJECT

    test::ScriptedUi* ui_ = nullptr;

private Q_SLOTS:
    void init() {
        test::stageProgramTree(QStringLiteral("tree"));
        // Places the error file in the staged tree so secondInstanceEndsSilently can check that no
        // record was written.
        G().ErrFile = G().programFolder + QStringLiteral("/../LOG/ZRX711.ERR");
        G().ErrMsg.clear();
        ui_ = &test::ScriptedUi::install();
    }

    void grantedStartRunsEveryStepInOrder() {
        Journal journal;
        QVERIFY(Main(journal.steps()));
        QCOMPARE(journal.ran, (QStringList{"instance", "folder", "InitGlobal", "InitMsgDB", "basADODB_InitGCNT",
                                           "InitZRX", "fmZRX711", "SetRight", "show"}));
        QCOMPARE(G().MainForm, &journal.window);
        QCOMPARE(ui_->boxes.size(), 0);
    }

    void secondInstanceEndsSilently() {
        Journal journal;
        journal.anotherInstance = true;
        QVERIFY_THROWS_EXCEPTION(test::ProcessEnded, Main(journal.steps()));
        QCOMPARE(journal.ran, QStringList{QStringLiteral("instance")});
        QCOMPARE(ui_->boxes.size(), 0);
        QVERIFY(!QFile::exists(G().ErrFile));
    }

    // The box is the refusal message, CR LF and the ProgStopRun line; that lookup is the last
    // step, so show never runs.
    void refusedStartShowsTheReasonAndTheStopLineThenEnds() {
        Journal journal;
        journal.refuse = true;
        QVERIFY_THROWS_EXCEPTION(test::ProcessEnded, Main(journal.steps()));
        QCOMPARE(journal.ran.last(), QStringLiteral("LocalMsg ProgStopRun"));
        QVERIFY(!journal.ran.contains(QStringLiteral("show")));
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].text, QStringLiteral("無權限\r\n程式停止執行"));
        QCOMPARE(ui_->boxes[0].icon, MsgIcon::Stop);
        QCOMPARE(ui_->boxes[0].buttons, MsgButtons::Ok);
        QVERIFY(ui_->processEnded);
    }

    void failureInAStepEndsMainWithItsRecord_data() {
        QTest::addColumn<QString>("failingStep");
        QTest::newRow("InitGlobal") << QStringLiteral("InitGlobal");
        QTest::newRow("InitZRX") << QStringLiteral("InitZRX");
        QTest::newRow("window creation") << QStringLiteral("fmZRX711");
        QTest::newRow("SetRight") << QStringLiteral("SetRight");
    }
    void failureInAStepEndsMainWithItsRecord() {
        QFETCH(QString, failingStep);
        Journal journal;
        journal.failingStep = failingStep;
        // Main returns false instead of ending the process; the header and code 91, after two
        // blanks, appear both in the box and in the file.
        QVERIFY(!Main(journal.steps()));
        QCOMPARE(journal.ran.last(), failingStep);
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY(ui_->boxes[0].text.startsWith(QStringLiteral("處理程序: (sub_Main)\r\n執行錯誤, 代碼:  91\r\n")));
        QFile record(G().ErrFile);
        QVERIFY(record.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(record.readAll()).contains(QStringLiteral("處理程序: (sub_Main)")));
        QVERIFY(!ui_->processEnded);
    }
};

QTEST_MAIN(TestStartupOrder)
#include "test_startup_order.moc"
