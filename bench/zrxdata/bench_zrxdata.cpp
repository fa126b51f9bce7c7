// How long the generator takes to make a head-office database, beside the time it needs to make the
// same rows without writing them (the ratio is the cost of the database).
//
//   bench_zrxdata                      demo and benchmark sizes, SQLite files in a temporary folder
//   bench_zrxdata demo|bench [target]  one size; target = an ADO connection string (PostgreSQL too)

#include "Builder.h"
#include "HeadOfficeData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

using namespace zrx::datagen;

namespace {

// Drops every row, so the first timed run counts only the generator's work of making rows, with no
// storage cost.
struct Discard : RowSink {
    void addStore(const StoreRow&) override {}
    void addMaterial(const MaterialRow&) override {}
    void addOrder(const OrderRow&) override {}
    void addStock(const StockRow&) override {}
    void addParam(const ParamRow&) override {}
};

// Processor time used by this process so far; the difference of two readings is the CPU spent
// between them, which beside the wall time shows how much of the build this process did itself.
double cpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void measure(QTextStream& out, const QString& sizeName, const QString& target) {
    GeneratorOptions options;
    // The name is looked up with DataSize::named; main checks a name given on the command line
    // with the same lookup before calling.
    options.size = *DataSize::named(sizeName);
    // A fixed end date makes both runs produce the same rows, so the two times compare like with
    // like.
    options.endDate = QDate(2024, 6, 30);

    QElapsedTimer clock;
    Discard discard;
    clock.start();
    generate(options, discard);
    const double generateSeconds = double(clock.nsecsElapsed()) / 1e9;

    // Read just before the build, so the CPU figure covers the database run only.
    const double cpuBefore = cpuSeconds();
    clock.restart();
    const BuildResult result = buildHeadOffice(target, options);
    const double buildSeconds = double(clock.nsecsElapsed()) / 1e9;
    const double buildCpu = cpuSeconds() - cpuBefore;
    // The sum of all row kinds gives the rows/s figure: 500000 rows in 10 s prints 50000 rows/s.
    const qint64 rows = result.stores + result.materials + result.orders + result.stock + result.params;

    out << sizeName << ": " << result.orders << " order rows, " << result.stock << " stock-report rows, "
        << result.materials << " materials, " << result.stores << " stores" << Qt::endl;
    out << QStringLiteral("  rows made only          %1 s").arg(generateSeconds, 0, 'f', 2) << Qt::endl;
    out << QStringLiteral("  database made           %1 s (CPU of this process %2 s), %3 rows/s")
               .arg(buildSeconds, 0, 'f', 2)
               .arg(buildCpu, 0, 'f', 2)
               .arg(qint64(double(rows) / buildSeconds))
        << Qt::endl;
    // The database cost as a multiple of generation alone: a 12 s build against 3 s of generation
    // prints 4.00.
    out << QStringLiteral("  ratio database / rows   %1").arg(buildSeconds / generateSeconds, 0, 'f', 2)
        << Qt::endl;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    QTemporaryDir folder;
    // Each size writes its own .db file in the temporary folder, so demo and bench never share a
    // file.
    auto sqliteTarget = [&folder](const QString& size) {
        return QStringLiteral("Provider=SQLite;Data Source=%1/%2.db").arg(folder.path(), size);
    };
    try {
        if (args.isEmpty()) {
            measure(out, QStringLiteral("demo"), sqliteTarget(QStringLiteral("demo")));
            measure(out, QStringLiteral("bench"), sqliteTarget(QStringLiteral("bench")));
        } else if (DataSize::named(args[0])) {
            measure(out, args[0], args.size() > 1 ? args[1] : sqliteTarget(args[0]));
        } else {
            out << "usage: bench_zrxdata [demo|bench [connection string]]" << Qt::endl;
            return 2;
        }
    } catch (const std::exception& failure) {
        out << "failed: " << failure.what() << Qt::endl;
        return 1;
    }
    return 0;
}
