/*
 * Provides connections, commands and forward-reading record sets over Qt SQL. Connection::open
 * maps the connection string to a Qt driver and opens a uniquely named database held in a shared
 * ConnectionState; for SQLite it also registers zrx_left and a progress handler that enforces
 * time-outs. Connection::execute and Command::execute both go through runStatement, which rewrites
 * SQL for SQLite and runs it. The result is wrapped in a Recordset, which shares the state, reads
 * one row ahead into row_ and turns SQLite date text into QDateTime. Errors are thrown as Failure;
 * a process-wide set of live states lets them be released at exit.
 */
#include "platform/ado/Connection.h"

#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/core/Failure.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <atomic>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

namespace zrx::ado {

namespace {

// fetch_add returns the old value, so connections are named "zrx-ado-1", "zrx-ado-2" and so on,
// never twice in a process.
std::atomic<int> connectionCounter{0};

constexpr long kProviderNotFound = 3706;
constexpr long kOperationClosed = 3704;

// A numeric, non-zero native error code becomes the failure number; otherwise Failure::kDatabase
// is used. Example: native "19" gives 19, while "" or "HY000" give kDatabase. A context, when
// given, is put before the text with ": ".
Failure sqlFailure(const QSqlError& error, const QString& context = QString()) {
    bool numeric = false;
    const long number = error.nativeErrorCode().toLong(&numeric);
    QString description = error.text().trimmed();
    if (description.isEmpty())
        description = QStringLiteral("Unknown database failure");
    if (!context.isEmpty())
        description = context + QStringLiteral(": ") + description;
    return Failure(numeric && number != 0 ? number : Failure::kDatabase, description);
}

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    // The type name is checked before the cast, so a handle from another driver is never read as a
    // sqlite3 pointer.
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(handle.constData());
    return nullptr;
}

sqlite3_stmt* sqliteStatement(const QSqlQuery& query) {
    // result() may be null, in which case an empty QVariant gives nullptr.
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        return *static_cast<sqlite3_stmt* const*>(handle.constData());
    return nullptr;
}

// Left(text, n): the first n characters of the text; NULL stays NULL.
void sqliteLeft(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // A NULL text or NULL count gives NULL.
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    const sqlite3_int64 count = sqlite3_value_int64(argv[1]);
    // A count of zero or less gives an empty string; SQLITE_STATIC is fine for a literal.
    if (count <= 0) {
        sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        return;
    }
    // Walk whole UTF-8 characters.
    int end = 0;
    sqlite3_int64 taken = 0;
    // Each step takes one lead byte and then any continuation bytes (10xxxxxx), so a character is
    // never split. Example: "日本x" (3+3+1 bytes) with count 2 stops at byte 6.
    while (end < bytes && taken < count) {
        ++end;
        while (end < bytes && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
        ++taken;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since they belong to the argument value.
    sqlite3_result_text(context, utf8, end, SQLITE_TRANSIENT);
}

// Called by SQLite every 10000 instructions (registered in open); a non-zero return aborts the
// statement. A limit of 0 never interrupts.
int sqliteProgress(void* data) {
    auto* state = static_cast<ConnectionState*>(data);
    if (state->statementLimitMs > 0 && state->statementClock.isValid() &&
        state->statementClock.elapsed() > state->statementLimitMs)
        return 1; // interrupts the statement
    return 0;
}

// Any declared type containing DATE or TIME counts, e.g. DATETIME, TIMESTAMP or SMALLDATE.
bool isDateTypeName(const QString& declared) {
    const QString upper = declared.toUpper();
    return upper.contains(QLatin1String("DATE")) || upper.contains(QLatin1String("TIME"));
}

// Digits at text[from, from + count) as a number; -1 when any of them is not a digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count) {
    // The range is checked before any character is read, so short text gives -1 rather than
    // reading past the end.
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The storage text of a date: "YYYY/MM/DD" or "YYYY-MM-DD", then optionally a blank or "T" and
// "hh:mm", ":ss" and ".zzz". Read by position: this runs once per date cell of every result, so it
// must not go through the general date parser. The value is the wall-clock time as stored.
QDateTime parseStorageDate(QStringView text, bool exactStorageForm) {
    // The exact form is 19 characters with '/', i.e. "YYYY/MM/DD hh:mm:ss" (or with 'T').
    if (exactStorageForm && text.size() != 19)
        return {};
    if (text.size() < 10)
        return {};
    // Both separators must be the same character.
    const QChar separator = text[4];
    if ((separator != u'/' && separator != u'-') || text[7] != separator)
        return {};
    if (exactStorageForm && separator != u'/')
        return {};
    // A -1 from digitsAt makes the QDate invalid, so bad digits are rejected here.
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (text.size() > 10) {
        // A time part needs at least "hh:mm" at positions 11 to 15.
        if ((text[10] != u' ' && text[10] != u'T') || text.size() < 16 || text[13] != u':')
            return {};
        int seconds = 0;
        int milliseconds = 0;
        qsizetype end = 16;
        if (text.size() > 16) {
            if (text[16] != u':' || (seconds = digitsAt(text, 17, 2)) < 0)
                return {};
            end = 19;
            if (text.size() > 19) {
                if (text[19] != u'.' || text.size() != 23 || (milliseconds = digitsAt(text, 20, 3)) < 0)
                    return {};
                end = 23;
            }
        }
        // Trailing characters reject the text. Example: "2024/03/05 08:30" ends at 16, equal to
        // its size, and reads as 08:30:00.
        if (end != text.size())
            return {};
        time = QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), seconds, milliseconds);
        if (!time.isValid())
            return {};
    }
    // Marked UTC so no local-time conversion shifts the stored wall-clock time; text() formats it
    // back unchanged.
    return QDateTime(date, time, Qt::UTC);
}

// Only strings are parsed; other types and text that does not parse are returned as they are.
QVariant sqliteDateValue(const QVariant& raw) {
    if (raw.typeId() != QMetaType::QString)
        return raw;
    const QDateTime dt = parseStorageDate(QStringView(raw.toString()).trimmed(), false);
    return dt.isValid() ? QVariant(dt) : raw;
}

// An expression (max(OrderDate), a CASE, a UNION column) has no declared type: its text counts as
// a date only in the exact storage form.
QVariant sqliteStorageDateValue(const QVariant& raw) {
    if (raw.typeId() != QMetaType::QString)
        return raw;
    const QDateTime dt = parseStorageDate(raw.toString(), true);
    return dt.isValid() ? QVariant(dt) : raw;
}

// Letters, digits, '_' and '$' make up one word for the SQL scan.
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Connections still alive when the process ends (the shared head-office connection lives in a
// static) must be released before Qt SQL's own list of connections goes. This list is made just
// after the first connection is added there, so it is destroyed first and releases them.
bool sqlShutDown = false;

// Its destructor sets sqlShutDown first, so ConnectionState destructors that run later skip
// release and leave the list alone.
struct LiveStates {
    QSet<ConnectionState*> states;
    ~LiveStates() {
        sqlShutDown = true;
        for (ConnectionState* state : std::as_const(states))
            state->release();
    }
};

LiveStates& liveStates() {
    static LiveStates live;
    return live;
}

} // namespace

// During shut-down the state was already released by LiveStates.
ConnectionState::~ConnectionState() {
    if (sqlShutDown)
        return;
    release();
    liveStates().states.remove(this);
}

// Runs at most once. The QSqlDatabase copy is dropped before removeDatabase, because Qt warns when
// a connection is removed while a handle to it still exists.
void ConnectionState::release() {
    if (released)
        return;
    released = true;
    if (db.isValid()) {
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

// Copies the SQL unchanged except that a bare word left followed by "(" becomes zrx_left. Quoted
// strings, quoted identifiers and comments are copied without looking inside. Example: "SELECT
// Left(a, 3) FROM t LEFT JOIN u … WHERE x = 'left('" changes only the first Left.
QString adaptSqlForSqlite(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
            c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    // Inside quotes a doubled closing character is an escaped one and does not end
                    // the span; ']' has no such escape.
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unterminated quote copies the rest of the text as is.
            const qsizetype end = qMin(n, j + 1);
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (isIdentChar(c)) {
            qsizetype j = i;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            // A name after a dot, such as t.left, is a column and is kept.
            const bool afterDot = i > 0 && sql[i - 1] == QLatin1Char('.');
            if (!afterDot && word.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0) {
                qsizetype k = j;
                // Blanks may stand between the name and "(", as in "LEFT (a, 2)".
                while (k < n && sql[k].isSpace())
                    ++k;
                if (k < n && sql[k] == QLatin1Char('(')) {
                    out += QLatin1String("zrx_left");
                    i = j;
                    continue;
                }
            }
            out += word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// ----- Recordset -----

Recordset::Recordset(std::shared_ptr<ConnectionState> state, std::unique_ptr<QSqlQuery> query)
    : state_(std::move(state)), query_(std::move(query)) {
    // A statement that is not an active SELECT keeps no query, so the record set has no fields and
    // reads as at its end.
    if (!query_ || !query_->isActive() || !query_->isSelect()) {
        query_.reset();
        return;
    }
    const QSqlRecord record = query_->record();
    // SQLite date columns are known from the declared column type, which only the statement handle
    // gives.
    sqlite3_stmt* stmt =
        state_->settings.family == ProviderFamily::SQLite ? sqliteStatement(*query_) : nullptr;
    for (int i = 0; i < record.count(); ++i) {
        names_.append(record.fieldName(i));
        bool date = false;
        bool expression = false;
        if (stmt) {
            const char* declared = sqlite3_column_decltype(stmt, i);
            date = declared && isDateTypeName(QString::fromUtf8(declared));
            // No declared type means the column is an expression, and its text is accepted only in
            // the exact storage form.
            expression = !declared;
        } else {
            // Other drivers report date columns through the field's own type.
            const int type = record.field(i).metaType().id();
            date = type == QMetaType::QDateTime || type == QMetaType::QDate;
        }
        dateColumns_.append(date);
        expressionColumns_.append(expression);
    }
    // The first row is read now, so eof() is already true for an empty result.
    readRow();
}

Recordset::~Recordset() {
    close();
}

void Recordset::readRow() {
    row_.clear();
    // next() returning false is either the end of the rows or an error; an error throws but still
    // leaves eof_ set.
    if (!query_ || !query_->next()) {
        if (query_ && query_->lastError().isValid()) {
            const QSqlError error = query_->lastError();
            eof_ = true;
            throw sqlFailure(error);
        }
        eof_ = true;
        return;
    }
    eof_ = false;
    const bool sqlite = state_->settings.family == ProviderFamily::SQLite;
    for (int i = 0; i < names_.size(); ++i) {
        QVariant v = query_->value(i);
        // Conversion is applied only to non-NULL SQLite values.
        if (sqlite && !v.isNull()) {
            if (dateColumns_[i])
                v = sqliteDateValue(v);
            else if (expressionColumns_[i])
                v = sqliteStorageDateValue(v);
        }
        row_.append(v);
    }
}

bool Recordset::eof() const {
    return eof_;
}

// Moving past the end throws instead of staying at the end.
void Recordset::moveNext() {
    if (eof_)
        throw Failure(3021,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    readRow();
}

int Recordset::fieldCount() const {
    return int(names_.size());
}

QString Recordset::fieldName(int index) const {
    return names_.value(checkedIndex(index));
}

// Case-insensitive; the first match wins; -1 when the name is absent.
int Recordset::fieldIndex(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i) {
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Recordset::checkedIndex(int index) const {
    if (index < 0 || index >= names_.size())
        throw Failure(3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                           "requested name or ordinal (%1).")
                                .arg(index));
    return index;
}

int Recordset::checkedIndex(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throw Failure(3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                           "requested name or ordinal (%1).")
                                .arg(name));
    return index;
}

// The index is checked before EOF, so a bad index fails with 3265 even at the end.
QVariant Recordset::value(int index) const {
    checkedIndex(index);
    if (eof_)
        throw Failure(3021,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return row_[index];
}

QVariant Recordset::value(const QString& name) const {
    return value(checkedIndex(name));
}

// Dates show as "yyyy/MM/dd", with " HH:mm:ss" only when the time is not midnight. Doubles use 15
// significant digits without exponent: 1e-7 gives "1e-07" under 'g', so it is redone as
// "0.000000100000000" and the trailing zeros go, giving "0.0000001".
QString Recordset::text(int index) const {
    const QVariant v = value(index);
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("yyyy/MM/dd"));
        return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::Double:
    case QMetaType::Float: {
        QString t = QString::number(v.toDouble(), 'g', 15);
        if (t.contains(QLatin1Char('e')))
            t = QString::number(v.toDouble(), 'f', 15).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
        return t;
    }
    default:
        return v.toString();
    }
}

QString Recordset::text(const QString& name) const {
    return text(checkedIndex(name));
}

bool Recordset::isNull(int index) const {
    return value(index).isNull();
}

// At the end the column's flag answers. Otherwise the current value's type decides, so a NULL or a
// SQLite text that did not parse reports false.
bool Recordset::isDate(int index) const {
    checkedIndex(index);
    if (eof_)
        return dateColumns_[index];
    const int type = row_[index].typeId();
    return type == QMetaType::QDateTime || type == QMetaType::QDate;
}

bool Recordset::isDate(const QString& name) const {
    return isDate(checkedIndex(name));
}

// Can be called again safely; finish() frees the driver's result before the query goes.
void Recordset::close() {
    if (query_) {
        query_->finish();
        query_.reset();
    }
    row_.clear();
    eof_ = true;
}

bool Recordset::isOpen() const {
    return query_ != nullptr;
}

// ----- Connection -----

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

void Connection::setConnectionString(const QString& text) {
    connectionString_ = text;
}
QString Connection::connectionString() const {
    return connectionString_;
}
void Connection::setConnectionTimeout(int seconds) {
    // Negative values become 0, which means no limit.
    connectionTimeout_ = qMax(0, seconds);
}
int Connection::connectionTimeout() const {
    return connectionTimeout_;
}

void Connection::setCommandTimeout(int seconds) {
    commandTimeout_ = qMax(0, seconds);
    // An open PostgreSQL session gets the new limit at once, in milliseconds: 30 s becomes 30000.
    if (isOpen() && state_->settings.family == ProviderFamily::PostgreSQL) {
        QSqlQuery q(state_->db);
        q.exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(commandTimeout_) * 1000));
    }
}

int Connection::commandTimeout() const {
    return commandTimeout_;
}

// Uses a time-out of 0 only to read the provider and its family from the string.
QString Connection::provider() const {
    return mapProvider(connectionString_, 0).provider;
}

ProviderFamily Connection::family() const {
    return mapProvider(connectionString_, 0).family;
}

void Connection::open() {
    // Opening twice throws; a connection whose database has closed is not open and may be
    // reopened.
    if (isOpen())
        throw Failure(3705, QStringLiteral("Operation is not allowed when the object is open."));
    state_.reset();
    const DriverSettings settings = mapProvider(connectionString_, connectionTimeout_);
    switch (settings.family) {
    case ProviderFamily::Jet:
        throw Failure(
            kProviderNotFound,
            QStringLiteral("Provider %1 cannot be used here: an Access (Jet/ACE) database cannot be "
                           "opened as the head-office database. Use SQLite, PostgreSQL or an ODBC "
                           "source.")
                .arg(settings.provider));
    case ProviderFamily::Unknown:
        throw Failure(kProviderNotFound,
                      QStringLiteral("Provider cannot be found: %1").arg(settings.provider));
    default:
        break;
    }
    if (!QSqlDatabase::isDriverAvailable(settings.qtDriver))
        throw Failure(kProviderNotFound,
                      QStringLiteral("Provider cannot be found: the Qt driver %1 is not installed")
                          .arg(settings.qtDriver));
    if (settings.family == ProviderFamily::SQLite) {
        if (settings.databaseName.isEmpty())
            throw Failure(Failure::kDatabase, QStringLiteral("No database file named (Data Source=)"));
        // Only Create=yes or Create=true (any case) lets a missing file be created; otherwise a
        // missing file fails here instead of SQLite creating an empty one.
        const QString create = connectionStringValue(connectionString_, QStringLiteral("Create"));
        const bool mayCreate = create.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
                               create.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        if (!mayCreate && !QFileInfo(settings.databaseName).isFile())
            throw Failure(Failure::kDatabase,
                          QStringLiteral("Database file not found: %1").arg(settings.databaseName));
    }

    auto state = std::make_shared<ConnectionState>(
        QStringLiteral("zrx-ado-%1").arg(connectionCounter.fetch_add(1) + 1));
    state->settings = settings;
    state->db = QSqlDatabase::addDatabase(settings.qtDriver, state->connectionName);
    // Registered right after addDatabase. If a later step throws, the local state's destructor
    // releases it and takes it off the list.
    liveStates().states.insert(state.get());
    state->db.setDatabaseName(settings.databaseName);
    if (!settings.hostName.isEmpty())
        state->db.setHostName(settings.hostName);
    if (settings.port > 0)
        state->db.setPort(settings.port);
    if (!settings.userName.isEmpty())
        state->db.setUserName(settings.userName);
    if (!settings.password.isEmpty())
        state->db.setPassword(settings.password);
    state->db.setConnectOptions(settings.connectOptions);
    // HighPrecision makes Qt return numeric values without rounding them to double.
    state->db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!state->db.open())
        throw sqlFailure(state->db.lastError());

    if (settings.family == ProviderFamily::SQLite) {
        sqlite3* handle = sqliteHandle(state->db);
        if (!handle)
            throw Failure(Failure::kDatabase, QStringLiteral("The SQLite driver gave no database handle"));
        // Provides the two-argument function that adaptSqlForSqlite writes in place of left.
        sqlite3_create_function_v2(handle, "zrx_left", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &sqliteLeft, nullptr, nullptr, nullptr);
        // The handler reads this state's limit and clock, which runStatement sets for each
        // statement.
        sqlite3_progress_handler(handle, 10000, &sqliteProgress, state.get());
        // SQLite reads the file only at the first statement: a file that is no database fails here.
        QSqlQuery probe(state->db);
        // A file that is not a database fails here and is reported with the file name.
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            throw sqlFailure(probe.lastError(), settings.databaseName);
    } else if (settings.family == ProviderFamily::PostgreSQL) {
        QSqlQuery q(state->db);
        q.exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(commandTimeout_) * 1000));
    }
    // state_ is set only after every step succeeded, so a failed open leaves the connection
    // closed.
    state_ = std::move(state);
}

