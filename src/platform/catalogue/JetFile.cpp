/*
 * Reads Jet database files through mdbtools and returns every table as text. The constructor first
 * checks that the file opens and carries a Jet signature, then opens it and loads the table
 * catalogue, so every later call can assume both exist. Private::scan is the one reader: it finds
 * a table, binds each column to a buffer, reports the column names once, then passes rows to a
 * visitor until the table ends or the visitor says stop. columnNames, readTable and findRow differ
 * only in what their two callbacks keep.
 */
#include "platform/catalogue/JetFile.h"

#include "platform/core/Failure.h"

#include <QFile>
#include <functional>
#include <memory>
#include <vector>

#include <mdbtools.h>

namespace zrx::catalogue {

namespace {

// The text a provider gives for a file it does not recognise as a database.
Failure unrecognised(const QString& path) {
    // Also thrown when the file passes the signature check but mdbtools cannot open it or cannot
    // read its catalogue or columns.
    return Failure(Failure::kDatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path));
}

// Thrown both when the catalogue has no such table and when mdbtools cannot read that table's
// definition.
Failure noTable(const QString& path, const QString& table) {
    return Failure(
        Failure::kDatabase,
        QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1' in "
                       "'%2'.")
            .arg(table, path));
}

} // namespace

struct JetFile::Private {
    // Set by the constructor and closed by JetFile's destructor.
    MdbHandle* mdb = nullptr;

    // A linear search of the loaded catalogue for the first table entry whose name matches without
    // regard to case. System tables match too, unlike in tableNames. Null means there is no such
    // table.
    MdbCatalogEntry* entry(const QString& table) const {
        for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
            auto* candidate = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (candidate->object_type == MDB_TABLE &&
                QString::fromUtf8(candidate->object_name).compare(table, Qt::CaseInsensitive) == 0)
                return candidate;
        }
        return nullptr;
    }

    // Reads the rows of a table one by one; the visitor returns false to stop.
    void scan(const QString& path, const QString& table,
              const std::function<void(const QStringList&)>& header,
              const std::function<bool(const QStringList&)>& visit) const {
        MdbCatalogEntry* found = entry(table);
        if (!found)
            throw noTable(path, table);
        // The table definition is freed on every way out of scan. That includes the failures
        // thrown below and any exception a callback throws, such as findRow's missing-column
        // failure.
        std::unique_ptr<MdbTableDef, decltype(&mdb_free_tabledef)> owner(mdb_read_table(found),
                                                                         &mdb_free_tabledef);
        MdbTableDef* def = owner.get();
        if (!def)
            throw noTable(path, table);
        if (!mdb_read_columns(def))
            throw unrecognised(path);
        const unsigned int count = def->num_cols;
        QStringList names;
        // Each column gets a zeroed buffer one byte larger than the library's bind size. Each
        // fetched row's value lands there, and its byte length goes into lengths.
        std::vector<QByteArray> buffers(count, QByteArray(static_cast<qsizetype>(mdb->bind_size) + 1, '\0'));
        std::vector<int> lengths(count, 0);
        for (unsigned int c = 0; c < count; ++c) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
            names << QString::fromUtf8(column->name);
            // mdbtools numbers bound columns from 1, hence c + 1.
            mdb_bind_column(def, static_cast<int>(c + 1), buffers[c].data(), &lengths[c]);
        }
        // The header goes out before any row is read, so a callback can work out column positions
        // first.
        header(names);
        mdb_rewind_table(def);
        QStringList row;
        while (mdb_fetch_row(def)) {
            row.clear();
            for (unsigned int c = 0; c < count; ++c) {
                // The reported length is clamped to 0..bind_size, so a negative or oversized
                // length never reads outside the buffer.
                const int length = qBound(0, lengths[c], static_cast<int>(mdb->bind_size));
                row << QString::fromUtf8(buffers[c].constData(), length);
            }
            // A false answer ends the scan at once, and later rows are never fetched.
            if (!visit(row))
                break;
        }
    }
};

bool looksLikeJetFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than 20 bytes is never taken for Jet. Bytes 4 to 18 must hold one of the two
    // engine signatures.
    const QByteArray head = file.read(20);
    return head.size() == 20 &&
           (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

JetFile::JetFile(const QString& path) : path_(path), d(std::make_unique<Private>()) {
    // Opened first only to tell a missing or unreadable file apart from one that is no database,
    // so each case gets its own text.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw Failure(Failure::kDatabase, QStringLiteral("Could not find or open file '%1'.").arg(path));
    probe.close();
    if (!looksLikeJetFile(path))
        throw unrecognised(path);
    d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d->mdb)
        throw unrecognised(path);
    // The handle is closed here because a constructor that throws never runs the destructor.
    if (!mdb_read_catalog(d->mdb, MDB_TABLE)) {
        mdb_close(d->mdb);
        d->mdb = nullptr;
        throw unrecognised(path);
    }
    // Date values then come out of the bound buffers as text in this year-first form.
    mdb_set_date_fmt(d->mdb, "%Y/%m/%d %H:%M:%S");
}

JetFile::~JetFile() {
    if (d->mdb)
        mdb_close(d->mdb);
}

int JetFile::jetVersion() const {
    // Jet 3 gives 3. Any other format gives 3 plus the library's version code.
    return d->mdb->f->jet_version == MDB_VER_JET3 ? 3 : 3 + d->mdb->f->jet_version;
}

QStringList JetFile::tableNames() const {
    QStringList names;
    for (unsigned int i = 0; i < d->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
        // System tables are left out here, though scan can still read them by name.
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

QStringList JetFile::columnNames(const QString& table) const {
    QStringList names;
    d->scan(
        path_, table, [&](const QStringList& header) { names = header; },
        [](const QStringList&) { return false; });
    return names;
}

JetTable JetFile::readTable(const QString& table) const {
    JetTable result;
    d->scan(
        path_, table, [&](const QStringList& header) { result.columns = header; },
        [&](const QStringList& row) {
            result.rows << row;
            return true;
        });
    result.name = table;
    return result;
}

std::optional<QStringList> JetFile::findRow(const QString& table, const QString& column,
                                            const QString& value) const {
    std::optional<QStringList> found;
    qsizetype index = -1;
    d->scan(
        path_, table,
        [&](const QStringList& header) {
            // There is no break, so if several column names match without regard to case, the last
            // one is used.
            for (qsizetype i = 0; i < header.size(); ++i)
                if (header[i].compare(column, Qt::CaseInsensitive) == 0)
                    index = i;
            // Thrown from inside scan before any row is read, and the table definition is still
            // freed on the way out.
            if (index < 0)
                throw Failure(Failure::kDatabase,
                              QStringLiteral("Column '%1' is not in table '%2'.").arg(column, table));
        },
        [&](const QStringList& row) {
            // Rows come in table order, so with duplicate values the first match wins. For
            // example, the value ab matches a cell AB.
            if (row[index].compare(value, Qt::CaseInsensitive) != 0)
                return true;
            found = row;
            return false;
        });
    return found;
}

} // namespace zrx::catalogue
