/*
 * Writes the program's text log and error log and shows error boxes. Error records go to ErrFile
 * under a timestamp. reportError beeps, writes the record, shows the same body in a message box
 * and clears the wait cursor. The log writers catch their own std::exception failures, either
 * dropping the record or turning it into a quiet error record. The size checks delete a log
 * outright once it passes its limit in kilobytes.
 */
#include "startup/Logging.h"

#include "common/Globals.h"
#include "platform/core/Failure.h"
#include "platform/core/LocaleText.h"
#include "platform/core/Ui.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace zrx {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Throws when the file cannot be opened or written; the folder is never created.
void appendToFile(const QString& path, const QString& text) {
    // An empty path fails at once instead of trying to open a file with no name.
    if (path.isEmpty())
        throw Failure(Failure::kFileNotFound, QStringLiteral("Bad file name or number"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Failure(Failure::kFileAccess, QStringLiteral("Path/File access error: ") + path);
    const QByteArray bytes = encodeForLocale(text);
    // A short write also counts as a failure; whatever part was written stays in the file.
    if (file.write(bytes) != bytes.size())
        throw Failure(Failure::kFileAccess, QStringLiteral("Path/File access error: ") + path);
}

QString errorBody(const QString& tag, long number, const QString& description) {
    // A number that is not negative stands after one blank, a negative one after its sign.
    const QString numberText = number >= 0 ? QStringLiteral(" %1").arg(number) : QString::number(number);
    return QStringLiteral("處理程序: (") + tag + QStringLiteral(")") + kCrLf +
           QStringLiteral("執行錯誤, 代碼: ") + numberText + kCrLf +
           QStringLiteral("訊息: ") + kCrLf +
           QStringLiteral("     ") + description + kCrLf +
           kCrLf;
}

void writeErrorRecord(const QString& tag, const FailureInfo& failure) {
    try {
        appendToFile(G().ErrFile, errorRecordText(tag, failure.number, failure.description));
    } catch (const std::exception&) {
        // The error log itself cannot fail its caller: the record is lost.
    }
}

int reportError(const QString& tag) {
    const FailureInfo failure = currentFailure();
    ui().beep();
    // The record is written before the box appears, so it exists whatever the user answers.
    writeErrorRecord(tag, failure);
    const int answer =
        ui().messageBox(errorBody(tag, failure.number, failure.description), MsgIcon::Exclamation, MsgButtons::Ok,
                        G().appTitle);
    ui().setWaitCursor(false);
    return answer;
}

void deleteWhenLarger(const QString& path, const QString& limit) {
    const double units = limit.isEmpty() ? 100.0 : limit.trimmed().toDouble();
    QFileInfo info(path);
    if (!path.isEmpty() && info.isFile() && info.size() > units * 1024)
        QFile::remove(path);
}

} // namespace

QString errorRecordText(const QString& tag, long number, const QString& description) {
    // Two-digit year here, unlike the four-digit stamp of WriteLog.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yy/MM/dd, HH:mm:ss"));
    return QStringLiteral("**記錄時間 - ") + stamp + QStringLiteral(" ") + kCrLf + errorBody(tag, number, description);
}

QString errorBoxText(const QString& tag, long number, const QString& description) {
    return errorBody(tag, number, description);
}

void WriteLog(const QString& text, const QString& file) {
    try {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        appendToFile(file.isEmpty() ? G().LogFile : file, stamp + QStringLiteral(" => ") + text + kCrLf);
    } catch (const std::exception&) {
        // A failed text-log write becomes a quiet error record, never a box.
        WriteErrLogQuiet(QStringLiteral("WriteLog"));
    }
}

void WriteErrLog(const QString& tag) { reportError(tag); }

// Returns the message box's answer for callers that want it; the preview's click handlers ignore
// it.
int WriteErrLogRet(const QString& tag) { return reportError(tag); }

void WriteErrLogQuiet(const QString& tag) { writeErrorRecord(tag, currentFailure()); }

void ChkLogSize(const QString& limit) { deleteWhenLarger(G().LogFile, limit); }

void ChkErrLogSize(const QString& limit) { deleteWhenLarger(G().ErrFile, limit); }

} // namespace zrx
