// How long the connection set-up waits for a server that cannot be reached, before it gives up:
// four attempts with the 9-second connection time-out and three 1-second pauses, bounded by about
// 39 seconds. Three kinds of unreachable server on the loopback interface, each through the native
// PostgreSQL driver and through the ODBC bridge:
//   refused   - nothing listens on the port (the connection is refused at once);
//   blackhole - the port's queue is full, so the kernel drops the connection requests unanswered;
//   silent    - the connection is accepted but the server never says a word.
// Prints one line per case; asserts nothing.

#include "common/Globals.h"
#include "db/Connect.h"
#include "platform/ado/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zrx;

namespace {

int listeningSocket(int backlog, quint16& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    ::listen(fd, backlog);
    return fd;
}

// Fills the accept queue of a backlog-0 socket so that further requests are dropped.
void fillQueue(quint16 port, QList<int>& clients) {
    for (int i = 0; i < 2; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        clients.append(fd);
    }
    ::usleep(200 * 1000);
}

QString native(quint16 port) {
    return QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=zrxtest;"
                          "User ID=zrx;Password=zrxtest")
        .arg(port);
}

QString odbc(quint16 port) {
    return QStringLiteral("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;"
                          "Database=zrxtest;Uid=zrx;Pwd=zrxtest")
        .arg(port);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir logs;
    G().LogFile = logs.path() + QStringLiteral("/ZRX711.LOG");
    G().ErrFile = logs.path() + QStringLiteral("/ZRX711.ERR");
    QTextStream out(stdout);

    quint16 refusedPort = 0;
    ::close(listeningSocket(1, refusedPort));
    quint16 blackholePort = 0;
    const int blackhole = listeningSocket(0, blackholePort);
    QList<int> fillers;
    fillQueue(blackholePort, fillers);
    quint16 silentPort = 0;
    const int silent = listeningSocket(128, silentPort);

    struct Case {
        const char* name;
        quint16 port;
    };
    const Case cases[] = {{"refused", refusedPort}, {"blackhole", blackholePort}, {"silent", silentPort}};
    out << "case       driver   one attempt (s)   ConnectADO, 4 attempts (s)   bound 39 s\n";
    for (const Case& c : cases) {
        for (int route = 0; route < 2; ++route) {
            const QString text = route == 0 ? native(c.port) : odbc(c.port);
            QElapsedTimer one;
            one.start();
            ado::Connection single;
            single.setConnectionString(text);
            single.setConnectionTimeout(9);
            try {
                single.open();
            } catch (const std::exception&) {
            }
            const double oneSeconds = one.elapsed() / 1000.0;

            QElapsedTimer all;
            all.start();
            std::shared_ptr<ado::Connection> cn;
            const bool opened = ConnectADO(text, cn);
            const double allSeconds = all.elapsed() / 1000.0;
            out << QStringLiteral("%1 %2 %3 %4 %5\n")
                       .arg(QString::fromLatin1(c.name), -10)
                       .arg(route == 0 ? QStringLiteral("native") : QStringLiteral("ODBC"), -8)
                       .arg(oneSeconds, 17, 'f', 2)
                       .arg(allSeconds, 28, 'f', 2)
                       .arg(opened ? QStringLiteral("opened?!")
                                   : (allSeconds <= 39.5 ? QStringLiteral("within") : QStringLiteral("OVER")),
                            12);
            out.flush();
        }
    }
    for (int fd : fillers)
        ::close(fd);
    ::close(blackhole);
    ::close(silent);
    return 0;
}
