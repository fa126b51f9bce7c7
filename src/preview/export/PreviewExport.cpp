/*
 * Gives the preview window's two export buttons their actions, each handing the window, its job's
 * export table and its header to the matching click handler.
 */
#include "preview/export/PreviewExport.h"

#include "preview/export/ReportExport.h"
#include "preview/frmPrint.h"

namespace zrx {

void installPreviewExport() {
    frmPrint::setExportActions(
        [](frmPrint& window) { cmdSaveDocClick(&window, window.job().fgList(), window.job().fvHeader); },
        [](frmPrint& window) { cmdSaveXLSClick(&window, window.job().fgList(), window.job().fvHeader); });
}

} // namespace zrx
