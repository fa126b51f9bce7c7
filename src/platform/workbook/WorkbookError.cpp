/*
 * Builds WorkbookError as a Failure carrying kNumber and the description.
 */
#include "platform/workbook/WorkbookError.h"

namespace zrx {

WorkbookError::WorkbookError(const QString& description) : Failure(kNumber, description) {
}

} // namespace zrx
