// The workbook layer read back by an independent reader (python3-xlrd): new workbooks, rows appended
// to templates made by other writers, the limits of the format and the refusals of bad templates.
#include "XlsCheck.h"
#include "support/TestEnv.h"

#include "platform/workbook/BiffRecords.h"
#include "platform/workbook/Compound.h"
#include "platform/workbook/TemplateAppender.h"
#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QtTest>

using namespace zrx;
using namespace zrx::test;

// Lets QTest data columns and QFETCH carry a table of rows.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// Row i is the stem followed by i, then i % 7 as text; row 299 with stem 店 is "店299", "5". The
// first-column strings are distinct for every i.
QList<QStringList> manyStrings(int count, const QString& stem) {
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows.append({stem + QString::number(i), QString::number(i % 7)});
    return rows;
}

// The rows as a reader shows them: every row as wide as the widest, empty cells as "".
QList<QStringList> padded(QList<QStringList> rows, int columns) {
    // Rows already as wide as columns, or wider, are left as they are.
    for (QStringList& row : rows)
        while (row.size() < columns)
            row.append(QString());
    return rows;
}

// The stream without the records of the given ids; the sheet pointers follow the moved records.
QByteArray withoutRecords(const QByteArray& stream, const QList<quint16>& ids) {
    // Every kept record's old offset maps to its new one. BOUNDSHEET pointer positions in the
    // result are noted while copying and fixed afterwards, because their targets may lie later in
    // the stream. A record with id 0 and length 0 ends the copy and drops any padding. Example:
    // removing a record with a 10-byte body that comes before a BOF at 500 moves the BOF to 486; a
    // pointer whose target was dropped becomes 0.
    QByteArray result;
    QHash<quint32, quint32> moved;
    QList<qsizetype> pointers;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 id = biff::get16(stream, at);
        const quint16 length = biff::get16(stream, at + 2);
        if (id == 0 && length == 0)
            break;
        if (!ids.contains(id)) {
            moved.insert(static_cast<quint32>(at), static_cast<quint32>(result.size()));
            if (id == biff::kBoundSheet)
                pointers.append(result.size() + 4);
            result.append(stream.mid(at, 4 + length));
        }
        at += 4 + length;
    }
    for (qsizetype pointer : pointers)
        biff::set32(result, pointer, moved.value(biff::get32(result, pointer)));
    return result;
}

// A dumped cell is an array of type, value and format index; an out-of-range row or column gives
// an empty array.
QJsonArray cellAt(const QJsonObject& sheet, int row, int column) {
    return sheet.value(QStringLiteral("cells")).toArray().at(row).toArray().at(column).toArray();
}

} // namespace

// Each test function gets its own empty folder from init, and every file it writes goes there
// through path.
class WorkbookTest : public QObject {
    Q_OBJECT

private:
    QString folder_;

    QString path(const QString& name) const { return folder_ + QLatin1Char('/') + name; }

    // The file name carries the sheet and the last row, so templates of different shapes made in
    // one test do not overwrite each other.
    QByteArray xlwtTemplate(const QString& sheetName = QStringLiteral("REPORT"), int lastRow = 4) {
        const QString file = path(QStringLiteral("xlwt-%1-%2.xls").arg(sheetName).arg(lastRow));
        makeXlwtTemplate(file, sheetName, lastRow);
        return readFile(file);
    }

    // Appends, writes the result, checks its structure and reads it back.
    QJsonObject appendAndReadBack(const QByteArray& templateFile, const QList<QStringList>& rows,
                                  const QString& name) {
        // Always appends to sheet REPORT, which also matches a sheet named in other letter case,
        // as appendToSmallAndRepeated shows. The structure check is not exact, because a
        // template's DIMENSIONS only need to cover its cells.
        const QByteArray result =
            appendToTemplate(templateFile, QStringLiteral("REPORT"), ListTextTable(rows));
        const QStringList problems = structuralProblems(result, false);
        if (!problems.isEmpty())
            qWarning() << problems;
        // QVERIFY returns from the enclosing function, which must return void, so it sits in a
        // lambda. A failure is recorded and the read-back still runs.
        [&] { QVERIFY(problems.isEmpty()); }();
        writeFile(path(name), result);
        return readBackXls(path(name));
    }

private Q_SLOTS:
    // Runs before each test function, and before each data row of data-driven ones, so every row
    // starts in a fresh folder.
    void init() { folder_ = freshFolder(QString::fromLatin1(QTest::currentTestFunction())); }

