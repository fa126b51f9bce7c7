/*
 * Runs one shared modal month calendar from which the user picks a day. instance builds the window
 * lazily under the main form and draws the current month. DoCalendar fills a seven-column grid (a
 * heading row plus week rows), stores the month as the grid tag and the day in shownDate_, and the
 * arrow buttons step shownDate_ by a month. A click or Enter on a day cell builds the date from
 * the tag and the cell text, stores it in tag_ and accepts; PickDate then turns tag_ into display
 * text in DATEPICKED.
 */
#include "dialogs/frmFgDate.h"

#include "common/Globals.h"
#include "db/Literals.h"
#include "platform/core/Failure.h"
#include "platform/flexgrid/FlexGrid.h"
#include "startup/Logging.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zrx {

namespace {

// Null until instance builds the window, and again after a close-box exit deletes it; QPointer
// also clears itself on destruction.
QPointer<frmFgDate> theWindow;

// Sunday first, every heading centred.
const QString kHeading = QStringLiteral("^週日|^週一|^週二|^週三|^週四|^週五|^週六");

constexpr int kWidthTwips = 7050;
constexpr int kHeightTwips = 5145;
// The first year of the Republic of China era is 1912.
constexpr int kMinguoOffset = 1911;

} // namespace

frmFgDate& frmFgDate::instance() {
    if (!theWindow) {
        theWindow = new frmFgDate(G().MainForm);
        // Loading draws the current month.
        theWindow->DoCalendar(QDate::currentDate());
    }
    return *theWindow;
}

bool frmFgDate::isLoaded() {
    return !theWindow.isNull();
}

frmFgDate::frmFgDate(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    buildWindow();
}

void frmFgDate::buildWindow() {
    setWindowTitle(QStringLiteral("選取日期"));
    setObjectName(QStringLiteral("frmFgDate"));
    QPalette blue = palette();
    blue.setColor(QPalette::Window, QColor(0, 0, 160));
    setPalette(blue);
    setAutoFillBackground(true);

    imgPrev_ = new QToolButton(this);
    imgPrev_->setObjectName(QStringLiteral("imgPrev"));
    imgPrev_->setArrowType(Qt::LeftArrow);
    imgNext_ = new QToolButton(this);
    imgNext_->setObjectName(QStringLiteral("imgNext"));
    imgNext_->setArrowType(Qt::RightArrow);
    for (QToolButton* button : {imgPrev_, imgNext_}) {
        button->setFocusPolicy(Qt::NoFocus);
        const int side = fontMetrics().height() * 2;
        button->setIconSize(QSize(side, side));
    }

    Label1_ = new QLabel(this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = font();
    titleFont.setPointSizeF(font().pointSizeF() * 1.8);
    titleFont.setBold(true);
    Label1_->setFont(titleFont);
    Label1_->setAlignment(Qt::AlignCenter);
    Label1_->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));
    // Room for the widest title, "2024年 12月", in the title font.
    Label1_->setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(QStringLiteral("8888年 88月")) +
                             fontMetrics().averageCharWidth() * 2);

    lblDate_ = new QLabel(this);
    lblDate_->setObjectName(QStringLiteral("lblDate"));
    lblDate_->setAlignment(Qt::AlignCenter);
    lblDate_->setAutoFillBackground(true);
    QPalette dateColours = lblDate_->palette();
    dateColours.setColor(QPalette::Window, QColor(128, 255, 255));
    dateColours.setColor(QPalette::WindowText, QColor(255, 0, 255));
    lblDate_->setPalette(dateColours);
    lblDate_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("8888/88/88")) +
                              fontMetrics().averageCharWidth() * 2);

    cmdExit_ = new QPushButton(QStringLiteral("離開"), this);
    cmdExit_->setObjectName(QStringLiteral("cmdExit"));
    cmdExit_->setAutoDefault(false);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::reject);

    fgCal_ = new FlexGrid(this);
    fgCal_->setObjectName(QStringLiteral("fgCal"));
    fgCal_->setHighlight(FlexGrid::Highlight::Always);
    // Resize events of the viewport reach eventFilter, which shares out the column widths and row
    // heights again.
    fgCal_->viewport()->installEventFilter(this);
    fgCal_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fgCal_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont gridFont = font();
    gridFont.setPointSizeF(font().pointSizeF() * 1.2);
    fgCal_->setFont(gridFont);
    fgCal_->setMinimumHeight(fgCal_->fontMetrics().height() * 10);
    // Seven headings, each given one and a half times the width of its text.
    fgCal_->setMinimumWidth(fgCal_->fontMetrics().horizontalAdvance(QStringLiteral("週日")) * 7 * 3 / 2);
    GridModel* cal = fgCal_->grid();
    cal->setCols(7);
    cal->setRows(7);
    cal->setFixedRows(1);
    for (int c = 0; c < 7; ++c)
        cal->setColAlignment(c, Qt::AlignHCenter);

    connect(imgPrev_, &QToolButton::clicked, this, &frmFgDate::imgPrev_Click);
    connect(imgNext_, &QToolButton::clicked, this, &frmFgDate::imgNext_Click);
    connect(fgCal_, &FlexGrid::cellClicked, this, [this] {
        try {
            pickCurrentCell();
        } catch (const std::exception&) {
            WriteErrLog(QStringLiteral("fgCal_Click"));
        }
    });
    connect(fgCal_, &FlexGrid::keyPressed, this, [this](int key) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return;
        // Enter in the grid picks like a click; a failure here is not reported.
        try {
            pickCurrentCell();
        } catch (const std::exception& failure) {
            WriteLog(QStringLiteral("fgCal Enter: ") + QString::fromUtf8(failure.what()));
        }
    });

    auto* top = new QHBoxLayout;
    top->addWidget(imgPrev_);
    top->addWidget(Label1_, 1);
    top->addWidget(imgNext_);
    top->addSpacing(fontMetrics().averageCharWidth() * 2);
    top->addWidget(lblDate_);
    top->addWidget(cmdExit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fgCal_, 1);

    // About 7050 x 5145 twips, larger where the fonts need it; a fixed dialog border.
    const QSize hint = layout->sizeHint();
    const QSize twips(fgCal_->twipsToPixels(kWidthTwips), fgCal_->twipsToPixels(kHeightTwips));
    setFixedSize(std::max(hint.width(), twips.width()), std::max(hint.height(), twips.height()));
}

