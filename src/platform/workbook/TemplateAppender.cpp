/*
 * Adds rows of text to a named worksheet of an Excel 97-2003 template: appendToTemplate unpacks
 * the compound file, hands the Workbook stream to appendToWorkbookStream, and writes the tree back
 * without its Book stream. The stream is parsed into records, the globals are scanned for sheets,
 * the shared string table and a cell format, and the sheet is scanned for its last used row and
 * the end of its cell table. New LABELSST cells go in there as one raw block, their strings join
 * the table through SharedStringsBuilder, and after serialising, BOUNDSHEET, INDEX and EXTSST
 * offsets are pointed at the records' new positions.
 */
#include "platform/workbook/TemplateAppender.h"

#include "platform/workbook/BiffRecords.h"
#include "platform/workbook/Compound.h"
#include "platform/workbook/SharedStrings.h"
#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace zrx {

using namespace biff;

namespace {

// oldOffset is the key by which offsets stored in the template are mapped to the records' new
// positions after serialising.
struct Record {
    quint16 id = 0;
    QByteArray data;
    qint64 oldOffset = -1; // where the record stood in the template; -1 for a new one
    bool raw = false;      // data holds whole records (header included), written as they are
};

[[noreturn]] void damaged(const QString& detail) {
    throw WorkbookError(QStringLiteral("The template workbook is damaged (%1).").arg(detail));
}

// The records of the stream up to the end of its last substream (writers pad with zeros after it).
QList<Record> parseStream(const QByteArray& stream) {
    QList<Record> records;
    qsizetype at = 0;
    int depth = 0;
    // A trailing piece shorter than a record header is ignored.
    while (at + 4 <= stream.size()) {
        const quint16 id = get16(stream, at);
        const quint16 length = get16(stream, at + 2);
        // Once the first substream has closed, any record other than BOF ends the stream; a stream
        // whose very first record is not BOF is not a workbook.
        if (depth == 0 && id != kBof) {
            if (records.isEmpty())
                throw WorkbookError(QStringLiteral("The template is not an Excel 97-2003 workbook."));
            break;
        }
        if (length > kMaxRecordData)
            damaged(QStringLiteral("record of %1 bytes at offset %2").arg(length).arg(at));
        if (at + 4 + length > stream.size())
            damaged(QStringLiteral("record cut off at offset %1").arg(at));
        // oldOffset is the offset of the record header, the value that BOUNDSHEET and INDEX
        // records store.
        records.append({id, stream.mid(at + 4, length), at, false});
        if (id == kBof) {
            if (++depth > 8)
                damaged(QStringLiteral("substreams nested too deep"));
        } else if (id == kEof) {
            --depth;
        }
        at += 4 + length;
    }
    if (records.isEmpty())
        throw WorkbookError(QStringLiteral("The template is not an Excel 97-2003 workbook."));
    // Running out of bytes inside a substream leaves depth above zero.
    if (depth != 0)
        damaged(QStringLiteral("a substream has no end"));
    return records;
}

// Index of the EOF that closes the substream starting at `start`.
int substreamEnd(const QList<Record>& records, int start) {
    // start must be a BOF. Example: BOF, BOF, EOF, EOF from start give depths 1, 2, 1, 0 and
    // return the fourth record's index.
    int depth = 0;
    for (int i = start; i < records.size(); ++i) {
        if (records[i].id == kBof)
            ++depth;
        else if (records[i].id == kEof && --depth == 0)
            return i;
    }
    damaged(QStringLiteral("a substream has no end"));
}

// Each of these has its 16-bit row at the start of its data, which the last-used-row scan reads.
bool isCellRecord(quint16 id) {
    switch (id) {
    case kFormula:
    case kLabelSst:
    case kLabel:
    case kNumber:
    case kRk:
    case kMulRk:
    case kBoolErr:
    case kBlank:
    case kMulBlank:
    case kRString:
        return true;
    default:
        return false;
    }
}

// Records of the cell table that follows DIMENSIONS: rows, cells, row blocks and formula tails.
bool isCellTableRecord(quint16 id) {
    // The first sheet-level record after DIMENSIONS that is none of these marks where new cells
    // are inserted.
    switch (id) {
    case kRow:
    case kDbCell:
    case kShrFmla:
    case kArray:
    case kTable:
    case kString:
    case kContinue:
        return true;
    default:
        return isCellRecord(id);
    }
}

struct Sheet {
    int boundSheet = 0; // record index of its BOUNDSHEET
    QString name;
    quint8 type = 0;
    int start = 0; // record index of its BOF
};

// BOUNDSHEET data: byte 6 is the character count, bit 0 of byte 7 selects 16-bit characters, and
// the name starts at byte 8. Example: 6 wide characters need 8 + 12 = 20 bytes.
QString sheetName(const QByteArray& data) {
    if (data.size() < 8)
        damaged(QStringLiteral("sheet entry too short"));
    const int count = static_cast<quint8>(data[6]);
    const bool wide = data[7] & 1;
    if (8 + count * (wide ? 2 : 1) > data.size())
        damaged(QStringLiteral("sheet name cut off"));
    if (!wide)
        return QString::fromLatin1(data.constData() + 8, count);
    QString name(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        name[i] = QChar(get16(data, 8 + 2 * i));
    return name;
}

// Reads the strings of an existing shared string table, whose data is spread over the SST record
// (after its two counts) and its CONTINUE records.
class StringTableReader {
public:
    // The segments point at record data owned by the caller, which must outlive the reader; the
    // first segment is the SST record.
    explicit StringTableReader(const QList<const QByteArray*>& segments) : segments_(segments) {}

    // Where the next string starts (segment ordinal, offset in the record data).
    StringPlace startOfString() {
        // Stepping past an exhausted segment first makes the place name the record where the
        // header really starts, as the EXTSST offsets need.
        if (offset_ == segments_[segment_]->size())
            nextSegment();
        return {segment_, static_cast<int>(offset_)};
    }
    // Reads one string; returns its text when it is plain (no formatting runs, no extension).
    std::optional<QString> readString() {
        // Header: count and flags, then a run count when bit 0x08 is set and a 32-bit extension
        // size when bit 0x04 is set; these fields may cross record boundaries.
        const quint16 count = u16();
        quint8 flags = u8();
        const bool rich = flags & 0x08;
        const bool extended = flags & 0x04;
        const quint16 runs = rich ? u16() : 0;
        const quint32 extension = extended ? u32() : 0;
        QString text;
        const bool keep = !rich && !extended;
        if (keep)
            text.reserve(count);
        int left = count;
        bool wide = flags & 0x01;
        while (left > 0) {
            qsizetype available = segments_[segment_]->size() - offset_;
            if (available == 0) {
                // The characters go on in the next record behind a flags byte of their own.
                nextSegment();
                wide = u8() & 0x01;
                continue;
            }
            const int unit = wide ? 2 : 1;
            // Only whole characters are taken; a wide segment with a single byte left gives part 0
            // and counts as damage.
            const int part = static_cast<int>(std::min<qsizetype>(left, available / unit));
            if (part == 0)
                damaged(QStringLiteral("a character split between records"));
            const QByteArray& data = *segments_[segment_];
            if (keep) {
                for (int i = 0; i < part; ++i)
                    text.append(wide ? QChar(get16(data, offset_ + 2 * i))
                                     : QChar(static_cast<char16_t>(static_cast<uchar>(data[offset_ + i]))));
            }
            offset_ += part * unit;
            left -= part;
        }
        // Each formatting run takes 4 bytes.
        skip(4 * static_cast<qint64>(runs));
        skip(extension);
        // Rich or extended strings are read past but not offered for reuse, so a new cell with the
        // same text gets a plain entry of its own.
        if (keep)
            return text;
        return std::nullopt;
    }

    // True when every byte of the table has been read.
    bool atEnd() const { return segment_ == segments_.size() - 1 && offset_ == segments_[segment_]->size(); }

private:
    void nextSegment() {
        if (segment_ + 1 >= segments_.size())
            damaged(QStringLiteral("shared string table cut off"));
        ++segment_;
        offset_ = 0;
    }
    // The loop passes over empty segments.
    quint8 u8() {
        while (offset_ == segments_[segment_]->size())
            nextSegment();
        return static_cast<quint8>((*segments_[segment_])[offset_++]);
    }
    quint16 u16() {
        const quint16 low = u8();
        // Little-endian: the low byte comes first.
        return static_cast<quint16>(low | (u8() << 8));
    }
    quint32 u32() {
        const quint32 low = u16();
        return low | (static_cast<quint32>(u16()) << 16);
    }
    // Formatting runs and extension bytes run on across records without a flags byte.
    void skip(qint64 bytes) {
        while (bytes > 0) {
            if (offset_ == segments_[segment_]->size())
                nextSegment();
            const qint64 part = std::min<qint64>(bytes, segments_[segment_]->size() - offset_);
            offset_ += part;
            bytes -= part;
        }
    }

    QList<const QByteArray*> segments_;
    int segment_ = 0;
    qsizetype offset_ = 8; // after the two counts of the SST record
};

} // namespace

// Returns the new stream bytes; throws WorkbookError when the stream is not BIFF8, is encrypted,
// lacks the worksheet or is damaged.
QByteArray appendToWorkbookStream(const QByteArray& stream, const QString& wantedSheet,
                                  const TextTable& rows) {
    const QList<Record> records = parseStream(stream);

    // The workbook globals.
    const Record& bof = records[0];
    // BOF data holds the BIFF version at offset 0 and the substream type at offset 2.
    if (bof.data.size() < 4)
        damaged(QStringLiteral("first record too short"));
    if (get16(bof.data, 0) != kBiff8Version)
        throw WorkbookError(
            QStringLiteral("The template is an older Excel workbook (Excel 5.0/95 or before); "
                           "only Excel 97-2003 workbooks can be used."));
    if (get16(bof.data, 2) != kGlobalsType)
        damaged(QStringLiteral("the workbook does not start with its globals"));
    const int globalsEnd = substreamEnd(records, 0);

    // Maps each record's old offset to its index, so BOUNDSHEET offsets can be resolved to
    // records.
    QHash<qint64, int> recordAt;
    for (int i = 0; i < records.size(); ++i)
        recordAt.insert(records[i].oldOffset, i);

    QList<Sheet> sheets;
    int sst = -1, sstLast = -1, extSst = -1, dsf = -1;
    int cellXf = -1, xfCount = 0;
    // depth starts at 1 for the globals' own BOF; records of substreams nested in the globals are
    // skipped.
    for (int i = 1, depth = 1; i < globalsEnd; ++i) {
        const Record& record = records[i];
        if (record.id == kBof)
            ++depth;
        else if (record.id == kEof)
            --depth;
        if (depth != 1)
            continue;
        switch (record.id) {
        case kFilePass:
            throw WorkbookError(
                QStringLiteral("The template workbook is protected by a password (encrypted); "
                               "rows cannot be added to it."));
        // sheetName ensures at least 8 bytes before byte 5, the sheet type, is read; bytes 0 to 3
        // are the absolute offset of the sheet's BOF.
        case kBoundSheet: {
            Sheet sheet;
            sheet.boundSheet = i;
            sheet.name = sheetName(record.data);
            sheet.type = static_cast<quint8>(record.data[5]);
            const auto found = recordAt.constFind(get32(record.data, 0));
            if (found == recordAt.constEnd() || records[found.value()].id != kBof)
                damaged(QStringLiteral("sheet \"%1\" points nowhere").arg(sheet.name));
            sheet.start = found.value();
            // A sheet must begin after the globals' EOF.
            if (sheet.start <= globalsEnd)
                damaged(QStringLiteral("sheet \"%1\" points into the globals").arg(sheet.name));
            sheets.append(sheet);
            break;
        }
        case kSst:
            // Only the first SST counts; its table runs on through the CONTINUE records right
            // behind it.
            if (sst < 0) {
                if (record.data.size() < 8)
                    damaged(QStringLiteral("shared string table too short"));
                sst = sstLast = i;
                while (sstLast + 1 < globalsEnd && records[sstLast + 1].id == kContinue)
                    ++sstLast;
            }
            break;
        case kExtSst:
            extSst = i;
            break;
        case kDsf:
            dsf = i;
            break;
        case kXf:
            // The first XF whose offset-4 field has bit 0x0004 clear is taken as the cell format;
            // cellXf is its ordinal among XF records, the index the new cells refer to.
            if (cellXf < 0 && record.data.size() >= 6 && !(get16(record.data, 4) & 0x0004))
                cellXf = xfCount;
            ++xfCount;
            break;
        default:
            break;
        }
    }

    const Sheet* report = nullptr;
    for (const Sheet& sheet : sheets) {
        // Type 0 marks a worksheet entry; the first whose name matches without regard to case is
        // used.
        if (sheet.type == 0 && sheet.name.compare(wantedSheet, Qt::CaseInsensitive) == 0) {
            report = &sheet;
            break;
        }
    }
    if (!report)
        throw WorkbookError(QStringLiteral("The template workbook has no worksheet %1.").arg(wantedSheet));
    if (cellXf < 0)
        damaged(QStringLiteral("no cell format"));
    const Record& reportBof = records[report->start];
    if (reportBof.data.size() < 4 || get16(reportBof.data, 2) != kWorksheetType)
        throw WorkbookError(QStringLiteral("The template's sheet %1 is not a worksheet.").arg(report->name));
    const int reportEnd = substreamEnd(records, report->start);

    // The sheet REPORT: its last used row, its DIMENSIONS and where new cells go.
    int lastUsedRow = -1, dimensions = -1, insertAt = -1;
    // Same depth rule as in the globals: records of nested substreams are skipped.
    for (int i = report->start + 1, depth = 1; i < reportEnd; ++i) {
        const Record& record = records[i];
        if (record.id == kBof)
            ++depth;
        else if (record.id == kEof)
            --depth;
        if (depth != 1)
            continue;
        if (isCellRecord(record.id)) {
            if (record.data.size() < 6)
                damaged(QStringLiteral("cell record too short"));
            lastUsedRow = std::max<int>(lastUsedRow, get16(record.data, 0));
        } else if (record.id == kMergeCells) {
            if (record.data.size() < 2 || 2 + 8 * get16(record.data, 0) > record.data.size())
                damaged(QStringLiteral("merged cells cut off"));
            for (int k = 0; k < get16(record.data, 0); ++k)
                lastUsedRow = std::max<int>(lastUsedRow, get16(record.data, 2 + 8 * k + 2));
        } else if (record.id == kDimensions && dimensions < 0) {
            if (record.data.size() < 14)
                damaged(QStringLiteral("sheet dimensions too short"));
            dimensions = i;
        }
        if (dimensions >= 0 && insertAt < 0 && i > dimensions && !isCellTableRecord(record.id))
            insertAt = i;
    }
    if (dimensions < 0)
        damaged(QStringLiteral("worksheet %1 has no dimensions").arg(report->name));
    // With nothing after the cell table, the cells go right before the sheet's EOF.
    if (insertAt < 0)
        insertAt = reportEnd;

    // An empty sheet gives row 0.
    const int firstNewRow = lastUsedRow + 1;
    checkSheetLimits(rows, firstNewRow);

    // The shared strings already in the workbook.
    std::vector<StringPlace> oldPlaces;
    const bool hasSst = sst >= 0;
    // A header is needed only when the workbook has no table yet.
    SharedStringsBuilder strings(!hasSst);
    quint32 oldTotal = 0;
    if (hasSst) {
        // Offset 0 holds the total count of string references, offset 4 the count of unique
        // strings.
        oldTotal = get32(records[sst].data, 0);
        const qint32 unique = static_cast<qint32>(get32(records[sst].data, 4));
        // A unique count above 2^31 - 1 reads as negative.
        if (unique < 0)
            damaged(QStringLiteral("shared string count"));
        QList<const QByteArray*> segments;
        for (int i = sst; i <= sstLast; ++i)
            segments.append(&records[i].data);
        StringTableReader reader(segments);
        strings.setExistingCount(static_cast<quint32>(unique));
        // The reservation is capped so that a bogus count cannot force a huge allocation up front.
        oldPlaces.reserve(std::min<qint32>(unique, 1 << 20));
        for (qint32 index = 0; index < unique; ++index) {
            oldPlaces.push_back(reader.startOfString());
            if (const std::optional<QString> text = reader.readString())
                strings.addExisting(*text, static_cast<quint32>(index));
        }
        // Bytes beyond the counted strings would be read as the first new strings.
        if (!reader.atEnd())
            damaged(QStringLiteral("shared string table longer than its count"));
    }

    // The new cells.
    QByteArray cells;
    const int columns = rows.columnCount();
    int firstColumn = -1, lastColumn = -1, firstCellRow = -1, lastCellRow = -1;
    quint32 newCells = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            const QString text = rows.cellText(row, column);
            // Empty texts produce no cell and no string.
            if (text.isEmpty())
                continue;
            if (text.size() > kMaxCellText)
                throw WorkbookError(
                    QStringLiteral("Cell text too long for an Excel 97-2003 worksheet: row %1, "
                                   "column %2 holds %3 characters (at most %4).")
                        .arg(row + 1)
                        .arg(column + 1)
                        .arg(text.size())
                        .arg(kMaxCellText));
            const int sheetRow = firstNewRow + row;
            // Each cell is a LABELSST with the cell format and its string's index; equal texts
            // share one index.
            appendLabelSst(cells, static_cast<quint16>(sheetRow), static_cast<quint16>(column),
                           static_cast<quint16>(cellXf), strings.indexOf(text));
            ++newCells;
            // Rows only grow, so the first cell's row is the lowest and the last one's the
            // highest, while columns are tracked as minimum and maximum.
            if (firstCellRow < 0)
                firstCellRow = sheetRow;
            lastCellRow = sheetRow;
            firstColumn = firstColumn < 0 ? column : std::min(firstColumn, column);
            lastColumn = std::max(lastColumn, column);
        }
    }

    // The records of the new stream.
    QList<Record> out;
    out.reserve(records.size() + strings.records().size() + 3);
    QList<int> stringRecords; // indices in `out` of the string table's records, in order
    int extSstOut = -1;
    int reportDepth = 0;
    // Appends the builder's records: the first is a new SST when the workbook had none, otherwise
    // each is a CONTINUE that extends the old table. The EXTSST added here is zero-filled at its
    // final size and filled once offsets are known.
    auto addStringTable = [&](bool withExtSst) {
        for (int k = 0; k < strings.records().size(); ++k) {
            stringRecords.append(static_cast<int>(out.size()));
            out.append(
                {k == 0 && !hasSst ? quint16(kSst) : quint16(kContinue), strings.records()[k], -1, false});
            if (k == 0 && !hasSst) {
                // A table of its own: its counts are those of the new cells alone.
                set32(out.last().data, 0, newCells);
                set32(out.last().data, 4, strings.uniqueCount());
            }
        }
        if (withExtSst) {
            extSstOut = static_cast<int>(out.size());
            out.append({kExtSst, QByteArray(extSstDataSize(strings.uniqueCount()), '\0'), -1, false});
        }
    };
    for (int i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        // The range includes the sheet's own EOF.
        const bool inReport = i >= report->start && i <= reportEnd;
        if (inReport) {
            if (record.id == kBof)
                ++reportDepth;
            // The cell block is placed before record insertAt, so it stays inside the sheet.
            if (i == insertAt && newCells > 0)
                out.append({0, cells, -1, true});
            // Taken before the EOF lowers the depth, so the sheet's own EOF counts as sheet level;
            // records inside nested substreams keep their INDEX and DBCELL.
            const bool atSheetLevel = reportDepth == 1;
            if (record.id == kEof)
                --reportDepth;
            // Lookup aids of the sheet whose rows change would point at the wrong places: dropped.
            if (atSheetLevel && (record.id == kIndex || record.id == kDbCell))
                continue;
        }
        // Without an old table, the new SST and EXTSST go right before the globals' EOF; nothing
        // is added when no cell was written.
        if (i == globalsEnd && !hasSst && newCells > 0)
            addStringTable(true);
        // An old EXTSST is replaced by a placeholder of the new size that keeps its old offset;
        // without an old SST it is dropped.
        if (i == extSst) {
            if (hasSst) {
                extSstOut = static_cast<int>(out.size());
                out.append(
                    {kExtSst, QByteArray(extSstDataSize(strings.uniqueCount()), '\0'), record.oldOffset});
            }
            continue;
        }
        out.append(record);
        Record& added = out.last();
        // Old table records are noted in order, so indices into stringRecords match the record
        // ordinals of StringPlace.
        if (i >= sst && i <= sstLast && hasSst)
            stringRecords.append(static_cast<int>(out.size() - 1));
        if (i == sst) {
            // Each new cell adds one reference; the unique count includes the added strings.
            set32(added.data, 0, oldTotal + newCells);
            set32(added.data, 4, strings.uniqueCount());
        }
        if (i == dsf && added.data.size() >= 2)
            set16(added.data, 0, 0); // the Excel 5.0 stream beside this one is not kept
        // DIMENSIONS holds the first row and one past the last row as 32-bit values at 0 and 4,
        // and the first column and one past the last at 8 and 10; an end of 0 means an empty
        // sheet. Example: end 10 plus new cells in rows 10 to 12 gives an end of 13.
        if (i == dimensions && newCells > 0) {
            QByteArray& data = added.data;
            const quint32 oldFirstRow = get32(data, 0), oldRowsEnd = get32(data, 4);
            const quint16 oldFirstColumn = get16(data, 8), oldColumnsEnd = get16(data, 10);
            const bool wasEmpty = oldRowsEnd == 0 || oldColumnsEnd == 0;
            set32(data, 0, wasEmpty ? firstCellRow : std::min<quint32>(oldFirstRow, firstCellRow));
            set32(data, 4, std::max<quint32>(oldRowsEnd, lastCellRow + 1));
            set16(data, 8, wasEmpty ? firstColumn : std::min<quint16>(oldFirstColumn, firstColumn));
            set16(data, 10, std::max<quint16>(oldColumnsEnd, lastColumn + 1));
        }
        if (i == sstLast && hasSst) {
            // The new CONTINUE records follow the old table's last record; an EXTSST placeholder
            // is added here only when the workbook had none.
            addStringTable(extSst < 0);
        }
    }

    // Serialise, then point every absolute offset at the records' new places.
    QList<qint64> newOffsetOf(out.size());
    // Old offset to new offset, for each record kept from the template.
    QHash<qint64, qint64> moved;
    QByteArray result;
    qsizetype size = 0;
    for (const Record& record : out)
        size += record.raw ? record.data.size() : 4 + record.data.size();
    // Keeps the stream at most 2^31 - 1 bytes, so every offset fits the 32-bit fields that store
    // it.
    if (size > 0x7FFFFFFF)
        throw WorkbookError(QStringLiteral("The workbook would be too large."));
    result.reserve(size);
    for (int k = 0; k < out.size(); ++k) {
        const Record& record = out[k];
        newOffsetOf[k] = result.size();
        if (record.oldOffset >= 0)
            moved.insert(record.oldOffset, result.size());
        if (record.raw)
            result.append(record.data);
        else
            appendRecord(result, record.id, record.data);
    }
    // An old offset that is not the start of a kept record, such as one of the dropped INDEX or
    // DBCELL records, cannot be moved and counts as damage.
    auto movedOffset = [&](quint32 old) -> quint32 {
        const auto found = moved.constFind(old);
        if (found == moved.constEnd())
            damaged(QStringLiteral("an offset points between records"));
        return static_cast<quint32>(found.value());
    };
    for (int k = 0; k < out.size(); ++k) {
        const Record& record = out[k];
        if (record.oldOffset < 0)
            continue;
        const qsizetype dataAt = newOffsetOf[k] + 4;
        // Only the globals' BOUNDSHEET records, told apart by an old offset before the globals'
        // EOF, carry a sheet offset.
        if (record.id == kBoundSheet && record.oldOffset < records[globalsEnd].oldOffset) {
            set32(result, dataAt, movedOffset(get32(record.data, 0)));
        } else if (record.id == kIndex && record.oldOffset > records[globalsEnd].oldOffset) {
            // Row-block pointers of the other sheets (the ones of REPORT were dropped).
            if (record.data.size() < 16 || record.data.size() % 4 != 0)
                damaged(QStringLiteral("row index of wrong size"));
            // From offset 12 on, each nonzero 32-bit value is an absolute offset to move; zero
            // stays zero.
            for (qsizetype at = 12; at < record.data.size(); at += 4) {
                const quint32 pointer = get32(record.data, at);
                if (pointer != 0)
                    set32(result, dataAt + at, movedOffset(pointer));
            }
        }
    }
    if (extSstOut >= 0) {
        const int oldCount = static_cast<int>(oldPlaces.size());
        const int oldRecords = hasSst ? sstLast - sst + 1 : 0;
        // Record ordinals of new strings are shifted by the old table's record count, since the
        // builder's records follow the old ones; with no old table the builder's first record is
        // the SST and the shift is 0.
        auto placeOf = [&](quint32 index) -> StringPlace {
            if (index < static_cast<quint32>(oldCount))
                return oldPlaces[index];
            const StringPlace place = strings.places()[index - oldCount];
            return {oldRecords + place.record, place.offset};
        };
        const QByteArray data = extSstData(
            strings.uniqueCount(),
            [&](quint32 index) {
                const StringPlace place = placeOf(index);
                // The string's stream offset is its record's new start plus the 4-byte header plus
                // its offset in the data. Example: offset 100 in a record now at 5000 gives 5104,
                // and 104 within the record.
                return static_cast<quint32>(newOffsetOf[stringRecords[place.record]] + 4 + place.offset);
            },
            [&](quint32 index) { return static_cast<quint16>(4 + placeOf(index).offset); });
        // The size depends only on the unique count, so the bytes are replaced in place and no
        // offset shifts.
        Q_ASSERT(data.size() == out[extSstOut].data.size());
        result.replace(newOffsetOf[extSstOut] + 4, data.size(), data);
    }
    return result;
}