    // Each row builds a one-sheet workbook from the table and expects the text back unchanged,
    // padded to the table's width.
    void newWorkbookReadsBack_data() {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("text, Chinese, apostrophes, blanks and empty cells") << QList<QStringList>{
            {QStringLiteral("F0"), QStringLiteral("F1"), QStringLiteral("F2")},
            {QStringLiteral("分店訂貨統計表"), QStringLiteral("O'Neil's 'tea'"),
             QStringLiteral("  kept as given  ")},
            {QString(), QStringLiteral("x"), QString()},
            {QStringLiteral("台北店, 台中店"), QStringLiteral("\"quoted\""), QStringLiteral("é ü ÿ")}};
        // Strings longer than one record go on in CONTINUE records, in both character widths.
        QTest::newRow("long strings across records")
            << QList<QStringList>{{QString(20000, QLatin1Char('a')) + QStringLiteral("end"),
                                   QString(12000, QChar(0x4E2D)) + QStringLiteral("尾")},
                                  {QString(32767, QLatin1Char('z')), QStringLiteral("short")}};
        // Thousands of distinct strings: the table spans records and its bucket index many buckets.
        QTest::newRow("many distinct strings") << manyStrings(6000, QStringLiteral("材料名稱"));
        // Repeats one pair of strings 3000 times, so uses far outnumber distinct strings.
        QTest::newRow("one string in many cells")
            << QList<QStringList>(3000, QStringList{QStringLiteral("同"), QStringLiteral("same")});
        // An empty table must still give a valid sheet.
        QTest::newRow("no rows") << QList<QStringList>{};
    }
    void newWorkbookReadsBack() {
        QFETCH(QList<QStringList>, rows);
        const ListTextTable table(rows);
        const QByteArray file = buildWorkbook({Worksheet{QStringLiteral("REPORT"), &table}});
        // A new workbook's DIMENSIONS must equal its cells exactly, which appended templates are
        // not held to.
        QCOMPARE(structuralProblems(file, true), QStringList());
        writeFile(path(QStringLiteral("new.xls")), file);
        const QJsonObject book = readBackXls(path(QStringLiteral("new.xls")));
        const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("REPORT"));
        // The reader gives every row the table's column count, so the expected rows are padded the
        // same way.
        QCOMPARE(sheetTexts(book, QStringLiteral("REPORT")), padded(rows, table.columnCount()));
        // Every non-empty cell is a text cell (type 1); empty ones are left out (type 0).
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                QCOMPARE(cellAt(sheets[0].toObject(), r, c).at(0).toInt(), rows[r][c].isEmpty() ? 0 : 1);
    }

    // Each limit is tried at its largest allowed value and at one above it; refusal is the text
    // the WorkbookError description must contain.
    void sheetLimits_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<QString>("refusal"); // empty: written
        QTest::newRow("65,536 rows fit") << 65536 << 1 << 1 << QString();
        QTest::newRow("65,537 rows") << 65537 << 1 << 1 << QStringLiteral("Too many rows");
        QTest::newRow("256 columns fit") << 2 << 256 << 1 << QString();
        QTest::newRow("257 columns") << 2 << 257 << 1 << QStringLiteral("Too many columns");
        QTest::newRow("32,767 characters fit") << 1 << 1 << 32767 << QString();
        QTest::newRow("32,768 characters") << 1 << 1 << 32768 << QStringLiteral("Cell text too long");
    }
    void sheetLimits() {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(int, textLength);
        QFETCH(QString, refusal);
        QList<QStringList> cells(rows, QStringList(columns, QStringLiteral("v")));
        // Only the last cell gets the long text of CJK characters, so the length limit and the
        // read-back of the far corner are tested on the same cell.
        cells.last().last() = QString(textLength, QChar(0x5B57));
        const ListTextTable table(cells);
        if (!refusal.isEmpty()) {
            try {
                buildWorkbook({Worksheet{QStringLiteral("REPORT"), &table}});
                // Reached only when buildWorkbook did not throw.
                QFAIL("the workbook was written");
            } catch (const WorkbookError& error) {
                QVERIFY2(error.description().contains(refusal), qPrintable(error.description()));
            }
            return;
        }
        writeFile(path(QStringLiteral("limit.xls")),
                  buildWorkbook({Worksheet{QStringLiteral("REPORT"), &table}}));
        const QJsonObject sheet =
            sheetOf(readBackXls(path(QStringLiteral("limit.xls"))), QStringLiteral("REPORT"));
        // At the limit, the reader's row and column counts must match the table exactly, for
        // example 65536 rows by 1 column.
        QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), rows);
        QCOMPARE(sheet.value(QStringLiteral("ncols")).toInt(), columns);
        QCOMPARE(cellAt(sheet, rows - 1, columns - 1).at(1).toString(), cells.last().last());
    }

    // A template of another writer keeps its heading, formatting and other sheet; the rows come below
    // its last used row (a formatted blank at row 5), in the leftmost columns.
    void appendKeepsTemplate() {
        // The xlwt template has the sheets REPORT and Cover; its read-back is the baseline for the
        // comparisons below.
        const QByteArray templateFile = xlwtTemplate();
        writeFile(path(QStringLiteral("template.xls")), templateFile);
        const QJsonObject before = readBackXls(path(QStringLiteral("template.xls")));
        const QList<QStringList> rows{
            {QStringLiteral("台北店"), QStringLiteral("O'Neil"), QString()},
            {QStringLiteral("新材料"), QStringLiteral("12"), QStringLiteral("3.5")}};
        const QJsonObject after = appendAndReadBack(templateFile, rows, QStringLiteral("out.xls"));

        // Appending adds no cell formats, so the format list is unchanged.
        QCOMPARE(after.value(QStringLiteral("xfs")), before.value(QStringLiteral("xfs")));
        QCOMPARE(sheetOf(after, QStringLiteral("Cover")), sheetOf(before, QStringLiteral("Cover")));
        const QJsonObject oldReport = sheetOf(before, QStringLiteral("REPORT"));
        const QJsonObject newReport = sheetOf(after, QStringLiteral("REPORT"));
        QCOMPARE(newReport.value(QStringLiteral("merged")), oldReport.value(QStringLiteral("merged")));
        QCOMPARE(newReport.value(QStringLiteral("widths")), oldReport.value(QStringLiteral("widths")));
        const int oldRows = oldReport.value(QStringLiteral("nrows")).toInt();
        // Five rows: the template's last used row is index 4, the default lastRow.
        QCOMPARE(oldRows, 5);
        QCOMPARE(newReport.value(QStringLiteral("nrows")).toInt(), oldRows + 2);
        // Every old cell in the first four columns keeps its type, value and format.
        for (int r = 0; r < oldRows; ++r)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(cellAt(newReport, r, c), cellAt(oldReport, r, c));
        const QList<QStringList> texts = sheetTexts(after, QStringLiteral("REPORT"));
        // The two new rows sit directly below, padded to the template's four columns; the empty
        // third cell of the first row reads as "".
        QCOMPARE(texts.mid(oldRows), padded(rows, 4));
        // The new cells use the template's first cell format, not its heading's.
        const int xf = cellAt(newReport, oldRows, 0).at(2).toInt();
        const QJsonObject format = after.value(QStringLiteral("xfs")).toArray().at(xf).toObject();
        QCOMPARE(format.value(QStringLiteral("bold")).toBool(), false);
        QCOMPARE(cellAt(newReport, oldRows, 0).at(0).toInt(), 1);
    }

    // A workbook with row blocks and their index (on REPORT and on the other sheet) and document
    // properties: pointers stay right and the other streams are kept byte for byte.
    void appendToWorkbookWithRowIndex() {
        // The Perl script builds the template; its REPORT has two heading rows, as the counts
        // below show.
        makeWriteExcelTemplate(path(QStringLiteral("we.xls")));
        const QByteArray templateFile = readFile(path(QStringLiteral("we.xls")));
        const QJsonObject before = readBackXls(path(QStringLiteral("we.xls")));
        const QJsonObject after = appendAndReadBack(templateFile, manyStrings(300, QStringLiteral("店")),
                                                    QStringLiteral("out.xls"));
        QCOMPARE(sheetOf(after, QStringLiteral("Sums")), sheetOf(before, QStringLiteral("Sums")));
        const QList<QStringList> texts = sheetTexts(after, QStringLiteral("REPORT"));
        // 2 template rows plus 300 appended rows.
        QCOMPARE(texts.size(), 302);
        QCOMPARE(texts[0][0], QStringLiteral("分店配送統計表"));
        QCOMPARE(texts[2].mid(0, 2), (QStringList{QStringLiteral("店0"), QStringLiteral("0")}));
        // Row 301 is appended row 299: "店299", and 299 % 7 = 5.
        QCOMPARE(texts[301].mid(0, 2), (QStringList{QStringLiteral("店299"), QStringLiteral("5")}));

        // Compares the compound files entry by entry: the same count, the same names, and
        // identical data for every entry except Workbook.
        const CompoundEntry oldRoot = readCompound(templateFile);
        const CompoundEntry newRoot = readCompound(readFile(path(QStringLiteral("out.xls"))));
        QCOMPARE(newRoot.children.size(), oldRoot.children.size());
        int kept = 0;
        for (const CompoundEntry& entry : oldRoot.children) {
            const CompoundEntry* copy = newRoot.child(entry.name);
            QVERIFY2(copy, qPrintable(entry.name));
            QCOMPARE(copy->name, entry.name);
            if (entry.name != QStringLiteral("Workbook")) {
                QCOMPARE(copy->data, entry.data);
                ++kept;
            }
        }
        // At least one other entry must exist for the byte comparison to mean anything.
        QVERIFY(kept >= 1); // the document properties
    }

    // A small workbook in the mini stream (as office programs save templates), a sheet named in
    // other letter case, and our own output used as a template again.
    void appendToSmallAndRepeated() {
        // The sheet is named Report, while appendAndReadBack asks for REPORT.
        QByteArray stream = workbookStream(xlwtTemplate(QStringLiteral("Report")));
        // Cut the padding after the last EOF so that the stream lives in the mini stream.
        const QByteArray eof = QByteArray::fromHex("0A000000");
        // lastIndexOf finds the last EOF header (id 0x000A, length 0). Keeping its 4 bytes leaves
        // the stream under 4096 bytes, the cutoff below which compound files keep a stream in the
        // mini stream.
        stream.truncate(stream.lastIndexOf(eof) + 4);
        QVERIFY(stream.size() < 4096);
        CompoundEntry root;
        root.storage = true;
        root.children.push_back({QStringLiteral("Workbook"), false, {}, stream, {}});
        // A compound file holding only the Workbook entry.
        const QByteArray small = writeCompound(root);

        QJsonObject book =
            appendAndReadBack(small, manyStrings(200, QStringLiteral("一")), QStringLiteral("a.xls"));
        // 5 template rows plus 200 appended rows.
        QCOMPARE(sheetTexts(book, QStringLiteral("Report")).size(), 5 + 200);
        // The first output, a.xls, serves as the template for a second append.
        book = appendAndReadBack(readFile(path(QStringLiteral("a.xls"))),
                                 manyStrings(3, QStringLiteral("二")), QStringLiteral("b.xls"));
        const QList<QStringList> texts = sheetTexts(book, QStringLiteral("Report"));
        QCOMPARE(texts.size(), 5 + 200 + 3);
        // Index 204 is the last row of the first batch (5 + 199) and 205 the first row of the
        // second; row 2 still holds the template's text.
        QCOMPARE(texts[204][0], QStringLiteral("一199"));
        QCOMPARE(texts[205][0], QStringLiteral("二0"));
        QCOMPARE(texts[2][0], QStringLiteral("rich bold"));
    }

    // A workbook without a shared string table (numbers only) gets one of its own.
    void appendToWorkbookWithoutStrings() {
        // A sheet with no rows.
        const ListTextTable empty(QList<QStringList>{}, 2);
        // Strips the string table and its index from a freshly built stream; withoutRecords keeps
        // the sheet pointers on their BOFs.
        const QByteArray stream = withoutRecords(
            buildWorkbookStream({Worksheet{QStringLiteral("REPORT"), &empty}}), {biff::kSst, biff::kExtSst});
        // "FC00" is the table id 0x00FC in little-endian order, so the absence of those bytes
        // anywhere means no table remains.
        QVERIFY(!stream.contains(QByteArray::fromHex("FC00")));
        const QByteArray result =
            appendToWorkbookStream(stream, QStringLiteral("REPORT"),
                                   ListTextTable({{QStringLiteral("甲"), QStringLiteral("乙")},
                                                  {QStringLiteral("甲"), QStringLiteral("c")}}));
        // appendToWorkbookStream returns a bare stream, so it is wrapped in a compound file before
        // the checks.
        CompoundEntry root;
        root.storage = true;
        root.children.push_back({QStringLiteral("Workbook"), false, {}, result, {}});
        const QByteArray file = writeCompound(root);
        QCOMPARE(structuralProblems(file, true), QStringList());
        writeFile(path(QStringLiteral("out.xls")), file);
        QCOMPARE(sheetTexts(readBackXls(path(QStringLiteral("out.xls"))), QStringLiteral("REPORT")),
                 (QList<QStringList>{{QStringLiteral("甲"), QStringLiteral("乙")},
                                     {QStringLiteral("甲"), QStringLiteral("c")}}));
        // Its counts: four cells, three distinct strings.
        const qsizetype sst = result.indexOf(QByteArray::fromHex("FC00"));
        // Offset + 4 skips the record header; the first 32-bit word is the total count and the
        // next is the distinct count.
        QCOMPARE(biff::get32(result, sst + 4), 4u);
        QCOMPARE(biff::get32(result, sst + 8), 3u);
    }

    // A file saved for Excel 5.0 as well keeps an older copy of the workbook ("Book") that would no
    // longer match: it goes, and the workbook's flag for it is cleared.
    void appendDropsOldDualCopy() {
        const QByteArray good = xlwtTemplate();
        QByteArray stream = workbookStream(good);
        // The workbook's DSF record (0x0161) says there is an Excel 5.0 copy beside it.
        qsizetype dsf = -1;
        // Walks the records from offset 0 up to the EOF, keeping the offset of the last DSF
        // record.
        for (qsizetype at = 0; biff::get16(stream, at) != biff::kEof; at += 4 + biff::get16(stream, at + 2))
            if (biff::get16(stream, at) == biff::kDsf)
                dsf = at;
        QVERIFY(dsf > 0);
        // Sets the DSF body's 16-bit flag, just past the header, to 1.
        biff::set16(stream, dsf + 4, 1);
        CompoundEntry root = readCompound(withWorkbookStream(good, stream));
        // Adds a zeroed 4096-byte Book entry as the old copy.
        root.children.push_back({QStringLiteral("Book"), false, {}, QByteArray(4096, '\0'), {}});
        const QByteArray result = appendToTemplate(writeCompound(root), QStringLiteral("REPORT"),
                                                   ListTextTable({{QStringLiteral("x")}}));
        const CompoundEntry written = readCompound(result);
        // The Book entry must be gone from the output.
        QVERIFY(!written.child(QStringLiteral("Book")));
        const QByteArray newStream = written.child(QStringLiteral("Workbook"))->data;
        // At the same offset the record must read id 0x0161, length 2 and flag 0, so every record
        // before it kept its size.
        QCOMPARE(newStream.mid(dsf, 6), QByteArray::fromHex("610102000000"));
        writeFile(path(QStringLiteral("out.xls")), result);
        QCOMPARE(
            sheetTexts(readBackXls(path(QStringLiteral("out.xls"))), QStringLiteral("REPORT")).last().first(),
            QStringLiteral("x"));
    }

    // Each row is a file that appendToTemplate must refuse, with a text its error description must
    // contain.
    void refusals_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QByteArray good = xlwtTemplate();
        const QByteArray goodStream = workbookStream(good);

        QTest::newRow("no sheet REPORT")
            << xlwtTemplate(QStringLiteral("Data")) << QStringLiteral("has no worksheet REPORT");
        // Begins with the ZIP local header signature, as xlsx files do.
        QTest::newRow("xlsx") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(600, 'x')
                              << QStringLiteral("Excel 2007 or later");
        QTest::newRow("text file") << QByteArray("a,b,c\r\n1,2,3\r\n")
                                   << QStringLiteral("not an Excel 97-2003");

        CompoundEntry biff5;
        biff5.storage = true;
        // Only a Book entry, and no Workbook entry.
        biff5.children.push_back({QStringLiteral("Book"), false, {}, QByteArray(5000, '\0'), {}});
        QTest::newRow("Excel 5 Book stream") << writeCompound(biff5) << QStringLiteral("Excel 5.0/95");
        QByteArray oldBof = goodStream;
        // Offset 4 is the first body word of the globals BOF; here it is set to 0x0500.
        biff::set16(oldBof, 4, 0x0500);
        QTest::newRow("Excel 5 workbook stream")
            << withWorkbookStream(good, oldBof) << QStringLiteral("Excel 5.0/95");

        // FILEPASS right after the BOF of the globals: an encrypted workbook.
        QByteArray encrypted = goodStream;
        // The end of the first record, the globals BOF: 4 header bytes plus its body length.
        const qsizetype afterBof = 4 + biff::get16(goodStream, 2);
        // Inserts a record with id 0x002F and a 6-byte body.
        encrypted.insert(afterBof, QByteArray::fromHex("2F0006000000ABCD1234"));
        QTest::newRow("encrypted workbook")
            << withWorkbookStream(good, encrypted) << QStringLiteral("password");
        CompoundEntry agile;
        agile.storage = true;
        agile.children.push_back({QStringLiteral("EncryptionInfo"), false, {}, QByteArray(300, '\1'), {}});
        agile.children.push_back({QStringLiteral("EncryptedPackage"), false, {}, QByteArray(5000, '\2'), {}});
        QTest::newRow("encrypted package") << writeCompound(agile) << QStringLiteral("password");

        // Keeps only the first 1536 bytes of the compound file.
        QTest::newRow("container cut short") << good.left(1536) << QStringLiteral("damaged");
        // Keeps 700 bytes of the stream, which the row name says ends inside a record.
        QTest::newRow("stream cut inside a record")
            << withWorkbookStream(good, goodStream.left(700)) << QStringLiteral("damaged");
        // The sheet pointer of the first BOUNDSHEET moved off its BOF.
        QByteArray misplaced = goodStream;
        // The first "8500" bytes are taken as the first BOUNDSHEET header; its pointer moves 2
        // bytes past the sheet's BOF.
        const qsizetype boundSheet = misplaced.indexOf(QByteArray::fromHex("8500"));
        biff::set32(misplaced, boundSheet + 4, biff::get32(misplaced, boundSheet + 4) + 2);
        QTest::newRow("sheet pointer off its BOF")
            << withWorkbookStream(good, misplaced) << QStringLiteral("damaged");
        // A last template row of 65000 plus the 600 appended rows goes past 65,536.
        QTest::newRow("too many rows below the template's rows")
            << xlwtTemplate(QStringLiteral("REPORT"), 65000) << QStringLiteral("Too many rows");
    }
    void refusals() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        // 600 rows of two cells, used for every refusal row.
        const ListTextTable rows(
            QList<QStringList>(600, QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        try {
            appendToTemplate(file, QStringLiteral("REPORT"), rows);
            QFAIL("rows were appended");
        } catch (const WorkbookError& error) {
            QVERIFY2(error.description().contains(message), qPrintable(error.description()));
        }
    }

    // Inputs that once crashed the template reader or made it write a workbook it then refused
    // (found by fuzzing; the first byte says whether the rest is a whole file or a workbook stream):
    // each is refused, or gives a workbook that is accepted again as a template.
    void fuzzRegressions_data() {
        QTest::addColumn<QByteArray>("input");
        const QDir fixtures(QStringLiteral(ZRX_WORKBOOK_FIXTURES "/fuzz"));
        for (const QString& name : fixtures.entryList(QDir::Files))
            QTest::newRow(qPrintable(name)) << readFile(fixtures.filePath(name));
    }
    void fuzzRegressions() {
        QFETCH(QByteArray, input);
        // Bit 0 of the first byte picks a whole compound file or a bare workbook stream; the
        // remaining bytes are the input.
        const bool wholeFile = input.at(0) & 1;
        const QByteArray bytes = input.mid(1);
        const ListTextTable rows(
            {{QStringLiteral("台北店"), QStringLiteral("O'Neil")}, {QStringLiteral("x")}});
        auto append = [&](const QByteArray& from) {
            return wholeFile ? appendToTemplate(from, QStringLiteral("REPORT"), rows)
                             : appendToWorkbookStream(from, QStringLiteral("REPORT"), rows);
        };
        // A refusal only needs a non-empty description, and it ends the case.
        QByteArray output;
        try {
            output = append(bytes);
        } catch (const WorkbookError& error) {
            QVERIFY(!error.description().isEmpty());
            return;
        }
        try {
            // The output must be accepted again in the same form. The only refusal allowed is Too
            // many rows, since the first append already added rows.
            append(output);
        } catch (const WorkbookError& error) {
            QVERIFY2(error.description().startsWith(QStringLiteral("Too many rows")),
                     qPrintable(error.description()));
        }
    }
};

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(WorkbookTest)
#include "tst_workbook.moc"
