/*
 * Fills the shared globals at start-up. The program's ID and folder come from the executable path;
 * InitGlobal then sets the file paths, trims oversized logs and reads the PARAM values, filling in
 * defaults. initProgramIdentity has to run first, because InitGlobal changes into the program
 * folder and builds log names from the program ID. Host and user names come from the system, cut
 * at any NUL and to 255 characters.
 */
#include "startup/Config.h"

#include "common/Globals.h"
#include "platform/core/Failure.h"
#include "platform/core/IniReader.h"
#include "startup/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace zrx {

namespace {

constexpr int kPlatformNameLength = 255;
constexpr int kDefaultUserIdLength = 20;

// Example: "host\0junk" becomes "host"; a name without a NUL is only capped at
// kPlatformNameLength.
QString cutAtNul(QString text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return (nul >= 0 ? text.left(nul) : text).left(kPlatformNameLength);
}

QString paramValue(const QString& key) { return ReadINI(G().IniFile, QStringLiteral("PARAM"), key); }

} // namespace

void initProgramIdentity() {
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    // completeBaseName drops only the last suffix: /opt/app/POS01.bin gives POS01, and a.b.exe
    // gives a.b.
    G().programId = executable.completeBaseName();
    G().programFolder = executable.absolutePath();
}

void InitGlobal(const QString& fileName, const QString& folder) {
    Globals& g = G();
    try {
        // Any failure in this block, this one included, goes to the error log and leaves every
        // later global unset.
        if (!QDir::setCurrent(g.programFolder))
            throw Failure(76, QStringLiteral("Path not found: ") + g.programFolder);
        // An empty name falls back to IDPARAM.INI, as the default argument does.
        const QString name = fileName.isEmpty() ? QStringLiteral("IDPARAM.INI") : fileName;
        if (folder.isEmpty()) {
            // Without a folder, the logs go to ../LOG beside the program folder: /opt/app with ID
            // POS01 gives /opt/app/../LOG/POS01.LOG.
            g.IniFile = g.dataFolder() + name;
            g.LogFile = g.programFolder + QStringLiteral("/../LOG/") + g.programId + QStringLiteral(".LOG");
            g.ErrFile = g.programFolder + QStringLiteral("/../LOG/") + g.programId + QStringLiteral(".ERR");
        } else {
            g.IniFile = folder + QLatin1Char('/') + name;
            g.LogFile = folder + QLatin1Char('/') + g.programId + QStringLiteral(".LOG");
            g.ErrFile = folder + QLatin1Char('/') + g.programId + QStringLiteral(".ERR");
        }
        // Deletes each log once it passes 1000 × 1024 bytes, before any parameter is read.
        ChkLogSize(QStringLiteral("1000"));
        ChkErrLogSize(QStringLiteral("1000"));

        g.CustName = paramValue(QStringLiteral("CustName"));
        g.CorpName = paramValue(QStringLiteral("CorpName"));
        g.Calendar = paramValue(QStringLiteral("Calendar"));
        if (g.Calendar.isEmpty())
            g.Calendar = QStringLiteral("YYYY/MM/DD");
        g.DateSep = paramValue(QStringLiteral("DateSep"));
        if (g.DateSep.isEmpty())
            g.DateSep = QStringLiteral("/");
        g.LogoFile = paramValue(QStringLiteral("LogoFile"));
        g.PrintCheckLogo = paramValue(QStringLiteral("PrintCheckLogo"));
        // PrintCheckLogo is taken relative to the data folder, while LogoFile is kept as written.
        if (!g.PrintCheckLogo.isEmpty())
            g.PrintCheckLogo = g.dataFolder() + g.PrintCheckLogo;
        const QString defaultUser = paramValue(QStringLiteral("DefUserID"));
        // DefUserID wins; without it the login name is used, cut to 20 characters.
        g.UserID = defaultUser.isEmpty() ? GetWinUser().left(kDefaultUserIdLength) : defaultUser;
        g.PCName = GetPCName();
        g.AmtFmt = paramValue(QStringLiteral("AmtFmt"));
        if (g.AmtFmt.isEmpty())
            g.AmtFmt = QStringLiteral("#,##0");
        g.CaptionFile = paramValue(QStringLiteral("CaptionFile"));
        g.DateQuote = QStringLiteral("'");
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("InitGlobal"));
    }
}

QString ReadINI(const QString& file, const QString& section, const QString& key) {
    return readPrivateProfileString(file, section, key);
}

QString GetPCName() { return cutAtNul(QSysInfo::machineHostName()); }

QString GetWinUser() {
    // The effective user's password entry is tried first; USER is read only when that lookup fails
    // or has no name.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return cutAtNul(QString::fromLocal8Bit(entry->pw_name));
    return cutAtNul(qEnvironmentVariable("USER"));
}

} // namespace zrx
