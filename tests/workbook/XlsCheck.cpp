/*
 * Checks workbook files from outside the code under test. Python and Perl scripts in the source
 * tree make templates and dump workbooks as JSON, while structuralProblems walks the raw records
 * of the compound file's Workbook entry. run throws on any failed child process, so a broken tool
 * stops the test instead of passing on empty data. The JSON dump has a "sheets" array whose
 * entries carry "name" and a "cells" array of rows, each cell an array whose element 1 is its
 * value; sheetOf and sheetTexts read that shape.
 */
#include "XlsCheck.h"

#include "platform/workbook/Compound.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QtEndian>
#include <stdexcept>

namespace zrx::test {

namespace {

// Scripts are looked up under the directory named by ZRX_SOURCE_DIR, so tests need that variable
// set; when it is unset, the path starts at "/tests/workbook/".
QString toolsDir() {
    return qEnvironmentVariable("ZRX_SOURCE_DIR") + QStringLiteral("/tests/workbook/");
}

// Waits up to 120 seconds. A timeout, a crash or a non-zero exit code all throw, with the command
// line and the child's standard error in the message, so a caller only gets the output of a run
// that succeeded.
QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error((program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
                                  QStringLiteral(" failed: ") +
                                  QString::fromUtf8(process.readAllStandardError()))
                                     .toStdString());
    return process.readAllStandardOutput();
}

// Little-endian reads at a byte offset of the buffer; the offset plus the width read must lie
// inside the data.
quint16 u16(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(data.constData()) + at);
}
quint32 u32(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(data.constData()) + at);
}

// One record of the workbook stream: its id, the stream offset of its 4-byte header, and its body
// without the header.
struct Rec {
    quint16 id;
    qsizetype offset;
    QByteArray data;
};

// Record ids that structuralProblems counts as cells. 0x00BD and 0x00BE span several columns and
// keep their last column in their final two bytes; the others cover the single column at body
// bytes 2..3.
bool isCell(quint16 id) {
    switch (id) {
    case 0x0006:
    case 0x00FD:
    case 0x0204:
    case 0x0203:
    case 0x027E:
    case 0x00BD:
    case 0x0205:
    case 0x0201:
    case 0x00BE:
    case 0x00D6:
        return true;
    default:
        return false;
    }
}

} // namespace

// Runs an inline Python script that parses the CSV with the csv module and prints the rows as
// JSON. Unlike run, this reads whatever was printed, so output that is not a JSON array gives an
// empty list.
QList<QStringList> readCsvWithPython(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    json.dump(list(csv.reader(f)), sys.stdout)\n"),
                  path});
    python.waitForFinished();
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        rows.append(row.toVariant().toStringList());
    return rows;
}

// Throws when the file cannot be opened; an empty file gives an empty array.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error((QStringLiteral("cannot read ") + path).toStdString());
    return file.readAll();
}

// A short write throws just as a failed open does.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error((QStringLiteral("cannot write ") + path).toStdString());
}

// Throws through run when the dump script fails; a reply that is not a JSON object gives an empty
// object.
QJsonObject readBackXls(const QString& path) {
    const QByteArray json = run(QStringLiteral("/usr/bin/python3"),
                                {toolsDir() + QStringLiteral("xls_tools.py"), QStringLiteral("dump"), path});
    return QJsonDocument::fromJson(json).object();
}

// Returns the first sheet with exactly that name, or an empty object when none matches, so two
// books that both lack a sheet compare equal on it.
QJsonObject sheetOf(const QJsonObject& book, const QString& sheetName) {
    for (const QJsonValue& sheet : book.value(QStringLiteral("sheets")).toArray())
        if (sheet.toObject().value(QStringLiteral("name")).toString() == sheetName)
            return sheet.toObject();
    return {};
}

// Each cell's value is element 1 of its array, turned to a string through QVariant; rows keep the
// length the dump gave them. A missing sheet gives no rows.
QList<QStringList> sheetTexts(const QJsonObject& book, const QString& sheetName) {
    QList<QStringList> rows;
    for (const QJsonValue& row : sheetOf(book, sheetName).value(QStringLiteral("cells")).toArray()) {
        QStringList texts;
        for (const QJsonValue& cell : row.toArray())
            texts.append(cell.toArray().at(1).toVariant().toString());
        rows.append(texts);
    }
    return rows;
}

