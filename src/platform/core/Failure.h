#pragma once

#include <QString>
#include <stdexcept>

namespace zrx {

// A failure as the error loggers record it: a number and a description. Every layer that can fail
// throws one; the failure handlers catch std::exception and hand the current one to a logger.
class Failure : public std::runtime_error {
public:
    Failure(long number, const QString& description);

    long number() const { return number_; }
    const QString& description() const { return description_; }

    // Numbers used across the program for failures that do not come with one of their own.
    static constexpr long kDatabase = -2147467259; // the generic provider failure
    static constexpr long kFileNotFound = 53;
    static constexpr long kFileAccess = 75;
    static constexpr long kInvalidCall = 5;
    static constexpr long kObjectMissing = 91;

private:
    long number_;
    QString description_;
};

struct FailureInfo {
    long number = 0;
    QString description;
};

// The failure being handled: call inside a catch block. Outside one it reports number 0.
FailureInfo currentFailure();

} // namespace zrx
