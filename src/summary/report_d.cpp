// Report D, 分店訂貨檢查表: every material of the chosen part of the master beside the chosen
// stores' orders, ordered or not, so that head office sees what a store did not order.

#include "db/Literals.h"
#include "db/tables/TableRules.h"
#include "platform/ado/Recordset.h"
#include "preview/PrintJob.h"
#include "startup/Logging.h"
#include "summary/ReportFrame.h"

namespace zrx {

using reports::ReportRun;

ReportOutcome RunReportD(ReportContext& ctx) {
    ReportRun run(ctx);
    try {
        if (!run.beginStoreRun())
            return ReportOutcome::Refused;
        const QString filter = run.orderFilter(tables::kStoreOrdersOnly);

        PrintJob& job = run.loadPreview();
        job.fvHeader = QStringLiteral("分店訂貨檢查表(D)");
        job.fvProgID = ctx.programId + QStringLiteral("(D)");
        if (!run.applyStoreLimit(job))
            return ReportOutcome::Refused;
        job.ResetPage(run.storeCount() + 5);

        run.startReportDocument(job);
        // The export table's title line is that of Report A; the page title says 檢查表.
        run.headingBlock(job, QStringLiteral("分店訂貨統計表"), QStringLiteral("訂貨日期："),
                         QStringLiteral("~"));
        run.printStoreHeading(job);
        job.AddFGLine(run.storeTableHeading());

        auto materials = run.open(QStringLiteral("  SELECT MatNo, MatName , MatUnit , MatType ") +
                                  QStringLiteral("  From MatList ") + QStringLiteral(" where 1 = 1 ") +
                                  run.materialConditions() + QStringLiteral(" Order By MatType , MatNo"));
        if (materials->eof())
            return run.refuse(QStringLiteral("無物料主檔資料"));
        // Every material gets its line; one nobody ordered shows 0 throughout.
        run.materialLines(job, *materials, QStringLiteral(" From MATorder"), filter, true);

        job.vsp().endDocument();
        run.showPreview(job, PreviewShow::Modal);
        return ReportOutcome::Shown;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("fmZRX711_cmdPrintD_Click"));
        return ReportOutcome::Failed;
    }
}

} // namespace zrx
