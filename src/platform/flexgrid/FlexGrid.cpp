/*
 * Shows a GridModel in a QTableView and keeps both in step in each direction. The model's current
 * cell, per-row selected flags and twip-based size hints are pushed into the view by
 * followModelCurrent, followModelSelection and applyHints. The user's moves and selections are
 * written back by viewCurrentChanged and viewSelectionChanged. A shared syncing_ flag stops a
 * change from echoing back through the other path. The view-side updates are skipped while the
 * model's redraw switch is off, and they catch up when the model resets.
 */
#include "platform/flexgrid/FlexGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace zrx {

namespace {

// Twips per inch, used to turn the model's twip sizes into pixels through the widget's logical
// DPI.
constexpr double kTwipsPerInch = 1440.0;
// Room left and right of a text in a fitted column, in pixels.
constexpr int kCellPadding = 6;

// Draws the heading cells in the button face and keeps the program's own colours visible.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    // Heading cells are marked by the model's Qt::UserRole. They get the button colour unless the
    // program gave them a back colour of their own. The selected state is removed from headings
    // always, and from every cell when highlighting is Never.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool fixed = index.data(Qt::UserRole).toBool();
        if (fixed && !index.data(Qt::BackgroundRole).isValid())
            option->backgroundBrush = grid_->palette().button();
        if (fixed || grid_->highlight() == FlexGrid::Highlight::Never)
            option->state &= ~QStyle::State_Selected;
    }

private:
    FlexGrid* grid_;
};

} // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), grid_(new GridModel(this)) {
    init();
}

FlexGrid::FlexGrid(GridModel* model, QWidget* parent) : QTableView(parent), grid_(model) {
    init();
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::init() {
    // The model is set before any signal is connected, so selectionModel() below is the one that
    // belongs to this model.
    setModel(grid_);
    setItemDelegate(new GridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A minimum section size of 1 lets the twip hints shrink rows and columns below Qt's usual
    // minimum.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setSelectionMode(SelectionMode::Cell);
    applyPalette();

    connect(grid_, &GridModel::viewHintsChanged, this, &FlexGrid::applyHints);
    // A reset happens when the model's redraw switch is turned back on. Hints, selection and
    // current cell are then all reapplied, because every earlier update was skipped while the
    // switch was off.
    connect(grid_, &GridModel::modelReset, this, [this] {
        applyHints();
        followModelSelection();
        followModelCurrent(grid_->row(), grid_->col());
    });
    connect(grid_, &GridModel::columnsInserted, this, &FlexGrid::applyHints);
    connect(grid_, &GridModel::currentChanged, this, &FlexGrid::followModelCurrent);
    connect(grid_, &GridModel::rowSelectionChanged, this, &FlexGrid::followModelSelection);
    // The view-to-model direction. These handlers write into the model, and the syncing_ flag
    // keeps the model's echo signals from reaching followModelCurrent or followModelSelection.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FlexGrid::viewSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { viewCurrentChanged(current); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& at) { Q_EMIT cellClicked(at.row(), at.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& at) { Q_EMIT cellDoubleClicked(at.row(), at.column()); });
    applyHints();
}

void FlexGrid::setSelectionMode(SelectionMode mode) {
    selectionMode_ = mode;
    if (mode == SelectionMode::ListBox) {
        QTableView::setSelectionMode(QAbstractItemView::ExtendedSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        // Entering list-box mode takes over the rows already flagged in the model.
        followModelSelection();
    } else {
        QTableView::setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectItems);
    }
}

void FlexGrid::setHighlight(Highlight highlight) {
    highlight_ = highlight;
    applyPalette();
    viewport()->update();
}

void FlexGrid::applyPalette() {
    QPalette pal = palette();
    const QPalette base = parentWidget() ? parentWidget()->palette() : QPalette();
    switch (highlight_) {
    case Highlight::Always:
        // Always: the inactive highlight colours are copied from the active ones, so a grid
        // without focus looks the same as a focused one.
        pal.setColor(QPalette::Inactive, QPalette::Highlight,
                     pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
        break;
    case Highlight::WithFocus:
    case Highlight::Never:
        // WithFocus and Never: the inactive highlight is set to the normal base and text colours,
        // so the selection shows nothing while the grid lacks focus. Never also drops the selected
        // state in the delegate.
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Inactive, QPalette::Base));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Inactive, QPalette::Text));
        break;
    }
    setPalette(pal);
}

void FlexGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The default row height follows the font, so a font change resizes every row that has no
        // twip height of its own.
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        applyHints();
    }
}

int FlexGrid::twipsToPixels(int twips) const {
    // Example: 300 twips at 96 DPI gives qRound(300 * 96 / 1440.0) = 20 px. The division is in
    // double, so the rounding is not lost to integer truncation.
    return qRound(twips * logicalDpiX() / kTwipsPerInch);
}

int FlexGrid::pixelsToTwips(int pixels) const {
    return qRound(pixels * kTwipsPerInch / logicalDpiX());
}

int FlexGrid::clientWidthTwips() const {
    return pixelsToTwips(viewport()->width());
}

int FlexGrid::clientHeightTwips() const {
    // Uses the vertical DPI, unlike clientWidthTwips, which goes through pixelsToTwips and the
    // horizontal DPI.
    return qRound(viewport()->height() * kTwipsPerInch / logicalDpiY());
}

