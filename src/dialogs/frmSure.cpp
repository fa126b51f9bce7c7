/*
 * Builds and runs the program's single confirmation box. instance() creates the window on first
 * use, parented to the main form. SHOWMSG clears the answer and fills the message and the optional
 * crosswise list through PickRST. It then sets the captions, which buttons show and the height,
 * and calls layOut, which turns twips into pixels, before the box runs modally. The button
 * handlers and reject() set result_, which SHOWMSG returns once exec ends. Failures while
 * building, listing or showing are logged rather than passed on.
 */
#include "dialogs/frmSure.h"

#include "common/Globals.h"
#include "common/Helpers.h"
#include "platform/ado/Recordset.h"
#include "platform/flexgrid/ElasticPanel.h"
#include "platform/flexgrid/FlexGrid.h"
#include "startup/Logging.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

namespace zrx {

namespace {

// A QPointer turns null when the window is destroyed, so instance() builds a new one and
// isLoaded() answers false.
QPointer<frmSure> theWindow;

// The box's geometry in twips. Its height counts the caption bar and the borders, as a window's
// outer height does; the inside is kFrameTwips lower.
constexpr int kWidthTwips = 6195;
// Taken from kWidthTwips for the inside width: 6195 - 90 = 6105 twips.
constexpr int kFrameWidthTwips = 90;
constexpr int kFrameTwips = 405;
// The two outer heights heightTwips_ can take; the inside is kFrameTwips less, e.g. 5910 - 405 =
// 5505 twips tall or 4200 - 405 = 3795 short.
constexpr int kTallTwips = 5910;
constexpr int kShortTwips = 4200;
constexpr int kPanelTop = 90;
constexpr int kPanelHeight = 4425;
constexpr int kMessageWidth = 5850;
constexpr int kMessageHeight = 4080;
constexpr int kListTop = 2940;
constexpr int kListHeight = 1590;
constexpr int kListGridWidth = 5790;
constexpr int kListGridHeight = 1410;
constexpr int kButtonBandHeight = 795;
constexpr int kButtonWidth = 1875;
constexpr int kButtonHeight = 615;

} // namespace

// Each call after the first returns the same window, so captions and list left by one SHOWMSG are
// still there until the next call resets them.
frmSure& frmSure::instance() {
    if (!theWindow)
        theWindow = new frmSure(G().MainForm);
    return *theWindow;
}

bool frmSure::isLoaded() {
    return !theWindow.isNull();
}

frmSure::frmSure(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    // A failure while building is only logged under "frmSure_Form_Load"; the constructor still
    // returns and instance() hands out the window.
    try {
        buildWindow();
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("frmSure_Form_Load"));
    }
}

void frmSure::buildWindow() {
    setObjectName(QStringLiteral("frmSure"));

    ela1 = new ElasticPanel(this);
    ela1->setObjectName(QStringLiteral("ela1"));
    elaMsg = new ElasticPanel(ela1);
    elaMsg->setObjectName(QStringLiteral("elaMsg"));
    elaMsg->setWordWrap(true);
    elaMsg->setAlignment(Qt::AlignCenter);
    elaMsg->setFrameStyle(QFrame::NoFrame);
    QFont messageFont(QStringLiteral("新細明體"));
    messageFont.setPointSizeF(14.25);
    elaMsg->setFont(messageFont);

    elaList = new ElasticPanel(this);
    elaList->setObjectName(QStringLiteral("elaList"));
    fgList = new FlexGrid(elaList);
    fgList->setObjectName(QStringLiteral("fgList"));
    elaList->hide();

    elaSure = new ElasticPanel(this);
    elaSure->setObjectName(QStringLiteral("elaSure"));
    QFont buttonFont(QStringLiteral("新細明體"));
    buttonFont.setPointSizeF(14.25);
    buttonFont.setBold(true);
    cmdOK = new QPushButton(QStringLiteral("確定"), elaSure);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), elaSure);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {cmdOK, cmdCancel})
        button->setFont(buttonFont);
    // Enter presses the first button.
    cmdOK->setDefault(true);
    // result_ is set before done() so the value is in place when exec() returns inside SHOWMSG.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        result_ = true;
        done(QDialog::Accepted);
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        result_ = false;
        done(QDialog::Rejected);
    });

    // A fresh box: no message, an empty list, the list hidden.
    fgList->grid()->setRows(0);
    fgList->grid()->setCols(0);
    // Sizes the fresh box with the default tall height.
    layOut();
}

