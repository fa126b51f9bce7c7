// idmenu: the launching menu of the programs of the family, as a command-line program. It keeps the
// menu database (users and the rights of their groups), saves the connection settings of an
// application, signs a user in and hands the user over to a program through the per-user settings
// store, then starts that program.

#include "db/Connect.h"
#include "idmenu/MenuDb.h"
#include "idmenu/Messages.h"
#include "idmenu/Password.h"
#include "platform/ado/ConnectionString.h"
#include "platform/catalogue/MessageCatalogue.h"
#include "platform/core/Failure.h"
#include "platform/core/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <cstdio>
#include <unistd.h>

using namespace zrx;
using namespace zrx::idmenu;

namespace {

// Printed on standard output for help. It goes to standard error, with exit code 2, after a usage
// error or when no command is given.
const char* const kUsage = R"(usage: idmenu COMMAND ...

  setup --apid ID --connection "ADO string" [--password P]
        Saves the application ID and the connection settings of the head-office database.
        Without --password the password is asked for without echo (or read as one line of
        standard input). Note: a password given with --password can be seen by other users
        of this computer in the process list while the command runs.
  menu-db --connection "ADO string"
        Where the menu database is; creates its tables ID_User and ID_Right when missing.
  user add USERID --group GROUP [--name NAME]     (asks for the new password)
  user passwd USERID                              (asks for the new password)
  user group USERID --group GROUP
  user remove USERID
  user list
  right set --group GROUP --prog PROGRAM [--apid ID] [--all V]
            [--rflag V] [--aflag V] [--dflag V] [--uflag V] [--qflag V] [--pflag V]
        Adds or changes a group's rights on a program. V is one character ("Y" grants,
        an RFlag "N" forbids running) or empty. A new record starts with RFlag Y and
        the other flags N; --all sets all six before the single flags.
  right remove --group GROUP --prog PROGRAM [--apid ID]
  right list
  catalogue FILE
        Creates the message catalogue (an SQLite file, e.g. IDMSG.MDB) with the standard
        texts, or brings an existing one up to date.
  run PROGRAM --user USERID [--folder DIR] [--detach]
        Signs the user in (the password is asked for without echo, or read as one line of
        standard input), hands the user over and starts PROGRAM from the program folder
        (the folder of idmenu unless --folder is given). Waits for the program and returns
        its exit code, unless --detach.
)";

// The menu's own setting: where its database is.
const QString kMenuApp = QStringLiteral("IDMENU");
// kMenuApp, kMenuSection and kMenuKey locate the menu database's connection string in the settings
// store. menu-db writes it and menuConnection reads it back.
const QString kMenuSection = QStringLiteral("Menu");
const QString kMenuKey = QStringLiteral("CntStr");

// Thrown for a bad command line. main catches it separately from Failure, so the usage text is
// printed and the exit code is 2 instead of 1.
struct UsageError {
    QString text;
};

// Positional words and --name value options.
struct Arguments {
    // Holds the non-option words in order: words[0] is the command, words[1] the action or target,
    // and words[2] a user ID where one is needed.
    QStringList words;
    QMap<QString, QString> options;
    QStringList switches;

    // An absent option gives an empty string unless it is required, in which case a UsageError
    // names it. An option given with an empty value still counts as present.
    QString option(const QString& name, bool required = false) const {
        if (required && !options.contains(name))
            throw UsageError{QStringLiteral("missing --") + name};
        return options.value(name);
    }
    // Tells an option given as empty apart from one not given at all, which flagValue and setup
    // rely on.
    bool has(const QString& name) const { return options.contains(name); }
};

