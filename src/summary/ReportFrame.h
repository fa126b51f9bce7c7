#pragma once

#include "common/Quantity.h"
#include "summary/ReportContext.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zrx {

class PrintJob;

namespace ado {
class Connection;
class Recordset;
} // namespace ado

namespace reports {

// The frame the four reports share: the criteria checks, the store list text, the store-count limit
// and orientation, the order filter, the material query, the scratch cells, building a line and the
// hand-over to the preview. Each report is a short sequence of these steps in its own order.

// Status-line texts of the criteria checks.
inline const QString kMsgEnterDate = QStringLiteral("請輸入訂貨日期");
inline const QString kMsgWrongDates = QStringLiteral("日期選擇錯誤");
inline const QString kMsgChooseStores = QStringLiteral("請選擇分店");
inline const QString kMsgTooManyStores = QStringLiteral("所選擇的分店過多，請重新選擇");
inline const QString kMsgSwitchLandscape = QStringLiteral("所選擇的分店過多，將自動改為橫印");
inline const QString kMsgNoMaterial = QStringLiteral("在物料主檔內沒有符合條件的物料");

// The column header of the store-column reports (A, B, D) before its store columns.
inline const QString kStoreTableFormat = QStringLiteral("<1100|<2300|<800|<800");
inline const QString kStoreTableHeading = QStringLiteral("料號|物料品稱|單位|總計");
// Yellow, the shading of header rows.
inline constexpr long kHeaderShade = 65535;

// One run of a report: holds the context, enables the main window again on every way out, and
// carries the steps the reports share.
class ReportRun {
public:
    explicit ReportRun(ReportContext& ctx);
    ~ReportRun(); // enables the main window; a failure while doing so is ignored
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    ReportContext& ctx() { return ctx_; }

    // Puts the text into ErrMsg and shows it on the status line.
    void status(const QString& text);
    // The status text, then Refused.
    ReportOutcome refuse(const QString& text);

    // Steps 1 and 2: both date texts given, begin not after end (storage forms compared as texts).
    // Sets beginSave / endSave. False after the refusal text went to the status line.
    bool checkDates();
    QString beginText() const { return ctx_.txtDateB; }
    QString endText() const { return ctx_.txtDateE; }
    QString beginSave() const { return beginSave_; }
    QString endSave() const { return endSave_; }

    // The trimmed material-number bounds.
    QString matNoB() const { return ctx_.txtMatNoB.trimmed(); }
    QString matNoE() const { return ctx_.txtMatNoE.trimmed(); }

    void disableMainWindow();

    // Steps 1 to 4 of the store-column reports (A, B, D): the dates checked, the main window
    // disabled, the chosen stores collected. False after a refusal went to the status line.
    bool beginStoreRun();

    // Step 4: the chosen stores, in list order. storeListText() is "S01,S02,S05".
    void collectStores();
    int storeCount() const { return static_cast<int>(storeIds_.size()); }
    const QStringList& storeIds() const { return storeIds_; }
    QString storeListText() const { return storeIds_.join(QLatin1Char(',')); }

    // Step 5: the order filter with the order-kind fragment (store orders or deliveries). Store IDs
    // enter the IN list as text literals, so an apostrophe in one cannot change the statement.
    QString orderFilter(QLatin1String orderKindFragment) const;

    // Step 7: the store-count limit. False (refused) for 13 or more stores; otherwise sets the
    // orientation of the job's next document (8 to 12 stores landscape, with the switching
    // message when landscape was not asked for).
    bool applyStoreLimit(PrintJob& job);

    // The print job of the preview, loaded without showing it.
    PrintJob& loadPreview();
    void showPreview(PrintJob& job, PreviewShow how);

    // Runs a statement on the head-office connection, through the shared statement text.
    std::unique_ptr<ado::Recordset> open(const QString& sql);

    // Step 10: the material query of Reports A, B and C.
    QString materialQuery() const;
    // The type and number conditions every material query carries.
    QString materialConditions() const;

    // Starts the report's document in the report font, with the table separators "|;".
    void startReportDocument(PrintJob& job);

    // The heading block of the store-column reports, in alignment 6 and 12 pt: the title line
    // exported only, then the date line (label + begin + separator + end) and the store line,
    // printed and exported, then 200 twips down, alignment 7 and 10 pt for the table.
    void headingBlock(PrintJob& job, const QString& title, const QString& dateLabel, const QString& dateJoin);

    // Store-column reports (A, B, D): the format and heading text of the column header.
    QString storeTableFormat() const;
    QString storeTableHeading() const;
    // Prints the column header (yellow row) without exporting it.
    void printStoreHeading(PrintJob& job);

    // Steps 11.3 to 11.6 for one material whose per-store rows are in `figures` (StoreID,
    // ORDERQTY): clears the scratch cells, fills them, prints and exports the line.
    void storeLine(PrintJob& job, const QString& matNo, const QString& matName, const QString& matUnit,
                   ado::Recordset& figures);

    // Step 11 over every row of `materials` (MatNo, MatName, MatUnit): the per-material order query
    // (`fromFragment` + the filter) and the material's line. A material no chosen store ordered gets
    // no line unless `everyMaterial` is set.
    void materialLines(PrintJob& job, ado::Recordset& materials, const QString& fromFragment,
                       const QString& filter, bool everyMaterial);

    // The per-material order query of the store-column reports.
    static QString perMaterialQuery(const QString& fromFragment, const QString& filter,
                                    const QString& matName);

private:
    ReportContext& ctx_;
    QString beginSave_, endSave_;
    QStringList storeIds_;
    QList<int> storeRows_;
};

// The figure of a field's text: "" counts as 0.
Quantity quantityOf(const QString& text);

} // namespace reports
} // namespace zrx
