// The status line: caption, flash, beeps and pause.
#include "grid/DispElaMsg.h"
#include "platform/flexgrid/ElasticPanel.h"
#include "support/ScriptedUi.h"

#include <QElapsedTimer>
#include <QTest>

using zrx::ElasticPanel;

namespace {

// Records how full the panel was at each beep: the flash must be on while the computer beeps.
class FloodWatchUi : public zrx::test::ScriptedUi {
public:
    // Set only once the panel exists; a beep with no panel set records -1.
    ElasticPanel* panel = nullptr;
    QList<int> floodAtBeep;
    void beep() override {
        ScriptedUi::beep();
        // The flood level at each beep shows whether the flash was showing while the beep sounded.
        floodAtBeep.append(panel ? panel->floodPercent() : -1);
    }
};

} // namespace

class TestDispElaMsg : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flashesBeepsAndKeepsText_data();
    void flashesBeepsAndKeepsText();
    void secondMessageReplacesFirst();
    void missingPanelIsLogged();
};

void TestDispElaMsg::flashesBeepsAndKeepsText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("beeps"); // -99: left out
    QTest::addColumn<int>("expectedBeeps");
    // -99 calls DispElaMsg without the beep count, so the default of two beeps applies.
    QTest::newRow("default two beeps") << QStringLiteral("請選擇分店") << -99 << 2;
    QTest::newRow("no beep for 0") << QStringLiteral("日期選擇錯誤") << 0 << 0;
    QTest::newRow("no beep for less than 0") << QStringLiteral("日期選擇錯誤") << -1 << 0;
    QTest::newRow("three beeps") << QStringLiteral("請輸入訂貨日期") << 3 << 3;
    // An empty message replaces the earlier text with an empty caption.
    QTest::newRow("empty message clears the text") << QString() << -99 << 2;
}

void TestDispElaMsg::flashesBeepsAndKeepsText() {
    QFETCH(QString, message);
    QFETCH(int, beeps);
    QFETCH(int, expectedBeeps);
    auto watch = std::make_unique<FloodWatchUi>();
    FloodWatchUi& ui = *watch;
    // installUi takes ownership, so a reference is kept beforehand to read the recorded beeps.
    zrx::installUi(std::move(watch));

    ElasticPanel panel;
    // The earlier caption shows that the message replaces the text rather than appending to it.
    panel.setCaption(QStringLiteral("earlier text"));
    panel.show();
    ui.panel = &panel;

    QElapsedTimer clock;
    clock.start();
    if (beeps == -99)
        zrx::DispElaMsg(&panel, message);
    else
        zrx::DispElaMsg(&panel, message, beeps);
    const qint64 elapsed = clock.elapsed();

    QCOMPARE(panel.caption(), message);
    // The flash is over by the time DispElaMsg returns.
    QCOMPARE(panel.floodPercent(), 0);
    QCOMPARE(ui.beeps, expectedBeeps);
    // Every beep happened with the panel fully flooded.
    QCOMPARE(ui.floodAtBeep, QList<int>(expectedBeeps, 100));
    QVERIFY2(elapsed >= 200, qPrintable(QString::number(elapsed))); // the pause happens, beeps or not
    // A valid panel produces no message box.
    QCOMPARE(ui.boxes.size(), 0);
}

void TestDispElaMsg::secondMessageReplacesFirst() {
    auto& ui = zrx::test::ScriptedUi::install();
    ElasticPanel panel;
    zrx::DispElaMsg(&panel, QStringLiteral("請選擇分店"));
    zrx::DispElaMsg(&panel, QStringLiteral("所選擇的分店過多，請重新選擇"));
    QCOMPARE(panel.caption(), QStringLiteral("所選擇的分店過多，請重新選擇"));
    // Two calls with the default count make four beeps, and the second text wins.
    QCOMPARE(ui.beeps, 4);
    QCOMPARE(panel.floodPercent(), 0);
}

void TestDispElaMsg::missingPanelIsLogged() {
    auto& ui = zrx::test::ScriptedUi::install();
    // With no panel the call reports through a message box whose text names the routine.
    zrx::DispElaMsg(nullptr, QStringLiteral("請選擇分店"));
    QCOMPARE(ui.boxes.size(), 1);
    QVERIFY2(ui.boxes.at(0).text.contains(QStringLiteral("DispElaMsg")), qPrintable(ui.boxes.at(0).text));
}

QTEST_MAIN(TestDispElaMsg)
#include "tst_dispelamsg.moc"
