/*
 * Reads a compound (OLE) container into a tree of CompoundEntry values and writes such a tree
 * back, using libgsf. readCompound checks the signature, opens the file from memory and walks it
 * with readChildren, copying each stream's bytes and each storage's class id. writeCompound
 * recreates the same tree with writeChildren into a memory sink and returns its bytes. The tree
 * owns all its data, so a caller can change streams between reading and writing. libgsf is
 * initialised once per process before either direction.
 */
#include "platform/workbook/Compound.h"

#include "platform/workbook/WorkbookError.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <memory>
#include <mutex>

namespace zrx {

namespace {

// Deleter for GsfPtr: drops one GObject reference and ignores null.
struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GsfPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* error) const {
        if (error)
            g_error_free(error);
    }
};

// A compound file nests storages only a few levels deep; a deeper or larger tree is damaged.
constexpr int kMaxDepth = 32;
// This limit counts every entry of the whole tree, not per storage.
constexpr int kMaxEntries = 65536;

void initGsf() {
    static std::once_flag once;
    // call_once lets the first caller on any thread initialise libgsf. Concurrent callers wait for
    // it, and later calls skip it.
    std::call_once(once, [] { gsf_init(); });
}

QString damaged(const QString& detail) {
    return QStringLiteral("The workbook's container is damaged (%1).").arg(detail);
}

// Fills into.children in the container's order. depth counts from 0 at the root, and entries is
// shared by reference across all recursion levels, so both limits apply to the tree as a whole.
// fileSize bounds each stream's declared size.
void readChildren(GsfInfile* storage, CompoundEntry& into, qint64 fileSize, int depth, int& entries) {
    if (depth > kMaxDepth)
        throw WorkbookError(damaged(QStringLiteral("storages nested too deep")));
    const int count = gsf_infile_num_children(storage);
    for (int i = 0; i < count; ++i) {
        if (++entries > kMaxEntries)
            throw WorkbookError(damaged(QStringLiteral("too many entries")));
        const char* name = gsf_infile_name_by_index(storage, i);
        // The unique_ptr releases the child's reference on every exit, including a throw.
        GsfPtr<GsfInput> input(gsf_infile_child_by_index(storage, i));
        if (!input || !name)
            throw WorkbookError(damaged(QStringLiteral("unreadable entry")));
        CompoundEntry entry;
        entry.name = QString::fromUtf8(name);
        // A child is taken as a storage only when it is an infile reporting zero or more children.
        // Its class id is copied only when libgsf provides one, and otherwise stays empty.
        if (GSF_IS_INFILE(input.get()) && gsf_infile_num_children(GSF_INFILE(input.get())) >= 0) {
            entry.storage = true;
            if (GSF_IS_INFILE_MSOLE(input.get())) {
                guint8 classId[16];
                if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(input.get()), classId))
                    entry.classId = QByteArray(reinterpret_cast<const char*>(classId), 16);
            }
            readChildren(GSF_INFILE(input.get()), entry, fileSize, depth + 1, entries);
        } else {
            const gsf_off_t size = gsf_input_size(input.get());
            // The size is checked before resize, so a damaged size can never ask for a buffer
            // larger than the whole file.
            if (size < 0 || size > fileSize)
                throw WorkbookError(damaged(QStringLiteral("stream larger than the file")));
            entry.data.resize(static_cast<qsizetype>(size));
            // A zero-size stream skips the read and keeps an empty array.
            if (size > 0 && !gsf_input_read(input.get(), static_cast<size_t>(size),
                                            reinterpret_cast<guint8*>(entry.data.data())))
                throw WorkbookError(damaged(QStringLiteral("stream %1 cannot be read").arg(entry.name)));
        }
        into.children.push_back(std::move(entry));
    }
}

