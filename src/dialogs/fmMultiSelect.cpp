/*
 * Runs one shared modal picker in which the user ticks any number of rows of a query. instance
 * creates the window lazily under the main form and keeps it in a guarded pointer; SelectItems
 * empties and refills the grid, then blocks in exec. A click toggles a row's selected flag and
 * cyan back colour and records a pick in picked_. cmdOK, reject and closeEvent set the flags that
 * SelectItems reads after exec to choose its answer. A close-box exit drops the window, so the
 * next instance builds a fresh one.
 */
#include "dialogs/fmMultiSelect.h"

#include "common/Globals.h"
#include "common/Helpers.h"
#include "grid/LoadFG.h"
#include "platform/flexgrid/FlexGrid.h"
#include "startup/Logging.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zrx {

namespace {

// Null until instance builds the window, and again once a close-box exit deletes it; QPointer also
// clears itself when the widget is destroyed.
QPointer<fmMultiSelect> theWindow;

constexpr int kWidthTwips = 5250;
constexpr int kHeightTwips = 6915;

} // namespace

fmMultiSelect& fmMultiSelect::instance() {
    if (!theWindow)
        theWindow = new fmMultiSelect(G().MainForm);
    return *theWindow;
}

bool fmMultiSelect::isLoaded() {
    return !theWindow.isNull();
}

fmMultiSelect::fmMultiSelect(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    try {
        buildWindow();
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("fmMenuDisp_Form_Load"));
    }
}

void fmMultiSelect::buildWindow() {
    setObjectName(QStringLiteral("fmMultiSelect"));
    setWindowTitle(QString());

    fgList = new FlexGrid(this);
    fgList->setObjectName(QStringLiteral("fgList"));
    // No highlight of its own: a ticked row shows only through its painted back colour.
    fgList->setHighlight(FlexGrid::Highlight::Never);
    fgList->horizontalHeader()->setStretchLastSection(true);
    GridModel* list = fgList->grid();
    list->setRows(1);
    list->setFixedRows(1);
    list->setCols(2);

    cmdOK = new QPushButton(QStringLiteral("確定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&X取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {cmdOK, cmdCancel}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(fontMetrics().height() * 2);
    }

    connect(fgList, &FlexGrid::cellClicked, this, &fmMultiSelect::fgList_Click);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        try {
            // Clearing cancelled_ first lets SelectItems tell this exit from a cancel once exec
            // returns.
            cancelled_ = false;
            accept();
        } catch (const std::exception&) {
            WriteErrLog(QStringLiteral("fmStoreDisp_cmdOK_Click"));
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, &fmMultiSelect::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fgList, 1);
    layout->addLayout(buttons);

    // The window is at least 5250 x 6915 twips, and larger where the layout needs more room.
    const QSize hint = layout->sizeHint();
    resize(std::max(hint.width(), fgList->twipsToPixels(kWidthTwips)),
           std::max(hint.height(), fgList->twipsToPixels(kHeightTwips)));
}

bool fmMultiSelect::SelectItems(const QString& pvSQL, const QString& pvTitle) {
    try {
        FormBottomRight(this);
        picked_.clear();
        cancelled_ = false;
        unloadRequested_ = false;
        GridModel* list = fgList->grid();
        // Cutting the grid back to its fixed rows drops the previous query's rows; the loop then
        // clears the flag and colour of the heading row that remains.
        list->setRows(list->fixedRows());
        for (int r = 0; r < list->rows(); ++r) {
            list->setRowSelected(r, false);
            list->setRowBackColor(r, QColor());
        }
        list->setFormatString(pvTitle);
        LoadFG(*list, pvSQL);
        fgList->setHighlight(FlexGrid::Highlight::Never);
        exec();
        // 確定, Esc and 取消 end through accept or reject, which hide the dialog without raising
        // closeEvent, so only the close box leads here.
        if (unloadRequested_) {
            // Closed with the close box: the window is unloaded, and a fresh one holds no pick.
            theWindow = nullptr;
            deleteLater();
            return false;
        }
        if (cancelled_)
            return false;
        // Any click records the pick, even one that untoggled its row, so the answer is true
        // whenever a data row was clicked.
        return picked_ == QLatin1String("Y");
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("SelectStore"));
        return false;
    }
}

void fmMultiSelect::fgList_Click() {
    try {
        GridModel* list = fgList->grid();
        const int row = list->row();
        // Row 0 is the heading and cannot be ticked.
        if (row < 1)
            return;
        if (list->isRowSelected(row)) {
            list->setRowBackColor(row, QColor());
            list->setRowSelected(row, false);
        } else {
            list->setRowBackColor(row, chosenColor());
            list->setRowSelected(row, true);
        }
        picked_ = QStringLiteral("Y");
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("fmMenuDisp_fgList_Click"));
    }
}

void fmMultiSelect::reject() {
    // "取消", Esc and the close box all leave without a pick.
    cancelled_ = true;
    QDialog::reject();
}

void fmMultiSelect::closeEvent(QCloseEvent* event) {
    unloadRequested_ = true;
    QDialog::closeEvent(event);
}

} // namespace zrx
