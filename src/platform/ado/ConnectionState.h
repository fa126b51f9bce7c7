#pragma once

#include "platform/ado/Provider.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>

namespace zrx::ado {

// The Qt SQL connection shared by a Connection and its record sets; removed when the last goes.
struct ConnectionState {
    explicit ConnectionState(const QString& name) : connectionName(name) {}
    ~ConnectionState();
    // Closes and removes the Qt connection; once only.
    void release();

    QString connectionName;
    bool released = false;
    QSqlDatabase db;
    DriverSettings settings;
    // The statement in progress on SQLite, for its time-out.
    QElapsedTimer statementClock;
    qint64 statementLimitMs = 0;
};

} // namespace zrx::ado
