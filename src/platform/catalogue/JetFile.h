#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zrx::catalogue {

// A table of a Jet file as text: every value reads as its text, NULL as "".
struct JetTable {
    QString name;
    QStringList columns;
    QList<QStringList> rows;
};

// A Jet (Access 97 to 2003) database file, opened read-only. Texts of Jet 4 files are Unicode; those
// of older files are in the file's code page. Every failure is a zrx::Failure.
class JetFile {
public:
    explicit JetFile(const QString& path);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    const QString& path() const { return path_; }
    // 3 for Jet 3 (Access 97), 4 for Jet 4 (Access 2000-2003), higher for later formats.
    int jetVersion() const;

    // The user tables, in catalogue order.
    QStringList tableNames() const;
    // Table and column names are matched without regard to letter case, as Jet does.
    QStringList columnNames(const QString& table) const;
    JetTable readTable(const QString& table) const;

    // The first row whose column equals the value (compared without regard to letter case, as
    // Jet compares texts); nothing when no row matches.
    std::optional<QStringList> findRow(const QString& table, const QString& column,
                                       const QString& value) const;

private:
    struct Private;
    QString path_;
    std::unique_ptr<Private> d;
};

// True when the file starts like a Jet database.
bool looksLikeJetFile(const QString& path);

} // namespace zrx::catalogue