// Recreates children in stored order. Each output is closed after its data or its whole subtree,
// and any failure to create, write or close throws with the entry's name.
void writeChildren(GsfOutfile* storage, const CompoundEntry& from) {
    for (const CompoundEntry& entry : from.children) {
        const QByteArray name = entry.name.toUtf8();
        GsfPtr<GsfOutput> output(gsf_outfile_new_child(storage, name.constData(), entry.storage));
        if (!output)
            throw WorkbookError(
                QStringLiteral("The workbook's container cannot be written (%1).").arg(entry.name));
        if (entry.storage) {
            // A class id is set only when it holds exactly 16 bytes; anything else is left out.
            if (entry.classId.size() == 16 && GSF_IS_OUTFILE_MSOLE(output.get()))
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(output.get()),
                                               reinterpret_cast<const guint8*>(entry.classId.constData()));
            writeChildren(GSF_OUTFILE(output.get()), entry);
        } else if (!entry.data.isEmpty() &&
                   !gsf_output_write(output.get(), static_cast<size_t>(entry.data.size()),
                                     reinterpret_cast<const guint8*>(entry.data.constData()))) {
            throw WorkbookError(
                QStringLiteral("The workbook's container cannot be written (%1).").arg(entry.name));
        }
        if (!gsf_output_close(output.get()))
            throw WorkbookError(
                QStringLiteral("The workbook's container cannot be written (%1).").arg(entry.name));
    }
}

} // namespace

// Names compare case-insensitively. The first match is returned, and null when none matches.
CompoundEntry* CompoundEntry::child(const QString& childName) {
    for (CompoundEntry& entry : children)
        if (entry.name.compare(childName, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

const CompoundEntry* CompoundEntry::child(const QString& childName) const {
    // The const overload reuses the other one through const_cast, which only reads.
    return const_cast<CompoundEntry*>(this)->child(childName);
}

bool hasCompoundSignature(const QByteArray& file) {
    static const QByteArray signature = QByteArray::fromHex("D0CF11E0A1B11AE1");
    return file.startsWith(signature);
}

CompoundEntry readCompound(const QByteArray& file) {
    initGsf();
    // A file under 512 bytes is rejected with the same message as one without the signature.
    if (!hasCompoundSignature(file) || file.size() < 512)
        throw WorkbookError(QStringLiteral("The file is not an Excel 97-2003 workbook."));
    GsfPtr<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE));
    GError* rawError = nullptr;
    GsfPtr<GsfInfile> root(gsf_infile_msole_new(input.get(), &rawError));
    // The GError is freed on every path; its message is used only when root is null.
    std::unique_ptr<GError, GErrorFree> error(rawError);
    if (!root) {
        const QString detail = error ? QString::fromUtf8(error->message) : QStringLiteral("unreadable");
        throw WorkbookError(damaged(detail));
    }
    CompoundEntry tree;
    tree.storage = true;
    guint8 classId[16];
    if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(root.get()), classId))
        tree.classId = QByteArray(reinterpret_cast<const char*>(classId), 16);
    int entries = 0;
    readChildren(root.get(), tree, file.size(), 0, entries);
    return tree;
}

QByteArray writeCompound(const CompoundEntry& root) {
    initGsf();
    GsfPtr<GsfOutput> sink(gsf_output_memory_new());
    {
        // The inner block closes and releases the outfile before the sink is read, so the sink's
        // size and bytes cover the finished container.
        GsfPtr<GsfOutfile> outfile(gsf_outfile_msole_new(sink.get()));
        if (!outfile)
            throw WorkbookError(QStringLiteral("The workbook's container cannot be written."));
        if (root.classId.size() == 16)
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(outfile.get()),
                                           reinterpret_cast<const guint8*>(root.classId.constData()));
        writeChildren(outfile.get(), root);
        if (!gsf_output_close(GSF_OUTPUT(outfile.get())))
            throw WorkbookError(QStringLiteral("The workbook's container cannot be written."));
    }
    const gsf_off_t size = gsf_output_size(sink.get());
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    if (!bytes || size <= 0)
        throw WorkbookError(QStringLiteral("The workbook's container cannot be written."));
    // QByteArray copies the sink's bytes before sink releases its buffer on return.
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

} // namespace zrx
