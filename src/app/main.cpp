#include "common/Globals.h"
#include "db/Connect.h"
#include "platform/core/SingleInstance.h"
#include "startup/Config.h"
#include "startup/Params.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <memory>

using namespace zrx;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    initProgramIdentity();
    std::unique_ptr<SingleInstance> instance;

    StartupSteps steps;
    steps.anotherInstanceRuns = [&] {
        instance = std::make_unique<SingleInstance>(G().programId);
        return instance->anotherInstanceRuns();
    };
    steps.enterProgramFolder = [] { QDir::setCurrent(G().programFolder); };
    steps.initGlobal = [] { InitGlobal(); };
    steps.initMsgDB = [] { return false; };
    steps.initGCNT = [] { return basADODB_InitGCNT(); };
    steps.initZRX = [] { InitZRX(); };
    steps.createMainForm = [] { return new QWidget; };
    steps.setRight = [](const QString&, QString&, QWidget*) { return true; };
    steps.localMsg = [](const QString&) { return QString(); };
    steps.showMainForm = [](QWidget* window) { window->show(); };

    if (!Main(steps))
        return 0;
    return app.exec();
}
