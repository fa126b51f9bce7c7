#pragma once

#include <QString>
#include <optional>

namespace zrx::idmenu {

// Passwords of the menu's users are kept as salted, slow hashes (yescrypt from libcrypt), never in
// clear. The hash text holds its method, cost and salt.
QString hashPassword(const QString& password);
// True when the password gives the stored hash. A stored text that is no hash never matches.
bool verifyPassword(const QString& password, const QString& storedHash);

// Reads a password: from the terminal without echo after the prompt (on standard error), or as one
// line of standard input when that is no terminal. Nothing when the input has ended.
std::optional<QString> readPassword(const QString& prompt);

} // namespace zrx::idmenu
