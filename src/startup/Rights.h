#pragma once

#include <QString>

class QWidget;

namespace zrx {

// The rights check of a start from the launching menu. Reads and clears the hand-over values the
// menu left in the settings store (SYS / ID: IDMENUCNTSTR, GrpID, UserID), looks the user up in
// the menu database and reads the rights record of the user's group for this application
// (G().APID) and program. False, with the reason in `message`, when the menu database cannot be
// opened (a stop box says so at once), the user or the rights record is missing, or the record
// forbids running (RFlag "N"). Otherwise hides the buttons of `window` whose right is not "Y":
// AFlag cmdAddnew, QFlag cmdQuery and cmdBrowse, UFlag cmdUpdate, DFlag cmdDelete, PFlag cmdPrint
// (buttons the window lacks are skipped), and answers true. Sets G().UserID, G().GrpID,
// G().IDMenuCntStr, G().UserPWD and the flags.
bool SetRight(const QString& programId, QString& message, QWidget* window = nullptr);

} // namespace zrx
