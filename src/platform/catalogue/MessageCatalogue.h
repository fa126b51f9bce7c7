#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace zrx::catalogue {

// A message catalogue file: table Msg with the columns MsgID (the key, at most 30 characters) and
// MsgText. The file is either an SQLite database (what we ship, under the name IDMSG.MDB) or a Jet
// database of an existing installation; which one is told by the file's first bytes, not its name.
// The file is only read. Every failure is a zrx::Failure.
class MessageCatalogue {
public:
    virtual ~MessageCatalogue();

    // Opens the file and prepares the one look-up; a file that is no database, or has no table
    // Msg, fails here.
    static std::unique_ptr<MessageCatalogue> open(const QString& path);

    // MsgText of the first row whose MsgID equals the ID (NULL reads as ""); nothing when no row
    // has it. IDs compare without regard to letter case, as the Jet engine compares texts.
    virtual std::optional<QString> lookup(const QString& messageId) = 0;

    virtual QString formatName() const = 0; // "SQLite" or "Jet"
};

struct CatalogueEntry {
    QString id;
    QString text;
};

// Creates the SQLite catalogue file, or brings an existing SQLite catalogue up to date: the given
// IDs get the given texts, all other rows stay. A new file appears only when complete; an existing
// file that is not an SQLite database is left untouched and the call fails.
void writeSqliteCatalogue(const QString& path, const QList<CatalogueEntry>& entries);

// True when the file starts like an SQLite 3 database.
bool looksLikeSqliteFile(const QString& path);

} // namespace zrx::catalogue
