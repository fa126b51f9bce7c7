/*
 * Builds and runs the single report preview window: a tool bar of buttons above a page view of the
 * print job's document. A static QPointer holds the window so that Load can build a new one after
 * the close box deletes it. A static pair of export actions, set through setExportActions, carries
 * over to every window Load builds. The job's afterReset hook and syncWithJob keep the page on
 * view, the zoom and the export buttons' visibility in step with the job. showPreview can block in
 * a local event loop until the window emits left on hide or is destroyed, and all print buttons
 * share one QPrinter, which recoverPrinter replaces after a failed job.
 */
#include "preview/frmPrint.h"

#include "common/Globals.h"
#include "common/Helpers.h"
#include "platform/core/Ui.h"
#include "platform/page/PageRenderer.h"
#include "platform/page/PageView.h"
#include "startup/Logging.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrx {

namespace {

// QPointer clears itself when the window is deleted, so Load finds null after a close-box close
// and builds a new window.
QPointer<frmPrint>& theWindow() {
    static QPointer<frmPrint> window;
    return window;
}

// Kept outside the window so that actions set once at start-up also apply to windows Load builds
// later.
struct ExportActions {
    std::function<void(frmPrint&)> saveCsv;
    std::function<void(frmPrint&)> saveXls;
};

ExportActions& exportActions() {
    static ExportActions actions;
    return actions;
}

// Tool bar sizes in twips, turned into pixels for this window by twipsToPixels. kZoomPercent is
// the zoom restoreViewSettings returns to.
constexpr int kToolBarHeightTwips = 600;
constexpr int kButtonTopTwips = 60;
constexpr int kButtonHeightTwips = 480;
constexpr int kZoomPercent = 80;

// Navigation pictures: one or two triangles pointing left or right, with a bar at the far end for
// the first and last page.
QIcon navigationIcon(bool pointsRight, bool toEnd) {
    // The triangle spans x 7..17 and y 4..20, so the end bar at x 18..21 (right) or 3..6 (left)
    // sits just past the tip with a one-pixel gap.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 60, 140));
    QPainterPath triangle;
    if (pointsRight) {
        triangle.moveTo(7, 4);
        triangle.lineTo(17, 12);
        triangle.lineTo(7, 20);
    } else {
        triangle.moveTo(17, 4);
        triangle.lineTo(7, 12);
        triangle.lineTo(17, 20);
    }
    triangle.closeSubpath();
    p.drawPath(triangle);
    if (toEnd)
        p.drawRect(pointsRight ? QRectF(18, 4, 3, 16) : QRectF(3, 4, 3, 16));
    return QIcon(pixmap);
}

} // namespace

frmPrint& frmPrint::Load() {
    QPointer<frmPrint>& window = theWindow();
    // Only builds the window; the constructor's Form_Load applies the start-up settings.
    if (!window)
        window = new frmPrint();
    return *window;
}

frmPrint* frmPrint::instance() {
    return theWindow().data();
}

void frmPrint::setExportActions(std::function<void(frmPrint&)> saveCsv,
                                std::function<void(frmPrint&)> saveXls) {
    // Replaces both actions together. An empty function leaves its button doing nothing, because
    // each click slot tests for it.
    exportActions() = {std::move(saveCsv), std::move(saveXls)};
}

