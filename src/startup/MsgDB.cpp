/*
 * Keeps one message catalogue open for the whole process and answers text look-ups from it.
 * InitMsgDB resolves the file from the parameter file, drops any catalogue already held, opens the
 * new one and registers its closing with the application object once. LocalMsg and IDMSG both go
 * through lookUp and differ only in the tag their quiet error record carries. A look-up made
 * before a successful InitMsgDB counts as a failure and gives "".
 */
#include "startup/MsgDB.h"

#include "common/Globals.h"
#include "common/Helpers.h"
#include "platform/catalogue/MessageCatalogue.h"
#include "platform/core/Failure.h"
#include "platform/core/Ui.h"
#include "startup/Config.h"
#include "startup/Logging.h"

#include <QCoreApplication>
#include <memory>

namespace zrx {

namespace {

// The catalogue stays open from start-up to the end of the process. It is let go when the
// application object ends, while the database drivers still exist; without an application object
// the process end simply drops it.
std::unique_ptr<catalogue::MessageCatalogue>& MsgCN() {
    // The holder is allocated and never deleted, so static destruction cannot remove it before
    // closeCatalogue runs. Only the catalogue it holds is ever let go.
    static auto* catalogue = new std::unique_ptr<catalogue::MessageCatalogue>();
    return *catalogue;
}

void closeCatalogue() {
    MsgCN().reset();
}

QString lookUp(const QString& tag, const QString& messageId, const std::optional<QString>& p1,
               const std::optional<QString>& p2, const std::optional<QString>& p3) {
    QString result;
    try {
        // A missing catalogue is raised as a failure so it takes the same quiet-record path as a
        // failing query and gives "".
        if (!MsgCN())
            throw Failure(Failure::kObjectMissing,
                          QStringLiteral("Object variable or With block variable not set"));
        const std::optional<QString> row = MsgCN()->lookup(messageId);
        // An unknown ID comes back unchanged, while a failure gives "".
        if (!row)
            return messageId;
        QString text = *row;
        // The nesting means p3 without p2 is ignored: with p1 "A" and p3 "C" only "%%1" is
        // replaced, and "%%3" stays in the text.
        if (p1) {
            text.replace(QStringLiteral("%%1"), *p1);
            if (p2) {
                text.replace(QStringLiteral("%%2"), *p2);
                if (p3)
                    text.replace(QStringLiteral("%%3"), *p3);
            }
        }
        // The result is assigned only here, so a failure part-way through still gives "".
        result = text;
    } catch (const std::exception&) {
        WriteErrLogQuiet(tag);
    }
    return result;
}

} // namespace

// An empty or missing IDMSG entry falls back to the default name. For example, program folder
// "/opt/zrx" gives "/opt/zrx/IDMSG.MDB".
QString msgDBPath() {
    QString fileName = ReadINI(G().IniFile, QStringLiteral("PARAM"), QStringLiteral("IDMSG"));
    if (fileName.isEmpty())
        fileName = QStringLiteral("IDMSG.MDB");
    return G().programFolder + QLatin1Char('/') + fileName;
}

bool InitMsgDB() {
    bool result = false;
    // The old catalogue is dropped before the attempt, so a failed re-initialisation leaves none
    // and later look-ups give "".
    MsgCN().reset();
    try {
        const QString path = msgDBPath();
        if (!ChkFileExist(path)) {
            G().ErrMsg = QStringLiteral("Error Open MSGDB") + QStringLiteral(":") + path;
            ui().messageBox(G().ErrMsg, MsgIcon::Information, MsgButtons::Ok, G().appTitle);
            return false;
        }
        MsgCN() = catalogue::MessageCatalogue::open(path);
        static bool closedAtEnd = false;
        // The closing is registered at most once per process, and only once an application object
        // exists. A call made without one registers nothing and leaves a later call to do it.
        if (!closedAtEnd && QCoreApplication::instance()) {
            qAddPostRoutine(closeCatalogue);
            closedAtEnd = true;
        }
        result = true;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("InitMsgDB"));
    }
    return result;
}

QString LocalMsg(const QString& messageId, const std::optional<QString>& p1, const std::optional<QString>& p2,
                 const std::optional<QString>& p3) {
    return lookUp(QStringLiteral("LocalMsg"), messageId, p1, p2, p3);
}

QString IDMSG(const QString& messageId, const std::optional<QString>& p1, const std::optional<QString>& p2,
              const std::optional<QString>& p3) {
    return lookUp(QStringLiteral("IDMSG"), messageId, p1, p2, p3);
}

} // namespace zrx
