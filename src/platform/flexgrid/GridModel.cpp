/*
 * Stores the grid's text cells, per-row data and flags, and the hints each view reads, behind a
 * QAbstractTableModel. Each mutator updates the vectors and then signals views only while redraw_
 * is on. While redraw_ is off, setRedraw keeps the model inside beginResetModel, and turning it
 * back on ends the reset and re-emits the hint and selection signals. The current cell (row_,
 * col_) is kept in range by setRow and setCol, which every size change goes through. Writes
 * outside the table throw Failure; reads outside it answer empty values.
 */
#include "platform/flexgrid/GridModel.h"

#include "platform/core/Failure.h"

#include <algorithm>

namespace zrx {

namespace {

Qt::Alignment alignmentOfMark(QChar mark) {
    if (mark == QLatin1Char('^'))
        return Qt::AlignHCenter;
    if (mark == QLatin1Char('>'))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {
}

GridModel::~GridModel() = default;

void GridModel::checkRow(int row) const {
    if (row < 0 || row >= rows())
        throw Failure(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

void GridModel::checkCell(int row, int col) const {
    checkRow(row);
    if (col < 0 || col >= cols_)
        throw Failure(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

// Views are notified only while redraw is on. With it off they are inside a reset, and
// endResetModel covers every change.
void GridModel::cellChanged(int row, int col) {
    if (redraw_) {
        const QModelIndex at = index(row, col);
        Q_EMIT dataChanged(at, at);
    }
}

void GridModel::rowChanged(int row) {
    if (redraw_ && cols_ > 0)
        Q_EMIT dataChanged(index(row, 0), index(row, cols_ - 1));
}

void GridModel::hintsChanged() {
    if (redraw_)
        Q_EMIT viewHintsChanged();
}

void GridModel::setRows(int count) {
    count = std::max(count, 0);
    const int old = rows();
    if (count == old)
        return;
    if (count > old) {
        // Insert and remove notifications are sent only while redraw is on. Sending them inside
        // the open reset started by setRedraw(false) would pair wrongly with it.
        if (redraw_)
            beginInsertRows(QModelIndex(), old, count - 1);
        rows_.resize(static_cast<size_t>(count));
        if (redraw_)
            endInsertRows();
    } else {
        if (redraw_)
            beginRemoveRows(QModelIndex(), count, old - 1);
        rows_.resize(static_cast<size_t>(count));
        if (redraw_)
            endRemoveRows();
    }
    // A current row past the new end moves to the last row, or to -1 when that row is a heading.
    // Example: 10 rows cut to 5 with current row 7 and one fixed row gives row 4; cut to 1 gives
    // -1.
    if (row_ >= count)
        setRow(count - 1 >= fixedRows_ ? count - 1 : -1);
}

void GridModel::setCols(int count) {
    count = std::max(count, 0);
    const int old = cols_;
    if (count == old)
        return;
    if (count > old) {
        if (redraw_)
            beginInsertColumns(QModelIndex(), old, count - 1);
        cols_ = count;
        columns_.resize(static_cast<size_t>(count));
        if (redraw_)
            endInsertColumns();
    } else {
        if (redraw_)
            beginRemoveColumns(QModelIndex(), count, old - 1);
        cols_ = count;
        columns_.resize(static_cast<size_t>(count));
        // Every row is trimmed so that no row holds more cells than cols_. This is why texts
        // beyond a cut stay lost when the columns are added again.
        for (Row& r : rows_) {
            if (r.cells.size() > count)
                r.cells.resize(count);
            if (r.backColors.size() > count)
                r.backColors.resize(count);
        }
        if (redraw_)
            endRemoveColumns();
    }
    if (col_ >= count)
        setCol(count - 1);
}

void GridModel::setFixedRows(int count) {
    fixedRows_ = std::max(count, 0);
    // The whole table is refreshed because the heading role, the flags and the alignment of every
    // cell depend on the fixed counts.
    if (redraw_ && rows() > 0 && cols_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows() - 1, cols_ - 1));
}

void GridModel::setFixedCols(int count) {
    fixedCols_ = std::max(count, 0);
    if (redraw_ && rows() > 0 && cols_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows() - 1, cols_ - 1));
}

QString GridModel::text(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= cols_)
        return QString();
    const Row& r = rows_[static_cast<size_t>(row)];
    // Rows keep only as many cells as were written, so a column past a row's stored cells reads as
    // empty.
    return col < r.cells.size() ? r.cells.at(col) : QString();
}

void GridModel::setText(int row, int col, const QString& text) {
    checkCell(row, col);
    Row& r = rows_[static_cast<size_t>(row)];
    if (col >= r.cells.size()) {
        // An empty text past the stored cells changes nothing, so the row's vector does not grow
        // just to hold blanks.
        if (text.isEmpty())
            return;
        r.cells.resize(col + 1);
    }
    r.cells[col] = text;
    cellChanged(row, col);
}

QStringList GridModel::rowTexts(int row) const {
    QStringList texts;
    texts.reserve(cols_);
    // A row outside the table still gives cols() empty strings, since text() answers empty there.
    for (int c = 0; c < cols_; ++c)
        texts.append(text(row, c));
    return texts;
}

QVariant GridModel::rowData(int row) const {
    if (row < 0 || row >= rows())
        return QVariant();
    return rows_[static_cast<size_t>(row)].data;
}

void GridModel::setRowData(int row, const QVariant& value) {
    checkRow(row);
    rows_[static_cast<size_t>(row)].data = value;
}

bool GridModel::isRowSelected(int row) const {
    if (row < 0 || row >= rows())
        return false;
    return rows_[static_cast<size_t>(row)].selected;
}

void GridModel::setRowSelected(int row, bool selected) {
    checkRow(row);
    Row& r = rows_[static_cast<size_t>(row)];
    if (r.selected == selected)
        return;
    r.selected = selected;
    // A view in list-box mode follows this signal; a change that comes from the view itself is
    // ignored there through its syncing_ flag.
    if (redraw_)
        Q_EMIT rowSelectionChanged();
}

QList<int> GridModel::selectedRows() const {
    QList<int> found;
    for (int r = 0; r < rows(); ++r)
        if (rows_[static_cast<size_t>(r)].selected)
            found.append(r);
    return found;
}

int GridModel::selectedCount() const {
    // Heading rows are counted too if their flag is set, just as in selectedRows.
    return static_cast<int>(
        std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.selected; }));
}

QColor GridModel::cellBackColor(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= cols_)
        return QColor();
    const Row& r = rows_[static_cast<size_t>(row)];
    return col < r.backColors.size() ? r.backColors.at(col) : QColor();
}

void GridModel::setCellBackColor(int row, int col, const QColor& color) {
    checkCell(row, col);
    Row& r = rows_[static_cast<size_t>(row)];
    if (col >= r.backColors.size()) {
        // An invalid colour past the stored colours already means the normal colour, so nothing is
        // stored.
        if (!color.isValid())
            return;
        r.backColors.resize(col + 1);
    }
    r.backColors[col] = color;
    cellChanged(row, col);
}

void GridModel::setRowBackColor(int row, const QColor& color) {
    checkRow(row);
    Row& r = rows_[static_cast<size_t>(row)];
    if (color.isValid())
        r.backColors = QList<QColor>(cols_, color);
    else
        r.backColors.clear();
    rowChanged(row);
}

void GridModel::setSeparators(QChar colSeparator, QChar rowSeparator) {
    colSeparator_ = colSeparator;
    rowSeparator_ = rowSeparator;
}

int GridModel::addItem(const QString& line, int beforeRow) {
    QStringList cells;
    if (!line.isEmpty() && cols_ > 0) {
        cells.reserve(cols_);
        qsizetype start = 0;
        // Stops once cols_ cells are taken, so the rest of the line is dropped. Example with 2
        // columns: "a<tab>b<tab>c" gives "a" and "b". With 3 columns, "a" gives only "a" and the
        // other cells read as empty, while "a<tab>" gives "a" and an empty cell.
        while (cells.size() < cols_) {
            const qsizetype end = line.indexOf(colSeparator_, start);
            if (end < 0) {
                cells.append(line.mid(start));
                break;
            }
            cells.append(line.mid(start, end - start));
            start = end + 1;
        }
    }
    return addRow(cells, beforeRow);
}

int GridModel::addRow(const QStringList& cells, int beforeRow) {
    // A negative or too large beforeRow appends.
    const int at = (beforeRow < 0 || beforeRow > rows()) ? rows() : beforeRow;
    Row r;
    r.cells = cells.size() > cols_ ? cells.mid(0, cols_) : cells;
    if (redraw_)
        beginInsertRows(QModelIndex(), at, at);
    rows_.insert(rows_.begin() + at, std::move(r));
    if (redraw_)
        endInsertRows();
    // An insert at or above the current row shifts row_ down by one, so it keeps pointing at the
    // same data row.
    if (row_ >= at && beforeRow >= 0)
        ++row_;
    return at;
}

void GridModel::removeItem(int row) {
    checkRow(row);
    if (redraw_)
        beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    if (redraw_)
        endRemoveRows();
    // Removing a row above the current one shifts it up. When the current row itself is removed,
    // row_ keeps its number and so points at the next row, unless that is past the end; then it
    // moves to the last row, or to -1 when only headings remain.
    if (row < row_)
        --row_;
    else if (row_ >= rows())
        setRow(rows() - 1 >= fixedRows_ ? rows() - 1 : -1);
}

void GridModel::clear() {
    for (Row& r : rows_) {
        r.cells.clear();
        r.backColors.clear();
    }
    if (redraw_ && rows() > 0 && cols_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows() - 1, cols_ - 1));
}

