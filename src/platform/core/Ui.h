#pragma once

#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace zrx {

enum class MsgIcon { None, Stop, Exclamation, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo };

// Answers of a message box, with the values callers compare against.
enum MsgAnswer { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// The confirmation box that lower layers may need (the connection set-up uses it when the network is
// down). The program wires its own window behind it at start-up; until then a plain box answers.
struct SureBoxRequest {
    QString message;
    QString title;
    QString defaultAnswer;
    QString okCaption;
    QString cancelCaption;
};

// Everything that waits for a person or ends the process. No other code shows a message box or exits.
class Ui {
public:
    virtual ~Ui();

    virtual int messageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& caption) = 0;
    virtual bool sureBox(const SureBoxRequest& request) = 0;
    virtual void beep() = 0;
    virtual void setWaitCursor(bool waiting) = 0;
    // Ends the process at once: no window's closing handler runs. Does not return.
    virtual void endProcess() = 0;
    // Empty when the person cancels.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suggestedPath) = 0;
    // The system printer dialog; false when the person cancels.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

// The desktop implementation: Qt dialogs, a real exit.
class DesktopUi : public Ui {
public:
    int messageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& caption) override;
    bool sureBox(const SureBoxRequest& request) override;
    void beep() override;
    void setWaitCursor(bool waiting) override;
    [[noreturn]] void endProcess() override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggestedPath) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;

    void setSureBoxWindow(std::function<bool(const SureBoxRequest&)> window);

private:
    std::function<bool(const SureBoxRequest&)> sureBoxWindow_;
};

// The Ui in use; a DesktopUi until something else is installed.
Ui& ui();
void installUi(std::unique_ptr<Ui> replacement);

} // namespace zrx
