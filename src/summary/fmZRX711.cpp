/*
 * Builds the store order summary window and runs its reports. The constructor only creates and
 * lays out the controls through buildHeader, buildReportsPage and buildStatusBand. The first
 * setVisible runs Form_Load once: it fills the header and status bands, paints the window, and
 * then InitForm reads the ShiftMatRpt parameter, the stored options and the store list. User input
 * arrives through connected lambdas and through eventFilter for the date boxes, txtMatType and
 * Label9. Each report button passes its letter to runReport, which builds a fresh ReportContext
 * from the controls and hands it to the matching report entry. Two options are kept in the
 * settings store under application ZRX with the program ID as section.
 */
#include "summary/fmZRX711.h"

#include "common/Globals.h"
#include "common/Helpers.h"
#include "db/Literals.h"
#include "dialogs/fmMultiSelect.h"
#include "dialogs/frmFgDate.h"
#include "grid/DispElaMsg.h"
#include "grid/LoadFG.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/core/Failure.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Ui.h"
#include "platform/flexgrid/ElasticPanel.h"
#include "platform/flexgrid/FlexGrid.h"
#include "platform/flexgrid/GridModel.h"
#include "preview/frmPrint.h"
#include "startup/Logging.h"
#include "startup/Params.h"
#include "summary/ReportContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

#ifndef ZRX_VERSION_MAJOR
// When the build defines no version parts, versionNumbers gives "1.0.0".
#define ZRX_VERSION_MAJOR 1
#endif
#ifndef ZRX_VERSION_MINOR
#define ZRX_VERSION_MINOR 0
#endif
#ifndef ZRX_VERSION_PATCH
#define ZRX_VERSION_PATCH 0
#endif

