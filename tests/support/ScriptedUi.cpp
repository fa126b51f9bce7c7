/*
 * Implements the scripted Ui: each request is appended to a public list and answered from a queue
 * the test fills, with a fixed answer once that queue is empty.
 */
#include "support/ScriptedUi.h"

namespace zrx::test {

ScriptedUi& ScriptedUi::install() {
    auto scripted = std::make_unique<ScriptedUi>();
    // The reference is taken before the move, which leaves scripted empty.
    ScriptedUi& reference = *scripted;
    installUi(std::move(scripted));
    return reference;
}

int ScriptedUi::messageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& caption) {
    boxes.append({text, caption, icon, buttons});
    // A queued answer is returned even when it is not one of the box's buttons.
    if (!answers.isEmpty())
        return answers.dequeue();
    return buttons == MsgButtons::YesNo ? vbYes : vbOK;
}

bool ScriptedUi::sureBox(const SureBoxRequest& request) {
    sureBoxes.append(request);
    return answers.isEmpty() ? true : answers.dequeue() == vbOK;
}

void ScriptedUi::endProcess() {
    processEnded = true;
    throw ProcessEnded{};
}

QString ScriptedUi::saveFileName(QWidget*, const QString&, const QString& filter, const QString& suggestedPath) {
    saveSuggestions.append(suggestedPath);
    saveFilters.append(filter);
    return savePaths.isEmpty() ? QString() : savePaths.dequeue();
}

bool ScriptedUi::choosePrinter(QWidget*, QPrinter&) { return printerChosen; }

} // namespace zrx::test