bool Connection::isOpen() const {
    return state_ && state_->db.isOpen();
}

void Connection::close() {
    // Drops only this reference; record sets that still hold the state keep the database open
    // until they go.
    state_.reset();
}

QSqlDatabase Connection::database() const {
    return state_ ? state_->db : QSqlDatabase();
}

QString Connection::adaptedSql(const QString& sql) const {
    if (family() == ProviderFamily::SQLite)
        return adaptSqlForSqlite(sql);
    return sql;
}

namespace {

// Shared by Connection::execute and Command::execute; the state comes from the caller's
// connection.
std::unique_ptr<Recordset> runStatement(const std::shared_ptr<ConnectionState>& state, const QString& sql,
                                        int timeoutSeconds, const QString* parameter) {
    if (!state || !state->db.isOpen())
        throw Failure(kOperationClosed,
                      QStringLiteral("Operation is not allowed when the object is closed."));
    const bool sqlite = state->settings.family == ProviderFamily::SQLite;
    const QString text = sqlite ? adaptSqlForSqlite(sql) : sql;
    auto query = std::make_unique<QSqlQuery>(state->db);
    // Forward-only results of the PostgreSQL driver stream row by row and are lost as soon as another
    // statement runs on the connection; record sets are read while further statements run (a
    // look-up per row), so PostgreSQL results are fetched whole.
    query->setForwardOnly(state->settings.qtDriver != QLatin1String("QPSQL"));
    bool ok = false;
    const bool odbc = state->settings.qtDriver == QLatin1String("QODBC");
    // The prepared path is taken for a bound parameter, or for an ODBC time-out, which has to be
    // set on the prepared statement handle.
    if (parameter || (odbc && timeoutSeconds > 0)) {
        if (!query->prepare(text))
            throw sqlFailure(query->lastError());
        if (odbc && timeoutSeconds > 0) {
            const QVariant handle = query->result()->handle();
            // The handle's size is checked before it is read as an ODBC statement handle.
            if (handle.isValid() && handle.metaType().sizeOf() == sizeof(SQLHANDLE)) {
                SQLHANDLE stmt = *static_cast<const SQLHANDLE*>(handle.constData());
                if (stmt)
                    SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT,
                                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeoutSeconds)), 0);
            }
        }
        if (parameter)
            query->addBindValue(*parameter);
        // The clock starts just before exec, so the SQLite limit counts only the run of this
        // statement.
        if (sqlite) {
            state->statementLimitMs = qint64(timeoutSeconds) * 1000;
            state->statementClock.start();
        }
        ok = query->exec();
    } else {
        if (sqlite) {
            state->statementLimitMs = qint64(timeoutSeconds) * 1000;
            state->statementClock.start();
        }
        ok = query->exec(text);
    }
    // The time-out covers running the statement, not reading its rows afterwards.
    state->statementLimitMs = 0;
    if (!ok) {
        const QSqlError error = query->lastError();
        throw sqlFailure(error);
    }
    // The record set shares the state, keeping the database alive while it is read.
    return std::make_unique<Recordset>(state, std::move(query));
}

} // namespace

std::unique_ptr<Recordset> Connection::execute(const QString& sql) {
    return runStatement(state_, sql, commandTimeout_, nullptr);
}

// ----- Command -----

void Command::setActiveConnection(const std::shared_ptr<Connection>& connection) {
    connection_ = connection;
}
void Command::setCommandText(const QString& sql) {
    commandText_ = sql;
}
void Command::setCommandTimeout(int seconds) {
    commandTimeout_ = qMax(0, seconds);
}

std::unique_ptr<Recordset> Command::execute(const QString& parameterValue) {
    if (!connection_)
        throw Failure(kOperationClosed, QStringLiteral("The command has no active connection."));
    // A negative command time-out falls back to the connection's time-out.
    const int timeout = commandTimeout_ >= 0 ? commandTimeout_ : connection_->commandTimeout();
    // The command text is always run with parameterValue bound as its one parameter.
    return runStatement(connection_->state_, commandText_, timeout, &parameterValue);
}

} // namespace zrx::ado
