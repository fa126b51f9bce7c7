// Started by idmenu run in the tests: runs the program's own rights check on the hand-over and
// prints, one "name=value" line each, what the program got.

#include "common/Globals.h"
#include "platform/core/SettingsStore.h"
#include "startup/Config.h"
#include "startup/Rights.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <cstdio>

using namespace zrx;

namespace {
// Each value goes out as one UTF-8 "name=value" line, the form the tests split on.
void print(const char* name, const QString& value) {
    std::printf("%s=%s\n", name, value.toUtf8().constData());
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    initProgramIdentity();
    // Message boxes are recorded instead of shown, so their count can be printed.
    test::ScriptedUi& ui = test::ScriptedUi::install();
    // The application ID comes from the SYS settings where setup stored it.
    G().APID = GetSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("APID"));

    QWidget window;
    // The button is named cmdPrint so the rights check can find it and hide it when the print
    // right is withheld.
    auto* print_button = new QPushButton(QStringLiteral("A"), &window);
    print_button->setObjectName(QStringLiteral("cmdPrint"));
    QString message;
    // The rights check for program ZRX711 fills message and reports whether the user may run it.
    const bool granted = SetRight(QStringLiteral("ZRX711"), message, &window);

    print("granted", granted ? QStringLiteral("1") : QStringLiteral("0"));
    print("message", message);
    print("UserID", G().UserID);
    print("GrpID", G().GrpID);
    print("IDMenuCntStr", G().IDMenuCntStr);
    print("UserPWD", G().UserPWD);
    print("cmdPrintHidden", print_button->isHidden() ? QStringLiteral("1") : QStringLiteral("0"));
    print("boxes", QString::number(ui.boxes.size()));
    // Read after the rights check, these show what is left of the hand-over in the settings store.
    for (const char* key : {"IDMENUCNTSTR", "GrpID", "UserID"})
        print((QByteArray("after.") + key).constData(),
              GetSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QLatin1String(key)));
    // Output is flushed so the parent reads every line before the process ends.
    std::fflush(stdout);
    // Exit code 3 for a refusal differs from the 1 and 2 that idmenu uses for its own errors.
    return granted ? 0 : 3;
}
