/*
 * Runs the start-up steps once, in a fixed order, and turns a rights refusal into a stop box and
 * the end of the process. The answers of initMsgDB and initGCNT are not checked; those steps
 * report their own failures.
 */
#include "startup/Startup.h"

#include "common/Globals.h"
#include "platform/core/Ui.h"
#include "startup/Logging.h"

namespace zrx {

bool Main(const StartupSteps& steps) {
    Globals& g = G();
    try {
        if (steps.anotherInstanceRuns()) {
            // A second instance ends the process before any other step runs.
            ui().endProcess();
            return false;
        }
        steps.enterProgramFolder();
        steps.initGlobal();
        steps.initMsgDB();
        steps.initGCNT();
        steps.initZRX();
        g.MainForm = steps.createMainForm();
        if (!steps.setRight(g.programId, g.ErrMsg, g.MainForm)) {
            // The reason that setRight wrote into ErrMsg comes first, then CR LF and the
            // catalogue's stop text.
            g.ErrMsg = g.ErrMsg + QStringLiteral("\r\n") + steps.localMsg(QStringLiteral("ProgStopRun"));
            ui().messageBox(g.ErrMsg, MsgIcon::Stop, MsgButtons::Ok, g.appTitle);
            ui().endProcess();
            return false;
        }
        steps.showMainForm(g.MainForm);
        return true;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("sub_Main"));
        return false;
    }
}

} // namespace zrx
