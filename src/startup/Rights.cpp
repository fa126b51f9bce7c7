/*
 * Decides at start whether the user handed over by the launching menu may run this program, and
 * trims a window's buttons to that user's rights. SetRight reads the hand-over from the settings
 * store and clears it. It then opens the menu database with the handed-over connection string and
 * reads the user row and the rights row; each missing piece ends the check with a catalogue
 * message in `message`. Messages come from LocalMsg and IDMSG, so the catalogue should be open
 * first, otherwise the texts are "".
 */
#include "startup/Rights.h"

#include "common/Globals.h"
#include "db/Connect.h"
#include "db/Literals.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Ui.h"
#include "startup/Logging.h"
#include "startup/MsgDB.h"

#include <QWidget>
#include <memory>

namespace zrx {

namespace {

// The settings section and key under which the menu leaves its hand-over values.
const QString kSys = QStringLiteral("SYS");
const QString kId = QStringLiteral("ID");

// findChild searches every descendant by object name and returns one match, so only the first
// widget with that name is hidden.
void hideButton(QWidget* window, const char* name) {
    if (QWidget* button = window->findChild<QWidget*>(QLatin1String(name)))
        button->hide();
}

} // namespace

bool SetRight(const QString& programId, QString& message, QWidget* window) {
    Globals& g = G();
    bool result = false;
    message.clear();
    try {
        g.IDMenuCntStr = GetSetting(kSys, kId, QStringLiteral("IDMENUCNTSTR"));
        g.GrpID = GetSetting(kSys, kId, QStringLiteral("GrpID"));
        g.UserID = GetSetting(kSys, kId, QStringLiteral("UserID"));

        // The hand-over is good for one start only.
        SaveSetting(kSys, kId, QStringLiteral("IDMENUCNTSTR"), QString());
        // Clearing happens before the connection is tried, so even a refused or failed start uses
        // up the hand-over. A later start not made through the menu finds all three values empty.
        SaveSetting(kSys, kId, QStringLiteral("GrpID"), QString());
        SaveSetting(kSys, kId, QStringLiteral("UserID"), QString());

        std::shared_ptr<ado::Connection> menu;
        if (!ConnectADO(g.IDMenuCntStr, menu)) {
            // The connection string is shown without its password.
            message = IDMSG(QStringLiteral("Connect_IDMENU_Fail")) + QStringLiteral("\r\n") +
                      ado::maskPassword(g.IDMenuCntStr);
            ui().messageBox(message, MsgIcon::Stop, MsgButtons::Ok, g.appTitle);
            return false;
        }

        // The user ID is turned into a literal by QuotStrVar before it enters the statement.
        std::unique_ptr<ado::Recordset> rs =
            menu->execute(QStringLiteral("Select * from ID_User ") + QStringLiteral(" Where UserID = ") +
                          QuotStrVar(g.UserID).toString());
        if (rs->eof()) {
            message = LocalMsg(QStringLiteral("ErrorNoUserRec"));
            return false;
        }
        g.UserPWD = rs->text(QStringLiteral("UserPWD"));

        rs = menu->execute(QStringLiteral("Select * from ID_Right ") + QStringLiteral(" Where GrpID = ") +
                           QuotStrVar(g.GrpID).toString() + QStringLiteral(" And APID = ") +
                           QuotStrVar(g.APID).toString() + QStringLiteral(" And ProgID = ") +
                           QuotStrVar(programId.toUpper()).toString());
        if (rs->eof()) {
            message = LocalMsg(QStringLiteral("ErrorNoRightRec"));
            return false;
        }
        // Only exactly "N" forbids running: an empty or any other RFlag lets the start go on.
        if (rs->text(QStringLiteral("RFlag")) == QLatin1String("N")) {
            message = LocalMsg(QStringLiteral("ErrorNoRunRight"));
            return false;
        }
        const QString aFlag = rs->text(QStringLiteral("AFlag"));
        const QString dFlag = rs->text(QStringLiteral("DFlag"));
        const QString uFlag = rs->text(QStringLiteral("UFlag"));
        const QString qFlag = rs->text(QStringLiteral("QFlag"));
        // QFlag is read only to decide the query and browse buttons; it is not stored in the
        // globals.
        const QString pFlag = rs->text(QStringLiteral("PFlag"));
        g.AFlag = aFlag;
        g.DFlag = dFlag;
        g.UFlag = uFlag;
        g.PFlag = pFlag;

        // Hiding buttons cannot refuse the start.
        if (window) {
            // The test is for exactly "Y", so "y", "" or NULL read as text all hide the button.
            const QLatin1String granted("Y");
            if (aFlag != granted)
                hideButton(window, "cmdAddnew");
            if (qFlag != granted) {
                hideButton(window, "cmdQuery");
                hideButton(window, "cmdBrowse");
            }
            if (uFlag != granted)
                hideButton(window, "cmdUpdate");
            if (dFlag != granted)
                hideButton(window, "cmdDelete");
            if (pFlag != granted)
                hideButton(window, "cmdPrint");
        }
        // A failure anywhere above reaches the error box through the catch and gives false. In
        // that case `message` is still empty, since it was cleared at entry.
        result = true;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("SetRight"));
    }
    return result;
}

} // namespace zrx