namespace zrx {

namespace {

// Sizes of the window's design, in twips.
constexpr int kFormWidthTwips = 10440;
// These are converted to pixels against this widget by zrx::twipsToPixels. The form size is only a
// floor, because the constructor grows it to sizeHint where that is larger.
constexpr int kFormHeightTwips = 8505;
constexpr int kHeadHeightTwips = 495;
constexpr int kStatusHeightTwips = 555;

// The background of the date boxes and of txtMatType; the material number boxes are white.
const QColor kLightCyan(128, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// The settings store section of the window's two options: application "ZRX", section = program ID.
const QString kSettingsApp = QStringLiteral("ZRX");

// Major, minor and revision of the program's version.
QString versionNumbers() {
    return QStringLiteral("%1.%2.%3").arg(ZRX_VERSION_MAJOR).arg(ZRX_VERSION_MINOR).arg(ZRX_VERSION_PATCH);
}

// The section is the program ID, so each program ID keeps its own pair of options under
// application ZRX.
QString settingsSection() {
    return G().programId;
}

// The executable of the running program: program folder + base name (+ ".exe" where executables
// carry it).
QString programExecutable() {
#ifdef Q_OS_WIN
    const QString extension = QStringLiteral(".exe");
#else
    const QString extension;
#endif
    // Example: folder "/opt/app" and ID "ZRX711" give "/opt/app/ZRX711", or "/opt/app/ZRX711.exe"
    // on Windows.
    return G().programFolder + QLatin1Char('/') + G().programId + extension;
}

// Date and time in the system's general form: short date, then the time with seconds.
QString generalDateTime(const QDateTime& value) {
    // The date part follows the system locale, while the time is always 24-hour with seconds.
    const QLocale locale = QLocale::system();
    return locale.toString(value.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           value.time().toString(QStringLiteral("HH:mm:ss"));
}

// The value of a check box as a number: 0 unticked, 1 ticked, 2 greyed.
int checkBoxValue(const QCheckBox* box) {
    // This is the inverse of setCheckBoxValue. The value 2 can only come from a tristate box such
    // as chkAssignFromHQ.
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void setCheckBoxValue(QCheckBox* box, long value) {
    // Any value outside 0, 1 and 2 throws Failure 380 and leaves the box as it was.
    switch (value) {
    case 0:
        box->setCheckState(Qt::Unchecked);
        break;
    case 1:
        box->setCheckState(Qt::Checked);
        break;
    case 2:
        box->setCheckState(Qt::PartiallyChecked);
        break;
    default:
        throw Failure(380, QStringLiteral("Invalid property value"));
    }
}

// A text as a number the way a stored option is read: blanks, an optional sign and the leading
// digits; empty or non-numeric text gives 0.
long leadingNumber(const QString& text) {
    // Examples: " -42abc" gives -42, "+7" gives 7, and "x" or "" gives 0. A stored "2" therefore
    // becomes the greyed state.
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    long value = 0;
    // isDigit also accepts non-ASCII digits such as full-width ones. The check below 128 keeps
    // only '0' to '9', so subtracting '0' always yields 0 to 9. The loop stops as soon as the
    // value passes 1000000000.
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i) {
        value = value * 10 + (s[i].unicode() - '0');
        if (value > 1000000000L)
            break;
    }
    return negative ? -value : value;
}

// A text of the date boxes as a date: through the storage form of the user's calendar. A text that
// is no date fails as a type mismatch, so the caller's failure handler reports it.
QDate dateOfBox(const QString& text) {
    const QDateTime value = readDate(DBDateSave(text));
    if (!value.isValid())
        throw Failure(13, QStringLiteral("Type mismatch"));
    // Only the date part is returned; any time in the parsed value is dropped.
    return value.date();
}

QLabel* newLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Setting the text colour to black keeps the contents dark on the light backgrounds whatever the
// palette's default is.
QLineEdit* newTextBox(const QString& name, const QColor& back, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
    return box;
}

// Setting both roles lets the same call colour labels as well as buttons and check boxes.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// Width in pixels of a text box that shows `sample` in full.
int boxWidthFor(const QLineEdit* box, const QString& sample) {
    // The width is the sample's advance plus four average character widths plus 8 pixels of
    // margin.
    return box->fontMetrics().horizontalAdvance(sample) + 4 * box->fontMetrics().averageCharWidth() + 8;
}

} // namespace

// fgTmp is parented to the window, so it is destroyed with it. The build methods must run before
// the addWidget calls below, because they create elaHead, tabPage and elaSBar.
fmZRX711::fmZRX711(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmZRX711"));
    setWindowTitle(QStringLiteral("fmZRX711"));
    fgTmp = new GridModel(this);
    fgTmp->setObjectName(QStringLiteral("fgTmp"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    buildReportsPage();
    buildStatusBand();
    layout->addWidget(elaHead);
    layout->addWidget(tabPage, 1);
    layout->addWidget(elaSBar);

    // Tab order of the entry fields: Enter in the begin date moves on along this chain.
    QWidget* chain[] = {txtDateB,  txtDateE,  txtMatType, txtMatNoB,    txtMatNoE,         fgStore, cmdPrint,
                        cmdPrintB, cmdPrintC, cmdPrintD,  chkLandscape, chkSendEqualOrder, cmdExit};
    // Each widget is linked to the next, so the 13 entries make 12 setTabOrder calls. The hidden
    // chkAssignFromHQ and the arrow buttons stay out of the chain.
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // expandedTo takes the larger of the two sizes in each dimension separately.
    const QSize design(zrx::twipsToPixels(kFormWidthTwips, this), zrx::twipsToPixels(kFormHeightTwips, this));
    resize(design.expandedTo(sizeHint()));
}

fmZRX711::~fmZRX711() = default;

void fmZRX711::buildHeader() {
    elaHead = new QFrame(this);
    elaHead->setObjectName(QStringLiteral("elaHead"));
    elaHead->setFrameShape(QFrame::Panel);
    elaHead->setFrameShadow(QFrame::Raised);
    elaHead->setMinimumHeight(zrx::twipsToPixels(kHeadHeightTwips, this));

    // The third label stays empty until Form_Load writes today's date into it.
    lblHead[0] = newLabel(QStringLiteral("lblHead0"), QStringLiteral("ZRX711"), elaHead);
    lblHead[1] = newLabel(QStringLiteral("lblHead1"), QStringLiteral("分店訂貨彙總表"), elaHead);
    lblHead[2] = newLabel(QStringLiteral("lblHead2"), QString(), elaHead);
    QFont title = lblHead[1]->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    lblHead[1]->setFont(title);
    setTextColor(lblHead[1], kBlue);

    // Three equal columns keep the title in the middle whatever the side texts hold.
    auto* grid = new QGridLayout(elaHead);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->addWidget(lblHead[0], 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(lblHead[1], 0, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    grid->addWidget(lblHead[2], 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    for (int col = 0; col < 3; ++col)
        grid->setColumnStretch(col, 1);
}

void fmZRX711::buildReportsPage() {
    tabPage = new QTabWidget(this);
    tabPage->setObjectName(QStringLiteral("tabPage"));
    // This is the only page added, and InitForm hides any tab whose widget is not reportsPage.
    reportsPage = new QWidget(tabPage);
    reportsPage->setObjectName(QStringLiteral("reportsPage"));
    tabPage->addTab(reportsPage, QStringLiteral("報表"));
    // The tabs are chosen with the mouse; the keys move between the entry fields only.
    tabPage->setFocusPolicy(Qt::NoFocus);
    // The QTabBar is the tab widget's own child. It also needs NoFocus, because setting the policy
    // on the QTabWidget alone does not change it.
    if (auto* tabs = tabPage->findChild<QTabBar*>())
        tabs->setFocusPolicy(Qt::NoFocus);

    // Store list at the left, the full height of the page.
    fgStore = new FlexGrid(reportsPage);
    fgStore->setObjectName(QStringLiteral("fgStore"));
    // The minimum width of 2400 twips keeps the store names readable when the window is narrow.
    fgStore->setMinimumWidth(zrx::twipsToPixels(2400, this));
    fgStore->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    // Date range.
    FrameDateBE = new QFrame(reportsPage);
    FrameDateBE->setObjectName(QStringLiteral("FrameDateBE"));
    FrameDateBE->setFrameShape(QFrame::StyledPanel);
    Label3 = newLabel(QStringLiteral("Label3"), QStringLiteral("查詢日期"), FrameDateBE);
    setTextColor(Label3, kBlue);
    imgPrevB = new QToolButton(FrameDateBE);
    imgPrevB->setObjectName(QStringLiteral("imgPrevB"));
    imgPrevB->setArrowType(Qt::LeftArrow);
    imgPrevB->setAutoRaise(true);
    // The arrow buttons take no focus, so a click on them leaves focus in the entry field.
    imgPrevB->setFocusPolicy(Qt::NoFocus);
    imgPrevB->setToolTip(QStringLiteral("前一月份"));
    txtDateB = newTextBox(QStringLiteral("txtDateB"), kLightCyan, FrameDateBE);
    Label4 = newLabel(QStringLiteral("Label4"), QStringLiteral("-至-"), FrameDateBE);
    txtDateE = newTextBox(QStringLiteral("txtDateE"), kLightCyan, FrameDateBE);
    imgNextB = new QToolButton(FrameDateBE);
    imgNextB->setObjectName(QStringLiteral("imgNextB"));
    imgNextB->setArrowType(Qt::RightArrow);
    imgNextB->setAutoRaise(true);
    imgNextB->setFocusPolicy(Qt::NoFocus);
    imgNextB->setToolTip(QStringLiteral("下一月份"));
    // Both boxes are right-aligned and fixed wide enough for "8888/88/88". InitForm replaces their
    // first text with yesterday's date.
    for (QLineEdit* box : {txtDateB, txtDateE}) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setText(QStringLiteral("89/12/12"));
        box->setFixedWidth(boxWidthFor(box, QStringLiteral("8888/88/88")));
    }
    auto* dates = new QHBoxLayout(FrameDateBE);
    dates->addWidget(Label3);
    dates->addSpacing(6);
    dates->addWidget(imgPrevB);
    dates->addWidget(txtDateB);
    dates->addWidget(Label4);
    dates->addWidget(txtDateE);
    dates->addWidget(imgNextB);
    dates->addStretch(1);

    // Material filters.
    Label9 = newLabel(QStringLiteral("Label9"), QStringLiteral("物料類別"), reportsPage);
    Label9->setCursor(Qt::PointingHandCursor);
    txtMatType = newTextBox(QStringLiteral("txtMatType"), kLightCyan, reportsPage);
    // The text can only change through the double-click picker in txtMatType_DblClick, or be
    // emptied by a click on Label9.
    txtMatType->setReadOnly(true);
    Label11 = newLabel(QStringLiteral("Label11"), QStringLiteral("物料編號"), reportsPage);
    txtMatNoB = newTextBox(QStringLiteral("txtMatNoB"), Qt::white, reportsPage);
    Label12 = newLabel(QStringLiteral("Label12"), QStringLiteral("∼至∼"), reportsPage);
    txtMatNoE = newTextBox(QStringLiteral("txtMatNoE"), Qt::white, reportsPage);
    for (QLineEdit* box : {txtMatNoB, txtMatNoE})
        box->setMinimumWidth(boxWidthFor(box, QStringLiteral("WWWWWWWWWW")));

    auto* filters = new QGridLayout;
    filters->addWidget(Label9, 0, 0);
    // The type box spans columns 1 to 3, which is the width of both material number boxes plus the
    // label between them.
    filters->addWidget(txtMatType, 0, 1, 1, 3);
    filters->addWidget(Label11, 1, 0);
    filters->addWidget(txtMatNoB, 1, 1);
    filters->addWidget(Label12, 1, 2, Qt::AlignHCenter);
    filters->addWidget(txtMatNoE, 1, 3);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);

    // Report buttons, one below the other.
    auto newButton = [this](const QString& name, const QString& caption) {
        auto* button = new QPushButton(caption, reportsPage);
        button->setObjectName(name);
        const QFontMetrics metrics = button->fontMetrics();
        button->setMinimumSize(metrics.horizontalAdvance(caption) + 6 * metrics.averageCharWidth(),
                               qMax(zrx::twipsToPixels(495, this), metrics.height() * 2));
        return button;
    };
    cmdPrint = newButton(QStringLiteral("cmdPrint"), QStringLiteral("分店訂貨統計表(A)"));
    cmdPrintB = newButton(QStringLiteral("cmdPrintB"), QStringLiteral("分店配送統計表(B)"));
    cmdPrintC = newButton(QStringLiteral("cmdPrintC"), QStringLiteral("分店配送差異表(C)"));
    cmdPrintD = newButton(QStringLiteral("cmdPrintD"), QStringLiteral("分店訂貨檢查表(D)"));
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(zrx::twipsToPixels(120, this));
    for (QPushButton* button : {cmdPrint, cmdPrintB, cmdPrintC, cmdPrintD})
        buttons->addWidget(button, 0, Qt::AlignHCenter);
    // Each button passes its letter to runReport. A letter that has no report entry does nothing.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { runReport(QStringLiteral("A")); });
    connect(cmdPrintB, &QPushButton::clicked, this, [this] { runReport(QStringLiteral("B")); });
    connect(cmdPrintC, &QPushButton::clicked, this, [this] { runReport(QStringLiteral("C")); });
    connect(cmdPrintD, &QPushButton::clicked, this, [this] { runReport(QStringLiteral("D")); });

    Label1 = newLabel(QStringLiteral("Label1"), QStringLiteral("注意：最多不可超過十二家分店"), reportsPage);
    setTextColor(Label1, kRed);

    // Options along the bottom.
    chkLandscape = new QCheckBox(QStringLiteral("橫印"), reportsPage);
    chkLandscape->setObjectName(QStringLiteral("chkLandscape"));
    chkSendEqualOrder = new QCheckBox(QStringLiteral("以訂貨量取代配送量"), reportsPage);
    chkSendEqualOrder->setObjectName(QStringLiteral("chkSendEqualOrder"));
    chkAssignFromHQ = new QCheckBox(QStringLiteral("總部指定配送"), reportsPage);
    chkAssignFromHQ->setObjectName(QStringLiteral("chkAssignFromHQ"));
    // The box is tristate so that a stored 2 can be shown. Because it is hidden, only its stored
    // value, restored in InitForm, drives SetMode.
    chkAssignFromHQ->setTristate(true);
    chkAssignFromHQ->setVisible(false);
    auto* options = new QHBoxLayout;
    options->addWidget(chkLandscape);
    options->addSpacing(zrx::twipsToPixels(360, this));
    options->addWidget(chkSendEqualOrder);
    options->addWidget(chkAssignFromHQ);
    options->addStretch(1);
    // stateChanged also fires on programmatic changes. InitForm's restore therefore writes the
    // same value back to the settings store, and for chkAssignFromHQ it also calls SetMode.
    connect(chkSendEqualOrder, &QCheckBox::stateChanged, this, [this] { chkSendEqualOrder_Click(); });
    connect(chkAssignFromHQ, &QCheckBox::stateChanged, this, [this] { chkAssignFromHQ_Click(); });

    auto* criteria = new QVBoxLayout;
    criteria->setSpacing(zrx::twipsToPixels(150, this));
    criteria->addWidget(FrameDateBE);
    criteria->addLayout(filters);
    criteria->addSpacing(zrx::twipsToPixels(120, this));
    criteria->addLayout(buttons);
    criteria->addStretch(1);
    criteria->addWidget(Label1);
    criteria->addLayout(options);

    auto* page = new QHBoxLayout(reportsPage);
    page->addWidget(fgStore);
    page->addSpacing(zrx::twipsToPixels(120, this));
    page->addLayout(criteria, 1);

    // A QLabel has no click signal, so Label9 is watched here together with the three boxes;
    // eventFilter handles all four.
    for (QObject* watched : std::initializer_list<QObject*>{txtDateB, txtDateE, txtMatType, Label9})
        watched->installEventFilter(this);
    connect(imgPrevB, &QToolButton::clicked, this, [this] { imgPrevB_Click(); });
    connect(imgNextB, &QToolButton::clicked, this, [this] { imgNextB_Click(); });
}

void fmZRX711::buildStatusBand() {
    elaSBar = new QFrame(this);
    elaSBar->setObjectName(QStringLiteral("elaSBar"));
    elaSBar->setFrameShape(QFrame::Panel);
    elaSBar->setFrameShadow(QFrame::Raised);
    elaSBar->setMinimumHeight(zrx::twipsToPixels(kStatusHeightTwips, this));

    lblMode = newLabel(QStringLiteral("lblMode"), QString(), elaSBar);
    lblMode->setFrameShape(QFrame::Panel);
    lblMode->setFrameShadow(QFrame::Sunken);
    lblMode->setMinimumWidth(zrx::twipsToPixels(1200, this));

    elaMsg = new ElasticPanel(elaSBar);
    elaMsg->setObjectName(QStringLiteral("elaMsg"));
    elaMsg->setFrameShape(QFrame::Panel);
    elaMsg->setFrameShadow(QFrame::Sunken);
    elaMsg->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A click on the message panel clears its caption.
    connect(elaMsg, &ElasticPanel::clicked, this, [this] { elaMsg->setCaption(QString()); });

    lblStatus = newLabel(QStringLiteral("lblStatus"), QString(), elaSBar);
    QFont underlined = lblStatus->font();
    underlined.setUnderline(true);
    lblStatus->setFont(underlined);
    lblStatus->setMinimumWidth(zrx::twipsToPixels(1000, this));

    // The ampersand makes Z the mnemonic, so Alt+Z presses the exit button.
    cmdExit = new QPushButton(QStringLiteral("&Z結束"), elaSBar);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setMinimumWidth(cmdExit->fontMetrics().horizontalAdvance(QStringLiteral("Z結束")) +
                             6 * cmdExit->fontMetrics().averageCharWidth());
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });

    auto* band = new QHBoxLayout(elaSBar);
    band->setContentsMargins(4, 3, 4, 3);
    band->addWidget(lblMode);
    band->addWidget(elaMsg, 1);
    band->addWidget(lblStatus);
    band->addWidget(cmdExit);
}

void fmZRX711::setVisible(bool visible) {
    // The flag is set before Form_Load, so the load runs only once even when it fails, or when the
    // window is hidden and shown again.
    if (visible && !loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QWidget::setVisible(visible);
}

void fmZRX711::Form_Load() {
    try {
        // The file-date tooltip is set only when the executable is found; otherwise lblHead[0]
        // keeps no tooltip.
        const QString executable = programExecutable();
        if (ChkFileExist(executable))
            lblHead[0]->setToolTip(QStringLiteral("檔案日期:") +
                                   generalDateTime(QFileInfo(executable).lastModified()));
        lblHead[1]->setToolTip(QStringLiteral("V") + versionNumbers());
        lblHead[2]->setText(DBDateDisp(QDate::currentDate()));
        lblStatus->setText(G().UserID);
        lblStatus->setToolTip(
            G().GCNT ? ado::connectionStringValue(G().GCNT->connectionString(), QStringLiteral("Data Source"))
                     : QString());
        lblMode->setText(QString());
        elaMsg->setCaption(QStringLiteral("V.") + versionNumbers());

        // Painted before the database is read.
        QWidget::setVisible(true);
        QCoreApplication::processEvents();

        // Failures inside InitForm are logged by InitForm's own catch, under its own name.
        InitForm();
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("Form_Load"));
    }
}

void fmZRX711::InitForm() {
    try {
        QString value;
        // When the parameter is not found, the value is "N". A found value is upper-cased, so "y"
        // becomes "Y".
        ShiftMatRpt =
            getParamValue(QStringLiteral("ShiftMatRpt"), value) ? value.toUpper() : QStringLiteral("N");

        // Every tab except the reports page is hidden.
        for (int page = 0; page < tabPage->count(); ++page)
            tabPage->setTabVisible(page, tabPage->widget(page) == reportsPage);

        // Only a stored value of exactly "Y" ticks the box. A missing setting defaults to "N".
        chkSendEqualOrder->setChecked(GetSetting(kSettingsApp, settingsSection(),
                                                 QStringLiteral("chkSendEqualOrder"),
                                                 QStringLiteral("N")) == QLatin1String("Y"));

        // Both boxes start at yesterday, which gives a one-day range.
        const QString yesterday = DBDateDisp(QDate::currentDate().addDays(-1));
        txtDateB->setText(yesterday);
        txtDateE->setText(yesterday);

        GridModel& stores = *fgStore->grid();
        // The grid has three columns and one fixed heading row. Columns 1 and 2 are hidden, so
        // only column 0 is shown.
        stores.setCols(3);
        stores.setRows(1);
        stores.setFixedRows(1);
        stores.setFixedCols(0);
        // Splitting "a|b|" gives three items, the last of them empty, so every column gets a
        // heading; value() would also give an empty text past the end.
        const QStringList headings = QStringLiteral("分店名|店長|").split(QLatin1Char('|'));
        for (int col = 0; col < 3; ++col)
            stores.setText(0, col, headings.value(col));
        stores.setColHidden(1, true);
        stores.setColHidden(2, true);
        stores.setColAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        stores.setFixedAlignment(0, Qt::AlignHCenter | Qt::AlignVCenter);
        // In ListBox mode several stores can be selected. The reports read that selection through
        // ctx.fgStore.
        fgStore->setSelectionMode(FlexGrid::SelectionMode::ListBox);
        fgStore->setHighlight(FlexGrid::Highlight::Always);

        // Stores whose zoneno is 'XXX' are left out. The rest are ordered by zone, then list
        // number, then store ID.
        QString sql = QStringLiteral("SELECT StoreID , StoreMgr ,'' FROM STORE");
        sql += QStringLiteral(" where zoneno <> 'XXX' ");
        sql += QStringLiteral(" Order by zoneno , ListNo , storeid");
        LoadFG(*fgStore, sql);
        fgStore->autoSize(0, 1);

        // The value is read with no default, so a missing or non-numeric setting becomes 0, which
        // is unticked.
        setCheckBoxValue(chkAssignFromHQ, leadingNumber(GetSetting(kSettingsApp, settingsSection(),
                                                                   QStringLiteral("chkAssignFromHQ"))));
        // SetMode runs after the restore, so the report A button matches the restored mode.
        SetMode();
        tabPage->setCurrentWidget(reportsPage);
        CenterForm(this);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("InitForm"));
    }
}

void fmZRX711::SetMode() {
    try {
        // Only the value 1 disables report A. Unticked (0) and greyed (2) both leave it enabled.
        cmdPrint->setEnabled(checkBoxValue(chkAssignFromHQ) != 1);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("fmZRX0502_SetMode"));
    }
}

void fmZRX711::imgPrevB_Click() {
    try {
        // The day before the begin date goes into both boxes, so any range collapses to that
        // single day. Text that is not a date throws in dateOfBox and is only logged, and both
        // boxes keep their text.
        const QString text = DBDateDisp(dateOfBox(txtDateB->text()).addDays(-1));
        txtDateB->setText(text);
        txtDateE->setText(text);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("imgPrev_Click"));
    }
}

void fmZRX711::imgNextB_Click() {
    try {
        // This mirrors imgPrevB_Click: the day after the end date goes into both boxes.
        const QString text = DBDateDisp(dateOfBox(txtDateE->text()).addDays(1));
        txtDateE->setText(text);
        txtDateB->setText(text);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("imgNextB_Click"));
    }
}

