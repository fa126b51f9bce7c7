#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;

namespace zrx {

class FlexGrid;

// The calendar date picker "選取日期": one month as a grid of day numbers; a click on a day picks it.
//
//   if (frmFgDate::instance().PickDate())
//       txtDateB->setText(frmFgDate::instance().DATEPICKED);
//
// One window for the whole program, made on first use and afterwards only shown and hidden, so the
// next PickDate opens on the month last shown. Closing it with the close box instead of "離開"
// unloads it: that PickDate answers false and the next use starts afresh on the current month.
class frmFgDate : public QDialog {
    Q_OBJECT

public:
    // The one window, loaded (and the current month drawn) on first use.
    static frmFgDate& instance();
    // True when the window is loaded.
    static bool isLoaded();

    // Shows the picker modally. True when the user picked a day (DATEPICKED then holds it in the
    // display form of DBDateDisp); false when the user left without picking.
    bool PickDate();
    // The last picked date in the user's calendar format.
    QString DATEPICKED;

    // Draws the month that holds the date and selects the date's cell.
    void DoCalendar(const QDate& date);

    // Month stepping, as the two picture buttons do it.
    void imgPrev_Click();
    void imgNext_Click();

    // What the window shows, for its callers and tests.
    FlexGrid* fgCal() const { return fgCal_; }
    QString title() const;    // Label1: "2024年 3月"
    QString dateText() const; // lblDate
    QString pickedTag() const { return tag_; }
    // Number of week rows sized to share the grid (5 or 6).
    int weekRowsShown() const { return weekRows_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmFgDate(QWidget* parent = nullptr);
    void buildWindow();
    void sizeWeekRows();
    void pickCurrentCell();
    void stepMonth(int months, const QString& tag);

    QToolButton* imgPrev_ = nullptr;
    QToolButton* imgNext_ = nullptr;
    QLabel* Label1_ = nullptr;
    QLabel* lblDate_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    FlexGrid* fgCal_ = nullptr;

    QDate shownDate_; // the date lblDate stands for
    QString tag_;     // the picked date "YYYY/MM/DD"; empty while nothing is picked
    int weekRows_ = 5;
    bool unloadRequested_ = false;
};

} // namespace zrx
