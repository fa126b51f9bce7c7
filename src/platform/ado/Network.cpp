/*
 * Reports whether the computer has a network interface, other than loopback, that is both up and
 * running.
 */
#include "platform/ado/Network.h"

#include <QNetworkInterface>

namespace zrx {

bool isNetworkAlive() {
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& netif : interfaces) {
        const auto flags = netif.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // An interface that is up but not running does not count.
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning))
            return true;
    }
    return false;
}

} // namespace zrx