// The box gets DATEPICKED only when PickDate reports a pick; a cancelled picker leaves the box
// unchanged.
void fmZRX711::pickDateInto(QLineEdit* box) {
    try {
        // The picker is asked again after the pick: closing it through its close box replaces it.
        if (frmFgDate::instance().PickDate())
            box->setText(frmFgDate::instance().DATEPICKED);
    } catch (const std::exception&) {
        // Picking a date ignores its failures.
    }
}

void fmZRX711::txtMatType_DblClick() {
    try {
        QString sql = QStringLiteral("Select distinct MatType from matList ");
        sql += QStringLiteral(" Order by MatType ");
        // When SelectItems returns false, the selection was cancelled and the box keeps its text.
        if (!fmMultiSelect::instance().SelectItems(sql, QStringLiteral("物料類別")))
            return;
        const GridModel& list = *fmMultiSelect::instance().fgList->grid();
        // Row 0 is the heading, so a list with one row or fewer has no items.
        if (list.rows() <= 1)
            return;
        QString types;
        // Each selected, non-empty value is quoted by QuotStr and prefixed with a comma, and
        // mid(1) drops the first comma. Example: values q1 and q2 give "q1,q2". When nothing is
        // selected, the box is left as it was.
        for (int row = 1; row < list.rows(); ++row) {
            if (list.isRowSelected(row) && !list.text(row, 0).isEmpty())
                types += QLatin1Char(',') + QuotStr(list.text(row, 0));
        }
        if (!types.isEmpty())
            txtMatType->setText(types.mid(1));
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("txtMatType_DblClick"));
    }
}