QString frmFgDate::title() const {
    return Label1_->text();
}

QString frmFgDate::dateText() const {
    return lblDate_->text();
}

void frmFgDate::DoCalendar(const QDate& date) {
    try {
        // An invalid date throws, and the catch below only logs it, so the grid keeps the month it
        // showed before.
        if (!date.isValid())
            throw Failure(13, QStringLiteral("Type mismatch"));
        const int day = date.day();
        shownDate_ = date;
        lblDate_->setText(QLocale::system().toString(date, QLocale::ShortFormat));
        const QDate first(date.year(), date.month(), 1);
        const QDate nextFirst = first.addMonths(1);
        const int days = static_cast<int>(first.daysTo(nextFirst));
        // Qt numbers Monday 1 to Sunday 7; taking it modulo 7 turns Sunday into 0, matching the
        // heading's first column.
        const int firstWeekday = first.dayOfWeek() % 7; // 0 Sunday .. 6 Saturday

        GridModel* cal = fgCal_->grid();
        cal->clear();
        cal->setFormatString(kHeading);
        cal->setRows(7);
        // The "yyyy/MM" tag is what pickCurrentCell puts in front of the clicked day.
        cal->setTag(date.toString(QStringLiteral("yyyy/MM")));

        int row = 1;
        int col = firstWeekday;
        int ownRow = 1;
        int ownCol = firstWeekday;
        // Days fill left to right from the first weekday and wrap after Saturday, and the d < days
        // test leaves row on the last day's row. For example, a 31-day month starting on Saturday
        // puts day 1 at row 1 column 6, days 2 to 8 on row 2, and days 30 and 31 on row 6.
        for (int d = 1; d <= days; ++d) {
            cal->setText(row, col, QString::number(d));
            // The passed day's cell becomes the current cell, so the grid opens on it.
            if (d == day) {
                ownRow = row;
                ownCol = col;
            }
            if (d < days && ++col > 6) {
                col = 0;
                ++row;
            }
        }

        // A calendar setting beginning with C, in either case, shows the Minguo year: 2024 becomes
        // 113.
        const bool minguo = G().Calendar.left(1).toUpper() == QLatin1String("C");
        const int year = minguo ? date.year() - kMinguoOffset : date.year();
        Label1_->setText(QString::number(year) + QStringLiteral("年 ") + QString::number(date.month()) +
                         QStringLiteral("月"));

        // Five week rows share the grid's height unless the month reaches a sixth row.
        weekRows_ = row == 6 ? 6 : 5;
        sizeWeekRows();

        cal->setRow(ownRow);
        cal->setCol(ownCol);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("DoCalendar"));
    }
}

