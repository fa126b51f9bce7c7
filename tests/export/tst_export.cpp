// Saving the export table: the CSV file read back byte for byte and by Python's csv reader, the
// workbooks read back by xlrd, the save dialog, the template route, the preview's two buttons, and
// failures that must leave an existing file untouched.
#include "XlsCheck.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include "common/Globals.h"
#include "platform/flexgrid/GridModel.h"
#include "preview/export/CsvWriter.h"
#include "preview/export/ExportTables.h"
#include "preview/export/PreviewExport.h"
#include "preview/export/ReportExport.h"
#include "preview/frmPrint.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace zrx;
using namespace zrx::test;

// The metatype must be declared before QFETCH can use a QList<QStringList> data column.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// Columns are set before rows. A row shorter than columns leaves its remaining cells at the grid's
// default, which the expected values below treat as empty text.
void fill(GridModel& grid, const QList<QStringList>& rows, int columns) {
    grid.setCols(columns);
    grid.setRows(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.setText(r, c, rows[r][c]);
}

// Lowers the largest file this process may write, as a full disk would stop it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // test process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The current limits are saved so the destructor can restore them.
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        // Only the soft limit is lowered, so raising it back to the saved value stays within the
        // hard limit.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

} // namespace

class ExportTest : public QObject {
    Q_OBJECT

private:
    QString programFolder_;
    QString outFolder_;
    ScriptedUi* ui_ = nullptr;

