#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zrx {

// Rows of text cells as the writers read them: row and column counted from 0, every row as wide as
// columnCount(). A cell outside a shorter row reads as empty text.
class TextTable {
public:
    virtual ~TextTable();
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString cellText(int row, int column) const = 0;
};

// A table held as a list of rows; the column count is the widest row unless given.
class ListTextTable : public TextTable {
public:
    explicit ListTextTable(QList<QStringList> rows, int columns = -1);

    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int columnCount() const override { return columns_; }
    QString cellText(int row, int column) const override;

private:
    QList<QStringList> rows_;
    int columns_ = 0;
};

} // namespace zrx
