/*
 * Converts text between Qt strings and the bytes of the current locale's character set. It uses
 * iconv whenever the locale does not count as UTF-8. Both public converters ask for the locale's
 * code set on each call.
 */
#include "platform/core/LocaleText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace zrx {

namespace {

QByteArray localeCodeset() {
    const char* codeset = nl_langinfo(CODESET);
    // An empty or missing answer counts as UTF-8.
    return codeset && *codeset ? QByteArray(codeset) : QByteArray("UTF-8");
}

// The plain C locale (ASCII) counts as UTF-8, as it does for Qt: only a locale that names another
// code page (Big5 under zh_TW.BIG5) changes the bytes.
bool isUtf8(const QByteArray& codeset) {
    for (const char* name : {"UTF-8", "utf8", "ANSI_X3.4-1968", "ASCII", "US-ASCII"}) {
        if (codeset.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Converts with iconv; characters the target cannot hold become '?'.
QByteArray convert(const QByteArray& input, const char* from, const char* to) {
    // The //TRANSLIT suffix asks iconv for a close substitute before it gives up on a character.
    QByteArray target = QByteArray(to) + "//TRANSLIT";
    iconv_t cd = iconv_open(target.constData(), from);
    // An unknown code set leaves the bytes unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return input;
    // Room for four output bytes per input byte plus 16; for example, 10 input bytes get 56.
    QByteArray output(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char* out = output.data();
    size_t outLeft = static_cast<size_t>(output.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        // An invalid or cut-off sequence costs one input byte and yields one '?'. Any other error,
        // such as a full output buffer, ends the conversion with what was written so far.
        if (errno == EILSEQ || errno == EINVAL) {
            ++in;
            --inLeft;
            if (outLeft > 0) {
                *out++ = '?';
                --outLeft;
            }
        } else {
            break;
        }
    }
    iconv_close(cd);
    // outLeft is the unused tail, so this keeps exactly the converted bytes.
    output.truncate(output.size() - static_cast<qsizetype>(outLeft));
    return output;
}

} // namespace

QByteArray encodeForLocale(const QString& text) {
    const QByteArray codeset = localeCodeset();
    if (isUtf8(codeset))
        return text.toUtf8();
    return convert(text.toUtf8(), "UTF-8", codeset.constData());
}

QString decodeFromLocale(const QByteArray& bytes) {
    const QByteArray codeset = localeCodeset();
    if (isUtf8(codeset))
        return QString::fromUtf8(bytes);
    return QString::fromUtf8(convert(bytes, codeset.constData(), "UTF-8"));
}

QString decodeTextFile(const QByteArray& bytes) {
    // Stateless decoding reports an error for any invalid byte sequence, including one cut off at
    // the end.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    // Pure ASCII is valid UTF-8, so only text with other bytes that fail as UTF-8 reaches the
    // locale path.
    return decodeFromLocale(bytes);
}

} // namespace zrx
