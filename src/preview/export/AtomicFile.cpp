#include "preview/export/AtomicFile.h"

#include <QSaveFile>

namespace zrx {

OutputFileError::OutputFileError(const QString& path, const QString& reason)
    : Failure(Failure::kFileAccess, QStringLiteral("Cannot create the file %1: %2").arg(path, reason)),
      path_(path) {
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered: a write that fails (a full disk) says so at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw OutputFileError(path, file.errorString());
    // Large writes in slices, so that a full disk is found where it happens.
    constexpr qsizetype kSlice = 1 << 20;
    for (qsizetype at = 0; at < bytes.size(); at += kSlice) {
        const qsizetype length = std::min(kSlice, bytes.size() - at);
        if (file.write(bytes.constData() + at, length) != length) {
            const QString reason = file.errorString();
            file.cancelWriting();
            throw Failure(Failure::kFileAccess,
                          QStringLiteral("Cannot write the file %1: %2").arg(path, reason));
        }
    }
    if (!file.commit())
        throw OutputFileError(path, file.errorString());
}

} // namespace zrx