// Splits the arguments after the program name. For example, "user add bob --group ADM" gives the
// words user, add and bob, and the options {group: ADM}.
Arguments parse(const QStringList& raw) {
    static const QStringList switchNames = {QStringLiteral("detach"), QStringLiteral("help")};
    Arguments result;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QString& word = raw[i];
        if (!word.startsWith(QStringLiteral("--"))) {
            result.words << word;
            continue;
        }
        const QString name = word.mid(2);
        // Only detach and help stand alone. Every other --name takes the next argument as its
        // value, even when that argument also begins with --.
        if (switchNames.contains(name)) {
            result.switches << name;
            continue;
        }
        // An option that needs a value is a usage error when it is the last argument.
        if (i + 1 >= raw.size())
            throw UsageError{QStringLiteral("--") + name + QStringLiteral(" needs a value")};
        // A repeated option keeps its last value, because QMap::insert replaces the earlier one.
        result.options.insert(name, raw[++i]);
    }
    return result;
}

void say(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}
void complain(const QString& text) {
    std::fprintf(stderr, "idmenu: %s\n", text.toLocal8Bit().constData());
}

// Every command that touches users or rights reads the connection from this setting, so menu-db
// must have run first.
QString menuConnection() {
    const QString text = GetSetting(kMenuApp, kMenuSection, kMenuKey);
    if (text.isEmpty())
        throw Failure(Failure::kInvalidCall,
                      QStringLiteral("No menu database is set: run idmenu menu-db --connection ... first."));
    return text;
}

// A new password: asked twice on a terminal; never empty.
QString newPassword(const QString& userId) {
    // An empty line or ended input refuses the change before anything is written.
    const std::optional<QString> first = readPassword(QStringLiteral("New password for %1: ").arg(userId));
    if (!first || first->isEmpty())
        throw Failure(Failure::kInvalidCall,
                      QStringLiteral("No password given; a password may not be empty."));
    // The second prompt appears only on a terminal. Piped input supplies one line, which is taken
    // as given.
    if (isatty(STDIN_FILENO)) {
        const std::optional<QString> second = readPassword(QStringLiteral("Once more: "));
        if (!second || *second != *first)
            throw Failure(Failure::kInvalidCall,
                          QStringLiteral("The two passwords differ; nothing changed."));
    }
    return *first;
}

// Returns current when the option is absent, so flags that are not named keep their value. An
// empty value clears the flag, and two or more characters are refused.
QString flagValue(const Arguments& args, const QString& name, const QString& current) {
    if (!args.has(name))
        return current;
    const QString value = args.option(name);
    if (value.size() > 1)
        throw UsageError{QStringLiteral("--") + name + QStringLiteral(" takes one character or nothing")};
    return value;
}

QString applicationId(const Arguments& args) {
    QString apid = args.option(QStringLiteral("apid"));
    // An --apid that is empty or not given falls back to the APID that setup saved.
    if (apid.isEmpty())
        apid = GetSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("APID"));
    if (apid.isEmpty())
        throw UsageError{QStringLiteral("missing --apid (no application is set up yet)")};
    return apid;
}

int setup(const Arguments& args) {
    const QString apid = args.option(QStringLiteral("apid"), true);
    const QString connection = args.option(QStringLiteral("connection"), true);
    // Values made only of whitespace count as empty.
    if (apid.trimmed().isEmpty() || connection.trimmed().isEmpty())
        throw UsageError{QStringLiteral("--apid and --connection may not be empty")};
    QString password;
    // A --password given with an empty value is accepted and saves an empty password. Without the
    // option, ended input refuses the setup.
    if (args.has(QStringLiteral("password"))) {
        password = args.option(QStringLiteral("password"));
    } else {
        const std::optional<QString> typed = readPassword(QStringLiteral("Database password: "));
        if (!typed)
            throw Failure(Failure::kInvalidCall, QStringLiteral("No password given; nothing saved."));
        password = *typed;
    }
    // An empty password is stored as empty text. Any other password goes through Encrypt with
    // passwordKey, and an empty result from Encrypt is treated as failure.
    const QString scrambled = password.isEmpty() ? QString() : Encrypt(password, passwordKey());
    if (!password.isEmpty() && scrambled.isEmpty())
        throw Failure(Failure::kInvalidCall,
                      QStringLiteral("The password could not be scrambled; nothing saved."));
    // All checks finish before the first SaveSetting, so a failure leaves the earlier settings
    // untouched. The connection string and the scrambled password are both keyed by the
    // application ID, so several applications can be set up side by side.
    SaveSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("APID"), apid);
    SaveSetting(QStringLiteral("ID_KIT"), QStringLiteral("ADOCntStr"), apid, connection);
    SaveSetting(QStringLiteral("ID_KIT"), QStringLiteral("DBPWD"), apid, scrambled);
    say(QStringLiteral("Application %1 set up: %2").arg(apid, ado::maskPassword(connection)));
    return 0;
}

