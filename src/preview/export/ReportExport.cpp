/*
 * Turns a report's export table into a CSV file or an Excel 97-2003 workbook, and connects those
 * writers to the preview's save buttons. A button handler asks the save dialog for a path, treats
 * a bare name as a cancel, then calls a writer. Each writer wraps the table in views
 * (TrimmedTextTable, NamedColumnsTable) and passes the finished bytes to writeFileAtomically.
 * Save2XLS and Save2SampleXLS add what the user sees: an OutputFileError gives a quiet error
 * record plus a cannot-open box, and any other std::exception gives the logged error box. The
 * template route is taken whenever Report.xls exists in the program folder.
 */
#include "preview/export/ReportExport.h"

#include "common/Globals.h"
#include "common/Helpers.h"
#include "platform/core/Ui.h"
#include "platform/flexgrid/GridModel.h"
#include "platform/workbook/BiffRecords.h"
#include "platform/workbook/TemplateAppender.h"
#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/WorkbookWriter.h"
#include "preview/export/AtomicFile.h"
#include "preview/export/CsvWriter.h"
#include "preview/export/ExportTables.h"
#include "startup/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zrx {

namespace {

// The one sheet name both workbook routes use: the new workbook is built with it and the template
// route appends to it.
const QString kSheetName = QStringLiteral("REPORT");

// Reads the whole template into memory. Any open failure, whatever its cause, becomes a Failure
// with kFileNotFound that carries Qt's error text.
QByteArray readTemplate(const QString& templatePath) {
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(
            Failure::kFileNotFound,
            QStringLiteral("Cannot read the template workbook %1: %2").arg(templatePath, file.errorString()));
    return file.readAll();
}

// The box of a workbook that cannot be opened, with the program's own message window.
void showCannotOpen(const QString& path) {
    // The text is kept in the global ErrMsg as well as shown in the box.
    G().ErrMsg = QStringLiteral("無法開啟輸出檔:") + path;
    SureBoxRequest request;
    request.message = G().ErrMsg;
    request.title = QString();
    request.defaultAnswer = QStringLiteral("N");
    request.okCaption = QStringLiteral("確定");
    request.cancelCaption = QStringLiteral("取消");
    // The answer sureBox returns is ignored, so the box serves only as a notice.
    ui().sureBox(request);
}

// A name from the dialog without a folder means the dialog was cancelled (it proposes a bare name).
bool chosenPath(const QString& path) {
    // Either separator counts, so C:\out\a.csv and /home/u/a.csv are both accepted while a bare
    // a.csv returns false.
    return path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('\\'));
}

} // namespace

void exportCsv(const TextTable& table, const QString& path) {
    // The whole CSV is built in memory before the atomic write, so memory use grows with the
    // table.
    writeFileAtomically(path, csvBytes(table));
}

void exportNewWorkbook(const TextTable& table, const QString& path) {
    // The row of column names takes the first of the worksheet's rows.
    if (table.rowCount() > biff::kMaxRows - 1)
        throw WorkbookError(
            QStringLiteral("Too many rows for an Excel 97-2003 worksheet: the report has %1 rows, "
                           "a new workbook holds %2 below its row of column names.")
                .arg(table.rowCount())
                .arg(biff::kMaxRows - 1));
    // The name row is layered over the trimmed view, so table.rowCount() does not include it; the
    // check above leaves one of the kMaxRows rows free for it. A table of exactly kMaxRows - 1
    // rows passes and fills the sheet.
    const TrimmedTextTable trimmed(table);
    const NamedColumnsTable sheet(trimmed);
    writeFileAtomically(path, buildWorkbook({Worksheet{kSheetName, &sheet}}));
}

void exportTemplateWorkbook(const TextTable& table, const QString& templatePath, const QString& path) {
    // Saving over the template itself would put the rows into every later export.
    const QFileInfo target(path);
    // canonicalFilePath is empty for a file that does not exist, which is why exists() is tested
    // first. When both files exist, relative forms and symbolic links that reach the template
    // resolve to the same path and are refused.
    if (target.exists() && target.canonicalFilePath() == QFileInfo(templatePath).canonicalFilePath())
        throw Failure(Failure::kFileAccess,
                      QStringLiteral("The template workbook %1 cannot be the output file; "
                                     "choose another name.")
                          .arg(templatePath));
    // Unlike the new-workbook route, no row limit is checked here and no name row is added; the
    // template's existing content stays in the copy.
    const TrimmedTextTable trimmed(table);
    writeFileAtomically(path, appendToTemplate(readTemplate(templatePath), kSheetName, trimmed));
}

