#pragma once

#include "platform/workbook/TextTable.h"

#include <QByteArray>
#include <QString>

namespace zrx {

// A copy of a template workbook (the bytes of an Excel 97-2003 file) with the rows appended to the
// worksheet of the given name (found without regard to case): below its last used row, from its
// leftmost column, every non-empty cell a text cell. Every other part of the template (formatting,
// headings, other sheets, streams such as the document properties) is kept.
//
// The template is outside input and is read defensively. Throws WorkbookError, writing nothing, when
// it is not a compound file, holds no Workbook stream, is a BIFF5 or an encrypted workbook, is
// damaged, has no such worksheet, or when the rows would pass the limits of a worksheet.
QByteArray appendToTemplate(const QByteArray& templateFile, const QString& sheetName, const TextTable& rows);

// The same on the workbook stream alone (no container).
QByteArray appendToWorkbookStream(const QByteArray& stream, const QString& sheetName, const TextTable& rows);

} // namespace zrx