int menuDb(const Arguments& args) {
    const QString connection = args.option(QStringLiteral("connection"), true);
    // createFile true lets a new SQLite file be made. The tables are created before the setting is
    // saved, so a failed open leaves the old setting in place.
    MenuDb db(connection, true);
    db.createTables();
    SaveSetting(kMenuApp, kMenuSection, kMenuKey, connection);
    say(QStringLiteral("Menu database ready: %1").arg(ado::maskPassword(connection)));
    return 0;
}

int user(const Arguments& args) {
    // value() gives an empty string for a missing word, so a bare "user" falls through to the
    // user-ID check below and ends as a usage error.
    const QString action = args.words.value(1);
    if (action == QLatin1String("list")) {
        MenuDb db(menuConnection());
        for (const MenuUser& u : db.users())
            say(u.userId + QLatin1Char('\t') + u.groupId + QLatin1Char('\t') + u.userName);
        return 0;
    }
    const QString userId = args.words.value(2);
    if (userId.trimmed().isEmpty())
        throw UsageError{QStringLiteral("user ") + action + QStringLiteral(" needs a user ID")};
    if (action == QLatin1String("add")) {
        const QString group = args.option(QStringLiteral("group"), true);
        MenuDb db(menuConnection());
        // Checked here as well as in addUser, so an existing ID is refused before the new password
        // is asked for.
        if (db.user(userId))
            throw Failure(Failure::kInvalidCall, QStringLiteral("User %1 exists already.").arg(userId));
        // Only the hash reaches the database. --name is optional, and the name is empty when it is
        // absent.
        const QString hash = hashPassword(newPassword(userId));
        db.addUser({userId, args.option(QStringLiteral("name")), group, hash});
        say(QStringLiteral("User %1 added to group %2.").arg(userId, group));
        return 0;
    }
    if (action == QLatin1String("passwd")) {
        MenuDb db(menuConnection());
        // Checked before the password prompt for the same reason as in add.
        if (!db.user(userId))
            throw Failure(Failure::kInvalidCall, QStringLiteral("No user %1.").arg(userId));
        db.setPasswordHash(userId, hashPassword(newPassword(userId)));
        say(QStringLiteral("Password of %1 changed.").arg(userId));
        return 0;
    }
    if (action == QLatin1String("group")) {
        MenuDb db(menuConnection());
        // setGroup itself throws when the user is missing.
        db.setGroup(userId, args.option(QStringLiteral("group"), true));
        say(QStringLiteral("User %1 moved to group %2.").arg(userId, args.option(QStringLiteral("group"))));
        return 0;
    }
    if (action == QLatin1String("remove")) {
        MenuDb db(menuConnection());
        if (!db.removeUser(userId))
            throw Failure(Failure::kInvalidCall, QStringLiteral("No user %1.").arg(userId));
        say(QStringLiteral("User %1 removed.").arg(userId));
        return 0;
    }
    throw UsageError{QStringLiteral("unknown user command: ") + action};
}

