/*
 * Parses a table's column format text into alignments and widths in twips, and cuts table text
 * into rows of fields. Both functions take their separator characters from the caller.
 */
#include "platform/page/TableFormat.h"

#include "platform/core/Failure.h"

namespace zrx::page {

QVector<TableColumn> parseTableFormat(const QString& format, QChar colSeparator, QChar rowSeparator) {
    QString list = format;
    // Only the text before the first row separator is the column list; anything after it is
    // ignored.
    const int end = static_cast<int>(list.indexOf(rowSeparator));
    if (end >= 0)
        list.truncate(end);
    QVector<TableColumn> columns;
    if (list.trimmed().isEmpty())
        throw Failure(Failure::kInvalidCall,
                      QStringLiteral("Invalid table format: no columns in \"%1\"").arg(format));
    const QStringList entries = list.split(colSeparator);
    for (const QString& raw : entries) {
        QString entry = raw.trimmed();
        TableColumn column;
        if (entry.startsWith(QLatin1Char('<'))) {
            // "<" is only removed, since Left is already the default alignment.
            entry.remove(0, 1);
        } else if (entry.startsWith(QLatin1Char('>'))) {
            column.align = TableColumn::Align::Right;
            entry.remove(0, 1);
        } else if (entry.startsWith(QLatin1Char('^'))) {
            column.align = TableColumn::Align::Centre;
            entry.remove(0, 1);
        }
        bool ok = false;
        // Example: "<1100|>800;" gives Left 1100 and Right 800. An empty entry, as in "1100||800",
        // fails toInt and throws.
        const int width = entry.trimmed().toInt(&ok);
        if (!ok || width < 0)
            throw Failure(Failure::kInvalidCall,
                          QStringLiteral("Invalid table format: column \"%1\" in \"%2\"").arg(raw, format));
        column.widthTwips = width;
        columns.append(column);
    }
    return columns;
}

QVector<QStringList> splitTableRows(const QString& text, QChar colSeparator, QChar rowSeparator) {
    QVector<QStringList> rows;
    if (text.isEmpty())
        return rows;
    // Example: "a|b;c|d;" gives two rows, [a, b] and [c, d]. ";" alone gives one row holding one
    // empty field.
    QStringList lines = text.split(rowSeparator);
    if (lines.last().isEmpty())
        lines.removeLast(); // the text ended with its row separator
    for (const QString& line : lines)
        rows.append(line.split(colSeparator));
    return rows;
}

} // namespace zrx::page
