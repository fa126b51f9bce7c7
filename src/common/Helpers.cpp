/*
 * Small window and input helpers shared by the forms: a file check, a wait that keeps events
 * flowing, screen placement measured in twips, and Enter and arrow keys turned into focus moves.
 * Placement turns a fixed status-bar height from twips into pixels through the window's logical
 * DPI, so the same twips give more pixels on a denser screen.
 */
#include "common/Helpers.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace zrx {

namespace {
// At 96 DPI this is 375 * 96 / 1440 = 25 pixels.
constexpr int kStatusBarTwips = 375;
constexpr double kTwipsPerInch = 1440.0;

QRect screenOf(const QWidget* window) {
    // A null window, or one not yet on a screen, falls back to the primary screen; with no screen
    // at all the result is an empty rectangle.
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}
} // namespace

bool ChkFileExist(const QString& path) {
    QFileInfo info(path);
    return info.exists() && info.isFile();
}

void Wait(double seconds) {
    const int milliseconds = static_cast<int>(seconds * 1000);
    // The cast truncates: 0.0015 s waits 1 ms, while 0.0004 s or a negative time returns at once.
    if (milliseconds <= 0)
        return;
    // Without an application object there is no event loop to serve, so the thread just sleeps.
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(deadline.remainingTime()));
        // A sleep of at most 5 ms between rounds stops the loop from spinning when no events are
        // waiting.
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(5, deadline.remainingTime())));
    }
}

int twipsToPixels(int twips, const QWidget* reference) {
    // Without a reference widget 96 DPI is assumed, so 1440 twips become 96 pixels.
    const double dpi = reference ? reference->logicalDpiX() : 96.0;
    return qRound(twips * dpi / kTwipsPerInch);
}

int pixelsToTwips(int pixels, const QWidget* reference) {
    const double dpi = reference ? reference->logicalDpiX() : 96.0;
    return qRound(pixels * kTwipsPerInch / dpi);
}

void CenterForm(QWidget* window) {
    if (!window)
        return;
    const QRect screen = screenOf(window);
    const int statusBar = twipsToPixels(kStatusBarTwips, window);
    // The frame, title bar included, is centred, and the status-bar height is taken from the free
    // height, which lifts the window by half of it.
    window->move(screen.x() + (screen.width() - window->frameGeometry().width()) / 2,
                 screen.y() + (screen.height() - window->frameGeometry().height() - statusBar) / 2);
}

void FormBottomRight(QWidget* window) {
    if (!window)
        return;
    const QRect screen = screenOf(window);
    const int statusBar = twipsToPixels(kStatusBarTwips, window);
    window->move(screen.x() + screen.width() - window->frameGeometry().width(),
                 screen.y() + screen.height() - window->frameGeometry().height() - statusBar);
}

void SelAllText(QLineEdit* box) {
    if (box)
        box->selectAll();
}

namespace {
bool takesTabFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled();
}

void moveFocus(QWidget* field, bool forward) {
    QWidget* candidate = field;
    // Walks the focus chain to the first visible, enabled widget that takes Tab focus; coming back
    // round to the field ends the walk and leaves the focus where it was.
    do {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    } while (candidate && candidate != field && !takesTabFocus(candidate));
    if (candidate && candidate != field)
        candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}
} // namespace

// Keys other than Return, Enter, Down and Up give false, so the caller handles them as usual.
bool EnterToTab(QWidget* field, int key) {
    if (!field)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        moveFocus(field, true);
        return true;
    case Qt::Key_Up:
        moveFocus(field, false);
        return true;
    default:
        return false;
    }
}

} // namespace zrx
