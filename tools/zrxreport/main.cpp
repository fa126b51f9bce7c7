// zrxreport: runs one of the four reports of ZRX711 without the window and writes its print job as
// PDF, CSV or .xls. It never waits for a person: every message box is printed on standard error
// and answered at once.
//
// Exit codes: 0 the report was made (and every file asked for written); 1 a failure, after its
// error record; 2 the criteria were refused (the status-line text is on standard error) or the
// command line is wrong.

#include "common/Globals.h"
#include "db/Connect.h"
#include "db/Literals.h"
#include "db/tables/TableRules.h"
#include "platform/ado/Connection.h"
#include "platform/core/Failure.h"
#include "platform/core/Ui.h"
#include "platform/flexgrid/GridModel.h"
#include "platform/page/Fonts.h"
#include "platform/page/PageRenderer.h"
#include "preview/PrintJob.h"
#include "preview/export/ExportTables.h"
#include "preview/export/ReportExport.h"
#include "startup/Config.h"
#include "startup/Logging.h"
#include "startup/Params.h"
#include "summary/ReportContext.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

using namespace zrx;

namespace {

// These match the exit codes listed in the help text; a successful run returns 0.
constexpr int kExitFailure = 1;
constexpr int kExitRefused = 2;

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// The runner's Ui: nobody is there to answer, so every box is printed and answered with its first
// button (OK, or Yes for a question), and the confirmation box with "no".
class StderrUi : public Ui {
public:
    // Any button set other than YesNo (OK, OKCancel and so on) is answered vbOK. The icon is
    // ignored, and the caption is printed in brackets before the text.
    int messageBox(const QString& text, MsgIcon, MsgButtons buttons, const QString& caption) override {
        err() << "[" << caption << "] " << text << Qt::endl;
        return buttons == MsgButtons::YesNo ? vbYes : vbOK;
    }
    // The request's title and message are printed, and the answer is always false.
    bool sureBox(const SureBoxRequest& request) override {
        err() << "[" << request.title << "] " << request.message << Qt::endl;
        return false;
    }
    void beep() override {}
    void setWaitCursor(bool) override {}
    // The buffered stderr text is flushed before std::exit, so the last message before the process
    // ends is not lost. The exit code is the failure code, 1.
    [[noreturn]] void endProcess() override {
        err().flush();
        std::exit(kExitFailure);
    }
    // No file dialog can be shown: an empty name is returned, and choosePrinter declines every
    // printer.
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return QString();
    }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
};

