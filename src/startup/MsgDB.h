#pragma once

#include <QString>
#include <optional>

namespace zrx {

// The message catalogue: texts looked up by message ID in table Msg of the catalogue file that lies
// in the program folder (IDMSG.MDB unless section PARAM of the parameter file names another file).

// Opens the catalogue for the rest of the process and prepares its one look-up. A missing file is
// reported in an information box; a file that cannot be opened in the usual error box. False in
// both cases; later look-ups then give "".
bool InitMsgDB();

// The catalogue text of the message ID with its placeholders "%%1", "%%2", "%%3" filled in. A
// placeholder counts only when the ones before it are given: p2 only with p1, p3 only with p1 and
// p2. The ID itself when the catalogue has no such message; "" when the look-up fails.
QString LocalMsg(const QString& messageId, const std::optional<QString>& p1 = std::nullopt,
                 const std::optional<QString>& p2 = std::nullopt,
                 const std::optional<QString>& p3 = std::nullopt);
// The same look-up; its failures are recorded under its own name.
QString IDMSG(const QString& messageId, const std::optional<QString>& p1 = std::nullopt,
              const std::optional<QString>& p2 = std::nullopt,
              const std::optional<QString>& p3 = std::nullopt);

// The path InitMsgDB opens: program folder + "/" + the catalogue's file name.
QString msgDBPath();

} // namespace zrx
