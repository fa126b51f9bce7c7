/*
 * Supplies the fixed list of message ID and text pairs that the programs look up, which the
 * catalogue command writes into the SQLite catalogue file.
 */
#include "idmenu/Messages.h"

namespace zrx::idmenu {

QList<catalogue::CatalogueEntry> standardMessages() {
    return {
        {QStringLiteral("ProgStopRun"), QStringLiteral("程式停止執行!")},
        {QStringLiteral("ErrorNoUserRec"), QStringLiteral("查無此使用者的資料, 請洽系統管理人員!")},
        {QStringLiteral("ErrorNoRightRec"),
         QStringLiteral("您的群組沒有本程式的權限設定, 請洽系統管理人員!")},
        {QStringLiteral("ErrorNoRunRight"), QStringLiteral("您沒有執行本程式的權限!")},
        {QStringLiteral("Connect_IDMENU_Fail"), QStringLiteral("無法連線主選單資料庫, 請洽系統管理人員!")},
    };
}

} // namespace zrx::idmenu
