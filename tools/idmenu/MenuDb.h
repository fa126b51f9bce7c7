#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace zrx::ado {
class Connection;
}

namespace zrx::idmenu {

struct MenuUser {
    QString userId;
    QString userName;
    QString groupId;
    QString passwordHash; // column UserPWD
};

// One rights record: a group's rights on one program of one application. Flags are kept as given;
// the programs read "Y" as granted and an RFlag "N" as "may not run".
struct MenuRight {
    QString groupId;
    QString apid;
    QString progId; // kept in capitals
    QString rFlag, aFlag, dFlag, uFlag, qFlag, pFlag;
};

// The menu database: its users (ID_User) and the rights of their groups (ID_Right). Any ADO
// connection string the program itself could open (SQLite by default, PostgreSQL, ODBC). Every
// failure is a zrx::Failure.
class MenuDb {
public:
    // Opens the database; with createFile an SQLite file that does not exist yet is made.
    explicit MenuDb(const QString& connectionString, bool createFile = false);
    ~MenuDb();

    // Creates the two tables where they are missing; existing rows stay.
    void createTables();

    std::optional<MenuUser> user(const QString& userId);
    QList<MenuUser> users();
    void addUser(const MenuUser& user);                                       // fails when the user exists
    void setPasswordHash(const QString& userId, const QString& passwordHash); // fails when missing
    void setGroup(const QString& userId, const QString& groupId);             // fails when missing
    bool removeUser(const QString& userId);

    std::optional<MenuRight> right(const QString& groupId, const QString& apid, const QString& progId);
    QList<MenuRight> rights();
    void setRight(const MenuRight& right); // adds or replaces the record of group, application, program
    bool removeRight(const QString& groupId, const QString& apid, const QString& progId);

private:
    void run(const QString& sql);
    std::unique_ptr<ado::Connection> connection_;
};

} // namespace zrx::idmenu
