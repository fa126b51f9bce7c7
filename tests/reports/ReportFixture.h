#pragma once

#include "platform/flexgrid/GridModel.h"
#include "preview/PrintJob.h"
#include "summary/ReportContext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace zrx::test {

// The hand-made head office of orders_fixture.txt in a real database (a fresh SQLite file, or a
// database of its own on the test PostgreSQL server), opened as G().GCNT, with the store list loaded
// as the main window loads it and a print job standing in for the preview window.
class ReportFixture {
public:
    enum class Db { SQLite, PostgreSQL };

    ReportFixture(Db db, const QString& name);
    ~ReportFixture();

    // A row of xxPARAM (replaced when it exists).
    void setParam(const QString& id, const QString& value);
    // Runs a statement on the fixture database (test set-up only).
    void exec(const QString& sql);

    // Selects exactly these stores in the store list (IDs that the list does not hold fail).
    void select(const QStringList& storeIds);
    void selectFirst(int count);

    // A context over the fixture's tables: dates 2024/03/01 to 2024/03/31, no other criteria,
    // callbacks that record what the report asked for.
    ReportContext context();

    // The export table as rows of cells (all columns, so the count of a row is the table's).
    QList<QStringList> exportRows() const;
    // A row of the export table as the report wrote it: cells joined by "|", empty cells at the
    // end dropped.
    QStringList exportLines() const;
    // All text the document holds, page by page, in reading order.
    QStringList pageTexts(int page) const;

    GridModel fgStore;
    GridModel fgTmp;
    PrintJob job;

    QStringList statusTexts;
    QList<bool> enabledCalls; // every setMainEnabled call, in order
    QList<PreviewShow> shows; // every showPreview call
    int loads = 0;            // loadPreview calls

private:
    QString connectionString_;
};

} // namespace zrx::test