int right(const Arguments& args) {
    const QString action = args.words.value(1);
    if (action == QLatin1String("list")) {
        MenuDb db(menuConnection());
        for (const MenuRight& r : db.rights())
            say(QStringList{r.groupId, r.apid, r.progId, QStringLiteral("R=") + r.rFlag,
                            QStringLiteral("A=") + r.aFlag, QStringLiteral("D=") + r.dFlag,
                            QStringLiteral("U=") + r.uFlag, QStringLiteral("Q=") + r.qFlag,
                            QStringLiteral("P=") + r.pFlag}
                    .join(QLatin1Char('\t')));
        return 0;
    }
    // From here on, group and prog are required for set, for remove and for any unknown action.
    const QString group = args.option(QStringLiteral("group"), true);
    // Program IDs are upper-cased to match how MenuDb stores them.
    const QString prog = args.option(QStringLiteral("prog"), true).toUpper();
    const QString apid = applicationId(args);
    if (action == QLatin1String("set")) {
        // The flags are checked before anything is opened.
        const QString all = flagValue(args, QStringLiteral("all"), QString());
        const QStringList names = {QStringLiteral("rflag"), QStringLiteral("aflag"), QStringLiteral("dflag"),
                                   QStringLiteral("uflag"), QStringLiteral("qflag"), QStringLiteral("pflag")};
        // Each single flag is checked and its value thrown away, so a bad flag is reported before
        // menuConnection runs or a connection opens.
        for (const QString& name : names)
            flagValue(args, name, QString());

        MenuDb db(menuConnection());
        // An existing record starts from its stored flags. A new one starts with RFlag Y and the
        // other flags N.
        MenuRight r = db.right(group, apid, prog)
                          .value_or(MenuRight{group, apid, prog, QStringLiteral("Y"), QStringLiteral("N"),
                                              QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"),
                                              QStringLiteral("N")});
        // --all is applied first and the single flags after it. For example, "--all Y --qflag N"
        // leaves R, A, D, U and P as Y and Q as N.
        if (args.has(QStringLiteral("all")))
            r.rFlag = r.aFlag = r.dFlag = r.uFlag = r.qFlag = r.pFlag = all;
        // The pointer array follows the order of names, so names[i] updates flags[i].
        QString* flags[] = {&r.rFlag, &r.aFlag, &r.dFlag, &r.uFlag, &r.qFlag, &r.pFlag};
        for (qsizetype i = 0; i < names.size(); ++i)
            *flags[i] = flagValue(args, names[i], *flags[i]);
        // The key fields are set again from the arguments, so the row keeps the upper-cased
        // program and the resolved application ID.
        r.groupId = group;
        r.apid = apid;
        r.progId = prog;
        db.setRight(r);
        say(QStringLiteral("Rights of group %1 on %2/%3 set.").arg(group, apid, prog));
        return 0;
    }
    if (action == QLatin1String("remove")) {
        MenuDb db(menuConnection());
        if (!db.removeRight(group, apid, prog))
            throw Failure(Failure::kInvalidCall,
                          QStringLiteral("No rights of group %1 on %2/%3.").arg(group, apid, prog));
        say(QStringLiteral("Rights of group %1 on %2/%3 removed.").arg(group, apid, prog));
        return 0;
    }
    throw UsageError{QStringLiteral("unknown right command: ") + action};
}

int catalogueCommand(const Arguments& args) {
    const QString file = args.words.value(1);
    if (file.isEmpty())
        throw UsageError{QStringLiteral("catalogue needs a file name")};
    catalogue::writeSqliteCatalogue(file, standardMessages());
    say(QStringLiteral("Message catalogue written: %1").arg(QFileInfo(file).absoluteFilePath()));
    return 0;
}

