#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace zrx {

// One entry of a compound file (the container of an Excel 97-2003 workbook): a storage holding
// further entries, or a stream holding bytes. The root is a storage with an empty name.
struct CompoundEntry {
    QString name;
    bool storage = false;
    QByteArray classId; // 16 bytes, or empty for none
    QByteArray data;    // streams only
    std::vector<CompoundEntry> children;

    // The direct child of that name, compared without regard to case; nullptr when none.
    CompoundEntry* child(const QString& childName);
    const CompoundEntry* child(const QString& childName) const;
};

// Reads a whole compound file; throws WorkbookError when the bytes are not one or are damaged.
CompoundEntry readCompound(const QByteArray& file);

// Writes the tree as a compound file (version 3, 512-byte sectors); throws WorkbookError on failure.
QByteArray writeCompound(const CompoundEntry& root);

// True when the bytes start with the compound-file signature.
bool hasCompoundSignature(const QByteArray& file);

} // namespace zrx