// lastRow is passed on to the script as decimal text.
void makeXlwtTemplate(const QString& path, const QString& sheetName, int lastRow) {
    run(QStringLiteral("/usr/bin/python3"),
        {toolsDir() + QStringLiteral("xls_tools.py"), QStringLiteral("make-xlwt"), path, sheetName,
         QString::number(lastRow)});
}

void makeWriteExcelTemplate(const QString& path) {
    run(QStringLiteral("/usr/bin/perl"), {toolsDir() + QStringLiteral("make_writeexcel.pl"), path});
}

// Throws when the compound file has no entry named Workbook; failures inside readCompound pass
// through.
QByteArray workbookStream(const QByteArray& file) {
    const CompoundEntry root = readCompound(file);
    const CompoundEntry* workbook = root.child(QStringLiteral("Workbook"));
    if (!workbook)
        throw std::runtime_error("no Workbook stream");
    return workbook->data;
}

// Rewrites the file with only the Workbook entry's data swapped; the entry must exist.
QByteArray withWorkbookStream(const QByteArray& file, const QByteArray& stream) {
    CompoundEntry root = readCompound(file);
    root.child(QStringLiteral("Workbook"))->data = stream;
    return writeCompound(root);
}

// The first pass splits the stream into records and maps each header offset to its record index,
// so later checks can tell whether a stored offset lands exactly on a record. Depth counts BOF
// records (0x0809) up and EOF records (0x000A) down. A record at depth 0 that is not a BOF ends
// the scan, which skips padding after the last EOF; a stream that does not start with a BOF yields
// no records at all.
QStringList structuralProblems(const QByteArray& file, bool exactDimensions) {
    QStringList problems;
    const QByteArray stream = workbookStream(file);
    QList<Rec> records;
    QHash<qsizetype, int> at;
    int depth = 0;
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        const quint16 id = u16(stream, pos), length = u16(stream, pos + 2);
        if (depth == 0 && id != 0x0809)
            break;
        // 8224 bytes is the largest body the format allows; an oversize record is reported but
        // still parsed.
        if (length > 8224)
            problems << QStringLiteral("record %1 of %2 bytes").arg(id, 0, 16).arg(length);
        // A record running past the end of the stream makes every later check meaningless, so the
        // scan returns at once.
        if (pos + 4 + length > stream.size()) {
            problems << QStringLiteral("record cut off");
            return problems;
        }
        at.insert(pos, static_cast<int>(records.size()));
        records.append({id, pos, stream.mid(pos + 4, length)});
        depth += id == 0x0809 ? 1 : id == 0x000A ? -1 : 0;
        pos += 4 + length;
    }
    // Sheet pointers and the string table of the globals.
    int sst = -1;
    // Only the globals, up to the first EOF, are scanned. A bucket index seen before any 0x00FC
    // string table record is ignored.
    for (int i = 0; i < records.size() && records[i].id != 0x000A; ++i) {
        const Rec& r = records[i];
        if (r.id == 0x0085) {
            const auto found = at.constFind(u32(r.data, 0));
            if (found == at.constEnd() || records[found.value()].id != 0x0809)
                problems << QStringLiteral("sheet pointer %1 is not on a BOF").arg(u32(r.data, 0));
        } else if (r.id == 0x00FC) {
            sst = i;
        } else if (r.id == 0x00FF && sst >= 0) {
            // After a 2-byte field come 8-byte buckets: a 4-byte absolute stream offset, a 2-byte
            // offset inside its record counted from the header, and 2 bytes unused here. An
            // 18-byte body gives (18 - 2) / 8 = 2 buckets.
            const int buckets = (r.data.size() - 2) / 8;
            for (int b = 0; b < buckets; ++b) {
                const quint32 absolute = u32(r.data, 2 + 8 * b);
                const quint16 inRecord = u16(r.data, 2 + 8 * b + 4);
                // Subtracting the in-record offset must give a record start at or after the string
                // table, on a table or continuation record, with the offset between 4 (just past
                // the header) and body size + 3. Example: a table at 1000 with a 100-byte body,
                // and a bucket of 1012 and 12, give start 1000, and 12 lies in 4..103.
                const qsizetype recordStart = absolute - inRecord;
                const auto found = at.constFind(recordStart);
                if (found == at.constEnd() || found.value() < sst ||
                    (records[found.value()].id != 0x00FC && records[found.value()].id != 0x003C) ||
                    inRecord < 4 || inRecord > records[found.value()].data.size() + 3)
                    problems << QStringLiteral("string bucket %1 points at %2, not into the string table")
                                    .arg(b)
                                    .arg(absolute);
            }
        }
    }
    // Each worksheet: dimensions, duplicate cells, row index pointers.
    for (int i = 0; i < records.size(); ++i) {
        // Only BOFs whose type word at body offset 2 is 0x0010 are checked as worksheets.
        if (records[i].id != 0x0809 || u16(records[i].data, 2) != 0x0010)
            continue;
        QSet<quint32> cells;
        int minRow = -1, maxRow = -1, minCol = -1, maxCol = -1, d = 0;
        const Rec* dimensions = nullptr;
        // d counts BOFs starting from this sheet's own. Records of nested substreams (d above 1)
        // are skipped, and the EOF that brings d back to 0 ends the sheet.
        for (int k = i; k < records.size(); ++k) {
            const Rec& r = records[k];
            d += r.id == 0x0809 ? 1 : 0;
            if (r.id == 0x000A && --d == 0)
                break;
            if (d != 1)
                continue;
            if (r.id == 0x0200)
                dimensions = &r;
            if (r.id == 0x020B) {
                // Pointers in the row index record start 16 bytes into the body, 4 bytes each, and
                // each must land on a record with id 0x00D7.
                for (qsizetype p = 16; p + 4 <= r.data.size(); p += 4) {
                    const auto found = at.constFind(u32(r.data, p));
                    if (found == at.constEnd() || records[found.value()].id != 0x00D7)
                        problems
                            << QStringLiteral("row index pointer %1 is not on a DBCELL").arg(u32(r.data, p));
                }
            }
            if (!isCell(r.id))
                continue;
            const int row = u16(r.data, 0);
            int first = u16(r.data, 2), last = first;
            if (r.id == 0x00BD || r.id == 0x00BE)
                last = u16(r.data, r.data.size() - 2);
            // Each covered cell is keyed as row << 16 | column; for example, row 3, column 2 gives
            // 0x00030002. A second hit on a key is reported.
            for (int col = first; col <= last; ++col)
                if (cells.contains(quint32(row) << 16 | quint32(col)))
                    problems << QStringLiteral("cell %1,%2 written twice").arg(row).arg(col);
                else
                    cells.insert(quint32(row) << 16 | quint32(col));
            // -1 means not yet set, so the first cell seeds the minima.
            minRow = minRow < 0 ? row : std::min(minRow, row);
            maxRow = std::max(maxRow, row);
            minCol = minCol < 0 ? first : std::min(minCol, first);
            maxCol = std::max(maxCol, last);
        }
        if (!dimensions) {
            problems << QStringLiteral("sheet without DIMENSIONS");
            continue;
        }
        // The row end and column end are exclusive. Cells in rows 0-4 and columns 0-3 match
        // exactly only 0, 5, 0, 4, and are covered by any range that contains that one.
        const quint32 rwMic = u32(dimensions->data, 0), rwMac = u32(dimensions->data, 4);
        const quint16 colMic = u16(dimensions->data, 8), colMac = u16(dimensions->data, 10);
        // A sheet with no cells has nothing for its DIMENSIONS to cover, so those values go
        // unchecked.
        if (minRow < 0)
            continue;
        const bool covers = rwMic <= quint32(minRow) && rwMac >= quint32(maxRow + 1) && colMic <= minCol &&
                            colMac >= maxCol + 1;
        const bool equals = rwMic == quint32(minRow) && rwMac == quint32(maxRow + 1) && colMic == minCol &&
                            colMac == maxCol + 1;
        if (exactDimensions ? !equals : !covers)
            problems << QStringLiteral("DIMENSIONS %1-%2 x %3-%4 for cells %5-%6 x %7-%8")
                            .arg(rwMic)
                            .arg(rwMac)
                            .arg(colMic)
                            .arg(colMac)
                            .arg(minRow)
                            .arg(maxRow + 1)
                            .arg(minCol)
                            .arg(maxCol + 1);
    }
    return problems;
}

} // namespace zrx::test