void FlexGrid::applyHints() {
    // Skipped while redraw is off; setRedraw(true) emits viewHintsChanged, which runs this again.
    if (!grid_->redraw())
        return;
    const int defaultWidth = horizontalHeader()->defaultSectionSize();
    for (int c = 0; c < grid_->cols(); ++c) {
        setColumnHidden(c, grid_->isColHidden(c));
        const int twips = grid_->colWidth(c);
        setColumnWidth(c, twips >= 0 ? twipsToPixels(twips) : defaultWidth);
    }
    const int defaultHeight = verticalHeader()->defaultSectionSize();
    for (int r = 0; r < grid_->rows(); ++r) {
        const int twips = grid_->rowHeight(r);
        const int wanted = twips >= 0 ? qRound(twips * logicalDpiY() / kTwipsPerInch) : defaultHeight;
        // setRowHeight is called only for rows whose height differs, so a pass over many unchanged
        // rows resizes nothing.
        if (rowHeight(r) != wanted)
            setRowHeight(r, wanted);
    }
}

void FlexGrid::autoSize(int firstCol, int lastCol) {
    // A last column that is negative or past the end means the last column; a negative first
    // column starts at 0.
    if (lastCol < 0 || lastCol >= grid_->cols())
        lastCol = grid_->cols() - 1;
    const QFontMetrics metrics = fontMetrics();
    const bool was = grid_->redraw();
    for (int c = std::max(firstCol, 0); c <= lastCol; ++c) {
        int widest = 0;
        // Every row is measured, heading rows included. Example: widest text 88 px plus 2 * 6 px
        // of padding gives 100 px, which is 1500 twips at 96 DPI.
        for (int r = 0; r < grid_->rows(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(grid_->text(r, c)));
        grid_->setColWidth(c, pixelsToTwips(widest + 2 * kCellPadding));
    }
    if (was)
        applyHints();
}

QPoint FlexGrid::cellAt(const QPoint& viewportPos) const {
    const QModelIndex at = indexAt(viewportPos);
    // The point is (column, row), so x is the column and y the row.
    return at.isValid() ? QPoint(at.column(), at.row()) : QPoint(-1, -1);
}

QRect FlexGrid::cellRect(int row, int col) const {
    return visualRect(grid_->index(row, col));
}

void FlexGrid::followModelCurrent(int row, int col) {
    if (syncing_ || !grid_->redraw())
        return;
    syncing_ = true;
    // A current row without a column still lands on column 0. Row -1 gives an invalid index, which
    // clears the view's current cell.
    const QModelIndex at = grid_->index(row, std::max(col, 0));
    // In list-box mode the current cell moves without touching the selection, which follows only
    // the model's row flags; in cell mode the cell itself becomes the selection.
    if (selectionMode_ == SelectionMode::ListBox)
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    else
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

void FlexGrid::followModelSelection() {
    if (syncing_ || !grid_->redraw() || selectionMode_ != SelectionMode::ListBox)
        return;
    syncing_ = true;
    QItemSelection wanted;
    const int lastCol = grid_->cols() - 1;
    int runStart = -1;
    // The loop runs one step past the last row, where on is false, so a run reaching the bottom
    // row is closed. Example: rows 2, 3 and 5 flagged make two ranges, 2 to 3 and 5 to 5, each
    // spanning every column.
    for (int r = 0; r <= grid_->rows(); ++r) {
        const bool on = r < grid_->rows() && grid_->isRowSelected(r);
        if (on && runStart < 0)
            runStart = r;
        if (!on && runStart >= 0) {
            if (lastCol >= 0)
                wanted.select(grid_->index(runStart, 0), grid_->index(r - 1, lastCol));
            runStart = -1;
        }
    }
    selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

void FlexGrid::viewSelectionChanged() {
    if (syncing_ || selectionMode_ != SelectionMode::ListBox)
        return;
    syncing_ = true;
    QItemSelectionModel* selection = selectionModel();
    // Heading rows are never written. A row counts as selected if the whole row is selected or if
    // its first non-fixed cell is selected. Each setRowSelected emits rowSelectionChanged, which
    // syncing_ turns away.
    for (int r = grid_->fixedRows(); r < grid_->rows(); ++r) {
        const bool on = selection->isRowSelected(r, QModelIndex()) ||
                        (grid_->cols() > grid_->fixedCols() &&
                         selection->isSelected(grid_->index(r, grid_->fixedCols())));
        grid_->setRowSelected(r, on);
    }
    syncing_ = false;
}

void FlexGrid::viewCurrentChanged(const QModelIndex& current) {
    if (syncing_)
        return;
    syncing_ = true;
    // The row is written before the column. setRow may choose a column and emit currentChanged,
    // and syncing_ keeps that signal from moving the view again.
    grid_->setRow(current.isValid() ? current.row() : -1);
    grid_->setCol(current.isValid() ? current.column() : -1);
    syncing_ = false;
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter belongs to the grid: it must not fall through to a dialog's default button.
        event->accept();
        Q_EMIT keyPressed(event->key(), event->modifiers());
        return;
    }
    // Other keys are handled by the table first, so the keyPressed listeners see the cell the key
    // moved to.
    QTableView::keyPressEvent(event);
    Q_EMIT keyPressed(event->key(), event->modifiers());
}

} // namespace zrx
