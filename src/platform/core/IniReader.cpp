/*
 * Looks up one key of one section in an INI-style text file, decoding and scanning the whole file
 * again on every call.
 */
#include "platform/core/IniReader.h"

#include "platform/core/LocaleText.h"

#include <QFile>

namespace zrx {

namespace {

constexpr int kMaxValueLength = 255;

// Needs at least two characters, so a lone quote stays as it is. Mixed quotes, such as a double
// quote at the start and a single one at the end, are kept.
QString unquoted(const QString& value) {
    if (value.size() >= 2) {
        QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

QString readPrivateProfileString(const QString& file, const QString& section, const QString& key) {
    QFile ini(file);
    if (!ini.open(QIODevice::ReadOnly))
        return {};
    const QString text = decodeTextFile(ini.readAll());
    bool inSection = false;
    // Splitting on newline and then trimming also removes a trailing carriage return from each
    // line.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            qsizetype close = line.indexOf(QLatin1Char(']'));
            // The name runs to the first closing bracket, or to the line end when there is none.
            // Every header resets inSection, so keys are only sought under the latest matching
            // section.
            QStringView name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.startsWith(QLatin1Char(';')))
            continue;
        qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (line.left(equals).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // The first matching key wins. For example, the line Name = "A B" yields A B.
        return unquoted(line.mid(equals + 1).trimmed().toString()).left(kMaxValueLength);
    }
    return {};
}

} // namespace zrx
