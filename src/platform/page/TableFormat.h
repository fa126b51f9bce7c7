#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zrx::page {

// One column of a table: its alignment and width.
struct TableColumn {
    enum class Align : quint8 { Left, Right, Centre };
    Align align = Align::Left;
    int widthTwips = 0;

    bool operator==(const TableColumn& other) const = default;
};

// A table format text: entries separated by the column separator, the list ended by the row
// separator: "<1100|<2300|>800|^800;". Each entry is an optional mark ("<" left, ">" right,
// "^" centred; none: left) and the column width in twips. Throws zrx::Failure (number 5) for an
// entry without a width, a negative width, or a list without entries.
QVector<TableColumn> parseTableFormat(const QString& format, QChar colSeparator, QChar rowSeparator);

// Header and body texts of a table: rows ended by the row separator, fields cut at the column
// separator. A last row without its row separator still counts; an empty text has no rows.
QVector<QStringList> splitTableRows(const QString& text, QChar colSeparator, QChar rowSeparator);

} // namespace zrx::page
