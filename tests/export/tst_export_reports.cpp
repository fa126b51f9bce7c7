// The batch runner exports each of the four reports as CSV and as a workbook: the CSV file read back
// by Python's csv reader and the workbook by xlrd hold the same rows (the workbook under its row of
// column names, its cells trimmed of blanks).
#include "XlsCheck.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

using namespace zrx::test;

namespace {

QString stageBin() {
    return qEnvironmentVariable("ZRX_STAGE_DIR") + QStringLiteral("/bin/");
}

} // namespace

class ExportReportsTest : public QObject {
    Q_OBJECT

private:
    QString folder_;
    QString database_;

private Q_SLOTS:
    void initTestCase() {
        folder_ = freshFolder(QStringLiteral("reports"));
        database_ = QStringLiteral("Provider=SQLite;Data Source=") + folder_ + QStringLiteral("/HQ.db");
        QProcess data;
        data.start(stageBin() + QStringLiteral("zrxdata"),
                   {QStringLiteral("--target"), database_, QStringLiteral("--end-date"),
                    QStringLiteral("2024/03/31"), QStringLiteral("--days"), QStringLiteral("10")});
        QVERIFY(data.waitForFinished(120000));
        QCOMPARE(data.exitCode(), 0);
    }

    void csvAndWorkbookAgree_data() {
        QTest::addColumn<QString>("report");
        for (const char* report : {"A", "B", "C", "D"})
            QTest::newRow(report) << QString::fromLatin1(report);
    }
    void csvAndWorkbookAgree() {
        QFETCH(QString, report);
        const QString csv = folder_ + QStringLiteral("/%1.csv").arg(report);
        const QString xls = folder_ + QStringLiteral("/%1.xls").arg(report);
        QProcess runner;
        runner.start(stageBin() + QStringLiteral("zrxreport"),
                     {QStringLiteral("--report"), report, QStringLiteral("--from"),
                      QStringLiteral("2024/03/25"), QStringLiteral("--to"), QStringLiteral("2024/03/31"),
                      QStringLiteral("--stores"), QStringLiteral("S01,S02,S03"),
                      QStringLiteral("--connection"), database_, QStringLiteral("--csv"), csv,
                      QStringLiteral("--xls"), xls});
        QVERIFY(runner.waitForFinished(120000));
        QVERIFY2(runner.exitCode() == 0, runner.readAllStandardError().constData());

        const QList<QStringList> lines = readCsvWithPython(csv);
        QVERIFY(lines.size() > 5);
        const int columns = static_cast<int>(lines[0].size());
        // The store line keeps its commas in one field: every line has the table's column count.
        for (const QStringList& line : lines)
            QCOMPARE(line.size(), columns);

        const QList<QStringList> sheet = sheetTexts(readBackXls(xls), QStringLiteral("REPORT"));
        QStringList names;
        for (int c = 0; c < columns; ++c)
            names.append(QStringLiteral("F%1").arg(c));
        QCOMPARE(sheet.value(0), names);
        // Rows after the last non-empty one have no cells in the workbook, so it may be shorter.
        QVERIFY(sheet.size() - 1 <= lines.size());
        for (int r = 0; r < lines.size(); ++r) {
            QStringList expected;
            for (const QString& cell : lines[r]) {
                QString trimmed = cell;
                while (trimmed.startsWith(QLatin1Char(' ')))
                    trimmed.remove(0, 1);
                while (trimmed.endsWith(QLatin1Char(' ')))
                    trimmed.chop(1);
                expected.append(trimmed);
            }
            const QStringList actual = r + 1 < sheet.size() ? sheet[r + 1] : QStringList(columns, QString());
            QCOMPARE(actual, expected);
        }
    }
};

QTEST_GUILESS_MAIN(ExportReportsTest)
#include "tst_export_reports.moc"
