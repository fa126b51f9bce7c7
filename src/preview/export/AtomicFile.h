#pragma once

#include "platform/core/Failure.h"

#include <QByteArray>
#include <QString>

namespace zrx {

// The output file cannot be created or put in place (folder missing or not writable, a folder of
// that name, the file locked). The box "無法開啟輸出檔:" tells the user.
class OutputFileError : public Failure {
public:
    OutputFileError(const QString& path, const QString& reason);
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Writes the bytes to a temporary file beside the target and renames it over the target only when
// every byte is on disk. On any failure an existing file of that name is left as it was and no
// temporary file stays behind. Throws OutputFileError when the file cannot be created or renamed,
// Failure (75) when writing fails part-way (for instance a full disk).
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace zrx