// Places the panels and buttons from their twips, wider where the fonts need more room.
void frmSure::layOut() {
    // Pixel sizes come from fgList's conversion, so fgList must exist before layOut runs.
    auto px = [this](int twips) { return fgList->twipsToPixels(twips); };
    const QFontMetrics buttonMetrics(cmdOK->font());
    // Two average character widths of padding. Each button is as wide as its twips width or as its
    // caption plus this padding, whichever is larger, so long captions are not clipped.
    const int pad = buttonMetrics.averageCharWidth() * 2;
    const int okWidth = std::max(px(kButtonWidth), buttonMetrics.horizontalAdvance(cmdOK->text()) + pad);
    const int cancelWidth =
        std::max(px(kButtonWidth), buttonMetrics.horizontalAdvance(cmdCancel->text()) + pad);
    const int buttonHeight = std::max(px(kButtonHeight), buttonMetrics.height() + pad / 2);
    const int bandHeight = std::max(px(kButtonBandHeight), buttonHeight + px(180));

    // isHidden is read rather than isVisible because the box is laid out before it is shown, when
    // isVisible would be false for both buttons.
    const int showsCancel = !cmdCancel->isHidden();
    const int buttonsWidth = okWidth + (showsCancel ? cancelWidth : 0);
    // The window never gets narrower than its twips width and widens only when the buttons plus
    // four paddings need more.
    const int width = std::max(px(kWidthTwips - kFrameWidthTwips), buttonsWidth + 4 * pad);
    const int height = std::max(px(heightTwips_ - kFrameTwips), bandHeight + px(kPanelTop) * 2);

    ela1->setGeometry(px(60), px(kPanelTop), width - 2 * px(60), px(kPanelHeight));
    // The message is centred in ela1 and narrowed to ela1's width when that is smaller; max(0, …)
    // keeps its left edge from going negative.
    elaMsg->setGeometry(std::max(0, (ela1->width() - px(kMessageWidth)) / 2), px(172),
                        std::min(ela1->width(), px(kMessageWidth)), px(kMessageHeight));
    elaList->setGeometry(px(60), px(kListTop), width - 2 * px(60), px(kListHeight));
    fgList->setGeometry(std::max(0, (elaList->width() - px(kListGridWidth)) / 2), px(90),
                        std::min(elaList->width(), px(kListGridWidth)), px(kListGridHeight));
    // The button band sits along the bottom at full width. At the short height it overlaps the
    // lower part of ela1, so raise() keeps the buttons drawn above it.
    elaSure->setGeometry(0, height - bandHeight, width, bandHeight);
    elaSure->raise();

    const int panelWidth = elaSure->width();
    const int top = (bandHeight - buttonHeight) / 2;
    cmdOK->resize(okWidth, buttonHeight);
    cmdCancel->resize(cancelWidth, buttonHeight);
    if (!showsCancel) {
        cmdOK->move((panelWidth - okWidth) / 2, top);
    } else {
        // Three equal gaps: before OK, between the buttons, after Cancel.
        const int okLeft = (panelWidth - okWidth - cancelWidth) / 3;
        cmdOK->move(okLeft, top);
        cmdCancel->move(2 * okLeft + okWidth, top);
    }
    setFixedSize(width, height);
}

// Transposes the record set: fields become rows, records become columns.
void frmSure::PickRST(ado::Recordset* pRST) {
    GridModel* list = fgList->grid();
    try {
        // The reset to zero rows and one plain column stays in place for a null or empty record
        // set, so SHOWMSG's test for cols() > 1 finds no list.
        list->setFixedCols(0);
        list->setRows(0);
        list->setCols(1);
        if (!pRST || pRST->eof())
            return;
        const int fields = pRST->fieldCount();
        for (int i = 0; i < fields; ++i)
            list->setText(list->addItem(QString()), 0, pRST->fieldName(i));
        list->setFixedCols(1);
        // Reads to the end, so the caller's record set is consumed. Example: 3 fields and 2
        // records give 3 rows and 3 columns, the first being headings.
        for (; !pRST->eof(); pRST->moveNext()) {
            const int col = list->cols();
            list->setCols(col + 1);
            list->setColAlignment(col, Qt::AlignLeft);
            for (int i = 0; i < fields; ++i)
                list->setText(i, col, pRST->text(i));
        }
        fgList->autoSize();
    } catch (const std::exception&) {
        // The list keeps whatever was filled before the failure.
        WriteErrLog(QStringLiteral("frmSure_PickRST"));
    }
}

bool frmSure::SHOWMSG(const QString& pvMsg, const QString& pvTitle, const QString& pvReturn,
                      ado::Recordset* pRST, const QString& pvButtonOKTitle,
                      const QString& pvButtonCancelTitle, bool pbShortSize) {
    try {
        // Pending events run first, so earlier screen updates are drawn before the modal box
        // blocks.
        QCoreApplication::processEvents();
        // Cleared first, so a box that fails before exec or is closed without a button answers
        // false.
        result_ = false;
        elaMsg->setCaption(pvMsg);
        if (pRST) {
            PickRST(pRST);
        } else {
            fgList->grid()->setRows(0);
            fgList->grid()->setCols(0);
        }
        const GridModel* list = fgList->grid();
        // A list counts only when it has at least one row and a data column beside the heading
        // column.
        const bool hasList = list->rows() >= 1 && list->cols() > 1;
        elaList->setVisible(hasList);
        // A message of blanks hides the message panel.
        elaMsg->setVisible(!pvMsg.trimmed().isEmpty());
        cmdOK->setText(pvButtonOKTitle);
        cmdCancel->setText(pvButtonCancelTitle);
        setWindowTitle(pvTitle);
        // Must come before layOut, which reads isHidden to pick one centred button or two spaced
        // ones.
        cmdCancel->setHidden(pvReturn.toUpper() == QLatin1String("N"));
        // The short height needs both no list rows and pbShortSize.
        heightTwips_ = (list->rows() == 0 && pbShortSize) ? kShortTwips : kTallTwips;
        // Laid out after the captions are set, because button widths depend on the caption text.
        layOut();
        // Centred only once the fixed size is known.
        CenterForm(this);
        exec();
        return result_;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("frmSure_ShowMsg"));
        return false;
    }
}

// Esc and the close box both come here.
void frmSure::reject() {
    // Esc and the close box answer as the second button does.
    result_ = false;
    QDialog::reject();
}

// Passes no record set and always uses the tall height; request.defaultAnswer decides whether the
// second button shows.
bool frmSureBox(const SureBoxRequest& request) {
    return frmSure::instance().SHOWMSG(request.message, request.title, request.defaultAnswer, nullptr,
                                       request.okCaption, request.cancelCaption, false);
}

} // namespace zrx
