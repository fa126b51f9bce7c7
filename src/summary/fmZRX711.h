#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace zrx {

class FlexGrid;
class GridModel;
class ElasticPanel;
struct ReportContext;

// The store order summary window "分店訂貨彙總表": the date range, the stores, the material filters
// and the four report buttons, with the header band above and the status band below.
//
// Creating the window builds its controls and touches neither the database nor the settings store.
// The first show() runs the load step (Form_Load): it fills the header and status bands, shows the
// window, lets it paint and then runs InitForm, which reads the database parameter, the stored
// options and the store list. Every control carries its name as object name, so callers that know a
// control by name (the rights check hides "cmdPrint") find it with findChild.
class fmZRX711 : public QWidget {
    Q_OBJECT

public:
    explicit fmZRX711(QWidget* parent = nullptr);
    ~fmZRX711() override;

    // --- Header band -----------------------------------------------------------------------
    QFrame* elaHead = nullptr;
    std::array<QLabel*, 3> lblHead{}; // program ID, title, today's date

    // --- Reports page ----------------------------------------------------------------------
    QTabWidget* tabPage = nullptr;
    QWidget* reportsPage = nullptr; // tab "報表"
    QFrame* FrameDateBE = nullptr;
    QLabel* Label3 = nullptr; // "查詢日期"
    QToolButton* imgPrevB = nullptr;
    QLineEdit* txtDateB = nullptr;
    QLabel* Label4 = nullptr; // "-至-"
    QLineEdit* txtDateE = nullptr;
    QToolButton* imgNextB = nullptr;
    FlexGrid* fgStore = nullptr;
    QLabel* Label9 = nullptr; // "物料類別": a click empties txtMatType
    QLineEdit* txtMatType = nullptr;
    QLabel* Label11 = nullptr; // "物料編號"
    QLineEdit* txtMatNoB = nullptr;
    QLabel* Label12 = nullptr; // "∼至∼"
    QLineEdit* txtMatNoE = nullptr;
    QPushButton* cmdPrint = nullptr;  // 分店訂貨統計表(A)
    QPushButton* cmdPrintB = nullptr; // 分店配送統計表(B)
    QPushButton* cmdPrintC = nullptr; // 分店配送差異表(C)
    QPushButton* cmdPrintD = nullptr; // 分店訂貨檢查表(D)
    QCheckBox* chkLandscape = nullptr;
    QCheckBox* chkSendEqualOrder = nullptr;
    QCheckBox* chkAssignFromHQ = nullptr; // the mode flag; never visible
    QLabel* Label1 = nullptr;             // the store-count note

    // The hidden scratch table of the delivery difference report.
    GridModel* fgTmp = nullptr;

    // --- Status band -----------------------------------------------------------------------
    QFrame* elaSBar = nullptr;
    QLabel* lblMode = nullptr;
    ElasticPanel* elaMsg = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdExit = nullptr;

    // The database parameter ShiftMatRpt in capitals ("N" when it has no value), set by InitForm.
    QString ShiftMatRpt;

    // Whether the load step has run (it runs once, on the first show).
    bool isLoaded() const { return loaded_; }

    // The set-up of the window's contents (run once by the load step).
    void InitForm();
    // Applies the mode flag chkAssignFromHQ to the report A button.
    void SetMode();

    // The criteria of the controls as the reports read them, with the window's status line, its
    // enabling and the preview wired in.
    ReportContext reportContext();

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildReportsPage();
    void buildStatusBand();
    void Form_Load();

    void imgPrevB_Click();
    void imgNextB_Click();
    void pickDateInto(QLineEdit* box);
    void txtMatType_DblClick();
    void Label9_Click();
    void chkSendEqualOrder_Click();
    void chkAssignFromHQ_Click();
    void cmdExit_Click();
    bool askToLeave();
    void runReport(const QString& letter);

    bool loaded_ = false;
};

} // namespace zrx