int run(const Arguments& args) {
    const QString program = args.words.value(1);
    // A name containing a slash, or equal to . or .., is refused, so the name is resolved only as
    // an entry of the program folder.
    if (program.isEmpty() || program.contains(QLatin1Char('/')) || program == QLatin1String("..") ||
        program == QLatin1String("."))
        throw UsageError{QStringLiteral("run needs the name of a program in the program folder")};
    const QString userId = args.option(QStringLiteral("user"), true);
    const QString folder = args.has(QStringLiteral("folder")) ? args.option(QStringLiteral("folder"))
                                                              : QCoreApplication::applicationDirPath();
    const QString path = QDir(folder).absoluteFilePath(program);
    const QFileInfo executable(path);
    // The program is checked before the password prompt, so a wrong name fails without asking for
    // a password.
    if (!executable.isFile() || !executable.isExecutable())
        throw Failure(Failure::kFileNotFound, QStringLiteral("No program %1 in %2.").arg(program, folder));

    const QString connection = menuConnection();
    // The password is read before the database is opened.
    const std::optional<QString> password = readPassword(QStringLiteral("Password for %1: ").arg(userId));
    if (!password)
        throw Failure(Failure::kInvalidCall, QStringLiteral("No password given."));
    std::optional<MenuUser> user;
    {
        // The connection lives only inside this block, so the database is closed again before the
        // program starts.
        MenuDb db(connection);
        user = db.user(userId);
    }
    // One answer for an unknown user and a wrong password.
    if (!user || !verifyPassword(*password, user->passwordHash))
        throw Failure(Failure::kInvalidCall,
                      QStringLiteral("Sign-in refused: unknown user or wrong password."));

    // The hand-over writes the menu connection, the group and the user ID under SYS/ID in the
    // per-user settings, for the started program to pick up.
    SaveSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("IDMENUCNTSTR"), connection);
    SaveSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("GrpID"), user->groupId);
    SaveSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("UserID"), user->userId);

    // A hand-over that no program took must not wait for the next start.
    auto withdrawHandOver = [] {
        // Empty values overwrite the three hand-over keys.
        for (const char* key : {"IDMENUCNTSTR", "GrpID", "UserID"})
            SaveSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QLatin1String(key), QString());
    };
    // With --detach, idmenu returns 0 once the start succeeds, and the hand-over stays in place
    // for the program.
    if (args.switches.contains(QStringLiteral("detach"))) {
        if (!QProcess::startDetached(path, {}, folder)) {
            withdrawHandOver();
            throw Failure(Failure::kFileAccess, QStringLiteral("%1 could not be started.").arg(path));
        }
        return 0;
    }
    QProcess process;
    // The child's output goes straight to idmenu's own standard output and error.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setWorkingDirectory(folder);
    process.start(path, QStringList());
    if (!process.waitForStarted(-1)) {
        withdrawHandOver();
        throw Failure(Failure::kFileAccess,
                      QStringLiteral("%1 could not be started: %2").arg(path, process.errorString()));
    }
    // Closing the write channel gives the child end of input on its standard input.
    process.closeWriteChannel();
    // -1 waits with no time limit.
    process.waitForFinished(-1);
    // A crash or a kill becomes a Failure with exit code 1. Otherwise the child's own exit code is
    // returned.
    if (process.exitStatus() != QProcess::NormalExit)
        throw Failure(Failure::kFileAccess, QStringLiteral("%1 ended abnormally.").arg(program));
    return process.exitCode();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    try {
        const Arguments args = parse(app.arguments().mid(1));
        const QString command = args.words.value(0);
        // help works either as the command word or as --help anywhere on the line.
        if (command == QLatin1String("help") || args.switches.contains(QStringLiteral("help"))) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (command == QLatin1String("setup"))
            return setup(args);
        if (command == QLatin1String("menu-db"))
            return menuDb(args);
        if (command == QLatin1String("user"))
            return user(args);
        if (command == QLatin1String("right"))
            return right(args);
        if (command == QLatin1String("catalogue"))
            return catalogueCommand(args);
        if (command == QLatin1String("run"))
            return run(args);
        // With no command at all, idmenu prints the usage to standard error and exits with 2,
        // without an error line.
        if (command.isEmpty()) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        throw UsageError{QStringLiteral("unknown command: ") + command};
    } catch (const UsageError& error) {
        complain(error.text);
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const Failure& failure) {
        complain(failure.description());
        return 1;
    } catch (const std::exception& other) {
        complain(QString::fromLocal8Bit(other.what()));
        return 1;
    }
}
