#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace zrx::biff {

// Where a string of the shared string table starts: which record of the table (0 = the SST record,
// then its CONTINUE records) and the offset within that record's data.
struct StringPlace {
    int record = 0;
    int offset = 0;
};

// Builds the shared string table (SST and CONTINUE records): deduplicated strings, each header and
// first character kept in one record, character data split across records with a fresh flags byte,
// never a UTF-16 unit split.
class SharedStringsBuilder {
public:
    // withHeader: the table starts a new SST record with room for its two counts; otherwise the new
    // strings continue an existing table in CONTINUE records of their own.
    explicit SharedStringsBuilder(bool withHeader);

    // Strings that already stand in the table (0 .. count-1); known plain texts are reused.
    void setExistingCount(quint32 count) {
        next_ = count;
        existing_ = count;
    }
    void addExisting(const QString& text, quint32 index) { indices_.insert(text, index); }

    // The index of the text, adding it when it is new.
    quint32 indexOf(const QString& text);

    quint32 uniqueCount() const { return next_; }
    quint32 addedCount() const { return next_ - existing_; }
    // Record data, the first one with 8 bytes for the counts when withHeader.
    const QList<QByteArray>& records() const { return records_; }
    // Where each added string starts, by its index minus the existing count.
    const std::vector<StringPlace>& places() const { return places_; }

private:
    void startRecord();
    int room() const;

    QHash<QString, quint32> indices_;
    QList<QByteArray> records_;
    std::vector<StringPlace> places_;
    quint32 next_ = 0;
    quint32 existing_ = 0;
};

// Strings per bucket of the EXTSST record for a table of the given size, and its data size.
quint32 extSstBucketSize(quint32 uniqueCount);
int extSstDataSize(quint32 uniqueCount);

// EXTSST data; absoluteOffsetOf(index) gives the stream offset of the string's first byte and
// recordOffsetOf(index) its offset within its record, counting the 4-byte record header.
QByteArray extSstData(quint32 uniqueCount, const std::function<quint32(quint32)>& absoluteOffsetOf,
                      const std::function<quint16(quint32)>& recordOffsetOf);

} // namespace zrx::biff
