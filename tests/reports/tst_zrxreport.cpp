// The batch runner zrxreport, run as a process on the hand-made head office of orders_fixture.txt:
// its files, its messages on standard error and its exit codes.

#include "ReportFixture.h"

#include "common/Globals.h"
#include "platform/ado/Connection.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using zrx::test::ReportFixture;

// Each test runs the staged zrxreport binary as a child process and checks its exit code, standard
// error and written files; folder_ and connection_ are set once in initTestCase and shared by the
// tests after it.
class TestZrxReport : public QObject {
    Q_OBJECT

    QString folder_;
    // Connection string of the database built in initTestCase; failureExitsOne replaces it with
    // its broken database, and help, which runs after it, passes no connection at all.
    QString connection_;

    // Result of one process run; exitCode stays -1 on a timeout or a crash, and out and err stay
    // empty on a timeout.
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Starts the binary from ZRX_STAGE_DIR/bin and waits up to 120000 ms; when the wait runs out,
    // the default Run comes back with exit code -1 and empty streams.
    Run run(const QStringList& arguments) {
        QProcess process;
        process.setProgram(qEnvironmentVariable("ZRX_STAGE_DIR") + QStringLiteral("/bin/zrxreport"));
        process.setArguments(arguments);
        process.start();
        Run result;
        if (!process.waitForFinished(120000))
            return result;
        // The exit code is only meaningful for a normal exit, so a crash maps to -1, which matches
        // none of the expected codes 0, 1 or 2.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Both streams are decoded as UTF-8 so that the Chinese messages compare with the QString
        // literals of the data rows.
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // The options every report run shares: report letter, the fixed date range, the store list
    // exactly as given, and connection_.
    QStringList common(const QString& report, const QString& stores) const {
        return {"--report",   report,     "--from", "2024/03/01",   "--to",
                "2024/03/31", "--stores", stores,   "--connection", connection_};
    }

    // Gives an empty array when the file cannot be opened, so a missing file reads as empty.
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    // The scripted UI is installed before anything could show a box, and the error file is
    // redirected into this run's fresh folder.
    void initTestCase() {
        zrx::test::ScriptedUi::install();
        folder_ = zrx::test::freshFolder(QStringLiteral("runner"));
        zrx::G().ErrFile = folder_ + QStringLiteral("/ZRX711.ERR");
        try {
            // The fixture writes the database; the runner opens it on its own.
            ReportFixture fixture(ReportFixture::Db::SQLite, QStringLiteral("runner-db"));
            // Taken from the global connection while the fixture is still in scope.
            connection_ = zrx::G().GCNT->connectionString();
            fixture.exec(QStringLiteral("CREATE TABLE keep (x integer)")); // nothing else changes
        } catch (const std::exception& e) {
            // A failed fixture aborts initTestCase and with it every test of the class.
            QFAIL(e.what());
        }
    }

    // Report A of S01 and S02 as CSV: the file the preview's CSV button writes, worked out by hand.
    void csvOfReportA() {
        const QString csv = folder_ + QStringLiteral("/a.csv");
        const QString pdf = folder_ + QStringLiteral("/a.pdf");
        // The stores are passed out of order, S02 before S01, while the golden file is named for
        // S01 then S02.
        const Run r = run(common("A", "S02,S01") + QStringList{"--csv", csv, "--pdf", pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The golden file comes from the source tree and is compared byte for byte.
        QCOMPARE(readAll(csv), readAll(qEnvironmentVariable("ZRX_SOURCE_DIR") +
                                       QStringLiteral("/tests/reports/golden/report_a_s01_s02.csv")));
        // Only the PDF magic header is checked, not the content.
        QVERIFY(readAll(pdf).startsWith("%PDF"));
    }

    // Each row gives the arguments, the expected exit code, and a substring that standard error
    // must contain.
    void outcomes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrHolds");
        // Thirteen store IDs; dropping the last four characters removes ",S13" and leaves twelve,
        // the case that still succeeds.
        const QString tooMany = QStringLiteral("S01,S02,S03,S04,S05,S06,S07,S08,S09,S10,S11,S12,S13");
        // Rows without --connection get connection_ appended in outcomes.
        QTest::newRow("refused: begin after end")
            << QStringList{"--report", "B", "--from", "2024/04/01", "--to", "2024/03/31", "--stores", "S01"}
            << 2 << "日期選擇錯誤";
        QTest::newRow("refused: no date")
            << QStringList{"--report", "C", "--stores", "S01"} << 2 << "請輸入訂貨日期";
        QTest::newRow("refused: 13 stores") << common("D", tooMany) << 2 << "所選擇的分店過多，請重新選擇";
        QTest::newRow("refused: no material")
            << common("A", "S01") + QStringList{"--matno-from", "Z"} << 2 << "在物料主檔內沒有符合條件的物料";
        QTest::newRow("12 stores switch to landscape and succeed")
            << common("D", tooMany.left(tooMany.size() - 4)) << 0 << "所選擇的分店過多，將自動改為橫印";
        QTest::newRow("store not in the list") << common("A", "S01,XX1") << 2 << "XX1";
        QTest::newRow("wrong report letter") << common("E", "S01") << 2 << "A, B, C or D";
        // A missing database file gives exit code 1, unlike the refused arguments of the rows
        // above, which give 2.
        QTest::newRow("no such database file")
            << QStringList{"--report",     "A",
                           "--from",       "2024/03/01",
                           "--to",         "2024/03/31",
                           "--stores",     "S01",
                           "--connection", "Provider=SQLite;Data Source=" + folder_ + "/missing.db"}
            << 1 << "cannot connect";
    }

    void outcomes() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrHolds);
        // A file the run must leave alone unless it succeeds.
        const QString csv = folder_ + QStringLiteral("/kept.csv");
        // The file is recreated with the content "good" for every row, so a row cannot see what an
        // earlier row wrote.
        QFile::remove(csv);
        {
            QFile file(csv);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("good");
        }
        // Only rows that bring no connection of their own get connection_; the missing-database
        // row keeps its own path.
        if (!arguments.contains(QStringLiteral("--connection")))
            arguments << QStringLiteral("--connection") << connection_;
        const Run r = run(arguments + QStringList{"--csv", csv});
        // Standard error is checked before the exit code, and the failure message prints it in
        // full.
        QVERIFY2(r.err.contains(stderrHolds), qPrintable(r.err));
        QCOMPARE(r.exitCode, exitCode);
        // A refused or failed run must leave the file untouched; a successful run must rewrite it,
        // starting with a UTF-8 byte-order mark and then the report title.
        if (exitCode != 0)
            QCOMPARE(readAll(csv), QByteArray("good"));
        else
            QVERIFY(readAll(csv).startsWith("\xef\xbb\xbf分店訂貨統計表"));
    }

