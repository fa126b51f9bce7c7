#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace zrx {

class GridModel;
class PrintJob;

namespace ado {
class Connection;
}

// How a finished report wants its preview shown: Reports A and D wait for the person to leave the
// preview, Reports B and C leave the main window usable while it is open.
enum class PreviewShow { Modal, Modeless };

// How a run ended.
enum class ReportOutcome {
    Shown,   // the document was built and handed to showPreview
    Refused, // a criteria check stopped the run; its text went to the status line
    Failed,  // an unexpected failure was logged (WriteErrLog with the report's tag)
};

// Everything a report reads and calls. The main window fills it from its controls when a report
// button is pressed; the batch runner fills it from its command line. A report never touches a
// widget: it reads these values, writes the store list's scratch cells and the material scratch
// table, lays its document into the print job that loadPreview hands it, and asks showPreview to
// show it.
struct ReportContext {
    // --- Criteria, as the person typed them --------------------------------------------------
    QString txtDateB;   // begin date in the display form of the Calendar setting
    QString txtDateE;   // end date, same form
    QString txtMatType; // "" or type literals joined by commas: 'A','B'
    QString txtMatNoB;  // first material number ("" = open); the report trims it
    QString txtMatNoE;  // last material number ("" = open)
    bool chkLandscape = false;      // landscape requested (Reports A, B, D)
    bool chkSendEqualOrder = false; // Report C: the delivered quantity is the ordered quantity
    QString ShiftMatRpt = QStringLiteral("N"); // Report C: "Y" counts stock rows whose flag is not D

    // The executable's base name ("ZRX711"); the footer mark is this followed by "(A)".."(D)".
    QString programId;

    // --- Tables the report works in (owned by the caller, never null during a run) -----------
    // The store list: row 0 the heading, rows 1.. the stores; column 0 the store ID; column 2 the
    // per-store scratch cell the reports write; a row's selected flag says the store is chosen.
    GridModel* fgStore = nullptr;
    // Report C's material scratch table (4 columns, row data = material number); rebuilt per run.
    GridModel* fgTmp = nullptr;

    // --- Database ----------------------------------------------------------------------------
    // The head-office connection; null means G().GCNT. Parameters (CustApp) are read through
    // getParamValue, which always uses G().GCNT.
    std::shared_ptr<ado::Connection> connection;

    // --- Callbacks (each may be empty: then it does nothing) ---------------------------------
    // The status line: the window shows the text with DispElaMsg; the runner prints it.
    std::function<void(const QString& text)> statusLine;
    // Disables (false) and enables (true) the main window. A report disables it once it has read
    // its dates and enables it again on every way out of the run.
    std::function<void(bool enabled)> setMainEnabled;
    // "Load the preview window without showing it": the print job to lay the document into. The
    // window hands out frmPrint's job (the same job every time); the runner its own. Required.
    std::function<PrintJob&()> loadPreview;
    // Shows the finished job. Modal returns when the person has left the preview; Modeless at once.
    std::function<void(PrintJob& job, PreviewShow how)> showPreview;
};

// The four reports, one per button of the main window. Each validates the criteria, queries the
// head-office database and builds its print job; refusals go to ctx.statusLine, failures to the
// error logger with the report's own tag. None of them throws.
ReportOutcome RunReportA(ReportContext& ctx); // 分店訂貨統計表(A), cmdPrint, modal
ReportOutcome RunReportB(ReportContext& ctx); // 分店配送統計表(B), cmdPrintB, modeless
ReportOutcome RunReportC(ReportContext& ctx); // 分店配送差異表(C), cmdPrintC, modeless
ReportOutcome RunReportD(ReportContext& ctx); // 分店訂貨檢查表(D), cmdPrintD, modal

// The report of a letter A, B, C or D (either case); null for any other text.
using ReportEntry = ReportOutcome (*)(ReportContext&);
ReportEntry reportByLetter(const QString& letter);

} // namespace zrx
