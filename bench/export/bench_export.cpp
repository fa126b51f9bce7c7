// Export speed: 100,000 rows x 16 cells of Chinese and ASCII text written as CSV, as an Excel 97-2003
// workbook by our writer, and as the same workbook by Perl's Spreadsheet::WriteExcel in the same run.
// A worksheet holds 65,536 rows, so both workbooks put the rows on two sheets. Prints the times and
// the ratio of ours to WriteExcel's; asserts nothing.
//
//   bench_export [rows] [folder]
#include "platform/workbook/WorkbookWriter.h"
#include "preview/export/AtomicFile.h"
#include "preview/export/ReportExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

using namespace zrx;

namespace {

// Rows as a report's export table holds them: material numbers and names, store names, quantities.
QList<QStringList> makeRows(int count) {
    const QStringList names{QStringLiteral("高筋麵粉"),      QStringLiteral("無鹽奶油"),
                            QStringLiteral("鮮奶"),          QStringLiteral("砂糖"),
                            QStringLiteral("雞蛋(箱)"),      QStringLiteral("紙杯 12oz"),
                            QStringLiteral("O'Neil 紅茶包"), QStringLiteral("番茄醬")};
    const QStringList stores{QStringLiteral("台北店"), QStringLiteral("台中店"), QStringLiteral("高雄店"),
                             QStringLiteral("新竹店")};
    QList<QStringList> rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QStringList row;
        row.reserve(16);
        row << QStringLiteral("M%1").arg(r % 5000, 5, 10, QLatin1Char('0'))
            << names[r % names.size()] + QString::number(r % 997) << stores[r % stores.size()]
            << QStringLiteral("公斤");
        for (int c = 4; c < 16; ++c)
            row << ((r + c) % 5 == 0 ? QString()
                                     : QString::number((r * 7 + c * 13) % 1000) + QStringLiteral(".5"));
        rows.append(row);
    }
    return rows;
}

double seconds(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e9;
}

qint64 fileSize(const QString& path) {
    return QFileInfo(path).size();
}

long peakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rowCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir scratch;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path();
    QDir().mkpath(folder);

    const QList<QStringList> rows = makeRows(rowCount);
    const ListTextTable table(rows, 16);
    out << "export of " << rowCount << " rows x 16 cells (Chinese and ASCII text)\n";

    // The same cells for WriteExcel.
    {
        QFile tsv(folder + QStringLiteral("/cells.tsv"));
        if (!tsv.open(QIODevice::WriteOnly))
            return 1;
        for (const QStringList& row : rows)
            tsv.write(row.join(QLatin1Char('\t')).toUtf8() + '\n');
    }

    QElapsedTimer timer;
    timer.start();
    exportCsv(table, folder + QStringLiteral("/bench.csv"));
    const double csvSeconds = seconds(timer);

    // Our workbook: the rows split over sheets of 65,536 rows, written through the temporary file.
    constexpr int kRowsPerSheet = 65536;
    timer.restart();
    QList<ListTextTable> parts;
    for (int first = 0; first < rowCount; first += kRowsPerSheet)
        parts.append(ListTextTable(rows.mid(first, kRowsPerSheet), 16));
    QList<Worksheet> sheets;
    for (int i = 0; i < parts.size(); ++i)
        sheets.append({i == 0 ? QStringLiteral("REPORT") : QStringLiteral("REPORT%1").arg(i + 1), &parts[i]});
    writeFileAtomically(folder + QStringLiteral("/ours.xls"), buildWorkbook(sheets));
    const double oursSeconds = seconds(timer);

    // The program's own export at its limit: one sheet, the row of column names and 65,535 rows.
    const ListTextTable limit(rows.mid(0, std::min(rowCount, kRowsPerSheet - 1)), 16);
    timer.restart();
    exportNewWorkbook(limit, folder + QStringLiteral("/limit.xls"));
    const double limitSeconds = seconds(timer);

    QProcess perl;
    perl.start(QStringLiteral("/usr/bin/perl"),
               {QStringLiteral(ZRX_BENCH_DIR "/writeexcel.pl"), folder + QStringLiteral("/cells.tsv"),
                folder + QStringLiteral("/writeexcel.xls"), QString::number(kRowsPerSheet)});
    perl.waitForFinished(-1);
    const double perlSeconds = QString::fromUtf8(perl.readAllStandardOutput()).trimmed().toDouble();
    if (perl.exitCode() != 0 || perlSeconds <= 0) {
        out << "WriteExcel failed: " << QString::fromUtf8(perl.readAllStandardError()) << "\n";
        return 1;
    }

    out << QStringLiteral("CSV                      %1 s  %2 MB\n")
               .arg(csvSeconds, 0, 'f', 3)
               .arg(fileSize(folder + QStringLiteral("/bench.csv")) / 1e6, 0, 'f', 1);
    out << QStringLiteral("xls, ours                %1 s  %2 MB\n")
               .arg(oursSeconds, 0, 'f', 3)
               .arg(fileSize(folder + QStringLiteral("/ours.xls")) / 1e6, 0, 'f', 1);
    out << QStringLiteral("xls, WriteExcel          %1 s  %2 MB\n")
               .arg(perlSeconds, 0, 'f', 3)
               .arg(fileSize(folder + QStringLiteral("/writeexcel.xls")) / 1e6, 0, 'f', 1);
    out << QStringLiteral("ratio ours / WriteExcel  %1 (budget 2.0)\n")
               .arg(oursSeconds / perlSeconds, 0, 'f', 2);
    out << QStringLiteral("xls export at the sheet limit (65,535 rows + column names): %1 s\n")
               .arg(limitSeconds, 0, 'f', 3);
    out << QStringLiteral("peak memory %1 MB\n").arg(peakMemoryMB());
    return 0;
}