int GridModel::findRow(const QString& text, int col, int startRow) const {
    if (col < 0 || col >= cols_)
        return -1;
    // The search starts below the headings by default. The compare is an exact QString equality.
    for (int r = startRow < 0 ? fixedRows_ : startRow; r < rows(); ++r)
        if (this->text(r, col) == text)
            return r;
    return -1;
}

void GridModel::setFormatString(const QString& format) {
    // Splitting keeps empty parts, so an empty format still yields one column with an empty
    // heading.
    const QStringList entries = format.split(QLatin1Char('|'));
    setCols(static_cast<int>(entries.size()));
    if (rows() == 0)
        setRows(1);
    for (int c = 0; c < entries.size(); ++c) {
        QString entry = entries.at(c);
        Qt::Alignment alignment = Qt::AlignLeft;
        // Only a leading '<', '^' or '>' is taken as a mark and removed. Example: "^A|B" centres
        // column 0's headings and data. Column 1's heading becomes left-aligned, while its data
        // alignment is left as it was.
        if (!entry.isEmpty() && QStringLiteral("<^>").contains(entry.at(0))) {
            alignment = alignmentOfMark(entry.at(0));
            entry.remove(0, 1);
            columns_[static_cast<size_t>(c)].alignment = alignment;
        }
        columns_[static_cast<size_t>(c)].fixedAlignment = alignment;
        // The heading text goes into row 0, which the setRows(1) above guarantees exists.
        setText(0, c, entry);
    }
    hintsChanged();
}