QByteArray appendToTemplate(const QByteArray& templateFile, const QString& sheetName, const TextTable& rows) {
    // The file kind is checked before unpacking: the ZIP signature marks an .xlsx, and a missing
    // compound signature any other file.
    if (templateFile.startsWith("PK\x03\x04"))
        throw WorkbookError(QStringLiteral("The template is an Excel 2007 or later workbook (.xlsx); "
                                           "only Excel 97-2003 workbooks (.xls) can be used."));
    if (!hasCompoundSignature(templateFile))
        throw WorkbookError(QStringLiteral("The template is not an Excel 97-2003 workbook."));
    CompoundEntry root = readCompound(templateFile);
    // An EncryptedPackage stream marks a password-encrypted file.
    if (root.child(QStringLiteral("EncryptedPackage")))
        throw WorkbookError(QStringLiteral("The template workbook is protected by a password (encrypted); "
                                           "rows cannot be added to it."));
    CompoundEntry* workbook = root.child(QStringLiteral("Workbook"));
    // The workbook must be a stream named Workbook; a Book entry without it marks an Excel 5.0/95
    // file.
    if (!workbook || workbook->storage) {
        if (root.child(QStringLiteral("Book")))
            throw WorkbookError(QStringLiteral("The template is an older Excel workbook (Excel 5.0/95); "
                                               "only Excel 97-2003 workbooks can be used."));
        throw WorkbookError(QStringLiteral("The template holds no workbook."));
    }
    workbook->data = appendToWorkbookStream(workbook->data, sheetName, rows);
    // A file saved for Excel 5.0 as well carries a second, older copy of the workbook: it would no
    // longer match, so it goes (and the workbook's flag for it was cleared above).
    std::erase_if(root.children, [](const CompoundEntry& entry) {
        // Only streams are removed; a storage named Book stays.
        return !entry.storage && entry.name.compare(QStringLiteral("Book"), Qt::CaseInsensitive) == 0;
    });
    return writeCompound(root);
}

} // namespace zrx
