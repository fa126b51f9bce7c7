#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zrx::test {

// The workbook as python3-xlrd reads it (see xls_tools.py dump); fails the test when xlrd cannot.
QJsonObject readBackXls(const QString& path);
// The text values of one sheet, row by row ("" for an empty cell).
QList<QStringList> sheetTexts(const QJsonObject& book, const QString& sheetName);
QJsonObject sheetOf(const QJsonObject& book, const QString& sheetName);

// Structural problems of a workbook file, checked on its records: every record within the size of
// the format, every sheet pointer on a BOF, DIMENSIONS covering the cells (equal to them when
// `exactDimensions`), shared-string bucket offsets on the starts of strings in SST/CONTINUE
// records, row-index pointers on DBCELL records, no cell written twice. Empty when sound.
QStringList structuralProblems(const QByteArray& file, bool exactDimensions);

// Templates made by other writers.
void makeXlwtTemplate(const QString& path, const QString& sheetName, int lastRow = 4);
void makeWriteExcelTemplate(const QString& path);

// A CSV file as Python's csv module reads it (UTF-8 with or without a byte-order mark).
QList<QStringList> readCsvWithPython(const QString& path);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
// The workbook stream of a file, and the file with its workbook stream replaced.
QByteArray workbookStream(const QByteArray& file);
QByteArray withWorkbookStream(const QByteArray& file, const QByteArray& stream);

} // namespace zrx::test
