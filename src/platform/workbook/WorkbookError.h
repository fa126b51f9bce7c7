#pragma once

#include "platform/core/Failure.h"

namespace zrx {

// A workbook that cannot be written or a template that cannot be used: limits of the format, a file
// that is not an Excel 97-2003 workbook, an encrypted or damaged one, a missing worksheet.
class WorkbookError : public Failure {
public:
    // The number a spreadsheet driver gives a file it cannot use.
    static constexpr long kNumber = 3274;

    explicit WorkbookError(const QString& description);
};

} // namespace zrx
