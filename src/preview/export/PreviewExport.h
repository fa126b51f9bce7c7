#pragma once

namespace zrx {

// Gives the preview window's two export buttons their actions: 存檔CSV saves the export table as CSV,
// 存檔XLS as a workbook (from the template Report.xls of the program folder when there is one).
// Called once at start-up, before the first report.
void installPreviewExport();

} // namespace zrx
