#pragma once

#include <QString>

namespace zrx {

// The activity log (one time-stamped line a call) and the error log (one six-line record a
// failure). Both are opened, appended and closed on every write; a record that cannot be written
// is lost without notice.

// Appends "YYYY-MM-DD HH:MM:SS => " + text + CR LF to the file, or to LogFile.
void WriteLog(const QString& text, const QString& file = QString());

// The error loggers read the failure being handled: call them inside a catch block.
void WriteErrLog(const QString& tag);    // beep, record, warning box, normal cursor
int WriteErrLogRet(const QString& tag);  // the same, returning the box's answer (0 when no box)
void WriteErrLogQuiet(const QString& tag); // the record only

// Start-up housekeeping: deletes the log when it is larger than limit x 1024 bytes (limit 100 when
// left out).
void ChkLogSize(const QString& limit = QString());
void ChkErrLogSize(const QString& limit = QString());

// The record as it is written (six lines, CR LF) and as the warning box shows it (without its
// time line).
QString errorRecordText(const QString& tag, long number, const QString& description);
QString errorBoxText(const QString& tag, long number, const QString& description);

} // namespace zrx