void frmFgDate::sizeWeekRows() {
    GridModel* cal = fgCal_->grid();
    // Each column takes a seventh of the client width, and the week rows split whatever height the
    // heading row leaves, divided by weekRows_.
    const int widthTwips = fgCal_->clientWidthTwips();
    for (int c = 0; c < 7; ++c)
        cal->setColWidth(c, widthTwips / 7);
    const int headingTwips = fgCal_->pixelsToTwips(fgCal_->rowHeight(0));
    const int weekTwips = (fgCal_->clientHeightTwips() - headingTwips) / weekRows_;
    for (int r = 1; r <= 6; ++r)
        cal->setRowHeight(r, weekTwips);
}

bool frmFgDate::eventFilter(QObject* watched, QEvent* event) {
    // The shares of the grid follow its size.
    if (watched == fgCal_->viewport() && event->type() == QEvent::Resize)
        sizeWeekRows();
    return QDialog::eventFilter(watched, event);
}

void frmFgDate::pickCurrentCell() {
    const GridModel* cal = fgCal_->grid();
    const int row = cal->row();
    // Row 0 is the heading and picks nothing.
    if (row <= 0)
        return;
    const QString day = cal->text(row, cal->col());
    // Cells before the 1st and after the last day are blank and pick nothing.
    if (day.isEmpty())
        return;
    // Tag "2024/03" and cell "5" give "2024/03/05", which lblDate_, shownDate_ and tag_ all take
    // before accept ends exec.
    const QString picked = cal->tag() + QStringLiteral("/") + day.rightJustified(2, QLatin1Char('0'));
    lblDate_->setText(picked);
    shownDate_ = QDate::fromString(picked, QStringLiteral("yyyy/MM/dd"));
    tag_ = picked;
    accept();
}

void frmFgDate::stepMonth(int months, const QString& tag) {
    try {
        // An invalid shownDate_ throws, is logged under the caller's name, and the month stays as
        // drawn.
        if (!shownDate_.isValid())
            throw Failure(13, QStringLiteral("Type mismatch"));
        // A day the target month lacks becomes its last day: 31 January + 1 month = end of February.
        DoCalendar(shownDate_.addMonths(months));
    } catch (const std::exception&) {
        WriteErrLog(tag);
    }
}

void frmFgDate::imgPrev_Click() {
    stepMonth(-1, QStringLiteral("imgPrev_Click"));
}

void frmFgDate::imgNext_Click() {
    stepMonth(1, QStringLiteral("imgNext_Click"));
}

bool frmFgDate::PickDate() {
    try {
        // Clearing tag_ makes an exit through 離開 or Esc, which never sets it, read as no pick.
        tag_.clear();
        unloadRequested_ = false;
        exec();
        // Only the close box raises closeEvent; accept and reject hide the dialog without it.
        if (unloadRequested_) {
            // Closed with the close box: the window is unloaded and a fresh one knows no pick.
            theWindow = nullptr;
            deleteLater();
            return false;
        }
        if (tag_.isEmpty())
            return false;
        // DBDateDisp turns the picked day into display text in the G().Calendar pattern, which the
        // caller reads from DATEPICKED.
        DATEPICKED = DBDateDisp(QDateTime(QDate::fromString(tag_, QStringLiteral("yyyy/MM/dd")), QTime()));
        return true;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("frmFgDate_PickDate"));
        return false;
    }
}

void frmFgDate::closeEvent(QCloseEvent* event) {
    // Marks the exit for PickDate before the base class ends exec.
    unloadRequested_ = true;
    QDialog::closeEvent(event);
}

} // namespace zrx
