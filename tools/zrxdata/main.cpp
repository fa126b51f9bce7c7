// zrxdata: makes a head-office database filled with generated, repeatable data for the store order
// summary (the demo, the tests and the benchmarks).

#include "Builder.h"

#include "platform/ado/ConnectionString.h"
#include "platform/core/Failure.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace zrx::datagen;

namespace {

// Every message of the tool goes through this one stream on standard error; each message ends with
// Qt::endl, which also flushes it, so lines appear at once even while a long build runs.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Tries the formats in turn on the trimmed text and returns the first valid match, so "2024-03-31"
// fails the first format and is taken by the second. When no format matches, it returns a null
// QDate, which the caller detects with isValid().
QDate readDate(const QString& text) {
    for (const char* format : {"yyyy/MM/dd", "yyyy-MM-dd", "yyyyMMdd"}) {
        const QDate date = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}

// Leaves value untouched when the option is absent, so the figure from the chosen size stays. Both
// bounds are inclusive. Text that is not a whole number, or is out of range, prints the allowed
// range and returns false; the caller then exits with 2.
bool readCount(const QCommandLineParser& parser, const QString& option, qint64 minimum, qint64 maximum,
               qint64& value) {
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const qint64 number = parser.value(option).toLongLong(&ok);
    if (!ok || number < minimum || number > maximum) {
        err() << "zrxdata: --" << option << " takes a whole number from " << minimum << " to " << maximum
              << Qt::endl;
        return false;
    }
    value = number;
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zrxdata"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes a head-office database (tables STORE, MATLIST, MATORDER, MATRPT, xxPARAM) filled\n"
        "with generated data. The same options always give the same data.\n\n"
        "Examples:\n"
        "  zrxdata --target \"Provider=SQLite;Data Source=/data/HQ.db\"\n"
        "  zrxdata --size bench --target \"Provider=SQLite;Data Source=/data/bench.db\"\n"
        "  zrxdata --params-only --param ShiftMatRpt=Y --target \"Provider=SQLite;Data Source=HQ.db\""));
    parser.addHelpOption();
    parser.addOptions({
        {{QStringLiteral("t"), QStringLiteral("target")},
         QStringLiteral(
             "ADO connection string of the database to make: Provider=SQLite;Data Source=FILE, or a "
             "PostgreSQL connection string. The database is replaced as a whole."),
         QStringLiteral("connection")},
        {QStringLiteral("size"),
         QStringLiteral(
             "demo (20 stores, 300 materials, 90 days) or bench (50 stores, 5,000 materials, 365 days, "
             "2,000,000 order rows, 1,000,000 stock-report rows). Default: demo."),
         QStringLiteral("name"), QStringLiteral("demo")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the generated data (default 711)."),
         QStringLiteral("number"), QStringLiteral("711")},
        {QStringLiteral("end-date"), QStringLiteral("Last day with orders, YYYY/MM/DD (default: yesterday)."),
         QStringLiteral("date")},
        {QStringLiteral("days"), QStringLiteral("Number of days with orders (overrides the size)."),
         QStringLiteral("n")},
        {QStringLiteral("stores"), QStringLiteral("Number of stores (overrides the size)."),
         QStringLiteral("n")},
        {QStringLiteral("materials"), QStringLiteral("Number of materials (overrides the size)."),
         QStringLiteral("n")},
        {QStringLiteral("order-rows"), QStringLiteral("Number of MATORDER rows (overrides the size)."),
         QStringLiteral("n")},
        {QStringLiteral("stock-rows"), QStringLiteral("Number of MATRPT rows (overrides the size)."),
         QStringLiteral("n")},
        {QStringLiteral("param"),
         QStringLiteral("An xxPARAM row ID=VALUE, over the standard ones (repeatable), e.g. CustApp=HXV."),
         QStringLiteral("id=value")},
        {QStringLiteral("no-standard-params"), QStringLiteral("Write only the --param rows to xxPARAM.")},
        {QStringLiteral("params-only"),
         QStringLiteral(
             "Write only the --param rows into xxPARAM of an existing database; nothing else changes.")},
        {QStringLiteral("quiet"), QStringLiteral("No progress lines.")},
    });
    // process() handles --help and unknown options itself and ends the program there. Everything
    // below runs only with a parsed command line.
    parser.process(app);

    const QString target = parser.value(QStringLiteral("target"));
    if (target.trimmed().isEmpty()) {
        err() << "zrxdata: --target is required (see --help)" << Qt::endl;
        // Exit code 2 marks a wrong command line throughout main; 1 is kept for failures while
        // building.
        return 2;
    }

