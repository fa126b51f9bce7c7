/*
 * Starts the desktop program. It sets the program identity, installs the message window, font
 * substitutions and preview export, and then hands each start-up stage to Main as a callback in
 * StartupSteps. Main decides the order of the stages and whether to go on. When Main returns false
 * the program exits with 0 without entering the event loop. The single-instance guard is created
 * inside its callback and is kept in main, so it lasts for the whole run.
 */
#include "common/Globals.h"
#include "db/Connect.h"
#include "dialogs/frmSure.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Ui.h"
#include "platform/page/Fonts.h"
#include "preview/export/PreviewExport.h"
#include "startup/Config.h"
#include "startup/MsgDB.h"
#include "startup/Params.h"
#include "startup/Rights.h"
#include "startup/Startup.h"
#include "summary/fmZRX711.h"

#include <QApplication>
#include <QDir>
#include <memory>

using namespace zrx;

namespace {

// The confirmation box of the lower layers is the program's own message window.
void wireSureBox() {
    auto desktop = std::make_unique<DesktopUi>();
    desktop->setSureBoxWindow(frmSureBox);
    installUi(std::move(desktop));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The shared connection must close while Qt's database registry still exists.
    qAddPostRoutine([] { G().GCNT.reset(); });
    initProgramIdentity();
    wireSureBox();
    page::installFontSubstitutions();
    installPreviewExport();

    std::unique_ptr<SingleInstance> instance;
    StartupSteps steps;
    // The guard is stored in instance, not in a local of the lambda, so that it lives as long as
    // main and not just for this check.
    steps.anotherInstanceRuns = [&] {
        instance = std::make_unique<SingleInstance>(G().programId);
        return instance->anotherInstanceRuns();
    };
    steps.enterProgramFolder = [] { QDir::setCurrent(G().programFolder); };
    steps.initGlobal = [] { InitGlobal(); };
    steps.initMsgDB = [] { return InitMsgDB(); };
    steps.initGCNT = [] { return basADODB_InitGCNT(); };
    steps.initZRX = [] { InitZRX(); };
    steps.createMainForm = [] { return new fmZRX711; };
    steps.setRight = [](const QString& programId, QString& message, QWidget* window) {
        return SetRight(programId, message, window);
    };
    steps.localMsg = [](const QString& messageId) { return LocalMsg(messageId); };
    steps.showMainForm = [](QWidget* window) { window->show(); };

    if (!Main(steps))
        return 0;
    return app.exec();
}