    QString out(const QString& name) const { return outFolder_ + QLatin1Char('/') + name; }
    QStringList outFiles() const {
        return QDir(outFolder_).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // Returns empty text when the log file does not exist, so contains() then fails.
    QString errorLog() const {
        QFile file(G().ErrFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private Q_SLOTS:
    void init() {
        const QString name = QString::fromLatin1(QTest::currentTestFunction());
        // Each test function gets its own program tree, named after the function.
        programFolder_ = stageProgramTree(name);
        // The output folder sits beside the program folder.
        outFolder_ = programFolder_ + QStringLiteral("/../out");
        QDir().mkpath(outFolder_);
        // canonicalPath is taken only after mkpath, because it returns empty text for a path that
        // does not exist. It also resolves the "..", so the paths built by out() match what the
        // exporters report.
        outFolder_ = QDir(outFolder_).canonicalPath();
        // Failure tests read this log back through errorLog().
        G().ErrFile = programFolder_ + QStringLiteral("/../LOG/ZRX711.ERR");
        ui_ = &ScriptedUi::install();
    }

    void csvFile_data() {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<int>("columns");
        // The expected bytes leave out the UTF-8 byte order mark, which csvFile prepends itself.
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain and Chinese")
            << QList<QStringList>{{QStringLiteral("分店"), QStringLiteral("12"), QStringLiteral("3.5")}} << 3
            << QByteArray("分店,12,3.5\r\n");
        // The store line holds commas in one cell: quoted, the columns after it stay in place.
        QTest::newRow("store line with commas")
            << QList<QStringList>{{QStringLiteral("分店："), QStringLiteral("台北店,台中店"),
                                   QStringLiteral("x")}}
            << 3 << QByteArray("分店：,\"台北店,台中店\",x\r\n");
        // A cell containing a double quote is quoted, and each quote inside it is doubled.
        QTest::newRow("double quotes doubled")
            << QList<QStringList>{{QStringLiteral("5\" pipe"), QStringLiteral("\"")}} << 2
            << QByteArray("\"5\"\" pipe\",\"\"\"\"\r\n");
        // Cells with line breaks are quoted, and both \n and \r\n inside a cell are kept as they
        // are.
        QTest::newRow("line breaks inside a cell")
            << QList<QStringList>{{QStringLiteral("a\nb"), QStringLiteral("c\r\nd")}} << 2
            << QByteArray("\"a\nb\",\"c\r\nd\"\r\n");
        // Blanks and apostrophes do not trigger quoting. The empty row still writes every column,
        // so with 3 columns it becomes ",,".
        QTest::newRow("blanks kept, apostrophes, empty cells and rows")
            << QList<QStringList>{{QStringLiteral(" x "), QString(), QStringLiteral("O'Neil")}, {}} << 3
            << QByteArray(" x ,,O'Neil\r\n,,\r\n");
        // With no rows, the file holds only the byte order mark.
        QTest::newRow("no rows") << QList<QStringList>{} << 4 << QByteArray();
    }
    void csvFile() {
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, columns);
        QFETCH(QByteArray, expected);
        const ListTextTable table(rows, columns);
        exportCsv(table, out(QStringLiteral("t.csv")));
        const QByteArray bytes = readFile(out(QStringLiteral("t.csv")));
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF") + expected);
        // Python's reader returns every column that was written, so short rows are padded with
        // empty cells before comparing.
        QList<QStringList> full;
        for (const QStringList& row : rows) {
            QStringList cells = row;
            while (cells.size() < columns)
                cells.append(QString());
            full.append(cells);
        }
        QCOMPARE(readCsvWithPython(out(QStringLiteral("t.csv"))), full);
    }

    void saveDialog_data() {
        QTest::addColumn<bool>("workbook");
        QTest::addColumn<QString>("fvHeader");
        QTest::addColumn<QString>("suggestion");
        QTest::addColumn<QString>("filter");
        QTest::newRow("CSV, report title")
            << false << QStringLiteral("分店訂貨統計表") << QStringLiteral("分店訂貨統計表")
            << QStringLiteral("csv檔案(*.csv);;所有檔案(*.*)");
        QTest::newRow("CSV, no title") << false << QString() << QStringLiteral("ZRX711報表輸出")
                                       << QStringLiteral("csv檔案(*.csv);;所有檔案(*.*)");
        QTest::newRow("XLS, report title")
            << true << QStringLiteral("分店配送差異表") << QStringLiteral("分店配送差異表")
            << QStringLiteral("xls檔案(*.xls);;所有檔案(*.*)");
        QTest::newRow("XLS, no title") << true << QString() << QStringLiteral("ZRX711報表輸出")
                                       << QStringLiteral("xls檔案(*.xls);;所有檔案(*.*)");
    }
    // The dialog proposes the default name; cancelling it writes nothing and says nothing.
    void saveDialog() {
        QFETCH(bool, workbook);
        QFETCH(QString, fvHeader);
        QFETCH(QString, suggestion);
        QFETCH(QString, filter);
        GridModel grid;
        fill(grid, {{QStringLiteral("a"), QStringLiteral("b")}}, 2);
        // Making the output folder current means a relative reply would resolve against it. The
        // outFiles() check below proves that neither call adds anything there.
        QDir::setCurrent(outFolder_);
        // On the first pass nothing is queued, so the scripted dialog gives no path. On the second
        // pass the reply is a name with no folder or extension.
        for (const QString& answer : {QString(), QStringLiteral("bare-name")}) {
            if (!answer.isEmpty())
                ui_->savePaths.enqueue(answer);
            if (workbook)
                cmdSaveXLSClick(nullptr, grid, fvHeader);
            else
                cmdSaveDocClick(nullptr, grid, fvHeader);
        }
        // The suggestion is offered on both calls: the report title, or ZRX711報表輸出 when the title
        // is empty.
        QCOMPARE(ui_->saveSuggestions, (QList<QString>{suggestion, suggestion}));
        QCOMPARE(ui_->saveFilters.first(), filter);
        QCOMPARE(outFiles(), QStringList());
        QVERIFY(ui_->boxes.isEmpty());
        QVERIFY(ui_->sureBoxes.isEmpty());
    }

    // A new workbook: sheet REPORT, a first row of column names, cells trimmed and otherwise as they
    // are; an existing file of that name is replaced, not added to.
    void newWorkbook() {
        // Only spaces are trimmed, so "  12 " becomes "12". The leading tab and the full-width
        // space at the end stay.
        const QList<QStringList> rows{{QStringLiteral("分店："), QStringLiteral("台北店,台中店"), QString(),
                                       QString(), QString(), QString(), QString()},
                                      {QStringLiteral("A001"), QStringLiteral("O'Neil's 茶"),
                                       QStringLiteral("  12 "), QString(), QStringLiteral("\t tab stays"),
                                       QStringLiteral("''"), QStringLiteral("全形　")}};
        GridModel grid;
        fill(grid, rows, 7);
        // The existing file is not a workbook, yet the export must replace it rather than fail.
        writeFile(out(QStringLiteral("r.xls")), QByteArray("an older file that is not a workbook"));
        QDir::setCurrent(outFolder_);
        // The second run writes over the workbook made by the first. It must still give one sheet
        // with one header row and the two data rows.
        for (int run = 0; run < 2; ++run) {
            ui_->savePaths.enqueue(out(QStringLiteral("r.xls")));
            cmdSaveXLSClick(nullptr, grid, QStringLiteral("分店訂貨統計表"));
        }
        // Although the output folder was made current before saving, the current directory ends up
        // as the program folder.
        QCOMPARE(QDir::currentPath(), QDir(programFolder_).canonicalPath());
        QVERIFY(ui_->boxes.isEmpty());
        const QJsonObject book = readBackXls(out(QStringLiteral("r.xls")));
        QCOMPARE(book.value(QStringLiteral("sheets")).toArray().size(), 1);
        // The first row of names is F0 to F6, one name per grid column.
        const QList<QStringList> expected{
            {QStringLiteral("F0"), QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"),
             QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F6")},
            rows[0],
            {QStringLiteral("A001"), QStringLiteral("O'Neil's 茶"), QStringLiteral("12"), QString(),
             QStringLiteral("\t tab stays"), QStringLiteral("''"), QStringLiteral("全形　")}};
        QCOMPARE(sheetTexts(book, QStringLiteral("REPORT")), expected);
        // A single file remains, with no temporary file left beside it.
        QCOMPARE(outFiles(), QStringList{QStringLiteral("r.xls")});
    }

    // With Report.xls in the program folder: a copy of it with the rows below its last used row and
    // no row of column names; a second export to the same name starts again from the template.
    void templateWorkbook() {
        makeXlwtTemplate(programFolder_ + QStringLiteral("/Report.xls"), QStringLiteral("REPORT"));
        // These bytes are snapshotted to prove the template itself is never written.
        const QByteArray templateBytes = readFile(programFolder_ + QStringLiteral("/Report.xls"));
        GridModel grid;
        fill(grid, {{QStringLiteral(" 台北店 "), QStringLiteral("5")}, {QStringLiteral("O'Neil"), QString()}},
             2);
        for (int run = 0; run < 2; ++run) {
            ui_->savePaths.enqueue(out(QStringLiteral("t.xls")));
            // With an empty title, the title in row 0 still comes from the template.
            cmdSaveXLSClick(nullptr, grid, QString());
        }
        QVERIFY(ui_->boxes.isEmpty());
        QCOMPARE(readFile(programFolder_ + QStringLiteral("/Report.xls")), templateBytes);
        const QList<QStringList> texts =
            sheetTexts(readBackXls(out(QStringLiteral("t.xls"))), QStringLiteral("REPORT"));
        // The template uses rows 0 to 4, so the two grid rows land at 5 and 6, giving 7 rows in
        // all.
        QCOMPARE(texts.size(), 7);
        QCOMPARE(texts[0][0], QStringLiteral("分店訂貨統計表"));
        // " 台北店 " is trimmed to 台北店 in the workbook.
        QCOMPARE(texts[5].mid(0, 2), (QStringList{QStringLiteral("台北店"), QStringLiteral("5")}));
        QCOMPARE(texts[6].mid(0, 2), (QStringList{QStringLiteral("O'Neil"), QString()}));
        QCOMPARE(structuralProblems(readFile(out(QStringLiteral("t.xls"))), false), QStringList());
    }

    void failuresKeepExistingFile_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("target");  // relative to the output folder
        QTest::addColumn<QString>("message"); // in the box, or "無法開啟輸出檔:" for the program's box
        QTest::newRow("template without sheet REPORT")
            << QStringLiteral("bad template") << QStringLiteral("r.xls")
            << QStringLiteral("處理程序: (Save2SampleXLS)");
        // The target is left empty, so no old file is written and path is the template itself.
        QTest::newRow("the template itself as the output")
            << QStringLiteral("template as target") << QString()
            << QStringLiteral("cannot be the output file");
        QTest::newRow("template is a text file") << QStringLiteral("text template") << QStringLiteral("r.xls")
                                                 << QStringLiteral("not an Excel 97-2003 workbook");
        // 65536 grid rows plus the header row is one more row than the worksheet holds.
        QTest::newRow("more rows than a worksheet holds")
            << QStringLiteral("too many rows") << QStringLiteral("r.xls")
            << QStringLiteral("the report has 65536 rows, a new workbook holds 65535");
        // The target contains a folder, so no old file is written and the path stays absent.
        QTest::newRow("folder missing")
            << QString() << QStringLiteral("missing/r.xls") << QStringLiteral("無法開啟輸出檔:");
        QTest::newRow("a folder of that name")
            << QStringLiteral("folder") << QStringLiteral("r.xls") << QStringLiteral("無法開啟輸出檔:");
        QTest::newRow("disk full, workbook") << QStringLiteral("disk full") << QStringLiteral("r.xls")
                                             << QStringLiteral("處理程序: (Save2XLS)");
        QTest::newRow("disk full, CSV") << QStringLiteral("disk full") << QStringLiteral("r.csv")
                                        << QStringLiteral("處理程序: (frmPrint_cmdSaveDoc_Click)");
        QTest::newRow("disk full, the write fails") << QStringLiteral("disk full") << QStringLiteral("r.xls")
                                                    << QStringLiteral("Cannot write the file");
    }
    void failuresKeepExistingFile() {
        QFETCH(QString, situation);
        QFETCH(QString, target);
        QFETCH(QString, message);
        const QString path = situation == QStringLiteral("template as target")
                                 ? programFolder_ + QStringLiteral("/Report.xls")
                                 : out(target);
        const QByteArray old("the file that was there");
        const bool csv = target.endsWith(QStringLiteral(".csv"));
        GridModel grid;
        fill(grid, {{QStringLiteral("台北店"), QStringLiteral("5")}}, 2);
        if (situation == QStringLiteral("bad template"))
            makeXlwtTemplate(programFolder_ + QStringLiteral("/Report.xls"), QStringLiteral("Data"));
        else if (situation == QStringLiteral("template as target"))
            makeXlwtTemplate(programFolder_ + QStringLiteral("/Report.xls"), QStringLiteral("REPORT"));
        else if (situation == QStringLiteral("text template"))
            writeFile(programFolder_ + QStringLiteral("/Report.xls"), "F0,F1\r\n");
        else if (situation == QStringLiteral("too many rows"))
            grid.setRows(65536); // with the row of column names one more than a worksheet holds
        else if (situation == QStringLiteral("disk full"))
            for (int r = 0; r < 60000; ++r)
                grid.addItem(QString::number(r) + QStringLiteral("\t分店訂貨統計表分店訂貨統計表"));
        // Here path becomes a directory, so the exporter cannot open it as a file.
        if (situation == QStringLiteral("folder"))
            QDir().mkpath(path);
        else if (!target.isEmpty() && !target.contains(QLatin1Char('/')))
            writeFile(path, old);
        const QStringList before = outFiles();
        // For the template-as-target case, this captures the template's bytes.
        const QByteArray oldTarget = QFileInfo(path).isFile() ? readFile(path) : QByteArray();

        ui_->savePaths.enqueue(path);
        {
            // The limit lives only for the export call. Its destructor restores the limit before
            // the checks below read any files.
            std::optional<FileSizeLimit> limit;
            if (situation == QStringLiteral("disk full"))
                limit.emplace(64 * 1024);
            if (csv)
                cmdSaveDocClick(nullptr, grid, QString());
            else
                cmdSaveXLSClick(nullptr, grid, QString());
        }

        // Failures to open the file go to the program's own box, which shows OK alone. All other
        // failures go to a message box and are also written to the error log.
        if (message == QStringLiteral("無法開啟輸出檔:")) {
            QCOMPARE(ui_->sureBoxes.size(), 1);
            QCOMPARE(ui_->sureBoxes[0].message, message + path);
            QCOMPARE(ui_->sureBoxes[0].okCaption, QStringLiteral("確定"));
            QCOMPARE(ui_->sureBoxes[0].defaultAnswer, QStringLiteral("N"));
            // The same text is also left in G().ErrMsg.
            QCOMPARE(G().ErrMsg, message + path);
        } else {
            QCOMPARE(ui_->boxes.size(), 1);
            QVERIFY2(ui_->boxes[0].text.contains(message), qPrintable(ui_->boxes[0].text));
            QVERIFY(errorLog().contains(message));
        }
        // Nothing half-written: the old file as it was, no temporary file beside it.
        QCOMPARE(outFiles(), before);
        if (QFileInfo(path).isFile())
            QCOMPARE(readFile(path), oldTarget);
        else
            QVERIFY(!QFileInfo::exists(path) || situation == QStringLiteral("folder"));
    }

    // The preview's buttons save the export table of the report on view.
    void previewButtons() {
        // This connects the preview's save buttons to the export routines.
        installPreviewExport();
        frmPrint& window = frmPrint::Load();
        PrintJob& job = window.job();
        job.fvHeader = QStringLiteral("分店訂貨統計表");
        // Both the job and the window are reset to 3 columns, and every line fills all three.
        job.ResetPage(3);
        window.ResetPage(3);
        job.vsp().setTableSeparators(QStringLiteral("|;"));
        // The line splits into three cells, the last one empty. The comma inside a cell forces
        // quoting in the CSV.
        job.AddFGLine(QStringLiteral("分店：|台北店,台中店;"));
        // The blanks around O'Neil are kept in the CSV and trimmed in the workbook.
        job.AddFGLine(QStringLiteral("A001| O'Neil |12"));
        window.showPreview(false);
        QVERIFY(window.cmdSaveDoc->isVisible());

        ui_->savePaths.enqueue(out(QStringLiteral("p.csv")));
        QTest::mouseClick(window.cmdSaveDoc, Qt::LeftButton);
        QCOMPARE(readFile(out(QStringLiteral("p.csv"))),
                 QByteArray("\xEF\xBB\xBF分店：,\"台北店,台中店\",\r\nA001, O'Neil ,12\r\n"));

        ui_->savePaths.enqueue(out(QStringLiteral("p.xls")));
        QTest::mouseClick(window.cmdSaveXLS, Qt::LeftButton);
        // Both save dialogs suggest the job's fvHeader.
        QCOMPARE(ui_->saveSuggestions,
                 (QList<QString>{QStringLiteral("分店訂貨統計表"), QStringLiteral("分店訂貨統計表")}));
        const QList<QStringList> expected{
            {QStringLiteral("F0"), QStringLiteral("F1"), QStringLiteral("F2")},
            {QStringLiteral("分店："), QStringLiteral("台北店,台中店"), QString()},
            {QStringLiteral("A001"), QStringLiteral("O'Neil"), QStringLiteral("12")}};
        QCOMPARE(sheetTexts(readBackXls(out(QStringLiteral("p.xls"))), QStringLiteral("REPORT")), expected);
        QVERIFY(ui_->boxes.isEmpty());
        window.hide();
    }
};

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
