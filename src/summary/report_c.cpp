// Report C, 分店配送差異表: per chosen store, material by material, what the store ordered, what head
// office delivered and what the store booked in, with the two differences. The materials and the
// current store's figures live in the material scratch table fgTmp.

#include "db/Literals.h"
#include "db/tables/TableRules.h"
#include "platform/ado/Recordset.h"
#include "platform/flexgrid/GridModel.h"
#include "preview/PrintJob.h"
#include "startup/Logging.h"
#include "summary/ReportFrame.h"

#include <QHash>

namespace zrx {

using reports::ReportRun;

namespace {

// Columns of the material scratch table; its row data is the material number.
constexpr int kName = 0;
constexpr int kOrdered = 1;
constexpr int kDelivered = 2;
constexpr int kReceived = 3;

// Eight column specs, one for each field of kHeading and of each line storeSection builds; a new
// column has to be added to all three together.
const QString kFormat = QStringLiteral("<1100|<2500|<800|>1000|>1000|>1000|>1100|>1100;");
const QString kHeading = QStringLiteral("料號|品項|單位|訂貨量|配送量|入庫量|訂貨差異|配送差異;");

// Chooses which scratch column takeFigures writes, and whether it overwrites the cell (Ordered,
// Delivered) or adds to it (Received).
enum class Figure { Ordered, Delivered, Received };

// Takes one figure query's rows into the scratch table. With a type filter set, a material counts
// only when its master type occurs in the filter text; a material the scratch table does not hold
// (another type, outside the number range, missing from the master) is passed over.
// The first scratch row of each material name: what a search of column 0 from row 0 finds.
using NameIndex = QHash<QString, int>;

// Walks the rows from last to first, so for a name held twice the lower row is inserted last and
// wins: rows 2 and 5 both named 麵粉 leave 麵粉 → 2. It is built once, so rows added to fgTmp later
// are not in it.
NameIndex indexNames(const GridModel& fgTmp) {
    NameIndex index;
    index.reserve(fgTmp.rows());
    for (int row = fgTmp.rows() - 1; row >= 0; --row)
        index.insert(fgTmp.text(row, kName), row);
    return index;
}

// The ordered and delivered queries are grouped by name, so each name arrives once and its sum is
// written over the cell. The received query is not grouped, so several rows for one name are added
// up: InQty 3 and 2 leave 5.
void takeFigures(ReportRun& run, GridModel& fgTmp, const NameIndex& names, ado::Recordset& rs, Figure figure,
                 const QString& qtyField) {
    const QString& typeFilter = run.ctx().txtMatType;
    for (; !rs.eof(); rs.moveNext()) {
        const QString name = rs.text(QStringLiteral("MATName"));
        if (!typeFilter.isEmpty()) {
            auto master = run.open(QStringLiteral("Select * from MatList ") +
                                   QStringLiteral(" Where MatName = ") + QuotStr(name));
            // A name the master lacks gets an empty type, and contains() finds that in any filter
            // text. For such names the scratch lookup below decides.
            const QString type = master->eof() ? QString() : master->text(QStringLiteral("MatType"));
            if (!typeFilter.contains(type))
                continue;
        }
        const Quantity qty = reports::quantityOf(rs.text(qtyField));
        // -1 marks a name the scratch table does not hold; the quantity read above is then
        // dropped.
        const int row = names.value(name, -1);
        if (row < 0)
            continue;
        switch (figure) {
        case Figure::Ordered:
            fgTmp.setText(row, kOrdered, qty.toText());
            break;
        case Figure::Delivered:
            fgTmp.setText(row, kDelivered, qty.toText());
            break;
        case Figure::Received:
            // Adds to what earlier rows of the same name left. storeSection blanks the column
            // before its queries, so each store's sum starts from empty.
            fgTmp.setText(row, kReceived, (reports::quantityOf(fgTmp.text(row, kReceived)) + qty).toText());
            break;
        }
    }
}

// Prints one store's page. It writes the date range and the store heading to both the page and the
// export, runs the three figure queries into fgTmp, then prints one table line for each material
// that has any figure.
void storeSection(ReportRun& run, PrintJob& job, GridModel& fgTmp, const NameIndex& names,
                  const QString& storeId) {
    ReportContext& ctx = run.ctx();
    page::PageBuilder& vsp = job.vsp();
    vsp.setTextAlign(6);
    vsp.setFontSize(12);
    const QString range = run.beginText() + QStringLiteral("-") + run.endText();
    vsp.paragraph(QStringLiteral("配送日期：") + range);
    job.AddFGLine(QStringLiteral("配送日期：|") + range);
    vsp.paragraph(QStringLiteral("店代號：") + storeId);
    job.AddFGLine(QStringLiteral("店代號：") + storeId);
    vsp.setCurrentY(vsp.currentY() + 200);
    vsp.setTextAlign(7);
    vsp.setFontSize(10);

    // fgTmp is shared by all stores. Without this reset, a material the current store did not
    // touch would show the previous store's figures.
    for (int row = 0; row < fgTmp.rows(); ++row) {
        fgTmp.setText(row, kOrdered, QString());
        fgTmp.setText(row, kDelivered, QString());
        fgTmp.setText(row, kReceived, QString());
    }

    // The dates and the store id are quoted once and used by all three queries, so the three
    // figures cover the same days.
    const QString begin = QuotDate(run.beginSave());
    const QString end = QuotDate(run.endSave());
    const QString store = QuotStr(storeId);
    auto ordered = run.open(QStringLiteral(" SELECT MATName ,  sum(Qty) AS ORDERQTY") +
                            QStringLiteral(" From MATorder") + QStringLiteral(" Where OrderDate >= ") +
                            begin + QStringLiteral(" AND OrderDate <= ") + end + tables::kStoreOrdersOnly +
                            tables::kQuantityFloor + QStringLiteral(" And StoreID = ") + store +
                            QStringLiteral(" Group by MATName  ") + QStringLiteral(" Order by MATName "));
    takeFigures(run, fgTmp, names, *ordered, Figure::Ordered, QStringLiteral("ORDERQTY"));
    // Same shape as the ordered query, but the delivery-order filter gives what head office sent.
    auto delivered =
        run.open(QStringLiteral(" SELECT MATName ,  sum(Qty) AS SENDQTY") + QStringLiteral(" From MATorder") +
                 QStringLiteral(" Where OrderDate >= ") + begin + QStringLiteral(" AND OrderDate <= ") + end +
                 tables::kDeliveryOrdersOnly + tables::kQuantityFloor + QStringLiteral(" And StoreID = ") +
                 store + QStringLiteral(" Group by MATName  ") + QStringLiteral(" Order by MATName "));
    takeFigures(run, fgTmp, names, *delivered, Figure::Delivered, QStringLiteral("SENDQTY"));
    // Booked-in figures come from MATRpt, filtered by SCDate rather than OrderDate, one row per
    // record. ShiftMatRpt chooses the kind of record.
    auto received =
        run.open(QStringLiteral(" SELECT MATName ,  InQty ") + QStringLiteral(" From MATRpt") +
                 QStringLiteral(" Where SCDate >= ") + begin + QStringLiteral(" AND SCDate <= ") + end +
                 QStringLiteral(" And StoreID = ") + store + tables::receivedKindFragment(ctx.ShiftMatRpt) +
                 QStringLiteral(" Order by MATName "));
    takeFigures(run, fgTmp, names, *received, Figure::Received, QStringLiteral("InQty"));

    vsp.addTable(kFormat, QString(), kHeading, page::PageBuilder::kNoShade, reports::kHeaderShade);
    job.AddFGLine(kHeading);

    for (int row = 0; row < fgTmp.rows(); ++row) {
        const QString matNo = fgTmp.rowData(row).toString();
        const QString name = fgTmp.text(row, kName);
        const Quantity receivedQty = reports::quantityOf(fgTmp.text(row, kReceived));
        Quantity deliveredQty = reports::quantityOf(fgTmp.text(row, kDelivered));
        const Quantity orderedQty = reports::quantityOf(fgTmp.text(row, kOrdered));
        // The zero test comes before the delivered quantity is replaced.
        if (receivedQty.isZero() && deliveredQty.isZero() && orderedQty.isZero())
            continue;
        // With the box set, the delivered figure is taken to be the ordered one. Ordered 10,
        // delivered 8, received 7 then gives differences 0 and -3 instead of -2 and -1.
        if (ctx.chkSendEqualOrder)
            deliveredQty = orderedQty;
        // A positive orderDiff means more was delivered than ordered; a positive deliveryDiff
        // means more was booked in than delivered.
        const Quantity orderDiff = deliveredQty - orderedQty;
        const Quantity deliveryDiff = receivedQty - deliveredQty;
        // One master query per printed line; a name missing from the master gets an empty unit
        // cell.
        auto unitRs = run.open(QStringLiteral("Select MatUnit From MatList ") +
                               QStringLiteral(" Where MatName = ") + QuotStr(name));
        const QString unit = unitRs->eof() ? QString() : unitRs->text(QStringLiteral("MatUnit"));
        const QString line = matNo + QStringLiteral("|") + name + QStringLiteral("|") + unit +
                             QStringLiteral("|") + orderedQty.toText() + QStringLiteral("|") +
                             deliveredQty.toText() + QStringLiteral("|") + receivedQty.toText() +
                             QStringLiteral("|") + orderDiff.toText() + QStringLiteral("|") +
                             deliveryDiff.toText() + QStringLiteral(";");
        vsp.addTable(kFormat, kHeading, line, reports::kHeaderShade, page::PageBuilder::kNoShade, true);
        job.AddFGLine(line);
    }
}

} // namespace

// Unlike A, B and D, this report does not call beginStoreRun. It checks the dates, disables the
// main window and collects the chosen stores itself, and refuses when none are chosen.
ReportOutcome RunReportC(ReportContext& ctx) {
    ReportRun run(ctx);
    try {
        if (!run.checkDates())
            return ReportOutcome::Refused;
        run.disableMainWindow();
        run.collectStores();
        if (run.storeCount() == 0)
            return run.refuse(reports::kMsgChooseStores);

        PrintJob& job = run.loadPreview();
        // fgTmp belongs to the context. It is emptied here to four plain columns, kName through
        // kReceived, and then refilled.
        GridModel& fgTmp = *ctx.fgTmp;
        fgTmp.setRows(0);
        fgTmp.setFixedRows(0);
        fgTmp.setFixedCols(0);
        fgTmp.setCols(4);

        auto materials = run.open(run.materialQuery());
        if (materials->eof())
            return run.refuse(reports::kMsgNoMaterial);
        // One scratch row per material, in query order: the name goes in column 0 and the material
        // number in the row data, with the figure columns left empty.
        for (; !materials->eof(); materials->moveNext()) {
            const int row = fgTmp.rows();
            fgTmp.setRows(row + 1);
            fgTmp.setText(row, kName, materials->text(QStringLiteral("MatName")));
            fgTmp.setRowData(row, materials->text(QStringLiteral("MatNo")));
        }

        // Built after the last row is added, so every material is indexed; every store section
        // then uses the same index.
        const NameIndex names = indexNames(fgTmp);

        job.fvHeader = QStringLiteral("分店配送差異表");
        job.fvProgID = ctx.programId + QStringLiteral("(C)");
        // Always portrait, whatever the number of stores.
        job.vsp().setOrientation(0);
        job.ResetPage(8);
        run.startReportDocument(job);
        job.AddFGLine(QStringLiteral("分店配送差異表"));

        page::PageBuilder& vsp = job.vsp();
        const GridModel& stores = *ctx.fgStore;
        bool first = true;
        // Row 0 is never read as a store. Each later row adds a blank export line whether it is
        // chosen or not. Only chosen rows get a section, and each section after the first starts a
        // new page.
        for (int row = 1; row < stores.rows(); ++row) {
            if (stores.isRowSelected(row)) {
                if (!first)
                    vsp.newPage();
                first = false;
                storeSection(run, job, fgTmp, names, stores.text(row, 0));
            }
            job.AddFGLine(QString());
        }

        vsp.endDocument();
        run.showPreview(job, PreviewShow::Modeless);
        return ReportOutcome::Shown;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("fmZRX711_cmdPrintC_Click"));
        return ReportOutcome::Failed;
    }
}

} // namespace zrx