frmPrint::frmPrint()
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      job_(std::make_unique<PrintJob>()) {
    // Closing with the close box removes the window; leaving only hides it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Object names match the member names, so the controls can be found with findChild by those
    // names.
    setObjectName(QStringLiteral("frmPrint"));
    QPalette pal = palette();
    // Dark blue shows behind and around the page view; the tool bar below takes the application
    // palette so its buttons keep their usual colours.
    pal.setColor(QPalette::Window, QColor(0, 0, 96));
    setPalette(pal);
    setAutoFillBackground(true);

    vsFrame = new QFrame(this);
    vsFrame->setObjectName(QStringLiteral("vsFrame"));
    vsFrame->setFixedHeight(twipsToPixels(kToolBarHeightTwips, this));
    vsFrame->setAutoFillBackground(true);
    vsFrame->setPalette(QApplication::palette());
    vsFrame->setFrameShape(QFrame::StyledPanel);
    // The filter sends clicks on bare tool bar space to vsFrame_Click; a click on a button goes to
    // that button, not to the frame.
    vsFrame->installEventFilter(this);

    // Places a button by absolute twips inside vsFrame. No layout manages the tool bar, so the
    // buttons keep their places when the window widens; for example, cmdExit spans 9150..10050
    // twips.
    auto place = [this](QWidget* button, const char* name, int xTwips, int widthTwips) {
        button->setObjectName(QLatin1String(name));
        button->setGeometry(twipsToPixels(xTwips, this), twipsToPixels(kButtonTopTwips, this),
                            twipsToPixels(widthTwips, this), twipsToPixels(kButtonHeightTwips, this));
    };
    auto navButton = [this](const QString& tip, bool right, bool toEnd) {
        auto* button = new QToolButton(vsFrame);
        button->setIcon(navigationIcon(right, toEnd));
        button->setToolTip(tip);
        button->setAutoRaise(false);
        return button;
    };
    cmdSetupPrinter = new QPushButton(QStringLiteral("指定印表機"), vsFrame);
    place(cmdSetupPrinter, "cmdSetupPrinter", 90, 1300);
    cmdFirst = navButton(QStringLiteral("第一頁"), false, true);
    place(cmdFirst, "cmdFirst", 1950, 540);
    cmdPrevious = navButton(QStringLiteral("上一頁"), false, false);
    place(cmdPrevious, "cmdPrevious", 2520, 540);
    cmdNext = navButton(QStringLiteral("下一頁"), true, false);
    place(cmdNext, "cmdNext", 3180, 540);
    cmdLast = navButton(QStringLiteral("最後一頁"), true, true);
    place(cmdLast, "cmdLast", 3750, 540);
    cmdSaveXLS = new QPushButton(QStringLiteral("存檔XLS"), vsFrame);
    place(cmdSaveXLS, "cmdSaveXLS", 4440, 960);
    cmdSaveDoc = new QPushButton(QStringLiteral("存檔CSV"), vsFrame);
    place(cmdSaveDoc, "cmdSaveDoc", 5460, 900);
    cmdPrintPage = new QPushButton(QStringLiteral("列印本頁"), vsFrame);
    place(cmdPrintPage, "cmdPrintPage", 6420, 1100);
    cmdPrint = new QPushButton(QStringLiteral("&P 列印"), vsFrame);
    place(cmdPrint, "cmdPrint", 7575, 1500);
    cmdExit = new QPushButton(QStringLiteral("離開"), vsFrame);
    place(cmdExit, "cmdExit", 9150, 900);

    view_ = new page::PageView(this);
    view_->setObjectName(QStringLiteral("vsp"));
    view_->setDocument(&job_->document());
    // The window's part of every reset of its job, whoever resets it.
    job_->afterReset = [this] {
        // Page 1 is set before the view settings are restored and before syncWithJob refreshes, so
        // the refresh draws the first page of the rebuilt document.
        view_->setPageOnView(1);
        restoreViewSettings();
        syncWithJob();
    };

    // The tool bar sits on top at its fixed height, and the page view takes all the remaining
    // height through stretch 1.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(vsFrame);
    layout->addWidget(view_, 1);

    connect(cmdFirst, &QToolButton::clicked, this, &frmPrint::cmdFirst_Click);
    connect(cmdPrevious, &QToolButton::clicked, this, &frmPrint::cmdPrevious_Click);
    connect(cmdNext, &QToolButton::clicked, this, &frmPrint::cmdNext_Click);
    connect(cmdLast, &QToolButton::clicked, this, &frmPrint::cmdLast_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPrint::cmdPrint_Click);
    connect(cmdPrintPage, &QPushButton::clicked, this, &frmPrint::cmdPrintPage_Click);
    connect(cmdSetupPrinter, &QPushButton::clicked, this, &frmPrint::cmdSetupPrinter_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPrint::cmdExit_Click);
    connect(cmdSaveDoc, &QPushButton::clicked, this, &frmPrint::cmdSaveDoc_Click);
    connect(cmdSaveXLS, &QPushButton::clicked, this, &frmPrint::cmdSaveXLS_Click);

    // Runs last, so every widget and the afterReset hook already exist when the start-up settings
    // are applied.
    Form_Load();
}

