/*
 * Builds pieces of BIFF8 records in little-endian byte order: whole records with their 4-byte
 * header, and text characters in one-byte or two-byte form. It also builds BOF data and one
 * LABELSST cell record, and checks sheet names.
 */
#include "platform/workbook/BiffRecords.h"

#include <cstring>

namespace zrx::biff {

void appendRecord(QByteArray& out, quint16 id, const QByteArray& data) {
    // The assertion is checked only in debug builds; the length field that follows is 16 bits.
    Q_ASSERT(data.size() <= kMaxRecordData);
    put16(out, id);
    put16(out, static_cast<quint16>(data.size()));
    out.append(data);
}

// Surrogate units exceed 0xFF, so any text with characters outside the BMP also needs the wide
// form.
bool fitsLatin1(const QString& text) {
    for (QChar unit : text)
        if (unit.unicode() > 0xFF)
            return false;
    return true;
}

void appendCharacters(QByteArray& out, const QChar* units, qsizetype count, bool wide) {
    const qsizetype start = out.size();
    if (!wide) {
        // The narrow form keeps only each unit's low byte, so it is exact only for a text that
        // fitsLatin1 accepts. No length or flag byte is written here.
        out.resize(start + count);
        char* target = out.data() + start;
        for (qsizetype i = 0; i < count; ++i)
            target[i] = static_cast<char>(units[i].unicode());
        return;
    }
    out.resize(start + 2 * count);
    uchar* target = reinterpret_cast<uchar*>(out.data() + start);
    // On a little-endian host the UTF-16 units are already in file order and are copied as they
    // are; otherwise each is written byte by byte.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(target, units, 2 * count);
    } else {
        for (qsizetype i = 0; i < count; ++i)
            qToLittleEndian<quint16>(units[i].unicode(), target + 2 * i);
    }
}

QByteArray bofData(quint16 type) {
    // The data is 16 bytes: four 16-bit fields and two 32-bit ones.
    QByteArray data;
    put16(data, kBiff8Version);
    put16(data, type);
    put16(data, 0x0DBB); // build
    put16(data, 0x07CC); // year
    put32(data, 0);      // file history
    put32(data, 6);      // lowest version that can read the file
    return data;
}

bool isValidSheetName(const QString& name) {
    if (name.isEmpty() || name.size() > 31)
        return false;
    for (QChar c : name)
        if (QStringLiteral(":\\/?*[]").contains(c))
            return false;
    return true;
}

void appendLabelSst(QByteArray& out, quint16 row, quint16 column, quint16 xf, quint32 stringIndex) {
    put16(out, kLabelSst);
    // The length is written by hand: row, column and xf at 2 bytes each, plus the 4-byte string
    // index, make 10.
    put16(out, 10);
    put16(out, row);
    put16(out, column);
    put16(out, xf);
    put32(out, stringIndex);
}

} // namespace zrx::biff
