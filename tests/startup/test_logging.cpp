/*
 * Tests the log writers against files in a fresh folder. failWith throws a Failure and calls the
 * writer inside the catch; the writers get no number or description, so the records show they read
 * the failure being handled. WriteErrLogQuiet only appends the record; WriteErrLog also beeps,
 * shows it and resets the wait cursor; WriteErrLogRet returns the box's answer. WriteLog appends a
 * time-stamped line, and ChkLogSize and ChkErrLogSize delete logs above a size in KiB. init resets
 * the locale and installs a ScriptedUi before each test.
 */
#include "common/Globals.h"
#include "platform/core/Failure.h"
#include "startup/Logging.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <clocale>

using namespace zrx;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void failWith(long number, const QString& description, const std::function<void()>& logger) {
    try {
        throw Failure(number, description);
    } catch (const std::exception&) {
        logger();
    }
}

// Restores the C library's locale when a test switches it.
struct LocaleGuard {
    // ok is false when the system lacks the locale; the destructor restores C.UTF-8 even when a
    // check ends the test early.
    explicit LocaleGuard(const char* name) { ok = std::setlocale(LC_ALL, name) != nullptr; }
    ~LocaleGuard() { std::setlocale(LC_ALL, "C.UTF-8"); }
    bool ok = false;
};

} // namespace

class TestLogging : public QObject {
    Q_OBJECT

    QString folder_;
    test::ScriptedUi* ui_ = nullptr;

private Q_SLOTS:
    // Records follow the C library's locale, so each test starts from C.UTF-8 unless it switches.
    void init() {
        std::setlocale(LC_ALL, "C.UTF-8");
        folder_ = test::freshFolder(QStringLiteral("logs"));
        G().LogFile = folder_ + QStringLiteral("/ZRX711.LOG");
        G().ErrFile = folder_ + QStringLiteral("/ZRX711.ERR");
        ui_ = &test::ScriptedUi::install();
    }

    // Non-negative numbers follow the label after two blanks, a negative one after one blank and
    // its sign: 91 gives "  91", 0 gives "  0", -2147467259 gives " -2147467259".
    void errorRecordIsByteExactInUtf8_data() {
        QTest::addColumn<long>("number");
        QTest::addColumn<QString>("numberText");
        QTest::newRow("positive number after two blanks") << 91L << QStringLiteral("  91");
        QTest::newRow("zero is not negative") << 0L << QStringLiteral("  0");
        QTest::newRow("negative number right after the label's blank")
            << -2147467259L << QStringLiteral(" -2147467259");
    }
    void errorRecordIsByteExactInUtf8() {
        QFETCH(long, number);
        QFETCH(QString, numberText);
        failWith(number, QStringLiteral("物件變數未設定"), [] { WriteErrLogQuiet(QStringLiteral("sub_Main")); });

        const QString record = QString::fromUtf8(readAll(G().ErrFile));
        // The first line holds date and time in two-digit fields and ends with a blank; the
        // description is indented five blanks and a blank line closes the record, all with CR LF.
        const QRegularExpression pattern(
            QStringLiteral("^\\*\\*記錄時間 - \\d\\d/\\d\\d/\\d\\d, \\d\\d:\\d\\d:\\d\\d \r\n"
                           "處理程序: \\(sub_Main\\)\r\n"
                           "執行錯誤, 代碼:%1\r\n"
                           "訊息: \r\n"
                           "     物件變數未設定\r\n"
                           "\r\n$")
                .arg(QRegularExpression::escape(numberText)));
        QVERIFY2(pattern.match(record).hasMatch(), qPrintable(record));
        // The quiet writer neither shows a box nor beeps.
        QCOMPARE(ui_->boxes.size(), 0);
        QCOMPARE(ui_->beeps, 0);
    }

    void errorRecordUsesBig5UnderTraditionalChineseLocale() {
        LocaleGuard big5("zh_TW.BIG5");
        // Fails rather than skips when the locale is missing.
        QVERIFY2(big5.ok, "the zh_TW.BIG5 locale is not installed (scripts/install-deps makes it)");
        failWith(91, QStringLiteral("Object variable not set"), [] { WriteErrLogQuiet(QStringLiteral("Main")); });
        const QByteArray bytes = readAll(G().ErrFile);
        // **記錄時間 - and the labels in Big5, no byte-order mark.
        QVERIFY(bytes.startsWith(QByteArray::fromHex("2a2ab04fbffdaec9b6a1202d20")));
        QVERIFY(bytes.contains(QByteArray::fromHex("b342b27ab57ba7c73a2028") + "Main)\r\n"));
        QVERIFY(bytes.contains(QByteArray::fromHex("b0f5a6e6bff9bb7e2c20a54ebd583a20") + " 91\r\n"));
        QVERIFY(bytes.contains(QByteArray::fromHex("b054aea73a20") + "\r\n     Object variable not set\r\n\r\n"));
    }

