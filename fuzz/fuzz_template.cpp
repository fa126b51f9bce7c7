// Fuzzes the reading of template workbooks. The first byte chooses what the rest is: a whole file
// (compound container and workbook stream) or a workbook stream alone, which reaches the record
// parser without the container in the way. A template that is accepted must give a workbook that is
// accepted again: our own output read back as a template.
#include "platform/workbook/TemplateAppender.h"
#include "platform/workbook/WorkbookError.h"

#include <QDebug>

#include <cstdint>
#include <cstdlib>

using namespace zrx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool wholeFile = data[0] & 1;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const ListTextTable rows({{QStringLiteral("台北店"), QStringLiteral("O'Neil")}, {QStringLiteral("x")}});
    QByteArray output;
    try {
        output = wholeFile ? appendToTemplate(input, QStringLiteral("REPORT"), rows)
                           : appendToWorkbookStream(input, QStringLiteral("REPORT"), rows);
    } catch (const WorkbookError&) {
        return 0;
    }
    try {
        if (wholeFile)
            appendToTemplate(output, QStringLiteral("REPORT"), rows);
        else
            appendToWorkbookStream(output, QStringLiteral("REPORT"), rows);
    } catch (const WorkbookError& error) {
        // Rows that no longer fit are a fair refusal; anything else means we wrote a damaged file.
        if (!error.description().startsWith(QStringLiteral("Too many rows"))) {
            qWarning("our output refused: %s", qPrintable(error.description()));
            std::abort();
        }
    }
    return 0;
}
