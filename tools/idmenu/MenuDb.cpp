/*
 * Stores menu users and group rights in two SQL tables over one ADO connection, which the
 * constructor opens and the object holds for its whole life. Each statement is built as text:
 * every value goes through q, and run or a direct execute sends it. Writes look the row up first.
 * addUser, setPasswordHash and setGroup throw Failure on a clash or a missing row, the remove
 * calls return false, and setRight chooses between update and insert. Rights are keyed by group,
 * application and program, and the program ID is upper-cased wherever a key is built or inserted.
 */
#include "idmenu/MenuDb.h"

#include "db/Literals.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/core/Failure.h"

namespace zrx::idmenu {

namespace {

// Every value spliced into SQL in this file passes through here, so how values are quoted is
// decided in one place.
QString q(const QString& value) {
    return QuotStr(value);
}

// Maps one ID_User row to a MenuUser in field order. The recordset must stand on a row, so callers
// check eof first.
MenuUser readUser(ado::Recordset& rs) {
    return {rs.text(QStringLiteral("UserID")), rs.text(QStringLiteral("UserName")),
            rs.text(QStringLiteral("GrpID")), rs.text(QStringLiteral("UserPWD"))};
}

// Fills MenuRight from an ID_Right row in declaration order: the three key columns first, then the
// flags R, A, D, U, Q, P.
MenuRight readRight(ado::Recordset& rs) {
    return {
        rs.text(QStringLiteral("GrpID")), rs.text(QStringLiteral("APID")),  rs.text(QStringLiteral("ProgID")),
        rs.text(QStringLiteral("RFlag")), rs.text(QStringLiteral("AFlag")), rs.text(QStringLiteral("DFlag")),
        rs.text(QStringLiteral("UFlag")), rs.text(QStringLiteral("QFlag")), rs.text(QStringLiteral("PFlag"))};
}

// Builds the Where clause shared by lookup, update and delete of one right. ProgID is upper-cased
// here as well as at insert, so a lookup for "abc" finds the row stored as "ABC".
QString rightKey(const QString& groupId, const QString& apid, const QString& progId) {
    return QStringLiteral(" Where GrpID = ") + q(groupId) + QStringLiteral(" And APID = ") + q(apid) +
           QStringLiteral(" And ProgID = ") + q(progId.toUpper());
}

} // namespace

MenuDb::MenuDb(const QString& connectionString, bool createFile)
    : connection_(std::make_unique<ado::Connection>()) {
    const QString& text = connectionString;
    connection_->setConnectionString(text);
    // Applies only to SQLite and only when the caller gave no Create value. For example, "Data
    // Source=menu.db" becomes "Data Source=menu.db;Create=yes;", and the separator is added only
    // when the text lacks a trailing semicolon.
    if (createFile && connection_->family() == ado::ProviderFamily::SQLite &&
        !ado::hasConnectionStringValue(text, QStringLiteral("Create")))
        connection_->setConnectionString(text +
                                         (text.endsWith(QLatin1Char(';')) ? QString() : QStringLiteral(";")) +
                                         QStringLiteral("Create=yes;"));
    connection_->setConnectionTimeout(9);
    connection_->setCommandTimeout(0);
    connection_->open();
}

MenuDb::~MenuDb() = default;

void MenuDb::run(const QString& sql) {
    connection_->execute(sql);
}

// IF NOT EXISTS lets this run again on a database that is already set up. The composite primary
// key allows one rights row per group, application and program.
void MenuDb::createTables() {
    run(QStringLiteral("CREATE TABLE IF NOT EXISTS ID_User (UserID VARCHAR(20) NOT NULL PRIMARY KEY, "
                       "UserName VARCHAR(40), GrpID VARCHAR(20), UserPWD VARCHAR(255))"));
    run(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ID_Right (GrpID VARCHAR(20) NOT NULL, APID VARCHAR(20) NOT NULL, "
        "ProgID VARCHAR(20) NOT NULL, RFlag VARCHAR(1), AFlag VARCHAR(1), DFlag VARCHAR(1), "
        "UFlag VARCHAR(1), QFlag VARCHAR(1), PFlag VARCHAR(1), PRIMARY KEY (GrpID, APID, ProgID))"));
}

// UserID is the primary key, so at most one row comes back. An empty result gives nullopt.
std::optional<MenuUser> MenuDb::user(const QString& userId) {
    auto rs = connection_->execute(QStringLiteral("Select * from ID_User Where UserID = ") + q(userId));
    if (rs->eof())
        return std::nullopt;
    return readUser(*rs);
}

QList<MenuUser> MenuDb::users() {
    QList<MenuUser> result;
    for (auto rs = connection_->execute(QStringLiteral("Select * from ID_User Order By UserID")); !rs->eof();
         rs->moveNext())
        result << readUser(*rs);
    return result;
}

void MenuDb::addUser(const MenuUser& user) {
    // The lookup runs first, so a duplicate ID throws Failure with this message before any Insert
    // is sent.
    if (this->user(user.userId))
        throw Failure(Failure::kInvalidCall,
                      QStringLiteral("User %1 exists already.").arg(user.userId.trimmed()));
    run(QStringLiteral("Insert Into ID_User (UserID, UserName, GrpID, UserPWD) Values (") + q(user.userId) +
        QStringLiteral(", ") + q(user.userName) + QStringLiteral(", ") + q(user.groupId) +
        QStringLiteral(", ") + q(user.passwordHash) + QStringLiteral(")"));
}

void MenuDb::setPasswordHash(const QString& userId, const QString& passwordHash) {
    // A missing user throws instead of letting the Update touch no row.
    if (!user(userId))
        throw Failure(Failure::kInvalidCall, QStringLiteral("No user %1.").arg(userId.trimmed()));
    run(QStringLiteral("Update ID_User Set UserPWD = ") + q(passwordHash) +
        QStringLiteral(" Where UserID = ") + q(userId));
}

void MenuDb::setGroup(const QString& userId, const QString& groupId) {
    if (!user(userId))
        throw Failure(Failure::kInvalidCall, QStringLiteral("No user %1.").arg(userId.trimmed()));
    run(QStringLiteral("Update ID_User Set GrpID = ") + q(groupId) + QStringLiteral(" Where UserID = ") +
        q(userId));
}

bool MenuDb::removeUser(const QString& userId) {
    // An absent user returns false, and no Delete is sent.
    if (!user(userId))
        return false;
    run(QStringLiteral("Delete From ID_User Where UserID = ") + q(userId));
    return true;
}

std::optional<MenuRight> MenuDb::right(const QString& groupId, const QString& apid, const QString& progId) {
    auto rs =
        connection_->execute(QStringLiteral("Select * from ID_Right") + rightKey(groupId, apid, progId));
    if (rs->eof())
        return std::nullopt;
    return readRight(*rs);
}

QList<MenuRight> MenuDb::rights() {
    QList<MenuRight> result;
    for (auto rs =
             connection_->execute(QStringLiteral("Select * from ID_Right Order By GrpID, APID, ProgID"));
         !rs->eof(); rs->moveNext())
        result << readRight(*rs);
    return result;
}

void MenuDb::setRight(const MenuRight& right) {
    // An existing row has its six flags replaced and keeps its key. Otherwise a new row is
    // inserted with the program ID upper-cased, matching rightKey.
    if (this->right(right.groupId, right.apid, right.progId)) {
        run(QStringLiteral("Update ID_Right Set RFlag = ") + q(right.rFlag) + QStringLiteral(", AFlag = ") +
            q(right.aFlag) + QStringLiteral(", DFlag = ") + q(right.dFlag) + QStringLiteral(", UFlag = ") +
            q(right.uFlag) + QStringLiteral(", QFlag = ") + q(right.qFlag) + QStringLiteral(", PFlag = ") +
            q(right.pFlag) + rightKey(right.groupId, right.apid, right.progId));
        return;
    }
    run(QStringLiteral("Insert Into ID_Right (GrpID, APID, ProgID, RFlag, AFlag, DFlag, UFlag, QFlag, PFlag) "
                       "Values (") +
        q(right.groupId) + QStringLiteral(", ") + q(right.apid) + QStringLiteral(", ") +
        q(right.progId.toUpper()) + QStringLiteral(", ") + q(right.rFlag) + QStringLiteral(", ") +
        q(right.aFlag) + QStringLiteral(", ") + q(right.dFlag) + QStringLiteral(", ") + q(right.uFlag) +
        QStringLiteral(", ") + q(right.qFlag) + QStringLiteral(", ") + q(right.pFlag) + QStringLiteral(")"));
}

bool MenuDb::removeRight(const QString& groupId, const QString& apid, const QString& progId) {
    // Returns false without sending a Delete when no row matches the upper-cased key.
    if (!right(groupId, apid, progId))
        return false;
    run(QStringLiteral("Delete From ID_Right") + rightKey(groupId, apid, progId));
    return true;
}

} // namespace zrx::idmenu
