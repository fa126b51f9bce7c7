#pragma once

#include "platform/core/Ui.h"

#include <QList>
#include <QQueue>
#include <QString>

namespace zrx::test {

// Thrown where the program would end the process; it is not a std::exception, so no failure
// handler of the program catches it.
struct ProcessEnded {};

struct RecordedBox {
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// A Ui for tests: records every box and answers from a queue (OK, or Yes for a question, when the
// queue is empty). Install it with ScriptedUi::install(); it stays until the next install.
class ScriptedUi : public Ui {
public:
    static ScriptedUi& install();

    int messageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& caption) override;
    bool sureBox(const SureBoxRequest& request) override;
    void beep() override { ++beeps; }
    void setWaitCursor(bool waiting) override { waitCursor = waiting; }
    [[noreturn]] void endProcess() override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggestedPath) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;

    QList<RecordedBox> boxes;
    QList<SureBoxRequest> sureBoxes;
    QQueue<int> answers;
    QQueue<QString> savePaths;      // answers of the save dialog; empty queue = cancel
    QList<QString> saveSuggestions; // what the save dialog was offered
    QList<QString> saveFilters;
    bool printerChosen = true;
    int beeps = 0;
    bool waitCursor = false;
    bool processEnded = false;
};

} // namespace zrx::test
