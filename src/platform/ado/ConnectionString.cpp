/*
 * Parses ADO-style connection strings into name/value parts that keep where each value sits in the
 * text, so callers can look values up or rewrite a value in place. Each lookup and each masking
 * parses the whole text again. Masking uses the recorded positions to replace password values
 * while leaving the rest of the text as it was.
 */
#include "platform/ado/ConnectionString.h"

namespace zrx::ado {

QList<ConnectionStringPart> parseConnectionString(const QString& text) {
    QList<ConnectionStringPart> parts;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Semicolons and white space between pairs are skipped, so ";;Provider=x; " gives one part
        // and a text of only separators gives none.
        while (i < n && (text[i] == QLatin1Char(';') || text[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        const qsizetype nameStart = i;
        while (i < n && text[i] != QLatin1Char('=') && text[i] != QLatin1Char(';'))
            ++i;
        ConnectionStringPart part;
        part.name = text.mid(nameStart, i - nameStart).trimmed();
        // A name with no "=" gets an empty value of length 0 placed where the name ended, so
        // masking it replaces nothing.
        if (i >= n || text[i] == QLatin1Char(';')) {
            part.valueStart = i;
            parts.append(part);
            continue;
        }
        ++i; // '='
        // Only plain blanks after "=" are skipped, so valueStart points at the opening quote or
        // brace when there is one.
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        part.valueStart = i;
        const bool quoted = i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''));
        if (quoted || (i < n && text[i] == QLatin1Char('{'))) {
            // A quoted or braced value runs to its closing mark; the mark doubled stands for itself.
            const QChar close = quoted ? text[i] : QLatin1Char('}');
            ++i;
            QString value;
            while (i < n) {
                // Example: Pwd='a''b' gives the value a'b. An unclosed mark runs the value to the
                // end of the text, semicolons included.
                if (text[i] == close) {
                    if (i + 1 < n && text[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            part.value = value;
            // The length runs from the opening mark through the closing one, so for Pwd='a''b' it
            // is 6 and masking replaces all the quoted text. Anything after the closing mark up to
            // ";" is skipped and dropped.
            part.valueLength = i - part.valueStart;
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
        } else {
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
            const QString raw = text.mid(part.valueStart, i - part.valueStart);
            part.value = raw.trimmed();
            part.valueLength = raw.size();
            // Trailing blanks are not part of the value's place either.
            while (part.valueLength > 0 && text[part.valueStart + part.valueLength - 1].isSpace())
                --part.valueLength;
        }
        parts.append(part);
    }
    return parts;
}

QString connectionStringValue(const QString& text, const QString& name) {
    QString value;
    for (const ConnectionStringPart& part : parseConnectionString(text)) {
        // The loop does not stop at the first match, so the last matching part wins: "UID=a;UID=b"
        // gives b.
        if (part.name.compare(name, Qt::CaseInsensitive) == 0)
            value = part.value;
    }
    return value;
}

bool hasConnectionStringValue(const QString& text, const QString& name) {
    for (const ConnectionStringPart& part : parseConnectionString(text)) {
        // A name alone, as in "CommLog;", counts as present even though its value is empty.
        if (part.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

static bool isPasswordName(const QString& name) {
    // simplified() collapses inner runs of blanks, so "Jet OLEDB:Database  Password" still matches
    // the ending.
    const QString simple = name.simplified().toLower();
    return simple == QLatin1String("password") || simple == QLatin1String("pwd") ||
           simple.endsWith(QLatin1String("database password"));
}

QString maskPassword(const QString& text) {
    QString masked = text;
    const QList<ConnectionStringPart> parts = parseConnectionString(text);
    // Parts are replaced from the last to the first, so a replacement, which changes the text's
    // length, never shifts the recorded start of a part still to be masked.
    for (qsizetype p = parts.size() - 1; p >= 0; --p) {
        const ConnectionStringPart& part = parts[p];
        if (isPasswordName(part.name))
            masked.replace(part.valueStart, part.valueLength, QStringLiteral("***"));
    }
    return masked;
}

} // namespace zrx::ado
