/*
 * Checks isNetworkAlive against the kernel's view in /sys/class/net, and against a fresh network
 * namespace that holds only loopback. For the namespace case, main reruns this executable under
 * unshare with --probe; that child prints up or down instead of running tests, and the parent
 * compares the output.
 */
#include "platform/ado/Network.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace zrx;

namespace {

// Returns the trimmed contents, or an empty array if the file cannot be opened, so a missing
// carrier file counts as no carrier.
QByteArray readSys(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// The kernel's own account: an interface other than loopback that is up and has a carrier.
bool kernelSaysSomeNetworkIsUp() {
    const QDir net(QStringLiteral("/sys/class/net"));
    for (const QString& name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString base = net.filePath(name) + QLatin1Char('/');
        bool ok = false;
        // Read as hexadecimal; text that does not parse leaves ok false, and the interface is
        // skipped.
        const uint flags = readSys(base + QStringLiteral("flags")).toUInt(&ok, 16);
        if (!ok || (flags & 0x8) || !(flags & 0x1)) // IFF_LOOPBACK, IFF_UP
            continue;
        if (readSys(base + QStringLiteral("carrier")) == "1")
            return true;
    }
    return false;
}

} // namespace

class TestNetwork : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agreesWithTheKernel() { QCOMPARE(isNetworkAlive(), kernelSaysSomeNetworkIsUp()); }

    // A network namespace of its own has the loopback interface only: no network.
    void onlyLoopbackIsNoNetwork() {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        // unshare -n needs root to make the namespace, so without it the test is skipped rather
        // than failed.
        if (unshare.isEmpty() || geteuid() != 0)
            QSKIP("needs unshare and root to make a network namespace");
        QProcess probe;
        probe.start(unshare, {QStringLiteral("-n"), QCoreApplication::applicationFilePath(),
                              QStringLiteral("--probe")});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("down"));
    }
};

int main(int argc, char* argv[]) {
    // The probe mode used by onlyLoopbackIsNoNetwork: it prints the result and exits with 0
    // without running any test.
    if (argc > 1 && std::strcmp(argv[1], "--probe") == 0) {
        QCoreApplication app(argc, argv);
        std::puts(isNetworkAlive() ? "up" : "down");
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestNetwork test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_network.moc"
