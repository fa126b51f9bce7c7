#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace zrx {

// A light table of text cells: the data behind every grid of the program, shown or hidden.
//
// Rows and columns are counted from 0. The first fixedRows() rows and fixedCols() columns are the
// headings; they are ordinary cells of the table (row 0 of a list holds its heading texts), drawn as
// headings by a view and never selectable. Each row is stored as one compact vector of texts, so a
// table of many rows costs one small allocation per row and never an object per cell.
//
// Besides its texts a row carries a row data value (any value; rows loaded from the database carry
// the number 9), a selected flag (the list-box selection, or a mark the program keeps itself) and
// optional back colours per cell. Column widths, row heights, hidden columns and alignments are hints
// for a view; a headless table keeps them but nothing reads them.
//
// A new table has no rows, no columns and no fixed rows or columns; its callers size it.
//
// Out-of-range reads answer empty values; out-of-range writes throw zrx::Failure (number 381,
// "Subscript out of range"), the failure the program's handlers log.
//
// Repaint switch: while setRedraw(false) is in force the table tells its views nothing; setRedraw(true)
// tells them once that everything changed. Loading many rows is done with the switch off.
class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Failure number of a row or column outside the table.
    static constexpr long kSubscriptOutOfRange = 381;

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // --- Size ----------------------------------------------------------------------------------
    int rows() const { return static_cast<int>(rows_.size()); }
    // Cuts or extends the table; new rows are empty, with row data empty and not selected.
    void setRows(int count);
    int cols() const { return cols_; }
    // Cuts or extends every row; texts beyond a cut are gone, also when the columns come back.
    void setCols(int count);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int count);
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int count);

    // --- Cells ---------------------------------------------------------------------------------
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // The whole row's texts, cols() long.
    QStringList rowTexts(int row) const;

    // Row data ("row tag"): any value per row; empty until set.
    QVariant rowData(int row) const;
    void setRowData(int row, const QVariant& value);

    // Per-row selected flag.
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    // Rows whose flag is set, in row order.
    QList<int> selectedRows() const;
    int selectedCount() const;

    // Back colour of a cell; an invalid colour means the grid's normal back colour.
    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    // Paints every cell of a row (invalid colour: back to normal).
    void setRowBackColor(int row, const QColor& color);

    // --- Rows from separated text ----------------------------------------------------------------
    // The two separators of added lines: the first cuts a line into cells, the second ends a row.
    // A new table uses tab and carriage return.
    QChar colSeparator() const { return colSeparator_; }
    QChar rowSeparator() const { return rowSeparator_; }
    void setSeparators(QChar colSeparator, QChar rowSeparator);

    // Adds one row cut at the column separator, at the end or before row `beforeRow`. Fields beyond
    // the column count are dropped, missing fields are left empty; an empty line adds an empty row.
    // Returns the new row's index.
    int addItem(const QString& line, int beforeRow = -1);
    // Adds one row from cells already cut (no separator is looked at, so a cell may hold any text);
    // cells beyond the column count are dropped. Returns the new row's index.
    int addRow(const QStringList& cells, int beforeRow = -1);
    void removeItem(int row);

    // Empties the text and the colours of every cell; rows, columns, row data and flags stay.
    void clear();

    // Row whose text in `col` equals `text` (case-sensitive, whole text), searching from `startRow`
    // (default: the first row below the headings); -1 when none.
    int findRow(const QString& text, int col, int startRow = -1) const;

    // Headings and alignments from a format text "^週日|^週一|<名稱|>數量": one entry per column,
    // the count of entries becomes the column count, each entry's text goes into row 0 (added when
    // the table has no row yet) and its mark sets the column's alignment: '<' left, '^' centred,
    // '>' right.
    void setFormatString(const QString& format);

    // --- Current cell --------------------------------------------------------------------------
    // The current position; a shown grid follows it and reports the user's moves back. -1 = none.
    int row() const { return row_; }
    int col() const { return col_; }
    void setRow(int row);
    void setCol(int col);

    // The grid's own tag text (any text the program keeps with the table).
    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    // --- View hints ----------------------------------------------------------------------------
    // Widths and heights in twips; -1 = the view's default.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    bool isColHidden(int col) const;
    void setColHidden(int col, bool hidden);
    // Alignment of the data cells and of the heading cells of a column (Qt::AlignLeft by default).
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment fixedAlignment(int col) const;
    void setFixedAlignment(int col, Qt::Alignment alignment);

    // --- Repaint switch ------------------------------------------------------------------------
    bool redraw() const { return redraw_; }
    void setRedraw(bool on);

    // --- QAbstractTableModel -------------------------------------------------------------------
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The current cell moved by a program call.
    void currentChanged(int row, int col);
    // Selected flags changed by a program call (not through a view).
    void rowSelectionChanged();
    // A view hint (widths, heights, hidden columns) changed.
    void viewHintsChanged();

private:
    struct Row {
        QList<QString> cells;     // at most cols_ long; missing cells are empty
        QVariant data;            // row data
        QList<QColor> backColors; // empty unless a cell has a colour of its own
        bool selected = false;
        int heightTwips = -1;
    };
    struct Column {
        int widthTwips = -1;
        bool hidden = false;
        Qt::Alignment alignment = Qt::AlignLeft;
        Qt::Alignment fixedAlignment = Qt::AlignLeft;
    };

    void checkRow(int row) const;
    void checkCell(int row, int col) const;
    void cellChanged(int row, int col);
    void rowChanged(int row);
    void hintsChanged();

    std::vector<Row> rows_;
    std::vector<Column> columns_;
    int cols_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int row_ = -1;
    int col_ = -1;
    QChar colSeparator_ = QLatin1Char('\t');
    QChar rowSeparator_ = QLatin1Char('\r');
    QString tag_;
    bool redraw_ = true;
};

} // namespace zrx
