#pragma once

#include <QString>

namespace zrx {

// The private-profile reader the parameter file was written for: section and key names match
// without regard to case, blanks around names and values are dropped, a value in matching quotes
// loses them, and the answer is cut to 255 characters. Anything missing or unreadable reads as "".
QString readPrivateProfileString(const QString& file, const QString& section, const QString& key);

} // namespace zrx
