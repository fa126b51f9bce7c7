/*
 * Exercises the message catalogue start-up. Before every test, init stages a program tree, points
 * the global parameter, log and error file paths into it, and writes a SQLite catalogue of four
 * rows next to the binary. Tests then call InitMsgDB before looking messages up through LocalMsg
 * and IDMSG, because look-ups read only the catalogue that InitMsgDB opened. A scripted UI records
 * boxes and beeps instead of showing them, so each test checks both the returned text and what was
 * shown or logged. Once InitMsgDB has failed, every later look-up returns an empty string.
 */
#include "common/Globals.h"
#include "platform/catalogue/MessageCatalogue.h"
#include "startup/MsgDB.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTest>

using namespace zrx;

// InitMsgDB, LocalMsg and IDMSG in a staged program tree with the catalogue in the program folder.
class TestMsgDB : public QObject {
    Q_OBJECT

    test::ScriptedUi* ui_ = nullptr;
    // Folder of the staged program tree. The catalogue sits directly in it, while DAT and LOG are
    // its siblings, reached through /../.
    QString bin_;

    // Reads the whole error log as UTF-8. A log that was never created reads as an empty string,
    // which is what lookUps compares against to prove that nothing was recorded.
    QString errorLog() const {
        QFile file(G().ErrFile);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    // Truncate makes each call replace the parameter file rather than add to it, so the second
    // IDMSG= line in otherFileNamedInParamFile is the only one InitMsgDB sees.
    void writeParamFile(const QString& text) {
        QFile file(G().IniFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // Turns a test column into the optional argument of the look-ups. An invalid QVariant (the
    // none value of the data rows) becomes std::nullopt, so that argument counts as left out
    // rather than as an empty string.
    static std::optional<QString> arg(const QVariant& value) {
        if (!value.isValid())
            return std::nullopt;
        return value.toString();
    }

private Q_SLOTS:
    // Runs before every test function and every data row, so each one starts with a new scripted
    // UI, a fresh tree and an empty ErrMsg. The catalogue is written again each time because two
    // tests delete or overwrite it.
    void init() {
        ui_ = &test::ScriptedUi::install();
        bin_ = test::stageProgramTree(QStringLiteral("msgdb"));
        G().IniFile = bin_ + QStringLiteral("/../DAT/IDPARAM.INI");
        G().LogFile = bin_ + QStringLiteral("/../LOG/ZRX711.LOG");
        G().ErrFile = bin_ + QStringLiteral("/../LOG/ZRX711.ERR");
        G().ErrMsg.clear();
        // The Empty row holds a null text, so its look-up must return an empty string even with p1
        // given, not fall back to the ID.
        catalogue::writeSqliteCatalogue(bin_ + QStringLiteral("/IDMSG.MDB"),
                                        {{QStringLiteral("ProgStopRun"), QStringLiteral("程式停止執行!")},
                                         {QStringLiteral("Twice"), QStringLiteral("%%1 與 %%1")},
                                         {QStringLiteral("Three"), QStringLiteral("[%%1|%%2|%%3]")},
                                         {QStringLiteral("Empty"), QString()}});
    }

    void lookUps_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QVariant>("p1"); // an invalid QVariant: the argument is left out
        QTest::addColumn<QVariant>("p2");
        QTest::addColumn<QVariant>("p3");
        QTest::addColumn<QString>("expected");
        const QVariant none;
        const QVariant a(QStringLiteral("A"));
        const QVariant b(QStringLiteral("B"));
        const QVariant c(QStringLiteral("C"));

        QTest::newRow("plain text") << QStringLiteral("ProgStopRun") << none << none << none
                                    << QStringLiteral("程式停止執行!");
        QTest::newRow("ID not in table gives the ID")
            << QStringLiteral("ErrorNoRightRec") << none << none << none << QStringLiteral("ErrorNoRightRec");
        QTest::newRow("p1 fills every occurrence")
            << QStringLiteral("Twice") << a << none << none << QStringLiteral("A 與 A");
        QTest::newRow("no arguments leave placeholders")
            << QStringLiteral("Three") << none << none << none << QStringLiteral("[%%1|%%2|%%3]");
        // Arguments apply in order and stop at the first one left out. Here p1 is missing, so p2
        // is never used; in the next row p3 is dropped because p2 is missing.
        QTest::newRow("p2 without p1 replaces nothing")
            << QStringLiteral("Three") << none << b << none << QStringLiteral("[%%1|%%2|%%3]");
        QTest::newRow("p3 without p2 counts not")
            << QStringLiteral("Three") << a << none << c << QStringLiteral("[A|%%2|%%3]");
        QTest::newRow("all three") << QStringLiteral("Three") << a << b << c << QStringLiteral("[A|B|C]");
        // Each replacement runs over the text as changed so far.
        QTest::newRow("p1 holding %%2 is filled by p2")
            << QStringLiteral("Three") << QVariant(QStringLiteral("%%2")) << b << c
            << QStringLiteral("[B|B|C]");
        QTest::newRow("empty text") << QStringLiteral("Empty") << a << none << none << QString();
    }
    void lookUps() {
        QFETCH(QString, id);
        QFETCH(QVariant, p1);
        QFETCH(QVariant, p2);
        QFETCH(QVariant, p3);
        QFETCH(QString, expected);
        // InitMsgDB is called in each row because init recreates the tree, and only this call
        // opens the catalogue.
        QVERIFY(InitMsgDB());
        QCOMPARE(LocalMsg(id, arg(p1), arg(p2), arg(p3)), expected);
        // IDMSG must give the same text as LocalMsg in every row, including the fallback to the ID
        // itself.
        QCOMPARE(IDMSG(id, arg(p1), arg(p2), arg(p3)), expected);
        // A look-up shows no box and records nothing, even for an ID that is not in the table.
        QVERIFY(ui_->boxes.isEmpty());
        QCOMPARE(errorLog(), QString());
    }

    void missingCatalogue() {
        QVERIFY(QFile::remove(bin_ + QStringLiteral("/IDMSG.MDB")));
        // A missing file fails before any query. It gives one information box with the full path,
        // not the warning report that unreadableCatalogue expects.
        QVERIFY(!InitMsgDB());
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].text,
                 QStringLiteral("Error Open MSGDB:") + bin_ + QStringLiteral("/IDMSG.MDB"));
        QCOMPARE(ui_->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(ui_->boxes[0].buttons, MsgButtons::Ok);

        // Every later look-up gives "" and leaves one quiet record under its own name.
        QCOMPARE(LocalMsg(QStringLiteral("ProgStopRun")), QString());
        QCOMPARE(IDMSG(QStringLiteral("Connect_IDMENU_Fail"), QStringLiteral("x")), QString());
        // The later failures add no box and no beep; the one box counted is still the one from
        // InitMsgDB.
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->beeps, 0);
        const QString log = errorLog();
        QCOMPARE(log.count(QStringLiteral("處理程序: (LocalMsg)")), 1);
        QCOMPARE(log.count(QStringLiteral("處理程序: (IDMSG)")), 1);
        // Each record carries one time stamp line, so two records give two.
        QCOMPARE(log.count(QStringLiteral("**記錄時間")), 2);
    }