    // A database failure inside a report: its error record and box (on standard error), exit 1.
    void failureExitsOne() {
        {
            // The fixture drops the MATRPT table, and connection_ is taken while the fixture is in
            // scope.
            ReportFixture fixture(ReportFixture::Db::SQLite, QStringLiteral("runner-broken"));
            fixture.exec(QStringLiteral("DROP TABLE MATRPT"));
            connection_ = zrx::G().GCNT->connectionString();
        }
        // No --csv here: only the exit code and the error record on standard error are checked.
        const Run r = run(common("C", "S01"));
        QCOMPARE(r.exitCode, 1);
        // Standard error must name the print handler of report C that logged the failure.
        QVERIFY2(r.err.contains(QStringLiteral("fmZRX711_cmdPrintC_Click")), qPrintable(r.err));
    }

    // --help must exit with 0 and list each option on standard output.
    void help() {
        const Run r = run({"--help"});
        QCOMPARE(r.exitCode, 0);
        for (const char* option :
             {"--report", "--from", "--to", "--stores", "--type", "--matno-from", "--matno-to", "--landscape",
              "--send-equal-order", "--connection", "--pdf", "--csv", "--xls"})
            QVERIFY2(r.out.contains(QLatin1String(option)), option);
    }
};

QTEST_MAIN(TestZrxReport)
#include "tst_zrxreport.moc"