    GeneratorOptions options;
    // The option has the default "demo", so leaving out --size gives the demo size. Only an
    // unknown name gives nullopt.
    const std::optional<DataSize> size = DataSize::named(parser.value(QStringLiteral("size")));
    if (!size) {
        err() << "zrxdata: --size is demo or bench" << Qt::endl;
        return 2;
    }
    options.size = *size;
    bool ok = false;
    // The option defaults to "711", so the value is always present. Negative or non-numeric text
    // fails toULongLong and is refused.
    options.seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
    if (!ok) {
        err() << "zrxdata: --seed takes a whole number" << Qt::endl;
        return 2;
    }
    // Without --end-date, options.endDate stays a null QDate.
    if (parser.isSet(QStringLiteral("end-date"))) {
        options.endDate = readDate(parser.value(QStringLiteral("end-date")));
        if (!options.endDate.isValid()) {
            err() << "zrxdata: --end-date takes a date YYYY/MM/DD" << Qt::endl;
            return 2;
        }
    }
    // The int fields are read through qint64 temporaries because readCount takes a qint64
    // reference. The bounds (at most 3660, 999 and 7000) keep the int casts below exact.
    qint64 days = options.size.days, stores = options.size.stores, materials = options.size.materials;
    // The || chain stops at the first bad option, so only that option's message is printed.
    if (!readCount(parser, QStringLiteral("days"), 1, 3660, days) ||
        !readCount(parser, QStringLiteral("stores"), 1, 999, stores) ||
        !readCount(parser, QStringLiteral("materials"), 1, 7000, materials) ||
        !readCount(parser, QStringLiteral("order-rows"), 0, 100000000, options.size.orderRows) ||
        !readCount(parser, QStringLiteral("stock-rows"), 0, 100000000, options.size.stockRows))
        return 2;
    options.size.days = int(days);
    options.size.stores = int(stores);
    options.size.materials = int(materials);
    // The split is at the first '=': the ID is trimmed and the value is kept as typed. So "A=b=c"
    // gives ("A", "b=c"). An index of -1 (no '=') or 0 (empty ID, as in "=X") is refused.
    for (const QString& param : parser.values(QStringLiteral("param"))) {
        const qsizetype equals = param.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            err() << "zrxdata: --param takes ID=VALUE, not " << param << Qt::endl;
            return 2;
        }
        options.params.append({param.left(equals).trimmed(), param.mid(equals + 1)});
    }
    options.standardParams = !parser.isSet(QStringLiteral("no-standard-params"));
    const bool quiet = parser.isSet(QStringLiteral("quiet"));
    QTextStream out(stdout);

    QElapsedTimer clock;
    clock.start();
    try {
        // Only the --param pairs are written; the standard set is not added. The size, seed and
        // counts above are still checked first.
        if (parser.isSet(QStringLiteral("params-only"))) {
            writeParams(target, options.params);
            out << "xxPARAM: " << options.params.size() << " rows written in "
                << zrx::ado::maskPassword(target) << Qt::endl;
            return 0;
        }
        // Progress lines are throttled to one per second of elapsed time. Since lastReport starts
        // at 0, the first line appears only after the build has run a full second.
        qint64 lastReport = 0;
        auto progress = [&](const Progress& p) {
            if (quiet || clock.elapsed() - lastReport < 1000)
                return;
            lastReport = clock.elapsed();
            err() << QStringLiteral("  MATORDER %1/%2  MATRPT %3/%4  %5 s")
                         .arg(p.orderRows)
                         .arg(p.orderTotal)
                         .arg(p.stockRows)
                         .arg(p.stockTotal)
                         .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1)
                  << Qt::endl;
        };
        const BuildResult result = buildHeadOffice(target, options, nullptr, progress);
        out << QStringLiteral("STORE %1, MATLIST %2, MATORDER %3, MATRPT %4, xxPARAM %5 rows in %6 s: %7")
                   .arg(result.stores)
                   .arg(result.materials)
                   .arg(result.orders)
                   .arg(result.stock)
                   .arg(result.params)
                   .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1)
                   .arg(zrx::ado::maskPassword(target))
            << Qt::endl;
    } catch (const zrx::Failure& failure) {
        err() << "zrxdata: " << failure.description() << Qt::endl;
        return 1;
    } catch (const std::exception& failure) {
        err() << "zrxdata: " << failure.what() << Qt::endl;
        return 1;
    }
    return 0;
}