    // The IDMSG key under [PARAM] in the parameter file picks the catalogue, and the name is
    // resolved against the program folder. A later InitMsgDB that fails also leaves the earlier
    // catalogue closed.
    void otherFileNamedInParamFile() {
        catalogue::writeSqliteCatalogue(bin_ + QStringLiteral("/OTHER.DB"),
                                        {{QStringLiteral("ProgStopRun"), QStringLiteral("another text")}});
        writeParamFile(QStringLiteral("[PARAM]\r\nIDMSG=OTHER.DB\r\n"));
        QVERIFY(InitMsgDB());
        QCOMPARE(LocalMsg(QStringLiteral("ProgStopRun")), QStringLiteral("another text"));

        writeParamFile(QStringLiteral("[PARAM]\r\nIDMSG=NOFILE.MDB\r\n"));
        QVERIFY(!InitMsgDB());
        QCOMPARE(ui_->boxes.last().text,
                 QStringLiteral("Error Open MSGDB:") + bin_ + QStringLiteral("/NOFILE.MDB"));
        // The earlier catalogue is closed: look-ups now fail quietly.
        QCOMPARE(LocalMsg(QStringLiteral("ProgStopRun")), QString());
    }

    void unreadableCatalogue_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a database") << QByteArray("MsgID;MsgText\r\nProgStopRun;stop\r\n");
        // An empty content value selects a copy of a shared database fixture instead, a file that
        // opens as a database but has no Msg table.
        QTest::newRow("jet file without table Msg") << QByteArray();
    }
    void unreadableCatalogue() {
        QFETCH(QByteArray, content);
        const QString path = bin_ + QStringLiteral("/IDMSG.MDB");
        // The result is ignored. The file from init is normally there, but QFile::copy below needs
        // the name to be free.
        QFile::remove(path);
        if (content.isEmpty()) {
            QVERIFY(QFile::copy(test::sharedFixture(QStringLiteral("jet/nwind.mdb")), path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Unlike a missing file, both cases go through the general error report, so the box uses
        // the exclamation icon and one beep comes with it.
        QVERIFY(!InitMsgDB());
        // The usual error report: beep, record and warning box under the tag InitMsgDB.
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].icon, MsgIcon::Exclamation);
        QVERIFY(ui_->boxes[0].text.startsWith(QStringLiteral("處理程序: (InitMsgDB)")));
        QCOMPARE(ui_->beeps, 1);
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (InitMsgDB)")), 1);
        QCOMPARE(LocalMsg(QStringLiteral("ProgStopRun")), QString());
    }
};

QTEST_GUILESS_MAIN(TestMsgDB)
#include "tst_msgdb.moc"
