/*
 * Opens a message catalogue of either file format behind one look-up interface, and writes the
 * SQLite form. open probes the first bytes and builds an SqliteCatalogue, which keeps one prepared
 * statement on its own named Qt connection, or a JetCatalogue, which checks the Msg columns once
 * and scans the table on every look-up. SqliteHandle ties a Qt connection name to an object's
 * lifetime, so each statement on that connection must be destroyed first. writeSqliteCatalogue
 * updates an existing SQLite file in one transaction, or builds a new one beside its final path
 * and renames it into place.
 */
#include "platform/catalogue/MessageCatalogue.h"

#include "platform/catalogue/JetFile.h"
#include "platform/core/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

namespace zrx::catalogue {

namespace {

// The parameter is bound by position 0 in lookup.
const QString kLookup = QStringLiteral("Select * From Msg Where MsgID = ?");

// Qt keys connections by name. The atomic counter gives each handle its own name, such as
// zrx-catalogue-1 then zrx-catalogue-2, even across threads.
QString uniqueConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("zrx-catalogue-%1").arg(++counter);
}

Failure sqlFailure(const QSqlError& error) {
    // An error whose text is only blanks still yields a readable description.
    const QString text = error.text().trimmed();
    return Failure(Failure::kDatabase, text.isEmpty() ? QStringLiteral("Unknown database error") : text);
}

// One QSqlDatabase connection with its own name, removed again when the owner goes.
class SqliteHandle {
public:
    SqliteHandle(const QString& path, bool readOnly) : name_(uniqueConnectionName()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            const Failure failure = sqlFailure(db.lastError());
            // The failure text is taken first. The local copy is then dropped, so no handle to the
            // connection is alive when removeDatabase runs.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw failure;
        }
    }
    ~SqliteHandle() {
        {
            // The inner scope ends this copy's life before removeDatabase below, which expects no
            // live QSqlDatabase for the name.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    SqliteHandle(const SqliteHandle&) = delete;
    SqliteHandle& operator=(const SqliteHandle&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};

class SqliteCatalogue : public MessageCatalogue {
public:
    explicit SqliteCatalogue(const QString& path) : handle_(path, true) {
        // Built only after handle_ has opened the connection. The optional lets the destructor end
        // the statement before handle_ removes the connection.
        query_.emplace(handle_.db());
        if (!query_->prepare(kLookup))
            throw sqlFailure(query_->lastError());
    }
    ~SqliteCatalogue() override { query_.reset(); }

    std::optional<QString> lookup(const QString& messageId) override {
        // How MsgID matches follows SQLite's rules for that column; files made by fillCatalogue
        // declare it COLLATE NOCASE.
        query_->bindValue(0, messageId);
        if (!query_->exec())
            throw sqlFailure(query_->lastError());
        // The column is found by name in the result, so MsgText may sit anywhere in the table.
        const int textColumn = query_->record().indexOf(QStringLiteral("MsgText"));
        if (textColumn < 0)
            throw Failure(Failure::kDatabase,
                          QStringLiteral("Item cannot be found in the collection: MsgText"));
        // finish releases the result on both return paths, so the same prepared query can run for
        // the next ID.
        if (!query_->next()) {
            query_->finish();
            return std::nullopt;
        }
        const QString text = query_->value(textColumn).toString(); // NULL reads as ""
        query_->finish();
        return text;
    }

    QString formatName() const override { return QStringLiteral("SQLite"); }

private:
    SqliteHandle handle_;
    std::optional<QSqlQuery> query_;
};

class JetCatalogue : public MessageCatalogue {
public:
    explicit JetCatalogue(const QString& path) : file_(path) {
        // The look-up needs both columns; find out now rather than at the first message.
        const QStringList columns = file_.columnNames(QStringLiteral("Msg"));
        if (!columns.contains(QStringLiteral("MsgID"), Qt::CaseInsensitive) ||
            !columns.contains(QStringLiteral("MsgText"), Qt::CaseInsensitive))
            throw Failure(Failure::kDatabase,
                          QStringLiteral("Table Msg of '%1' lacks the column MsgID or MsgText.").arg(path));
        // Always 0 or more here, since the check above found MsgText.
        textColumn_ = indexOf(columns, QStringLiteral("MsgText"));
    }

    std::optional<QString> lookup(const QString& messageId) override {
        // Each look-up reads the Msg table again from its start until the first match.
        const std::optional<QStringList> row =
            file_.findRow(QStringLiteral("Msg"), QStringLiteral("MsgID"), messageId);
        if (!row)
            return std::nullopt;
        // QList::value yields an empty string for a position the row lacks.
        return row->value(textColumn_);
    }

    QString formatName() const override { return QStringLiteral("Jet"); }

private:
    static qsizetype indexOf(const QStringList& columns, const QString& name) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    JetFile file_;
    qsizetype textColumn_ = -1;
};

void execOrThrow(QSqlQuery& query, const QString& statement) {
    if (!query.exec(statement))
        throw sqlFailure(query.lastError());
}

void fillCatalogue(const QString& path, const QList<CatalogueEntry>& entries) {
    // Opened read-write, so SQLite creates the file if it does not exist yet.
    SqliteHandle handle(path, false);
    QSqlDatabase db = handle.db();
    {
        QSqlQuery query(db);
        // An existing Msg table and its rows are kept; only a file without one gets the table.
        execOrThrow(query,
                    QStringLiteral("CREATE TABLE IF NOT EXISTS Msg (MsgID VARCHAR(30) NOT NULL PRIMARY KEY "
                                   "COLLATE NOCASE, MsgText TEXT)"));
        if (!db.transaction())
            throw sqlFailure(db.lastError());
        QSqlQuery upsert(db);
        // INSERT OR REPLACE is keyed on the NOCASE primary key. An entry ab replaces a stored row
        // AB, and a later duplicate in entries wins over an earlier one.
        if (!upsert.prepare(QStringLiteral("INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES (?, ?)")))
            throw sqlFailure(upsert.lastError());
        for (const CatalogueEntry& entry : entries) {
            // Checked per entry inside the transaction. One bad ID, say 31 characters long, rolls
            // back every row written before it, and the file keeps its old content.
            if (entry.id.isEmpty() || entry.id.size() > 30) {
                db.rollback();
                throw Failure(Failure::kInvalidCall,
                              QStringLiteral("Message ID '%1' must have 1 to 30 characters.").arg(entry.id));
            }
            upsert.bindValue(0, entry.id);
            upsert.bindValue(1, entry.text);
            if (!upsert.exec()) {
                const Failure failure = sqlFailure(upsert.lastError());
                db.rollback();
                throw failure;
            }
        }
        if (!db.commit())
            throw sqlFailure(db.lastError());
    }
}

} // namespace

MessageCatalogue::~MessageCatalogue() = default;

bool looksLikeSqliteFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The 16-byte array holds the 15 signature characters plus the literal's terminating NUL,
    // matching the first 16 bytes read.
    return file.read(16) == QByteArray("SQLite format 3", 16);
}

std::unique_ptr<MessageCatalogue> MessageCatalogue::open(const QString& path) {
    // Checked first so a file that cannot be opened gets its own text rather than the
    // unrecognised-format one.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw Failure(Failure::kDatabase, QStringLiteral("Could not find or open file '%1'.").arg(path));
    probe.close();
    // SQLite is tried before Jet. A file that matches neither gets the same text the Jet reader
    // uses.
    if (looksLikeSqliteFile(path))
        return std::make_unique<SqliteCatalogue>(path);
    if (looksLikeJetFile(path))
        return std::make_unique<JetCatalogue>(path);
    throw Failure(Failure::kDatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path));
}

