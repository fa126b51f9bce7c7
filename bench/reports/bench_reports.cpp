// Reports A, C and D over 12 stores and one month on the benchmark-size head office, each beside
// the floor: the time the database needs for one aggregate query that yields the same figures.
// Prints the figures and the ratio report / floor (budget: 1.5); asserts nothing.
//
//   bench_reports "Provider=SQLite;Data Source=/data/bench.db" [more connection strings...]
//   options: --from 2024/03/01 --to 2024/03/31 --runs 3

#include "common/Globals.h"
#include "db/Connect.h"
#include "db/Literals.h"
#include "db/tables/TableRules.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/core/Failure.h"
#include "platform/flexgrid/GridModel.h"
#include "platform/page/Fonts.h"
#include "preview/PrintJob.h"
#include "summary/ReportContext.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace zrx;

namespace {

QTextStream& out() {
    // One stream shared by main and the status lambda. It is flushed explicitly after each report
    // line.
    static QTextStream stream(stdout);
    return stream;
}

// Best of `runs` timings, in seconds.
double bestOf(int runs, const std::function<void()>& work) {
    // Returns the fastest run. Starting at 1e300 lets the first run always set best; main passes
    // at least 1 run.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

// Reads every row and field of a statement, as a report would read them.
long drain(const QString& sql) {
    // Counts the non-empty fields it reads. For example, 3 rows of 2 fields with one empty field
    // gives 5.
    auto rs = G().GCNT->execute(sql);
    long cells = 0;
    for (; !rs->eof(); rs->moveNext())
        for (int f = 0; f < rs->fieldCount(); ++f)
            cells += rs->text(f).size() > 0 ? 1 : 0;
    return cells;
}

} // namespace

int main(int argc, char* argv[]) {
    // Falls back to offscreen only when no platform is set. This must happen before
    // QGuiApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    page::installFontSubstitutions();
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("connection"), QStringLiteral("ADO connection strings"));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("First day"), QStringLiteral("DATE"),
                                  QStringLiteral("2024/03/01"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Last day"), QStringLiteral("DATE"),
                                QStringLiteral("2024/03/31"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs (best counts)"),
                                  QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Only these reports (e.g. AC)"),
                                  QStringLiteral("LETTERS"), QStringLiteral("ACD"));
    parser.addOptions({from, to, runs, only});
    parser.process(app);
    // --runs 0, a negative number or text that toInt reads as 0 all become 1 timed run.
    const int n = std::max(1, parser.value(runs).toInt());

    G().Calendar = QStringLiteral("YYYY/MM/DD");
    G().DateSep = QStringLiteral("/");
    G().programId = QStringLiteral("ZRX711");
    // The log is discarded and errors go to the terminal.
    G().LogFile = QStringLiteral("/dev/null");
    G().ErrFile = QStringLiteral("/dev/stderr");

    out() << "report  database  stores  materials  report_s  floor_s  ratio  pages  lines  statements_s\n";
    for (const QString& cnStr : parser.positionalArguments()) {
        // Each positional connection string in turn replaces G().GCNT. The first one that fails
        // ends the program with exit code 1.
        if (!ConnectADO(cnStr, G().GCNT)) {
            out() << "cannot connect: " << cnStr << "\n";
            return 1;
        }
        // basADODB_SetDBType is called on the connection right after connecting, before any report
        // statement is built.
        basADODB_SetDBType(G().GCNT.get());
        const QString dbName = G().GCNT->database().driverName();

        GridModel fgStore;
        fgStore.setCols(3);
        // Row 0 is the heading row, and column 0 takes each store's ID from the store-list query.
        fgStore.setRows(1);
        fgStore.setFixedRows(1);
        {
            auto rs = G().GCNT->execute(QString(tables::kStoreListSelect) + tables::kStoreListWhere +
                                        tables::kStoreListOrder);
            for (; !rs->eof(); rs->moveNext()) {
                const int row = fgStore.rows();
                fgStore.setRows(row + 1);
                fgStore.setText(row, 0, rs->text(0));
                // Data rows 1 to 12 are selected, that is, the first twelve stores the query
                // returns.
                fgStore.setRowSelected(row, row <= 12);
            }
        }
        QStringList ids;
        for (int row : fgStore.selectedRows())
            ids << QuotStr(fgStore.text(row, 0));
        const int materials =
            G().GCNT->execute(QStringLiteral("select count(*) from MATLIST"))->text(0).toInt();

        // The --from and --to dates are turned into date literals through DBDateSave and then
        // QuotDate.
        const QString begin = QuotDate(DBDateSave(parser.value(from)));
        const QString end = QuotDate(DBDateSave(parser.value(to)));
        // Starts with " And", so it can only follow an existing WHERE clause.
        const QString inList =
            QStringLiteral(" And StoreID in (") + ids.join(QLatin1Char(',')) + QStringLiteral(")");
        // Uses the alias o, so it fits only statements that name MATORDER as o.
        const QString orderRange =
            QStringLiteral(" WHERE o.OrderDate >= ") + begin + QStringLiteral(" AND o.OrderDate <= ") + end;
        // A and D: every material's per-store figures in one statement, in the master's order.
        const QString floorAD =
            QStringLiteral(
                "SELECT m.MatType, m.MatNo, m.MatName, m.MatUnit, o.StoreID, sum(o.Qty) AS ORDERQTY "
                "FROM MATLIST m JOIN MATORDER o ON o.MatName = m.MatName") +
            orderRange + QStringLiteral(" AND Left(o.OrderNo,3) <> 'ZRX' AND o.Qty > 0 AND o.StoreID in (") +
            ids.join(QLatin1Char(',')) +
            QStringLiteral(") GROUP BY m.MatType, m.MatNo, m.MatName, m.MatUnit, o.StoreID "
                           "ORDER BY m.MatType, m.MatNo, o.StoreID");
        // C: ordered, delivered and received per store and material in one statement.
        const QString floorC =
            QStringLiteral(
                "SELECT StoreID, MatName, CASE WHEN Left(OrderNo,3) = 'ZRX' THEN 1 ELSE 0 END AS Kind, "
                "sum(Qty) AS QTY FROM MATORDER o") +
            orderRange + QStringLiteral(" AND o.Qty > 0") + inList +
            QStringLiteral(" GROUP BY StoreID, MatName, CASE WHEN Left(OrderNo,3) = 'ZRX' THEN 1 ELSE 0 END "
                           "UNION ALL SELECT StoreID, MatName, 2, sum(InQty) FROM MATRPT WHERE SCDate >= ") +
            begin + QStringLiteral(" AND SCDate <= ") + end + QStringLiteral(" And SCFlag = 'D' ") + inList +
            QStringLiteral(" GROUP BY StoreID, MatName ORDER BY 1, 2, 3");

        // The statements of Reports A and D alone (the material query and one order query per
        // material, every row read), without laying anything out: where a report's time goes.
        const QString filterAD = QStringLiteral(" WHERE OrderDate >= ") + begin +
                                 QStringLiteral(" AND OrderDate <= ") + end + tables::kStoreOrdersOnly +
                                 tables::kQuantityFloor + inList;
        // One materials query, then one order query per material with every row drained: the
        // statement count grows with the number of materials. Only the time is used.
        const auto statementsAD = [&] {
            auto materials = G().GCNT->execute(QStringLiteral(" select * from matlist ") +
                                               QStringLiteral(" where 1 = 1 ") +
                                               QStringLiteral(" order by mattype , matno "));
            for (; !materials->eof(); materials->moveNext())
                drain(QStringLiteral(" SELECT StoreID ,  sum(Qty) AS ORDERQTY") +
                      QStringLiteral(" From MATorder") + filterAD + QStringLiteral(" And MATName = ") +
                      QuotStr(materials->text(QStringLiteral("MatName"))) +
                      QStringLiteral(" Group by StoreID  ") + QStringLiteral(" Order by StoreID "));
        };

        // A and D share floorAD, because both report the same per-store figures for every
        // material.
        struct Case {
            const char* letter;
            ReportEntry entry;
            QString floor;
        };
        const Case cases[] = {
            {"A", &RunReportA, floorAD}, {"C", &RunReportC, floorC}, {"D", &RunReportD, floorAD}};
        for (const Case& c : cases) {
            // Reports whose letter is missing from --only (default "ACD") are skipped.
            if (!parser.value(only).contains(QLatin1String(c.letter)))
                continue;
            // Each report gets a fresh grid, print job and context. loadPreview hands the report
            // this local job, and the page and line counts printed later are read from it.
            GridModel fgTmp;
            PrintJob job;
            job.applyStartupSettings();
            job.customerName = QStringLiteral("bench");
            ReportContext ctx;
            ctx.txtDateB = parser.value(from);
            ctx.txtDateE = parser.value(to);
            ctx.programId = G().programId;
            ctx.fgStore = &fgStore;
            ctx.fgTmp = &fgTmp;
            ctx.statusLine = [](const QString& text) { out() << "  status: " << text << "\n"; };
            ctx.loadPreview = [&job]() -> PrintJob& { return job; };
            ReportOutcome outcome = ReportOutcome::Shown;
            // Draining the floor first warms the database for both the report and the floor.
            drain(c.floor); // warm the caches for both
            // An untimed first run. Any outcome other than Shown ends the whole program with exit
            // code 1.
            outcome = c.entry(ctx);
            if (outcome != ReportOutcome::Shown) {
                out() << c.letter << ": the report did not run\n";
                return 1;
            }
            // The timed runs reuse the same context and job.
            const double report = bestOf(n, [&] { c.entry(ctx); });
            const double floor = bestOf(n, [&] { drain(c.floor); });
            out() << c.letter << "       " << dbName << "    12      " << materials << "      "
                  << QString::number(report, 'f', 3) << "     " << QString::number(floor, 'f', 3) << "    "
                  << QString::number(report / floor, 'f', 2) << "   " << job.document().pageCount() << "   "
                  << job.fgList().rows() << "   "
                  << (c.letter[0] == 'C' ? QStringLiteral("-")
                                         : QString::number(bestOf(n, statementsAD), 'f', 3))
                  << "\n";
            out().flush();
        }
    }
    return 0;
}
