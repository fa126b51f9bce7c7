/*
 * Implements the Qt-backed Ui and the process-wide slot that holds the Ui in use. The slot is a
 * function-local static, built as a DesktopUi on the first call to ui() or installUi. installUi
 * destroys whatever the slot held before. DesktopUi maps the program's icon and button choices
 * onto QMessageBox and its answers back onto MsgAnswer values, and lets a custom window take over
 * sureBox.
 */
#include "platform/core/Ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <cstdlib>

namespace zrx {

Ui::~Ui() = default;

namespace {

std::unique_ptr<Ui>& installedUi() {
    static std::unique_ptr<Ui> instance = std::make_unique<DesktopUi>();
    return instance;
}

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Stop: return QMessageBox::Critical;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Ui& ui() { return *installedUi(); }

// The previous Ui is destroyed here.
void installUi(std::unique_ptr<Ui> replacement) { installedUi() = std::move(replacement); }

int DesktopUi::messageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& caption) {
    // Without a QApplication no box can show; 0 matches no MsgAnswer value.
    if (!qApp)
        return 0;
    QMessageBox box(qtIcon(icon), caption, text);
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return vbOK;
    case QMessageBox::Cancel: return vbCancel;
    case QMessageBox::Yes: return vbYes;
    case QMessageBox::No: return vbNo;
    // Any other result, such as closing the box without a button, counts as the negative answer:
    // No for Yes/No, otherwise Cancel.
    default: return buttons == MsgButtons::YesNo ? vbNo : vbCancel;
    }
}

bool DesktopUi::sureBox(const SureBoxRequest& request) {
    // The installed window decides when one is set; otherwise OK means yes.
    if (sureBoxWindow_)
        return sureBoxWindow_(request);
    return messageBox(request.message, MsgIcon::Exclamation, MsgButtons::OkCancel, request.title) == vbOK;
}

void DesktopUi::setSureBoxWindow(std::function<bool(const SureBoxRequest&)> window) {
    sureBoxWindow_ = std::move(window);
}

void DesktopUi::beep() { QApplication::beep(); }

void DesktopUi::setWaitCursor(bool waiting) {
    if (!qApp)
        return;
    if (waiting) {
        // Only one wait cursor is pushed, however often waiting is asked for.
        if (!QApplication::overrideCursor())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        // Pops every override, including any pushed by other code, so one call always restores the
        // normal cursor.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
}

// std::_Exit skips atexit handlers, static destructors and Qt's shutdown, and reports exit status
// 0.
void DesktopUi::endProcess() { std::_Exit(0); }

QString DesktopUi::saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                const QString& suggestedPath) {
    // The caller replaces an existing file of the chosen name without asking again.
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

bool DesktopUi::choosePrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    // When the person accepts, the dialog has written the chosen settings into printer.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace zrx
