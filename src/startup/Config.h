#pragma once

#include <QString>

namespace zrx {

// Sets the program's identity (ID and folder) from the running executable.
void initProgramIdentity();

// Paths, section PARAM of the parameter file and log housekeeping. The data folder sits beside the
// program folder as ../DAT, the logs as ../LOG; a folder argument moves the parameter file and the
// logs (not the data folder).
void InitGlobal(const QString& fileName = QStringLiteral("IDPARAM.INI"), const QString& folder = QString());

// One value of an INI file; "" when absent. Never fails.
QString ReadINI(const QString& file, const QString& section, const QString& key);

QString GetPCName();
QString GetWinUser();

} // namespace zrx
