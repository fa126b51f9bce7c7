// Report A, 分店訂貨統計表: what the chosen stores ordered, one line per material of the master, one
// column per store and a total.

#include "common/Globals.h"
#include "db/Literals.h"
#include "db/tables/TableRules.h"
#include "platform/ado/Recordset.h"
#include "preview/PrintJob.h"
#include "startup/Logging.h"
#include "startup/Params.h"
#include "summary/ReportFrame.h"

namespace zrx {

using reports::ReportRun;

namespace {

// Ordered materials the master does not hold, listed at the end for customer HXV: the master is
// asked for each distinct ordered name, and a name it does not know gets a line of its own with no
// number and no unit. The type and number criteria do not apply to them.
void missingMaterials(ReportRun& run, PrintJob& job, const QString& filter) {
    QString custApp;
    if (getParamValue(QStringLiteral("CustApp"), custApp))
        custApp = custApp.toUpper();
    else
        custApp.clear();
    if (custApp != QLatin1String("HXV"))
        return;

    auto names =
        run.open(QStringLiteral(" SELECT Distinct MatName ") + QStringLiteral(" From MatOrder") + filter);
    for (; !names->eof(); names->moveNext()) {
        const QString name = names->text(QStringLiteral("MatName"));
        auto master = run.open(QStringLiteral(" select * from matlist ") + QStringLiteral(" where 1 = 1 ") +
                               QStringLiteral(" And MATName = ") + QuotStr(name));
        if (!master->eof())
            continue;
        auto figures = run.open(ReportRun::perMaterialQuery(QStringLiteral(" From MATorder"), filter, name));
        if (figures->eof())
            continue;
        run.storeLine(job, QString(), name, QString(), *figures);
    }
}

} // namespace

ReportOutcome RunReportA(ReportContext& ctx) {
    ReportRun run(ctx);
    try {
        if (!run.beginStoreRun())
            return ReportOutcome::Refused;
        const QString filter = run.orderFilter(tables::kStoreOrdersOnly);

        PrintJob& job = run.loadPreview();
        job.fvHeader = QStringLiteral("分店訂貨統計表(A)");
        job.fvProgID = ctx.programId + QStringLiteral("(A)");
        job.ResetPage(run.storeCount() + 5);
        page::PageBuilder& vsp = job.vsp();
        vsp.setFontName(QStringLiteral("新細明體"));
        vsp.setTableSeparators(QStringLiteral("|;"));
        if (!run.applyStoreLimit(job))
            return ReportOutcome::Refused;

        run.startReportDocument(job);
        run.headingBlock(job, QStringLiteral("分店訂貨統計表"), QStringLiteral("訂貨日期："),
                         QStringLiteral("~"));
        run.printStoreHeading(job);
        job.AddFGLine(run.storeTableHeading());

        auto materials = run.open(run.materialQuery());
        if (materials->eof())
            return run.refuse(reports::kMsgNoMaterial);
        run.materialLines(job, *materials, QStringLiteral(" From MATorder"), filter, false);

        missingMaterials(run, job, filter);

        vsp.endDocument();
        run.showPreview(job, PreviewShow::Modal);
        return ReportOutcome::Shown;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("fmQD0215_cmdPrint_Click"));
        return ReportOutcome::Failed;
    }
}

} // namespace zrx