void frmPrint::Form_Load() {
    try {
        setWindowTitle(QStringLiteral("報表預覽畫面"));
        // A missing or unreadable logo file keeps the built-in picture.
        job_->loadLogo(G().LogoFile);
        view_->setPageOnView(1);
        job_->applyStartupSettings();
        restoreViewSettings();
        // The export buttons follow the job's export flag; syncWithJob applies it again on every
        // show and reset.
        cmdSaveDoc->setVisible(job_->exportEnabled());
        cmdSaveXLS->setVisible(job_->exportEnabled());
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("frmPrint_Form_Load"));
    }
}

void frmPrint::restoreViewSettings() {
    // Each call returns to 80 percent zoom and full view, dropping whatever view the user had
    // chosen.
    view_->setZoomPercent(kZoomPercent);
    view_->setFullView(true);
}

bool frmPrint::isFullView() const {
    return view_->isFullView();
}

// Only the job is reset here; the window's part runs through the afterReset hook set in the
// constructor.
void frmPrint::ResetPage(std::optional<int> pvFGCols) { job_->ResetPage(pvFGCols); }

void frmPrint::syncWithJob() {
    cmdSaveDoc->setVisible(job_->exportEnabled());
    cmdSaveXLS->setVisible(job_->exportEnabled());
    view_->refresh();
}

void frmPrint::showPreview(bool wait) {
    // Runs first, so a window shown again after being hidden shows the rebuilt document and the
    // current export flag.
    syncWithJob();
    if (!isVisible()) {
        // Modality is set only while the window is hidden, because Qt applies it when the window
        // is shown; a window already on screen is raised and activated instead.
        setWindowModality(wait ? Qt::ApplicationModal : Qt::NonModal);
        showMaximized();
    } else {
        raise();
        activateWindow();
    }
    if (!wait)
        return;
    // The local loop blocks this call while still handling events. It ends on left (a hide) or on
    // destroyed (a close-box close, since WA_DeleteOnClose deletes the window).
    QEventLoop loop;
    connect(this, &frmPrint::left, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The window may have been deleted during the loop; self is null then and nothing is touched.
    QPointer<frmPrint> self(this);
    loop.exec();
    if (self)
        self->setWindowModality(Qt::NonModal);
}

void frmPrint::keyPressEvent(QKeyEvent* event) {
    // 離開 is the window's cancel button: Esc anywhere in the window leaves it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdExit_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmPrint::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Spontaneous hides come from the window system, such as minimising. Only hides made by the
    // program, such as cmdExit_Click's hide() or a close, emit left.
    if (!event->spontaneous())
        Q_EMIT left();
}

bool frmPrint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == vsFrame && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Acts only when the release is inside the frame, so pressing on the bar and dragging off
        // it cancels the click.
        if (mouse->button() == Qt::LeftButton && vsFrame->rect().contains(mouse->position().toPoint()))
            vsFrame_Click();
    }
    // The base result is returned, so the frame's own event handling goes on as usual.
    return QWidget::eventFilter(watched, event);
}

void frmPrint::vsFrame_Click() {
    try {
        view_->setFullView(!view_->isFullView());
    } catch (const std::exception&) {
        // Switching the view is a convenience: a failure leaves the view as it was.
    }
}

