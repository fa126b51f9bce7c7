#pragma once

#include "HeadOfficeData.h"

#include <QString>
#include <functional>

namespace zrx::datagen {

struct BuildResult {
    qint64 stores = 0, materials = 0, orders = 0, stock = 0, params = 0;
};

// Creates the head-office tables in the database an ADO connection string names (an SQLite file
// through "Provider=SQLite;Data Source=FILE", or PostgreSQL) and fills them with generated rows;
// every row also goes to `alsoTo` when given. The database is replaced as a whole or not at all: an
// SQLite file is built under a temporary name beside the target and renamed over it at the end; on
// PostgreSQL the old tables are dropped and the new ones filled in one transaction. Throws
// zrx::Failure with a message for the user when the target cannot be written.
BuildResult buildHeadOffice(const QString& connectionString, const GeneratorOptions& options,
                            RowSink* alsoTo = nullptr,
                            const std::function<void(const Progress&)>& progress = {});

// Writes parameter rows into xxPARAM of an existing head-office database (creating the table when
// it is missing). A row of the same ID, in any letter case, is replaced. One transaction.
void writeParams(const QString& connectionString, const QList<std::pair<QString, QString>>& params);

} // namespace zrx::datagen
