/*
 * Takes an exclusive flock on a per-user lock file and keeps the descriptor open for the object's
 * life.
 */
#include "platform/core/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zrx {

QString SingleInstance::lockPath(const QString& programId) {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    // The user ID keeps users apart; for example, the program ID menu for user 1000 gives
    // menu-1000.lock.
    return folder + QStringLiteral("/%1-%2.lock").arg(programId).arg(getuid());
}

SingleInstance::SingleInstance(const QString& programId) {
    const QByteArray path = QFile::encodeName(lockPath(programId));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only a lock held elsewhere counts as another instance. Any other flock error leaves the
        // flag false.
        anotherInstanceRuns_ = errno == EWOULDBLOCK;
        ::close(fd);
        return;
    }
    fd_ = fd;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace zrx