void frmPrint::cmdFirst_Click() {
    try {
        view_->setPageOnView(1);
    } catch (const std::exception&) {
        WriteErrLogRet(QStringLiteral("cmdFirst_Click"));
    }
}

void frmPrint::cmdPrevious_Click() {
    try {
        // On page 1 nothing happens, matching the last-page test in cmdNext_Click.
        if (view_->pageOnView() != 1)
            view_->setPageOnView(view_->pageOnView() - 1);
    } catch (const std::exception&) {
        WriteErrLogRet(QStringLiteral("cmdPrevious_Click"));
    }
}

void frmPrint::cmdNext_Click() {
    try {
        if (view_->pageOnView() != view_->pageCount())
            view_->setPageOnView(view_->pageOnView() + 1);
    } catch (const std::exception&) {
        WriteErrLogRet(QStringLiteral("cmdNext_Click"));
    }
}

void frmPrint::cmdLast_Click() {
    try {
        view_->setPageOnView(view_->pageCount());
    } catch (const std::exception&) {
        WriteErrLogRet(QStringLiteral("cmdLast_Click"));
    }
}

void frmPrint::cmdPrint_Click() {
    // The button stays disabled during the blocking print so a second click cannot start another
    // job. Both the success and the failure path enable it again and clear the wait cursor.
    cmdPrint->setEnabled(false);
    ui().setWaitCursor(true);
    try {
        page::printDocument(job_->document(), *printer_);
        cmdPrint->setEnabled(true);
        ui().setWaitCursor(false);
    } catch (const std::exception&) {
        // The printer is recovered before the error box, so it is usable again by the user's next
        // click.
        recoverPrinter();
        cmdPrint->setEnabled(true);
        ui().setWaitCursor(false);
        WriteErrLogRet(QStringLiteral("cmdPrint_Click"));
    }
}

void frmPrint::cmdPrintPage_Click() {
    try {
        const int page = view_->pageOnView();
        // From-page and to-page are the same, so only the page on view prints.
        page::printDocument(job_->document(), *printer_, page, page);
    } catch (const std::exception&) {
        recoverPrinter();
        WriteErrLog(QStringLiteral("cmdPrintPage_Click"));
    }
}

void frmPrint::cmdSetupPrinter_Click() {
    try {
        // An empty document skips the printer dialog entirely.
        if (job_->document().pageCount() == 0)
            return;
        if (!ui().choosePrinter(this, *printer_))
            return;
        // Choosing a printer prints the whole document at once; a cancelled dialog prints nothing.
        page::printDocument(job_->document(), *printer_);
    } catch (const std::exception&) {
        recoverPrinter();
        WriteErrLog(QStringLiteral("cmdSetupPrinter_Click"));
    }
}

void frmPrint::recoverPrinter() {
    // Only a printer still in the Active state is replaced; any other printer is kept as it is.
    if (printer_->printerState() != QPrinter::Active)
        return;
    // The new printer keeps the name, the PDF output file, copies, duplex and colour mode.
    // Settings not copied here, such as page size and orientation, go back to QPrinter's defaults.
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fresh->setPrinterName(printer_->printerName());
    if (printer_->outputFormat() == QPrinter::PdfFormat)
        fresh->setOutputFileName(printer_->outputFileName());
    fresh->setCopyCount(printer_->copyCount());
    fresh->setDuplex(printer_->duplex());
    fresh->setColorMode(printer_->colorMode());
    printer_ = std::move(fresh);
}

void frmPrint::cmdExit_Click() {
    // hide(), not close(): the window and its job survive for the next Load, and hideEvent emits
    // left.
    hide();
}

void frmPrint::cmdSaveDoc_Click() {
    // With no action set, as before installPreviewExport has run, the button does nothing.
    if (exportActions().saveCsv)
        exportActions().saveCsv(*this);
}

void frmPrint::cmdSaveXLS_Click() {
    if (exportActions().saveXls)
        exportActions().saveXls(*this);
}

} // namespace zrx
