/*
 * Builds the shared string table's record data string by string, reusing known texts through a
 * hash, and computes the EXTSST data that indexes the table in buckets. indexOf puts each new
 * string where its 3-byte header and first character fit, notes that place, and spills further
 * characters into new records that each begin with a flags byte. The three EXTSST functions share
 * one bucket rule, so the data size is known before any offset is.
 */
#include "platform/workbook/SharedStrings.h"

#include "platform/workbook/BiffRecords.h"

#include <algorithm>

namespace zrx::biff {

// The 8 zero bytes hold the total and unique counts, which the caller fills in; without a header
// there is no record yet, so room() is 0 and the first new string opens one.
SharedStringsBuilder::SharedStringsBuilder(bool withHeader) {
    if (withHeader) {
        records_.append(QByteArray(8, '\0'));
        records_.last().reserve(kMaxRecordData);
    }
}

void SharedStringsBuilder::startRecord() {
    records_.append(QByteArray());
    records_.last().reserve(kMaxRecordData);
}

int SharedStringsBuilder::room() const {
    return records_.isEmpty() ? 0 : kMaxRecordData - static_cast<int>(records_.last().size());
}

quint32 SharedStringsBuilder::indexOf(const QString& text) {
    const auto found = indices_.constFind(text);
    if (found != indices_.constEnd())
        return found.value();

    const bool wide = !fitsLatin1(text);
    const int unit = wide ? 2 : 1;
    const qsizetype count = text.size();
    // The header (count and flags) and the first character stay in one record.
    if (room() < 3 + (count > 0 ? unit : 0))
        startRecord();
    // Taken after any new record is started, so the place names the record that holds the header.
    places_.push_back({static_cast<int>(records_.size() - 1), static_cast<int>(records_.last().size())});
    put16(records_.last(), static_cast<quint16>(count));
    put8(records_.last(), wide ? 1 : 0);
    qsizetype written = 0;
    while (written < count) {
        int fits = room() / unit;
        if (fits == 0) {
            // The characters go on in the next record, which starts with their flags byte.
            startRecord();
            put8(records_.last(), wide ? 1 : 0);
            fits = room() / unit;
        }
        const qsizetype part = std::min<qsizetype>(fits, count - written);
        appendCharacters(records_.last(), text.constData() + written, part, wide);
        written += part;
    }
    const quint32 index = next_++;
    indices_.insert(text, index);
    return index;
}

quint32 extSstBucketSize(quint32 uniqueCount) {
    return std::max<quint32>(uniqueCount / 128 + 1, 8);
}

// Example: 1000 strings in buckets of 8 give 2 + 8 * 125 = 1002 bytes; an empty table gives 2.
int extSstDataSize(quint32 uniqueCount) {
    const quint32 bucket = extSstBucketSize(uniqueCount);
    return 2 + 8 * static_cast<int>((uniqueCount + bucket - 1) / bucket);
}

QByteArray extSstData(quint32 uniqueCount, const std::function<quint32(quint32)>& absoluteOffsetOf,
                      const std::function<quint16(quint32)>& recordOffsetOf) {
    const quint32 bucket = extSstBucketSize(uniqueCount);
    QByteArray data;
    put16(data, static_cast<quint16>(bucket));
    for (quint32 first = 0; first < uniqueCount; first += bucket) {
        put32(data, absoluteOffsetOf(first));
        put16(data, recordOffsetOf(first));
        put16(data, 0);
    }
    return data;
}

} // namespace zrx::biff
