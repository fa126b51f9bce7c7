#pragma once

#include "platform/flexgrid/GridModel.h"

#include <QTableView>

namespace zrx {

// The grid control of the windows: a table view over a GridModel.
//
// The fixed rows and columns of the model are drawn as headings (button face, centred or as the
// format text says) inside the table; the view's own header bars are not shown. The view follows the
// model's hints (column widths and row heights in twips, hidden columns, alignments, back colours)
// and its current cell; a move of the current cell by the user is written back to the model.
//
// Selection modes:
//  - Cell: one current cell, no selection of rows (the default).
//  - ListBox: the rows are a multi-selection list: a click selects one row, Ctrl+click adds a row
//    or takes it out, dragging over rows selects the run (Shift+click too). The selection is the
//    model's per-row selected flag, both ways: setting a flag in the model selects the row.
//
// Highlight: Always (selected rows stay highlighted also without the focus), WithFocus (only while
// the grid has the focus) or Never (no highlight at all; the cells show their own back colours, so a
// colour set by the program is the only mark).
class FlexGrid : public QTableView {
    Q_OBJECT

public:
    enum class SelectionMode { Cell, ListBox };
    enum class Highlight { Never, Always, WithFocus };

    // A grid over a model of its own.
    explicit FlexGrid(QWidget* parent = nullptr);
    // A grid over a model owned elsewhere (it must outlive the grid).
    explicit FlexGrid(GridModel* model, QWidget* parent = nullptr);
    ~FlexGrid() override;

    GridModel* grid() const { return grid_; }

    SelectionMode selectionMode() const { return selectionMode_; }
    void setSelectionMode(SelectionMode mode);
    Highlight highlight() const { return highlight_; }
    void setHighlight(Highlight highlight);

    // Fits the widths of columns first..last (all columns when last < 0) to the widest text they
    // hold, heading rows included, and stores the widths in the model's hints.
    void autoSize(int firstCol = 0, int lastCol = -1);

    // Pixel geometry of the model's twips on this widget.
    int twipsToPixels(int twips) const;
    int pixelsToTwips(int pixels) const;

    // Width and height in twips of the whole cell area (what a window may divide among columns).
    int clientWidthTwips() const;
    int clientHeightTwips() const;

    // The cell under a point of the viewport; (-1, -1) outside the cells.
    QPoint cellAt(const QPoint& viewportPos) const;
    // The rectangle of a cell in viewport coordinates.
    QRect cellRect(int row, int col) const;

Q_SIGNALS:
    // A click on a cell, after the current cell has moved to it (mouse released on the same cell).
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    // A key pressed in the grid (after the grid handled it), with the current cell.
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void init();
    void applyHints();
    void applyPalette();
    void followModelCurrent(int row, int col);
    void followModelSelection();
    void viewSelectionChanged();
    void viewCurrentChanged(const QModelIndex& current);

    GridModel* grid_ = nullptr;
    SelectionMode selectionMode_ = SelectionMode::Cell;
    Highlight highlight_ = Highlight::WithFocus;
    bool syncing_ = false;
};

} // namespace zrx