void GridModel::setRow(int row) {
    const int next = (row < 0 || row >= rows()) ? -1 : row;
    if (next == row_)
        return;
    row_ = next;
    // When a row becomes current without a column, the first non-fixed column is chosen, but never
    // past the last column. Example: 1 fixed column of 5 gives column 1; 3 fixed columns of 2 give
    // column 1.
    if (row_ >= 0 && col_ < 0 && cols_ > 0)
        col_ = std::min(fixedCols_, cols_ - 1);
    // Emitted whatever the redraw switch says; FlexGrid ignores it while redraw is off and picks
    // up the current cell on the model reset.
    Q_EMIT currentChanged(row_, col_);
}

void GridModel::setCol(int col) {
    const int next = (col < 0 || col >= cols_) ? -1 : col;
    if (next == col_)
        return;
    col_ = next;
    Q_EMIT currentChanged(row_, col_);
}

int GridModel::colWidth(int col) const {
    if (col < 0 || col >= cols_)
        return -1;
    return columns_[static_cast<size_t>(col)].widthTwips;
}

void GridModel::setColWidth(int col, int twips) {
    if (col < 0 || col >= cols_)
        throw Failure(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    columns_[static_cast<size_t>(col)].widthTwips = twips;
    hintsChanged();
}

int GridModel::rowHeight(int row) const {
    if (row < 0 || row >= rows())
        return -1;
    return rows_[static_cast<size_t>(row)].heightTwips;
}

void GridModel::setRowHeight(int row, int twips) {
    checkRow(row);
    rows_[static_cast<size_t>(row)].heightTwips = twips;
    hintsChanged();
}

bool GridModel::isColHidden(int col) const {
    if (col < 0 || col >= cols_)
        return false;
    return columns_[static_cast<size_t>(col)].hidden;
}

void GridModel::setColHidden(int col, bool hidden) {
    if (col < 0 || col >= cols_)
        throw Failure(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    columns_[static_cast<size_t>(col)].hidden = hidden;
    hintsChanged();
}

Qt::Alignment GridModel::colAlignment(int col) const {
    if (col < 0 || col >= cols_)
        return Qt::AlignLeft;
    return columns_[static_cast<size_t>(col)].alignment;
}

void GridModel::setColAlignment(int col, Qt::Alignment alignment) {
    if (col < 0 || col >= cols_)
        throw Failure(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    columns_[static_cast<size_t>(col)].alignment = alignment;
    if (redraw_ && rows() > 0)
        Q_EMIT dataChanged(index(0, col), index(rows() - 1, col));
}

Qt::Alignment GridModel::fixedAlignment(int col) const {
    if (col < 0 || col >= cols_)
        return Qt::AlignLeft;
    return columns_[static_cast<size_t>(col)].fixedAlignment;
}

void GridModel::setFixedAlignment(int col, Qt::Alignment alignment) {
    if (col < 0 || col >= cols_)
        throw Failure(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    columns_[static_cast<size_t>(col)].fixedAlignment = alignment;
    if (redraw_ && rows() > 0)
        Q_EMIT dataChanged(index(0, col), index(rows() - 1, col));
}

void GridModel::setRedraw(bool on) {
    if (on == redraw_)
        return;
    // redraw_ is set before endResetModel, so handlers of modelReset already see redraw() as true;
    // FlexGrid's applyHints and follow methods return early otherwise.
    redraw_ = on;
    if (!on) {
        beginResetModel();
    } else {
        endResetModel();
        // After the reset the views are told to reapply hints and row selection, because every
        // hint and selection signal was held back while the switch was off.
        Q_EMIT viewHintsChanged();
        Q_EMIT rowSelectionChanged();
    }
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows() || index.column() >= cols_)
        return QVariant();
    const int row = index.row();
    const int col = index.column();
    // A cell in a fixed row or a fixed column counts as a heading. It is reported under
    // Qt::UserRole for the delegate, and flags() makes it unselectable.
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    switch (role) {
    case Qt::DisplayRole:
        return text(row, col);
    case Qt::BackgroundRole: {
        const QColor color = cellBackColor(row, col);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment((row < fixedRows_ ? fixedAlignment(col) : colAlignment(col)) | Qt::AlignVCenter));
    case Qt::UserRole:
        return fixed;
    default:
        return QVariant();
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() < fixedRows_ || index.column() < fixedCols_)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace zrx
