#pragma once

#include "platform/workbook/TextTable.h"

#include <QString>

class QWidget;

namespace zrx {

class GridModel;

// --- Headless writers (the batch runner and the buttons share them) ---------------------------
// Each writes a temporary file beside the target and renames it over the target when complete, so
// a failure leaves an existing file untouched and nothing half-written. They show nothing and log
// nothing: they throw OutputFileError (the file cannot be created or put in place), WorkbookError
// (format limits, an unusable template) or Failure.

// CSV: UTF-8 with byte-order mark, RFC 4180 quoting, CR LF, every row and column as it is.
void exportCsv(const TextTable& table, const QString& path);
// A new workbook: sheet REPORT, first row F0 .. F(n-1), then the rows, cells trimmed of blanks.
void exportNewWorkbook(const TextTable& table, const QString& path);
// A copy of the template with the rows (trimmed) appended to its sheet REPORT.
void exportTemplateWorkbook(const TextTable& table, const QString& templatePath, const QString& path);
// The template route when Report.xls lies in the program folder, the new workbook otherwise.
void exportWorkbook(const TextTable& table, const QString& path, const QString& programFolder);

// The template workbook of a program folder: <folder>/Report.xls.
QString workbookTemplatePath(const QString& programFolder);
// The name the save dialog proposes: the report title, or the program ID followed by "報表輸出".
QString defaultExportName(const QString& fvHeader);

// --- The preview's routines (messages and error records) ---------------------------------------
// A new workbook at psFileName. A file that cannot be created shows "無法開啟輸出檔:" and the path;
// any other failure goes to the error log under "Save2XLS".
void Save2XLS(const TextTable& grid, const QString& psFileName);
// A copy of the template at psFileName with the rows appended; failures as Save2XLS, under
// "Save2SampleXLS".
void Save2SampleXLS(const TextTable& grid, const QString& psFileName, const QString& templatePath);

// The two export buttons of the preview: the save dialog, then the file. A cancelled dialog writes
// nothing. Failures go to the error log under "frmPrint_cmdSaveDoc_Click" /
// "frmPrint_cmdSaveXLS_Click".
void cmdSaveDocClick(QWidget* parent, const GridModel& fgList, const QString& fvHeader);
void cmdSaveXLSClick(QWidget* parent, const GridModel& fgList, const QString& fvHeader);

// The save dialog's filter from the "description|pattern|..." form the program keeps.
QString dialogFilter(const QString& pairs);

} // namespace zrx
