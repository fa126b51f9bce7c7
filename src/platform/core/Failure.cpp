/*
 * Builds the program's failure type and turns whatever exception is being handled into a number
 * and a description for logging.
 */
#include "platform/core/Failure.h"

#include <exception>

namespace zrx {

// The description is kept both as a QString and, converted, as the what() text for code that only
// sees std::exception.
Failure::Failure(long number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

FailureInfo currentFailure() {
    std::exception_ptr current = std::current_exception();
    if (!current)
        return {};
    try {
        std::rethrow_exception(current);
    } catch (const Failure& failure) {
        return {failure.number(), failure.description()};
    } catch (const std::bad_alloc&) {
        // An allocation failure gets number 7 and a fixed text.
        return {7, QStringLiteral("Out of memory")};
    } catch (const std::exception& other) {
        return {Failure::kInvalidCall, QString::fromLocal8Bit(other.what())};
    } catch (...) {
        return {Failure::kInvalidCall, QStringLiteral("Unknown failure")};
    }
}

} // namespace zrx