// The store list as the main window loads it: heading row, then the stores outside zone XXX.
void loadStoreList(GridModel& fgStore) {
    // There are three columns, but only the first two are filled. Row 0 is the fixed heading row,
    // so each record lands at the current row count, starting at row 1.
    fgStore.setCols(3);
    fgStore.setRows(1);
    fgStore.setFixedRows(1);
    fgStore.setText(0, 0, QStringLiteral("分店名"));
    fgStore.setText(0, 1, QStringLiteral("店長"));
    // The query is stored in G().SQLText before it runs, so it is also left there for whatever
    // reads that global.
    G().SQLText = QString(tables::kStoreListSelect) + tables::kStoreListWhere + tables::kStoreListOrder;
    auto rs = G().GCNT->execute(G().SQLText);
    for (; !rs->eof(); rs->moveNext()) {
        const int row = fgStore.rows();
        fgStore.setRows(row + 1);
        fgStore.setText(row, 0, rs->text(0));
        fgStore.setText(row, 1, rs->text(1));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // When no platform is chosen and no X or Wayland display is set, the offscreen platform is
    // used so that QGuiApplication can be made on a headless machine. This must happen before the
    // application object exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The Ui is installed before any setup code that may raise a message box.
    installUi(std::make_unique<StderrUi>());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs a report of the store order summary (the same code as the window's buttons) and writes\n"
        "its print job: the pages as PDF, the export table as CSV or .xls.\n"
        "  A 分店訂貨統計表  B 分店配送統計表  C 分店配送差異表  D 分店訂貨檢查表\n"
        "Dates are typed in the Calendar form of IDPARAM.INI (YYYY/MM/DD by default, CC/MM/DD for the\n"
        "Minguo calendar). Without --connection the saved connection settings are used, as the program\n"
        "does. Messages go to standard error. Exit codes: 0 done; 1 a failure (see the error log);\n"
        "2 the criteria were refused or the command line is wrong.\n"
        "Example:\n"
        "  zrxreport --report A --from 2024/03/01 --to 2024/03/31 --stores S01,S02 --type A --pdf a.pdf "
        "--csv a.csv"));
    parser.addHelpOption();
    const QCommandLineOption report(QStringLiteral("report"), QStringLiteral("The report: A, B, C or D."),
                                    QStringLiteral("A|B|C|D"));
    const QCommandLineOption from(
        QStringLiteral("from"), QStringLiteral("First day, as typed in the window."), QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Last day, as typed in the window."),
                                QStringLiteral("DATE"));
    const QCommandLineOption stores(
        QStringLiteral("stores"),
        QStringLiteral("Store IDs, comma-separated; they print in the store list's order."),
        QStringLiteral("ID[,ID...]"));
    const QCommandLineOption type(
        QStringLiteral("type"),
        QStringLiteral("A material type to report (repeat for more; none = every type)."),
        QStringLiteral("CODE"));
    const QCommandLineOption matNoFrom(QStringLiteral("matno-from"), QStringLiteral("First material number."),
                                       QStringLiteral("X"));
    const QCommandLineOption matNoTo(QStringLiteral("matno-to"), QStringLiteral("Last material number."),
                                     QStringLiteral("Y"));
    const QCommandLineOption landscape(QStringLiteral("landscape"),
                                       QStringLiteral("Landscape pages (橫印)."));
    const QCommandLineOption sendEqualOrder(
        QStringLiteral("send-equal-order"),
        QStringLiteral("Report C: take the ordered quantity as delivered."));
    const QCommandLineOption connection(QStringLiteral("connection"),
                                        QStringLiteral("ADO connection string of the head-office database."),
                                        QStringLiteral("ADO string"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Write the pages as PDF."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Write the export table as CSV."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption xls(QStringLiteral("xls"), QStringLiteral("Write the export table as .xls."),
                                 QStringLiteral("FILE"));
    parser.addOptions({report, from, to, stores, type, matNoFrom, matNoTo, landscape, sendEqualOrder,
                       connection, pdf, csv, xls});
    // parse() is used instead of process() so that a bad command line returns kExitRefused. --help
    // is therefore handled here by hand: it is printed on standard output and returns 0.
    if (!parser.parse(app.arguments())) {
        err() << parser.errorText() << Qt::endl;
        return kExitRefused;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText() << Qt::endl;
        return 0;
    }
    // A missing --report gives empty text, which reportByLetter turns into an empty entry, refused
    // like any other letter.
    const ReportEntry entry = reportByLetter(parser.value(report));
    if (!entry) {
        err() << "zrxreport: --report must be A, B, C or D (see --help)" << Qt::endl;
        return kExitRefused;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err() << "zrxreport: unexpected argument " << parser.positionalArguments().first() << Qt::endl;
        return kExitRefused;
    }

    initProgramIdentity();
    // The reports and their records are those of the program ZRX711, whatever this file is called.
    G().programId = QStringLiteral("ZRX711");
    InitGlobal();
    page::installFontSubstitutions();

    // With --connection, the given string is used and the database type is set from the open
    // connection. Otherwise the saved settings are used. Either way InitZRX runs only after
    // G().GCNT is connected, and a connection failure exits with 1.
    if (parser.isSet(connection)) {
        if (!ConnectADO(parser.value(connection), G().GCNT)) {
            err() << "zrxreport: cannot connect (see the error log " << G().ErrFile << ")" << Qt::endl;
            return kExitFailure;
        }
        basADODB_SetDBType(G().GCNT.get());
    } else if (!basADODB_InitGCNT()) {
        return kExitFailure;
    }
    InitZRX();

    GridModel fgStore;
    GridModel fgTmp;
    PrintJob job;
    // The startup settings are applied before the logo is loaded.
    job.applyStartupSettings();
    // As the preview window does when it is first loaded: the logo file when there is one, else
    // the built-in picture.
    if (!G().LogoFile.isEmpty())
        job.loadLogo(G().LogoFile);

    ReportContext ctx;
    ctx.txtDateB = parser.value(from);
    ctx.txtDateE = parser.value(to);
    // Each --type code is quoted with QuotStr, and the results are joined with commas, as the
    // window's type box holds them. With no --type the text stays empty.
    QStringList typeLiterals;
    for (const QString& code : parser.values(type))
        typeLiterals << QuotStr(code);
    ctx.txtMatType = typeLiterals.join(QLatin1Char(','));
    ctx.txtMatNoB = parser.value(matNoFrom);
    ctx.txtMatNoE = parser.value(matNoTo);
    ctx.chkLandscape = parser.isSet(landscape);
    ctx.chkSendEqualOrder = parser.isSet(sendEqualOrder);
    QString shift;
    // The parameter's value is upper-cased; when getParamValue finds no ShiftMatRpt, "N" is used.
    ctx.ShiftMatRpt =
        getParamValue(QStringLiteral("ShiftMatRpt"), shift) ? shift.toUpper() : QStringLiteral("N");
    ctx.programId = G().programId;
    ctx.fgStore = &fgStore;
    ctx.fgTmp = &fgTmp;
    ctx.statusLine = [](const QString& text) { err() << text << Qt::endl; };
    // The same job is returned on every call, so the report fills the job that is written out
    // below.
    ctx.loadPreview = [&job]() -> PrintJob& { return job; };

    try {
        // A failure while reading the store list is written to the error log under this name, and
        // the run exits with 1 before any report.
        loadStoreList(fgStore);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("zrxreport_LoadStores"));
        return kExitFailure;
    }
    // Empty parts are skipped and each ID is trimmed. One unknown ID refuses the whole run with 2
    // before the report starts; every known ID selects its row in fgStore.
    for (const QString& id : parser.value(stores).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int row = fgStore.findRow(id.trimmed(), 0, 1);
        if (row < 0) {
            err() << "zrxreport: store " << id.trimmed() << " is not in the store list" << Qt::endl;
            return kExitRefused;
        }
        fgStore.setRowSelected(row, true);
    }

    // A refused outcome has already put its status text on standard error through ctx.statusLine.
    const ReportOutcome outcome = entry(ctx);
    if (outcome == ReportOutcome::Refused)
        return kExitRefused;
    if (outcome == ReportOutcome::Failed)
        return kExitFailure;

    try {
        if (parser.isSet(pdf))
            page::writePdf(job.document(), parser.value(pdf));
        // One table is built from the job's export grid and serves both the CSV and the .xls file.
        const GridTextTable table(job.fgList());
        if (parser.isSet(csv))
            exportCsv(table, parser.value(csv));
        if (parser.isSet(xls))
            exportWorkbook(table, parser.value(xls), G().programFolder);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("zrxreport_Write"));
        return kExitFailure;
    }
    // The summary goes to standard error: the report header, the page count and the number of
    // export lines.
    err() << job.fvHeader << ": " << job.document().pageCount() << " page(s), " << job.fgList().rows()
          << " export line(s)" << Qt::endl;
    return 0;
}
