#pragma once

#include "platform/workbook/TextTable.h"

namespace zrx {

class GridModel;

// The export table of the preview (a grid without a view) as rows of text cells.
class GridTextTable : public TextTable {
public:
    explicit GridTextTable(const GridModel& grid) : grid_(grid) {}
    int rowCount() const override;
    int columnCount() const override;
    QString cellText(int row, int column) const override;

private:
    const GridModel& grid_;
};

// Cells with the blanks at both ends removed (only blanks: tabs and other spaces stay), as text
// values reach a workbook.
class TrimmedTextTable : public TextTable {
public:
    explicit TrimmedTextTable(const TextTable& source) : source_(source) {}
    int rowCount() const override { return source_.rowCount(); }
    int columnCount() const override { return source_.columnCount(); }
    QString cellText(int row, int column) const override;

private:
    const TextTable& source_;
};

// The rows under a first row of column names F0, F1, ... as a new workbook's sheet has them.
class NamedColumnsTable : public TextTable {
public:
    explicit NamedColumnsTable(const TextTable& source) : source_(source) {}
    int rowCount() const override { return source_.rowCount() + 1; }
    int columnCount() const override { return source_.columnCount(); }
    QString cellText(int row, int column) const override;

private:
    const TextTable& source_;
};

// Removes blanks (U+0020) from both ends.
QString trimBlanks(const QString& text);

} // namespace zrx
