#pragma once

#include <QString>

namespace zrx {

// Holds a lock for the life of the process so that a second start of the same program by the same
// user can see the first one. The kernel drops the lock when the process ends, however it ends, so
// a crashed run never blocks the next start.
class SingleInstance {
public:
    explicit SingleInstance(const QString& programId);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another process of this user holds the lock. A lock that cannot be made at all
    // (no writable folder) does not stop the program.
    bool anotherInstanceRuns() const { return anotherInstanceRuns_; }

    static QString lockPath(const QString& programId);

private:
    int fd_ = -1;
    bool anotherInstanceRuns_ = false;
};

} // namespace zrx
