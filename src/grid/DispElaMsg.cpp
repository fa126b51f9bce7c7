/*
 * Flashes a message in a status panel. It sets the text, fills the panel and repaints it at once,
 * beeps, waits, then clears the fill. Any failure, a null panel included, is logged rather than
 * passed to the caller.
 */
#include "grid/DispElaMsg.h"

#include "common/Helpers.h"
#include "platform/core/Failure.h"
#include "platform/core/Ui.h"
#include "platform/flexgrid/ElasticPanel.h"
#include "startup/Logging.h"

#include <QCoreApplication>

namespace zrx {

void DispElaMsg(ElasticPanel* panel, const QString& message, int beeps) {
    try {
        // A null panel becomes a Failure so it is logged like any other failure.
        if (!panel)
            throw Failure(Failure::kObjectMissing,
                          QStringLiteral("Object variable or With block variable not set"));
        panel->setCaption(message);
        panel->setFloodPercent(100);
        panel->repaint();
        // Lets the repaint reach the screen before the beeps and the pause.
        QCoreApplication::processEvents();
        for (int i = 0; i < beeps; ++i)
            ui().beep();
        Wait(0.2);
        panel->setFloodPercent(0);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("DispElaMsg"));
    }
}

} // namespace zrx
