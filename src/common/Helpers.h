#pragma once

#include <QString>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace zrx {

// True when the path names an existing file; false for a folder or nothing.
bool ChkFileExist(const QString& path);

// Suspends the program for the given seconds, as whole milliseconds; window events keep flowing.
void Wait(double seconds);

// Places a window in the middle of the screen, a status-bar height (375 twips) above centre.
void CenterForm(QWidget* window);
// Places a window in the bottom-right corner of the screen, above the status bar.
void FormBottomRight(QWidget* window);

void SelAllText(QLineEdit* box);

// Key-down helper of entry fields: Enter and Down move the focus on as Tab would, Up moves it back.
// True when the key was used.
bool EnterToTab(QWidget* field, int key);

// Twips (1/1440 inch) of the screen to device pixels and back.
int twipsToPixels(int twips, const QWidget* reference);
int pixelsToTwips(int pixels, const QWidget* reference);

} // namespace zrx
