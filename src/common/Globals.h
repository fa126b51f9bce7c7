#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace zrx {

namespace ado {
class Connection;
}

// The program-wide values: set during start-up, read afterwards.
struct Globals {
    // Identity and folders of the running program.
    QString programId;     // the executable's name without folder and extension
    QString programFolder; // the folder that holds the executable, without a trailing separator
    QString appTitle = QStringLiteral("ZRX711"); // caption of every message box

    // Files (startup configuration).
    QString IniFile, LogFile, ErrFile;

    // Section PARAM of the parameter file.
    QString CustName, CorpName, Calendar, DateSep, LogoFile, PrintCheckLogo, AmtFmt, CaptionFile;
    QString UserID, PCName;

    // Parameters of table xxPARAM.
    QString StoreID, InputCustCount, ShowTableTime, SlipRemark, ProdAPP, PrintRptSum, UseNatecCard;

    // The head-office connection and its dialect.
    QString APID, GCNTStr, DBPassword, DBType, DateQuote = QStringLiteral("'");
    std::shared_ptr<ado::Connection> GCNT;

    // Rights handed over by the menu.
    QString IDMenuCntStr, GrpID, UserPWD, AFlag, DFlag, UFlag, PFlag;

    // Shared scratch texts.
    QString ErrMsg, SQLText;

    QWidget* MainForm = nullptr;

    // The data folder: program folder + "/../DAT/" (left unresolved, as written).
    QString dataFolder() const { return programFolder + QStringLiteral("/../DAT/"); }
};

Globals& G();

} // namespace zrx