void writeSqliteCatalogue(const QString& path, const QList<CatalogueEntry>& entries) {
    const QFileInfo info(path);
    if (info.exists()) {
        // An empty existing file is accepted, since SQLite sets it up as a new database. A folder
        // or any non-SQLite content is refused and left as it is.
        if (!info.isFile() || (info.size() > 0 && !looksLikeSqliteFile(path)))
            throw Failure(Failure::kFileAccess,
                          QStringLiteral("'%1' exists and is not an SQLite catalogue; it was left as it is.")
                              .arg(path));
        // Updates in place; a failed entry is rolled back inside fillCatalogue.
        fillCatalogue(path, entries);
        return;
    }
    // A new catalogue is built beside its place and moved there only when complete.
    const QString building = path + QStringLiteral(".new");
    // Any file already at the build path is removed so its rows do not end up in the new
    // catalogue.
    QFile::remove(building);
    try {
        fillCatalogue(building, entries);
    } catch (const std::exception&) {
        QFile::remove(building);
        throw;
    }
    // QFile::rename does not replace an existing target. If a file appeared at path in the
    // meantime, this fails and the build file is removed.
    if (!QFile::rename(building, path)) {
        QFile::remove(building);
        throw Failure(Failure::kFileAccess, QStringLiteral("Could not create '%1'.").arg(path));
    }
}

} // namespace zrx::catalogue
