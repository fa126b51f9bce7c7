#pragma once

#include "platform/flexgrid/GridModel.h"
#include "platform/page/PageBuilder.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace zrx {

// A report's output, ready for the preview window, the printer, PDF, CSV and .xls: the laid-out
// document (written through vsp()), the export table fgList (one row per AddFGLine), the page title
// fvHeader and the footer mark fvProgID. It needs no window: the preview window frmPrint shows one,
// the batch runner renders one without a window.
//
// How a report fills it:
//
//     job.fvHeader = QStringLiteral("分店訂貨統計表(A)");
//     job.fvProgID = G().programId + QStringLiteral("(A)");
//     job.ResetPage(columnCount);                  // export table emptied, buttons shown
//     auto& vsp = job.vsp();
//     vsp.setFontName(QStringLiteral("新細明體"));
//     vsp.setTableSeparators(QStringLiteral("|;"));
//     vsp.setOrientation(landscape ? 1 : 0);
//     vsp.startDocument();
//     vsp.setTextAlign(6);
//     vsp.setFontSize(12);
//     vsp.paragraph(QStringLiteral("訂貨日期：") + range);
//     job.AddFGLine(QStringLiteral("訂貨日期：|") + range);
//     vsp.setCurrentY(vsp.currentY() + 200);
//     vsp.setTextAlign(7);
//     vsp.setFontSize(10);
//     vsp.addTable(format, QString(), heading, PageBuilder::kNoShade, 0xFFFF);          // heading row
//     vsp.addTable(format, heading, row, 0xFFFF, PageBuilder::kNoShade, true);          // each data row
//     job.AddFGLine(row);
//     vsp.endDocument();                           // the page frame is stamped on every page here
//
// The page frame (logo, customer name, title, print time, "程式編號:", footer customer name and
// "頁次:p/N") is stamped on every page by endDocument, from fvHeader, fvProgID, the customer name
// (G().CustName unless customerName is set) and imgLogo as they are at that moment.
class PrintJob {
public:
    PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The page-description control the report writes through (see PageBuilder.h).
    page::PageBuilder& vsp() { return vsp_; }
    const page::PageBuilder& vsp() const { return vsp_; }
    const page::Document& document() const { return vsp_.document(); }

    // The export table: a column count set by ResetPage, one row per AddFGLine, no heading row.
    GridModel& fgList() { return fgList_; }
    const GridModel& fgList() const { return fgList_; }

    QString fvHeader; // page title on every page; also the default export file name
    QString fvProgID; // footer mark: program file name and report letter, e.g. "ZRX711(A)"

    // The logo drawn at its own size on every page: a built-in 480 x 480 twips picture until
    // loadLogo succeeds.
    const QImage& imgLogo() const { return logo_; }
    // Loads the logo file; a missing file, a folder or an unreadable picture keeps the picture
    // there was. Returns whether the file was loaded.
    bool loadLogo(const QString& path);
    // The built-in logo, 480 x 480 twips.
    static QImage builtInLogo();

    // The start-up settings of the page-description control: page margins (top 1200, bottom 1000,
    // left and right 720), table separators "#;", font "標楷體" 10 pt. Run once when the job is made.
    void applyStartupSettings();

    // Resets the control for a new report (the start-up settings again, bold off, alignment code 6;
    // the orientation and the document stay) and empties the export table. Without a count the
    // export table gets 100 columns and export is off; with a count it gets that many and export
    // is on. Failures are recorded silently (tag "frmPrint_ResetPage") and end the reset.
    void ResetPage(std::optional<int> pvFGCols = std::nullopt);
    // Whether the last ResetPage asked for export (the preview shows the two export buttons).
    bool exportEnabled() const { return exportEnabled_; }
    // Runs after every ResetPage: the preview window that shows the job puts page 1 on view and
    // shows or hides its export buttons.
    std::function<void()> afterReset;

    // Appends one line to the export table, cut into cells at the column separator of the current
    // table separators; one row separator at its very end is dropped. Fields beyond the column
    // count are dropped, missing ones left empty; an empty line adds an empty row. Failures go to
    // WriteErrLog (tag "frmPrint_AddFGLine") and the line is not added.
    void AddFGLine(const QString& pvLine);

    // What the frame prints as the customer name; unset: G().CustName at the moment of stamping.
    std::optional<QString> customerName;
    // The print time of the frame; unset: the time of stamping. Tests pin it.
    std::optional<QDateTime> printTime;

    // The print time as the frame writes it: the system's general date and time.
    static QString generalDateTime(const QDateTime& time);

private:
    void stampPageFrame(page::PageBuilder& vsp);

    page::PageBuilder vsp_;
    GridModel fgList_;
    QImage logo_;
    bool exportEnabled_ = false;
};

} // namespace zrx
