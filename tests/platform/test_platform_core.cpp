/*
 * Qt Test cases for the platform helpers: the per-name single-instance lock (also when its holder
 * was killed), settings kept per application, section and key, ChkFileExist, Wait and EnterToTab.
 * Each lock test uses its own name (ZRXTEST1, ZRXTEST2, ZRXTEST3) so a lock left by one test
 * cannot change another's result.
 */
#include "common/Helpers.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SingleInstance.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace zrx;

class TestPlatformCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondInstanceOfTheSameProgramIsRefused() {
        SingleInstance first(QStringLiteral("ZRXTEST1"));
        QVERIFY(!first.anotherInstanceRuns());
        // The first object still holds its lock here, so a second one with the same name sees it,
        // while a different name is unaffected.
        SingleInstance second(QStringLiteral("ZRXTEST1"));
        QVERIFY(second.anotherInstanceRuns());
        SingleInstance otherProgram(QStringLiteral("ZRXTEST2"));
        QVERIFY(!otherProgram.anotherInstanceRuns());
    }

    void lockOfACrashedProcessDoesNotBlock() {
        int ready[2];
        // The pipe lets the parent wait until the child really holds the lock before checking it.
        QCOMPARE(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            SingleInstance held(QStringLiteral("ZRXTEST3"));
            char byte = held.anotherInstanceRuns() ? 'n' : 'y';
            (void)!write(ready[1], &byte, 1);
            pause(); // killed below, never releases the lock itself
            _exit(0);
        }
        char byte = 0;
        // Blocks until the child has written, so every check below happens after the lock was
        // taken; 'y' means the child found no other holder.
        QCOMPARE(read(ready[0], &byte, 1), ssize_t(1));
        QCOMPARE(byte, 'y');
        {
            // Scoped so this instance is gone before the kill, leaving the dead child as the only
            // holder.
            SingleInstance whileRunning(QStringLiteral("ZRXTEST3"));
            QVERIFY(whileRunning.anotherInstanceRuns());
        }
        kill(child, SIGKILL);
        // Reaps the child so the process is truly gone before the lock is tried again.
        waitpid(child, nullptr, 0);
        // The lock file is still on disk after the kill, yet the next check must not count it as a
        // running instance.
        QVERIFY(QFile::exists(SingleInstance::lockPath(QStringLiteral("ZRXTEST3"))));
        SingleInstance afterCrash(QStringLiteral("ZRXTEST3"));
        QVERIFY(!afterCrash.anotherInstanceRuns());
    }

    void settingsRoundTripPerApplicationSectionAndKey() {
        // Both files are removed first so the first read falls back to its default "d".
        QFile::remove(settingsFilePath(QStringLiteral("SYS")));
        QFile::remove(settingsFilePath(QStringLiteral("ZRX")));
        QCOMPARE(GetSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("APID"), QStringLiteral("d")),
                 QStringLiteral("d"));
        SaveSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("APID"), QStringLiteral("總部"));
        // Same section and key under another application must not overwrite the SYS value.
        SaveSetting(QStringLiteral("ZRX"), QStringLiteral("ID"), QStringLiteral("APID"), QStringLiteral("other"));
        QCOMPARE(GetSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("APID")), QStringLiteral("總部"));
        // The settings file must lie under the folder XDG_CONFIG_HOME names in this environment.
        QVERIFY(settingsFilePath(QStringLiteral("SYS")).startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    }

    void chkFileExistIsTrueOnlyForFiles() {
        const QString folder = test::freshFolder(QStringLiteral("files"));
        QFile file(folder + QStringLiteral("/a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(ChkFileExist(folder + QStringLiteral("/a.txt")));
        QVERIFY(!ChkFileExist(folder));
        QVERIFY(!ChkFileExist(folder + QStringLiteral("/b.txt")));
    }

    void waitTakesWholeMilliseconds() {
        QElapsedTimer timer;
        timer.start();
        // 0.0509 s is 50.9 ms, so the test expects at least 50 whole milliseconds of pause.
        Wait(0.0509);
        QVERIFY(timer.elapsed() >= 50);
        timer.restart();
        Wait(0.0009); // less than a millisecond: no pause at all
        QVERIFY(timer.elapsed() < 50);
    }

    void enterAndArrowsMoveTheFocus() {
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* second = new QLineEdit(&window);
        auto* third = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        first->setFocus();
        // EnterToTab returns true when it handles the key; QTRY_VERIFY waits because the focus
        // change may arrive through the event loop.
        QVERIFY(EnterToTab(first, Qt::Key_Return));
        QTRY_VERIFY(second->hasFocus());
        QVERIFY(EnterToTab(second, Qt::Key_Down));
        QTRY_VERIFY(third->hasFocus());
        QVERIFY(EnterToTab(third, Qt::Key_Up));
        QTRY_VERIFY(second->hasFocus());
        // A key other than Return or the arrows is not handled, and focus stays where it was.
        QVERIFY(!EnterToTab(second, Qt::Key_A));
        QVERIFY(second->hasFocus());
    }
};

QTEST_MAIN(TestPlatformCore)
#include "test_platform_core.moc"