void fmZRX711::Label9_Click() {
    try {
        txtMatType->setText(QString());
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("Label9_Click"));
    }
}

void fmZRX711::chkSendEqualOrder_Click() {
    // Every change of the box is stored at once, as "Y" or "N".
    SaveSetting(kSettingsApp, settingsSection(), QStringLiteral("chkSendEqualOrder"),
                chkSendEqualOrder->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
}

void fmZRX711::chkAssignFromHQ_Click() {
    // The state is stored as "0", "1" or "2", which leadingNumber reads back in InitForm. SetMode
    // then updates the report A button.
    SaveSetting(kSettingsApp, settingsSection(), QStringLiteral("chkAssignFromHQ"),
                QString::number(checkBoxValue(chkAssignFromHQ)));
    SetMode();
}

bool fmZRX711::askToLeave() {
    // Yes ends the process through ui().endProcess and returns true. No returns false and leaves
    // the window open.
    if (ui().messageBox(QStringLiteral("確定要離開嗎?"), MsgIcon::Information, MsgButtons::YesNo,
                        G().appTitle) == vbYes) {
        ui().endProcess();
        return true;
    }
    return false;
}

void fmZRX711::cmdExit_Click() {
    try {
        // The message line is cleared before the question is shown.
        elaMsg->setCaption(QString());
        askToLeave();
    } catch (const std::exception&) {
        // Leaving ignores its failures.
    }
}

void fmZRX711::closeEvent(QCloseEvent* event) {
    // The close box asks as the exit button does and never closes the window itself: Yes has ended
    // the program already. Without a usable exit button the window closes without asking.
    bool ask = false;
    try {
        elaMsg->setCaption(QString());
        // isEnabledTo(this) checks cmdExit and its ancestors below this window, so the window's
        // own enabled state does not count here.
        ask = cmdExit->isEnabledTo(this);
    } catch (const std::exception&) {
    }
    if (!ask) {
        event->accept();
        return;
    }
    event->ignore();
    try {
        askToLeave();
    } catch (const std::exception&) {
    }
}

bool fmZRX711::eventFilter(QObject* watched, QEvent* event) {
    // Only the begin date box selects all its text on focus and turns Enter into Tab.
    if (watched == txtDateB) {
        if (event->type() == QEvent::FocusIn) {
            SelAllText(txtDateB);
        } else if (event->type() == QEvent::KeyPress) {
            // Enter and the arrows move on as Tab does; the Enter character itself goes nowhere.
            if (EnterToTab(txtDateB, static_cast<QKeyEvent*>(event)->key()))
                return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == txtDateB || watched == txtDateE) {
            // Returning true consumes the double-click, so the line edit does not also handle it
            // as word selection.
            pickDateInto(static_cast<QLineEdit*>(watched));
            return true;
        }
        if (watched == txtMatType) {
            txtMatType_DblClick();
            return true;
        }
    }
    if (watched == Label9 && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release counts as a click only when it is the left button and the pointer is inside
        // the label, so dragging off the label cancels the click.
        if (mouse->button() == Qt::LeftButton && Label9->rect().contains(mouse->position().toPoint()))
            Label9_Click();
    }
    // All other events continue to the base handler unchanged.
    return QWidget::eventFilter(watched, event);
}

ReportContext fmZRX711::reportContext() {
    // The texts and flags are copied at the moment of the call. fgStore and fgTmp are passed as
    // pointers, so the reports work on the live grids. The callbacks capture this, so the context
    // must not outlive the window.
    ReportContext ctx;
    ctx.txtDateB = txtDateB->text();
    ctx.txtDateE = txtDateE->text();
    ctx.txtMatType = txtMatType->text();
    ctx.txtMatNoB = txtMatNoB->text();
    ctx.txtMatNoE = txtMatNoE->text();
    ctx.chkLandscape = chkLandscape->isChecked();
    ctx.chkSendEqualOrder = chkSendEqualOrder->isChecked();
    ctx.ShiftMatRpt = ShiftMatRpt;
    ctx.programId = G().programId;
    ctx.fgStore = fgStore->grid();
    ctx.fgTmp = fgTmp;
    // Report progress goes to the message panel through DispElaMsg.
    ctx.statusLine = [this](const QString& text) { DispElaMsg(elaMsg, text); };
    ctx.setMainEnabled = [this](bool enabled) { setEnabled(enabled); };
    // Loading the preview leaves an open one as it is; the report's own ResetPage renews it.
    ctx.loadPreview = []() -> PrintJob& { return frmPrint::Load().job(); };
    // The PreviewShow value only selects modal or modeless; the passed job itself is not used
    // here.
    ctx.showPreview = [](PrintJob&, PreviewShow how) {
        frmPrint::Load().showPreview(how == PreviewShow::Modal);
    };
    return ctx;
}

void fmZRX711::runReport(const QString& letter) {
    const ReportEntry report = reportByLetter(letter);
    if (!report)
        return;
    // A fresh context is built for each run, so it always reflects the current contents of the
    // boxes.
    ReportContext ctx = reportContext();
    report(ctx);
    // Every way out of a run leaves the window usable.
    setEnabled(true);
}

} // namespace zrx