    void activityLineFormat() {
        WriteLog(QStringLiteral("Retry count = 1"));
        const QString line = QString::fromUtf8(readAll(G().LogFile));
        static const QRegularExpression pattern(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d => Retry count = 1\r\n$"));
        QVERIFY2(pattern.match(line).hasMatch(), qPrintable(line));
    }

    void activityLineGoesToTheNamedFile() {
        const QString other = folder_ + QStringLiteral("/OTHER.LOG");
        WriteLog(QStringLiteral("甲"), other);
        // The message is written in the C.UTF-8 encoding set by init, and LogFile is never
        // created.
        QVERIFY(readAll(other).endsWith("=> \xe7\x94\xb2\r\n"));
        QVERIFY(!QFile::exists(G().LogFile));
    }

    // The box shows the record from its second line, with Exclamation, OK and the program title;
    // the wait cursor is off afterwards, and the full record still goes to the file.
    void writeErrLogBeepsShowsTheRecordWithoutItsTimeLineAndResetsTheCursor() {
        ui_->waitCursor = true;
        failWith(13, QStringLiteral("Type mismatch"), [] { WriteErrLog(QStringLiteral("QuotDate")); });
        QCOMPARE(ui_->beeps, 1);
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].text, QStringLiteral("處理程序: (QuotDate)\r\n執行錯誤, 代碼:  13\r\n訊息: \r\n"
                                                    "     Type mismatch\r\n\r\n"));
        QCOMPARE(ui_->boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(ui_->boxes[0].buttons, MsgButtons::Ok);
        QCOMPARE(ui_->boxes[0].caption, G().appTitle);
        QVERIFY(!ui_->waitCursor);
        QVERIFY(readAll(G().ErrFile).startsWith("**"));
    }

    void writeErrLogRetReturnsTheAnswer() {
        int answer = 0;
        // With an empty queue ScriptedUi answers vbOK to any box but YesNo, so vbOK here is the
        // answer passed back.
        failWith(5, QStringLiteral("x"), [&] { answer = WriteErrLogRet(QStringLiteral("cmdPrint_Click")); });
        QCOMPARE(answer, int(vbOK));
    }

    // Records are appended: the first ends with its blank line right before the second's "**".
    void twoFailuresGiveTwoRecords() {
        failWith(1, QStringLiteral("first"), [] { WriteErrLogQuiet(QStringLiteral("A")); });
        failWith(2, QStringLiteral("second"), [] { WriteErrLogQuiet(QStringLiteral("B")); });
        const QString text = QString::fromUtf8(readAll(G().ErrFile));
        QCOMPARE(text.count(QStringLiteral("**記錄時間")), 2);
        QVERIFY(text.contains(QStringLiteral("     first\r\n\r\n**")));
        QVERIFY(text.endsWith(QStringLiteral("     second\r\n\r\n")));
    }

    // Neither writer creates the missing folder, so both records are lost, yet WriteErrLog still
    // shows its one box.
    void missingLogFolderLosesTheRecordButStillShowsTheBox() {
        G().LogFile = folder_ + QStringLiteral("/missing/ZRX711.LOG");
        G().ErrFile = folder_ + QStringLiteral("/missing/ZRX711.ERR");
        WriteLog(QStringLiteral("lost"));
        failWith(75, QStringLiteral("Path/File access error"), [] { WriteErrLog(QStringLiteral("X")); });
        QVERIFY(!QFile::exists(folder_ + QStringLiteral("/missing")));
        QCOMPARE(ui_->boxes.size(), 1);
    }

    // The limit is in KiB and only sizes above it count: 1000 KiB is 1024000 bytes, which is kept,
    // while 1024001 is deleted.
    void housekeepingDeletesOnlyLogsAboveTheLimit_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("kept");
        QTest::newRow("exactly 1000 KiB stays") << qint64(1024000) << true;
        QTest::newRow("one byte more is deleted") << qint64(1024001) << false;
    }
    void housekeepingDeletesOnlyLogsAboveTheLimit() {
        QFETCH(qint64, size);
        QFETCH(bool, kept);
        for (const QString& path : {G().LogFile, G().ErrFile}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        }
        ChkLogSize(QStringLiteral("1000"));
        ChkErrLogSize(QStringLiteral("1000"));
        QCOMPARE(QFile::exists(G().LogFile), kept);
        QCOMPARE(QFile::exists(G().ErrFile), kept);
    }

    // Without an argument the limit is 100 KiB, 102400 bytes, so a 102401-byte log is deleted.
    void housekeepingDefaultsToOneHundredKiB() {
        QFile file(G().LogFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(102401));
        file.close();
        ChkLogSize();
        QVERIFY(!QFile::exists(G().LogFile));
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "test_logging.moc"
