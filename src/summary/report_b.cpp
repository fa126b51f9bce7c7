// Report B, 分店配送統計表: what head office delivered to the chosen stores (delivery orders, whose
// numbers start with ZRX), one line per material of the master, one column per store and a total.

#include "db/tables/TableRules.h"
#include "platform/ado/Recordset.h"
#include "preview/PrintJob.h"
#include "startup/Logging.h"
#include "summary/ReportFrame.h"

namespace zrx {

using reports::ReportRun;

ReportOutcome RunReportB(ReportContext& ctx) {
    ReportRun run(ctx);
    try {
        if (!run.beginStoreRun())
            return ReportOutcome::Refused;
        const QString filter = run.orderFilter(tables::kDeliveryOrdersOnly);

        PrintJob& job = run.loadPreview();
        job.fvHeader = QStringLiteral("分店配送統計表");
        job.fvProgID = ctx.programId + QStringLiteral("(B)");
        if (!run.applyStoreLimit(job))
            return ReportOutcome::Refused;
        // Two export columns more than a line has.
        job.ResetPage(run.storeCount() + 6);

        run.startReportDocument(job);
        run.headingBlock(job, QStringLiteral("分店配送統計表"), QStringLiteral("配送日期："),
                         QStringLiteral("-"));
        // The column header is printed but not exported.
        run.printStoreHeading(job);

        auto materials = run.open(run.materialQuery());
        if (materials->eof())
            return run.refuse(reports::kMsgNoMaterial);
        run.materialLines(job, *materials, QStringLiteral(" From MATORDER"), filter, false);

        job.vsp().endDocument();
        run.showPreview(job, PreviewShow::Modeless);
        return ReportOutcome::Shown;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("fmZRX0502_cmdPrintB_Click"));
        return ReportOutcome::Failed;
    }
}

} // namespace zrx
