#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace zrx {

class FlexGrid;

// The multi-select list: the rows of a query, any number of which the user ticks by clicking.
//
//   fmMultiSelect& picker = fmMultiSelect::instance();
//   if (picker.SelectItems(sql, QStringLiteral("物料類別")))
//       for (int r = 1; r < picker.fgList->grid()->rows(); ++r)
//           if (picker.fgList->grid()->isRowSelected(r)) ... picker.fgList->grid()->text(r, 0) ...
//
// A ticked row is painted light cyan over all its columns and carries the grid's selected flag; a
// second click takes it out again. The grid shows no selection highlight of its own. One window for
// the whole program; each SelectItems empties and reloads the list.
class fmMultiSelect : public QDialog {
    Q_OBJECT

public:
    static fmMultiSelect& instance();
    static bool isLoaded();

    // The back colour of a ticked row.
    static QColor chosenColor() { return QColor(128, 255, 255); }

    // Fills the list from `pvSQL` under the heading `pvTitle` (headings separated by "|") and waits.
    // True when the user clicked at least one data row and left with "確定"; false after "取消"
    // (or Esc, or the close box) and when no row was clicked. A row clicked twice is not ticked,
    // yet the answer is still true.
    bool SelectItems(const QString& pvSQL, const QString& pvTitle);

    // The list: row 0 the heading, rows 1.. the query's rows. It keeps its content until the next
    // SelectItems.
    FlexGrid* fgList = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // "Y" once a data row was clicked during the current use.
    QString picked() const { return picked_; }

    // A click on the list at its current row.
    void fgList_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    explicit fmMultiSelect(QWidget* parent = nullptr);
    void buildWindow();

    QString picked_;
    bool cancelled_ = false;
    bool unloadRequested_ = false;
};

} // namespace zrx
