/*
 * Tests how the parameter file is read and how the global state is set up from it. readIni rows
 * write one IDPARAM.INI and read a single key through ReadINI under the Big5 locale. The other
 * tests call InitGlobal on a staged tree and check the derived paths, the defaults, the values
 * taken from the file, the trimming of large logs and a missing program folder. init gives each
 * test a fresh Globals and a new ScriptedUi.
 */
#include "common/Globals.h"
#include "startup/Config.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace zrx;

namespace {
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
} // namespace

class TestConfig : public QObject {
    Q_OBJECT

    QString programFolder_;
    QString ini_;
    test::ScriptedUi* ui_ = nullptr;

private Q_SLOTS:
    // programId gives the log names, as ZRX711.LOG and ZRX711.ERR in the path tests.
    void init() {
        programFolder_ = test::stageProgramTree(QStringLiteral("tree"));
        ini_ = programFolder_ + QStringLiteral("/../DAT/IDPARAM.INI");
        ui_ = &test::ScriptedUi::install();
        G() = Globals{};
        G().programId = QStringLiteral("ZRX711");
        G().programFolder = programFolder_;
    }

    void readIni_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain value") << QByteArray("[PARAM]\r\nCustName=Store\r\n") << "PARAM"
                                     << "CustName" << "Store";
        // Section and key match without regard to case, the blanks around = and after the value
        // are dropped, and these bytes are UTF-8 although readIni sets the Big5 locale.
        QTest::newRow("section and key in other case")
            << QByteArray("[param]\nCUSTNAME = 分店 \n") << "PARAM" << "custname" << "分店";
        // A key counts only in its own section: CustName under OTHER is not found for PARAM.
        QTest::newRow("key of another section") << QByteArray("[OTHER]\nCustName=x\n[PARAM]\nA=1\n") << "PARAM"
                                                << "CustName" << "";
        QTest::newRow("empty value") << QByteArray("[PARAM]\nCustName=\n") << "PARAM" << "CustName" << "";
        QTest::newRow("missing section") << QByteArray("CustName=x\n") << "PARAM" << "CustName" << "";
        QTest::newRow("quoted value") << QByteArray("[PARAM]\nDateSep=\" - \"\n") << "PARAM" << "DateSep"
                                      << " - ";
        // Example: a 300-character value comes back as its first 255 characters.
        QTest::newRow("300 characters are cut to 255")
            << QByteArray("[PARAM]\nLogoFile=" + QByteArray(300, 'x') + "\n") << "PARAM" << "LogoFile"
            << QString(255, QLatin1Char('x'));
        // Unlike the UTF-8 row above, these bytes are in the locale's own encoding; both rows
        // expect the same text.
        QTest::newRow("Big5 file") << QByteArray("[PARAM]\nCustName=\xa4\xc0\xa9\xb1\n") << "PARAM"
                                   << "CustName" << "分店";
    }
    void readIni() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeFile(ini_, content);
        // The locale is set back before QCOMPARE, which returns from the test on failure and would
        // otherwise leave Big5 in force for later rows.
        std::setlocale(LC_ALL, "zh_TW.BIG5");
        const QString value = ReadINI(ini_, section, key);
        std::setlocale(LC_ALL, "C.UTF-8");
        QCOMPARE(value, expected);
    }

    void readIniOfMissingFileIsEmpty() {
        QCOMPARE(ReadINI(programFolder_ + QStringLiteral("/nothing.ini"), QStringLiteral("PARAM"),
                         QStringLiteral("CustName")),
                 QString());
    }

    // With no arguments the files sit in DAT and LOG beside the program folder and are named after
    // programId, and the program folder becomes the current folder.
    void pathsWithoutFolderSitBesideTheProgramFolder() {
        InitGlobal();
        QCOMPARE(G().IniFile, programFolder_ + QStringLiteral("/../DAT/IDPARAM.INI"));
        QCOMPARE(G().LogFile, programFolder_ + QStringLiteral("/../LOG/ZRX711.LOG"));
        QCOMPARE(G().ErrFile, programFolder_ + QStringLiteral("/../LOG/ZRX711.ERR"));
        QCOMPARE(QDir::currentPath(), QDir(programFolder_).canonicalPath());
    }

    // A file name and a folder put the parameter file and both logs in that folder, while
    // dataFolder still points at DAT beside the program folder.
    void pathsWithFolderMoveTheFileAndTheLogsButNotTheDataFolder() {
        InitGlobal(QStringLiteral("OTHER.INI"), QStringLiteral("/srv/zrx"));
        QCOMPARE(G().IniFile, QStringLiteral("/srv/zrx/OTHER.INI"));
        QCOMPARE(G().LogFile, QStringLiteral("/srv/zrx/ZRX711.LOG"));
        QCOMPARE(G().ErrFile, QStringLiteral("/srv/zrx/ZRX711.ERR"));
        QCOMPARE(G().dataFolder(), programFolder_ + QStringLiteral("/../DAT/"));
    }

    // Without IDPARAM.INI the defaults apply, UserID is the login name cut to 20 characters, and
    // no box is shown.
    void missingParameterFileGivesTheDefaults() {
        InitGlobal();
        QCOMPARE(G().Calendar, QStringLiteral("YYYY/MM/DD"));
        QCOMPARE(G().DateSep, QStringLiteral("/"));
        QCOMPARE(G().AmtFmt, QStringLiteral("#,##0"));
        QCOMPARE(G().UserID, GetWinUser().left(20));
        QVERIFY(!G().UserID.isEmpty());
        QCOMPARE(G().CustName, QString());
        QCOMPARE(G().LogoFile, QString());
        QCOMPARE(G().PCName, GetPCName());
        QCOMPARE(G().DateQuote, QStringLiteral("'"));
        QCOMPARE(ui_->boxes.size(), 0);
    }

    void parameterFileValues() {
        writeFile(ini_, "[PARAM]\nCustName=示範公司\nCorpName=示範\nCalendar=CC/MM/DD\nDateSep=.\n"
                        "LogoFile=logo.bmp\nPrintCheckLogo=chk.bmp\nDefUserID=u01\nAmtFmt=#0\nCaptionFile=c.txt\n");
        InitGlobal();
        QCOMPARE(G().CustName, QStringLiteral("示範公司"));
        QCOMPARE(G().CorpName, QStringLiteral("示範"));
        QCOMPARE(G().Calendar, QStringLiteral("CC/MM/DD"));
        QCOMPARE(G().DateSep, QStringLiteral("."));
        QCOMPARE(G().LogoFile, QStringLiteral("logo.bmp"));
        // PrintCheckLogo gets the data folder in front, while LogoFile is kept as written.
        QCOMPARE(G().PrintCheckLogo, programFolder_ + QStringLiteral("/../DAT/chk.bmp"));
        QCOMPARE(G().UserID, QStringLiteral("u01"));
        QCOMPARE(G().AmtFmt, QStringLiteral("#0"));
        QCOMPARE(G().CaptionFile, QStringLiteral("c.txt"));
    }

    // Only a log above 1024000 bytes is removed: the 1024001-byte log goes, the 1024000-byte error
    // log stays.
    void startUpTrimsOverLargeLogs() {
        const QString log = programFolder_ + QStringLiteral("/../LOG/ZRX711.LOG");
        const QString err = programFolder_ + QStringLiteral("/../LOG/ZRX711.ERR");
        QFile big(log);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(1024001));
        big.close();
        QFile small(err);
        QVERIFY(small.open(QIODevice::WriteOnly));
        QVERIFY(small.resize(1024000));
        small.close();
        InitGlobal();
        QVERIFY(!QFile::exists(log));
        QVERIFY(QFile::exists(err));
    }

    // InitGlobal reports the missing folder in one box naming InitGlobal and returns instead of
    // throwing, so the checks are reached.
    void missingProgramFolderIsRecordedAndStartUpGoesOn() {
        G().programFolder = programFolder_ + QStringLiteral("/gone");
        InitGlobal();
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY(ui_->boxes[0].text.startsWith(QStringLiteral("處理程序: (InitGlobal)")));
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "test_config.moc"