void exportWorkbook(const TextTable& table, const QString& path, const QString& programFolder) {
    const QString templatePath = workbookTemplatePath(programFolder);
    // The same test cmdSaveXLSClick makes, so for a given folder both choose the same route.
    if (ChkFileExist(templatePath))
        exportTemplateWorkbook(table, templatePath, path);
    else
        exportNewWorkbook(table, path);
}

QString workbookTemplatePath(const QString& programFolder) {
    // Example: program folder /opt/app gives /opt/app/Report.xls.
    return programFolder + QStringLiteral("/Report.xls");
}

QString defaultExportName(const QString& fvHeader) {
    if (!fvHeader.isEmpty())
        return fvHeader;
    // Example: an empty title with programId POS01 gives POS01報表輸出.
    return G().programId + QStringLiteral("報表輸出");
}

QString dialogFilter(const QString& pairs) {
    // Parts are taken two at a time, and the i + 1 bound skips the empty last part left by a
    // trailing '|'. Example: csv檔案(*.csv)|*.csv|所有檔案|*.*| splits into five parts and gives
    // csv檔案(*.csv);;所有檔案(*.*). The first description is kept as it is because it already ends with
    // its own pattern.
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        // Semicolon lists become Qt's space-separated form: *.jpg;*.png gives (*.jpg *.png).
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
        filters.append(description.endsWith(suffix) ? description : description + suffix);
    }
    return filters.join(QLatin1String(";;"));
}

void Save2XLS(const TextTable& grid, const QString& psFileName) {
    try {
        // Pending events, such as the repaint after the save dialog closes, run before the
        // blocking write.
        QCoreApplication::processEvents();
        exportNewWorkbook(grid, psFileName);
    } catch (const OutputFileError&) {
        WriteErrLogQuiet(QStringLiteral("Save2XLS"));
        showCannotOpen(psFileName);
    } catch (const std::exception&) {
        // WorkbookError and Failure end up here and get the full error box under this routine's
        // tag.
        WriteErrLog(QStringLiteral("Save2XLS"));
    }
}

void Save2SampleXLS(const TextTable& grid, const QString& psFileName, const QString& templatePath) {
    try {
        QCoreApplication::processEvents();
        exportTemplateWorkbook(grid, templatePath, psFileName);
    } catch (const OutputFileError&) {
        WriteErrLogQuiet(QStringLiteral("Save2SampleXLS"));
        showCannotOpen(psFileName);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("Save2SampleXLS"));
    }
}

void cmdSaveDocClick(QWidget* parent, const GridModel& fgList, const QString& fvHeader) {
    try {
        const QString path = ui().saveFileName(
            parent, QString(), dialogFilter(QStringLiteral("csv檔案(*.csv)|*.csv|所有檔案|*.*|")),
            defaultExportName(fvHeader));
        if (!chosenPath(path))
            return;
        // Unlike the XLS button, there is no cannot-open box here: every std::exception from the
        // write, OutputFileError included, goes to the error box under this handler's tag.
        exportCsv(GridTextTable(fgList), path);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("frmPrint_cmdSaveDoc_Click"));
    }
}

void cmdSaveXLSClick(QWidget* parent, const GridModel& fgList, const QString& fvHeader) {
    try {
        const QString path = ui().saveFileName(
            parent, QString(), dialogFilter(QStringLiteral("xls檔案(*.xls)|*.xls|所有檔案|*.*|")),
            defaultExportName(fvHeader));
        if (!chosenPath(path))
            return;
        const GridTextTable table(fgList);
        // Routes through Save2SampleXLS or Save2XLS rather than exportWorkbook, so each route gets
        // the cannot-open box and its own log tag.
        const QString templatePath = workbookTemplatePath(G().programFolder);
        if (ChkFileExist(templatePath))
            Save2SampleXLS(table, path, templatePath);
        else
            Save2XLS(table, path);
        // Runs after every chosen path, failed save or not, because the Save2 routines catch their
        // own std::exception failures.
        QDir::setCurrent(G().programFolder);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("frmPrint_cmdSaveXLS_Click"));
    }
}

} // namespace zrx
