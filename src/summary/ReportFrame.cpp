/*
 * Implements the steps the four reports share and the lookup of a report by letter. One ReportRun
 * lives for one run. checkDates stores the dates in storage form and collectStores captures the
 * chosen store IDs with their list rows; both feed orderFilter, the heading and storeLine. The
 * destructor enables the main window again however the run ends. Every statement goes through
 * open, which writes G().SQLText and uses the context's connection or G().GCNT. storeLine uses
 * column 2 of the store list as a per-store holder for one material at a time.
 */
#include "summary/ReportFrame.h"

#include "common/Globals.h"
#include "db/Literals.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/core/Failure.h"
#include "platform/flexgrid/GridModel.h"
#include "preview/PrintJob.h"

namespace zrx::reports {

namespace {
// The store list's column of store IDs and of the per-store scratch cell.
constexpr int kStoreIdCol = 0;
constexpr int kScratchCol = 2;
} // namespace

Quantity quantityOf(const QString& text) {
    return Quantity::fromText(text);
}

ReportRun::ReportRun(ReportContext& ctx) : ctx_(ctx) {
}

ReportRun::~ReportRun() {
    // With no callback there is nothing to restore, since disableMainWindow did nothing either.
    if (!ctx_.setMainEnabled)
        return;
    try {
        ctx_.setMainEnabled(true);
    } catch (const std::exception&) {
        // Enabling the window again never stops the way out of a run.
    }
}

void ReportRun::status(const QString& text) {
    // ErrMsg is set even when no status line is wired.
    G().ErrMsg = text;
    if (ctx_.statusLine)
        ctx_.statusLine(G().ErrMsg);
}

ReportOutcome ReportRun::refuse(const QString& text) {
    status(text);
    return ReportOutcome::Refused;
}

bool ReportRun::checkDates() {
    if (ctx_.txtDateB.isEmpty() || ctx_.txtDateE.isEmpty()) {
        status(kMsgEnterDate);
        return false;
    }
    beginSave_ = DBDateSave(ctx_.txtDateB);
    endSave_ = DBDateSave(ctx_.txtDateE);
    // Compared as storage texts: a date that does not convert is "" and so lower than any date.
    if (beginSave_ > endSave_) {
        status(kMsgWrongDates);
        return false;
    }
    return true;
}

void ReportRun::disableMainWindow() {
    if (ctx_.setMainEnabled)
        ctx_.setMainEnabled(false);
}

void ReportRun::collectStores() {
    storeIds_.clear();
    storeRows_.clear();
    const GridModel& list = *ctx_.fgStore;
    // Row 0 is the heading and is skipped. storeRows_ keeps each chosen store's row so its scratch
    // cell can be read back in the same order as storeIds_.
    for (int row = 1; row < list.rows(); ++row) {
        if (list.isRowSelected(row)) {
            storeIds_ << list.text(row, kStoreIdCol);
            storeRows_ << row;
        }
    }
}

QString ReportRun::orderFilter(QLatin1String orderKindFragment) const {
    QStringList literals;
    for (const QString& id : storeIds_)
        literals << QuotStr(id);
    // The kind fragment is joined directly after the end date, so it needs its own leading space.
    // With stores S01 and S02 the list ends " And StoreID in (" + QuotStr("S01") + "," +
    // QuotStr("S02") + ")". An empty list cannot reach here, because beginStoreRun refuses it
    // first.
    return QStringLiteral(" WHERE OrderDate >= ") + QuotDate(beginSave_) +
           QStringLiteral(" AND OrderDate <= ") + QuotDate(endSave_) + orderKindFragment +
           QStringLiteral(" And Qty > 0 ") + QStringLiteral(" And StoreID in (") +
           literals.join(QLatin1Char(',')) + QStringLiteral(")");
}

bool ReportRun::applyStoreLimit(PrintJob& job) {
    const int n = storeCount();
    // 13 or more stores are refused. From 8 to 12, landscape (1) is forced, with a message only if
    // it was not asked for. Below 8, the checkbox decides. For example, 8 stores with the box
    // unticked show the switching text and answer true.
    if (n >= 13) {
        status(kMsgTooManyStores);
        return false;
    }
    if (n >= 8) {
        if (!ctx_.chkLandscape)
            status(kMsgSwitchLandscape);
        job.vsp().setOrientation(1);
    } else {
        job.vsp().setOrientation(ctx_.chkLandscape ? 1 : 0);
    }
    return true;
}

PrintJob& ReportRun::loadPreview() {
    // A missing callback raises a failure, so the report's catch logs it rather than laying a
    // document into nothing.
    if (!ctx_.loadPreview)
        throw Failure(Failure::kObjectMissing,
                      QStringLiteral("Object variable or With block variable not set"));
    return ctx_.loadPreview();
}

void ReportRun::showPreview(PrintJob& job, PreviewShow how) {
    if (ctx_.showPreview)
        ctx_.showPreview(job, how);
}

std::unique_ptr<ado::Recordset> ReportRun::open(const QString& sql) {
    G().SQLText = sql;
    // The context's connection wins; G().GCNT is the fallback.
    const std::shared_ptr<ado::Connection> cn = ctx_.connection ? ctx_.connection : G().GCNT;
    if (!cn)
        throw Failure(Failure::kObjectMissing,
                      QStringLiteral("Object variable or With block variable not set"));
    return cn->execute(G().SQLText);
}

QString ReportRun::materialConditions() const {
    QString sql;
    // The type list is inserted as given, so it must already hold literals such as 'A','B'. The
    // number bounds are quoted here.
    if (!ctx_.txtMatType.trimmed().isEmpty())
        sql += QStringLiteral(" and mattype in ( ") + ctx_.txtMatType + QStringLiteral(")");
    if (!matNoB().isEmpty())
        sql += QStringLiteral(" and matno >= ") + QuotStr(matNoB());
    if (!matNoE().isEmpty())
        sql += QStringLiteral(" and matno <= ") + QuotStr(matNoE());
    return sql;
}

QString ReportRun::materialQuery() const {
    // "where 1 = 1" lets every condition start with " and " even when it is the first one.
    return QStringLiteral(" select * from matlist ") + QStringLiteral(" where 1 = 1 ") +
           materialConditions() + QStringLiteral(" order by mattype , matno ");
}

void ReportRun::startReportDocument(PrintJob& job) {
    page::PageBuilder& vsp = job.vsp();
    vsp.setFontName(QStringLiteral("新細明體"));
    vsp.startDocument();
    // "|" parts the cells and ";" ends a row, matching the lines built below.
    vsp.setTableSeparators(QStringLiteral("|;"));
}

void ReportRun::headingBlock(PrintJob& job, const QString& title, const QString& dateLabel,
                             const QString& dateJoin) {
    page::PageBuilder& vsp = job.vsp();
    vsp.setTextAlign(6);
    vsp.setFontSize(12);
    job.AddFGLine(title);
    const QString range = beginText() + dateJoin + endText();
    vsp.paragraph(dateLabel + range);
    job.AddFGLine(dateLabel + QStringLiteral("|") + range);
    vsp.paragraph(QStringLiteral("分店：") + storeListText());
    job.AddFGLine(QStringLiteral("分店：|") + storeListText());
    // The table starts 200 units below the store line.
    vsp.setCurrentY(vsp.currentY() + 200);
    vsp.setTextAlign(7);
    vsp.setFontSize(10);
}

QString ReportRun::storeTableFormat() const {
    // For example, three stores give "<1100|<2300|<800|<800|1050|1050|1050;", one 1050-wide column
    // per store.
    return kStoreTableFormat + QStringLiteral("|1050").repeated(storeCount()) + QStringLiteral(";");
}

QString ReportRun::storeTableHeading() const {
    // The store columns follow in list order, e.g. kStoreTableHeading + "|S01|S02|S05;".
    return kStoreTableHeading + QStringLiteral("|") + storeIds_.join(QLatin1Char('|')) + QStringLiteral(";");
}

void ReportRun::printStoreHeading(PrintJob& job) {
    job.vsp().addTable(storeTableFormat(), QString(), storeTableHeading(), page::PageBuilder::kNoShade,
                       kHeaderShade);
}

QString ReportRun::perMaterialQuery(const QString& fromFragment, const QString& filter,
                                    const QString& matName) {
    // The material is matched by name, not number, so materials that share a name share the same
    // figures.
    return QStringLiteral(" SELECT StoreID ,  sum(Qty) AS ORDERQTY") + fromFragment + filter +
           QStringLiteral(" And MATName = ") + QuotStr(matName) + QStringLiteral(" Group by StoreID  ") +
           QStringLiteral(" Order by StoreID ");
}

bool ReportRun::beginStoreRun() {
    if (!checkDates())
        return false;
    // The window is disabled only after the dates pass. A store refusal after this point still
    // gets it back through the destructor.
    disableMainWindow();
    collectStores();
    if (storeCount() == 0) {
        refuse(kMsgChooseStores);
        return false;
    }
    return true;
}

void ReportRun::materialLines(PrintJob& job, ado::Recordset& materials, const QString& fromFragment,
                              const QString& filter, bool everyMaterial) {
    for (; !materials.eof(); materials.moveNext()) {
        const QString matNo = materials.text(QStringLiteral("MatNo"));
        const QString matName = materials.text(QStringLiteral("MatName"));
        const QString matUnit = materials.text(QStringLiteral("MatUnit"));
        // One order query runs per material row.
        auto figures = open(perMaterialQuery(fromFragment, filter, matName));
        if (figures->eof() && !everyMaterial)
            continue;
        storeLine(job, matNo, matName, matUnit, *figures);
    }
}

void ReportRun::storeLine(PrintJob& job, const QString& matNo, const QString& matName, const QString& matUnit,
                          ado::Recordset& figures) {
    GridModel& list = *ctx_.fgStore;
    // Every row's cell is cleared, not only the chosen rows, so a figure from the previous
    // material cannot appear again.
    for (int row = 1; row < list.rows(); ++row)
        list.setText(row, kScratchCol, QString());
    Quantity total;
    for (; !figures.eof(); figures.moveNext()) {
        const QString storeId = figures.text(QStringLiteral("StoreID"));
        // An empty quantity counts as 0.
        const Quantity qty = quantityOf(figures.text(QStringLiteral("ORDERQTY")));
        // A store the list does not hold is a failure of the run (row -1 is out of range).
        const int row = list.findRow(storeId, kStoreIdCol, 1);
        list.setText(row, kScratchCol, qty.toText());
        total += qty;
    }
    QString line = matNo + QStringLiteral("|") + matName + QStringLiteral("|") + matUnit +
                   QStringLiteral("|") + total.toText();
    // Cells are read in chosen-list order, matching the heading. A chosen store with no figures
    // reads "" and so prints as the zero quantity. For example, S01 with 5 and S05 with none give
    // total 5, then 5, then zero.
    for (int row : std::as_const(storeRows_))
        line += QStringLiteral("|") + quantityOf(list.text(row, kScratchCol)).toText();
    line += QStringLiteral(";");
    job.vsp().addTable(storeTableFormat(), storeTableHeading(), line, kHeaderShade,
                       page::PageBuilder::kNoShade, true);
    job.AddFGLine(line);
}

} // namespace zrx::reports

namespace zrx {

ReportEntry reportByLetter(const QString& letter) {
    // Surrounding spaces and case are ignored, so " b " gives RunReportB.
    const QString l = letter.trimmed().toUpper();
    if (l == QLatin1String("A"))
        return &RunReportA;
    if (l == QLatin1String("B"))
        return &RunReportB;
    if (l == QLatin1String("C"))
        return &RunReportC;
    if (l == QLatin1String("D"))
        return &RunReportD;
    return nullptr;
}

} // namespace zrx
