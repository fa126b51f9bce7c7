#pragma once

#include "preview/PrintJob.h"

#include <QPointer>
#include <QPrinter>
#include <QWidget>
#include <functional>
#include <memory>

class QFrame;
class QPushButton;
class QToolButton;

namespace zrx {

namespace page {
class PageView;
}

// The report preview window "報表預覽畫面": the tool bar vsFrame, the page preview vsp and the
// print job it shows (document, export table fgList, fvHeader, fvProgID).
//
// One window for the whole program: Load() creates it on first use and afterwards hands out the same
// window. Leaving it (離開 or Esc) only hides it; the job stays for the next report. Closing it with
// the close box removes it; the next Load() creates a new one with the start-up settings.
class frmPrint : public QWidget {
    Q_OBJECT

public:
    // The window, created (with its start-up settings) when there is none.
    static frmPrint& Load();
    // The window if it exists, else null.
    static frmPrint* instance();

    PrintJob& job() { return *job_; }
    page::PageView& vsp() { return *view_; }
    // The printer the print buttons print on; the printer dialog changes it.
    QPrinter& printer() { return *printer_; }

    // The job's reset, and the window's part of it: page 1 on view, the full view, the export
    // buttons shown or hidden.
    void ResetPage(std::optional<int> pvFGCols = std::nullopt);
    void AddFGLine(const QString& pvLine) { job_->AddFGLine(pvLine); }

    // Shows the window maximised with the job's document, page on view kept in range. With
    // `wait` the call returns when the window is left (hidden or closed); without, at once. Asked to
    // wait while already on screen without waiting, it shows the rebuilt document and waits too.
    void showPreview(bool wait);

    bool isFullView() const;

    // What the two export buttons do; the export code sets them once for every window.
    static void setExportActions(std::function<void(frmPrint&)> saveCsv,
                                 std::function<void(frmPrint&)> saveXls);

    // The tool bar's buttons, by their names.
    QPushButton* cmdSetupPrinter = nullptr;
    QToolButton* cmdFirst = nullptr;
    QToolButton* cmdPrevious = nullptr;
    QToolButton* cmdNext = nullptr;
    QToolButton* cmdLast = nullptr;
    QPushButton* cmdSaveXLS = nullptr;
    QPushButton* cmdSaveDoc = nullptr;
    QPushButton* cmdPrintPage = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExit = nullptr;
    QFrame* vsFrame = nullptr;

public Q_SLOTS:
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmdPrint_Click();
    void cmdPrintPage_Click();
    void cmdSetupPrinter_Click();
    void cmdExit_Click();
    void cmdSaveDoc_Click();
    void cmdSaveXLS_Click();
    // A click on the tool bar outside its buttons: full view <-> zoom view.
    void vsFrame_Click();

Q_SIGNALS:
    // The window was left (hidden or closed).
    void left();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmPrint();
    void Form_Load();
    void restoreViewSettings();
    void syncWithJob();
    // After a refused job Qt may leave the printer stuck in its active state, refusing every later
    // job and setting: a fresh printer with the same choice takes its place.
    void recoverPrinter();

    std::unique_ptr<PrintJob> job_;
    page::PageView* view_ = nullptr;
    std::unique_ptr<QPrinter> printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
};

} // namespace zrx
