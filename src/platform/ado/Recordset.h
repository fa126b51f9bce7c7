#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class QSqlQuery;

namespace zrx::ado {

struct ConnectionState;

// The rows of one statement, read forward only. After execute() the record set stands on the first
// row, or at its end (eof) when there is none. Field names are matched without regard to letter
// case. Values keep their type; a date comes back as a QDateTime (isDate true), also on SQLite where
// a column declared DATE, DATETIME or TIMESTAMP holds the storage text "YYYY/MM/DD hh:mm:ss" (or
// "YYYY-MM-DD", time optional), and where an expression such as max(OrderDate) gives text in exactly
// the storage form.
// Failures throw zrx::Failure with the driver's number and description.
class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool eof() const;
    void moveNext(); // at eof: throws Failure (as reading past the end does)
    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const; // -1 when there is no such field

    // The current row's value; NULL is a null QVariant. At eof, or with an unknown name or index:
    // throws Failure.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    // The value as text, NULL as "" (what "" & value gives): dates as "YYYY/MM/DD hh:mm:ss"
    // (time dropped when it is 00:00:00 and the column holds dates only), numbers in plain form.
    QString text(int index) const;
    QString text(const QString& name) const;
    bool isNull(int index) const;
    bool isDate(int index) const;
    bool isDate(const QString& name) const;

    // Frees the statement; afterwards the record set is at eof. Closing twice is harmless.
    void close();
    bool isOpen() const;

    // Made by Connection::execute and Command::execute.
    Recordset(std::shared_ptr<ConnectionState> state, std::unique_ptr<QSqlQuery> query);

private:
    void readRow();
    int checkedIndex(int index) const;
    int checkedIndex(const QString& name) const;

    std::shared_ptr<ConnectionState> state_;
    std::unique_ptr<QSqlQuery> query_;
    QList<QString> names_;
    QList<bool> dateColumns_;       // declared as a date (SQLite) or typed as one by the driver
    QList<bool> expressionColumns_; // SQLite: no declared type
    QList<QVariant> row_;
    bool eof_ = true;
};

} // namespace zrx::ado
