#pragma once

#include "platform/core/Ui.h"

#include <QDialog>
#include <QString>

class QPushButton;

namespace zrx {

class ElasticPanel;
class FlexGrid;

namespace ado {
class Recordset;
}

// The program's own message box: a message, optionally a record set laid out crosswise, and one or
// two buttons with captions of the caller's choice.
//
//   frmSure::instance().SHOWMSG(G().ErrMsg, QString(), QStringLiteral("N"), nullptr,
//                               QStringLiteral("確定"), QStringLiteral("取消"), false);
//
// One window for the whole program; captions, message and list are set anew on every call.
class frmSure : public QDialog {
    Q_OBJECT

public:
    static frmSure& instance();
    static bool isLoaded();

    // Shows the box modally. `pvReturn` "N" (any case) shows the first button alone, centred;
    // anything else shows both. `pRST` (may be null) is listed crosswise, read to its end. The
    // short height applies when there is no list and `pbShortSize` is set. True when the first
    // button was pressed; false for the second, for the close box and when the box failed.
    bool SHOWMSG(const QString& pvMsg, const QString& pvTitle, const QString& pvReturn, ado::Recordset* pRST,
                 const QString& pvButtonOKTitle, const QString& pvButtonCancelTitle, bool pbShortSize);

    // Fills the list from a record set on its first record: one row per field (its name in the
    // heading column), one column per record. An empty record set leaves the list empty.
    void PickRST(ado::Recordset* pRST);

    // The window's height as the box sets it, in twips: 4200 (short) or 5910.
    int heightTwips() const { return heightTwips_; }

    ElasticPanel* ela1 = nullptr;
    ElasticPanel* elaMsg = nullptr;
    ElasticPanel* elaList = nullptr;
    FlexGrid* fgList = nullptr;
    ElasticPanel* elaSure = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void reject() override;

private:
    explicit frmSure(QWidget* parent = nullptr);
    void buildWindow();
    void layOut();

    bool result_ = false;
    int heightTwips_ = 5910;
};

// The confirmation box behind ui().sureBox(), for the program to wire at start-up:
//   desktopUi.setSureBoxWindow(&zrx::frmSureBox);
bool frmSureBox(const SureBoxRequest& request);

} // namespace zrx
