#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zrx {

// The start-up steps in the order Main runs them. The program wires the real operations; a test
// wires its own to watch the order.
struct StartupSteps {
    std::function<bool()> anotherInstanceRuns;
    std::function<void()> enterProgramFolder;
    std::function<void()> initGlobal;
    std::function<bool()> initMsgDB;
    std::function<bool()> initGCNT;
    std::function<void()> initZRX;
    std::function<QWidget*()> createMainForm;
    std::function<bool(const QString& programId, QString& message, QWidget* window)> setRight;
    std::function<QString(const QString& messageId)> localMsg;
    std::function<void(QWidget* window)> showMainForm;
};

// Module bmZRX711's Main: runs the steps once. True when the main window is shown and the program
// goes on in its events; false when start-up ended (refused, failed or a second instance).
bool Main(const StartupSteps& steps);

} // namespace zrx
