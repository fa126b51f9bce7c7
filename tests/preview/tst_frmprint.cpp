#include "PdfWords.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include "common/Globals.h"
#include "platform/page/Fonts.h"
#include "platform/page/PageView.h"
#include "preview/frmPrint.h"

#include <QFile>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace zrx;

namespace {

// Counts the printer dialogs it is asked to show; answers as the scripted Ui does.
class CountingUi : public test::ScriptedUi {
public:
    bool choosePrinter(QWidget* parent, QPrinter& printer) override {
        ++printerDialogs;
        if (printerChosen && !chosenFile.isEmpty())
            printer.setOutputFileName(chosenFile);
        return test::ScriptedUi::choosePrinter(parent, printer);
    }
    void setWaitCursor(bool waiting) override {
        test::ScriptedUi::setWaitCursor(waiting);
        if (waiting && whileWaiting)
            whileWaiting();
    }
    int printerDialogs = 0;
    QString chosenFile;
    std::function<void()> whileWaiting;
};

// A document of `pages` pages, each with its own body line.
void buildPages(PrintJob& job, int pages) {
    job.fvHeader = QStringLiteral("分店配送統計表(B)");
    job.fvProgID = QStringLiteral("ZRX711(B)");
    auto& vsp = job.vsp();
    vsp.startDocument();
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            vsp.newPage();
        vsp.paragraph(QStringLiteral("第%1頁內容").arg(p));
    }
    vsp.endDocument();
}

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class FrmPrintTest : public QObject {
    Q_OBJECT

    CountingUi* ui_ = nullptr;
    QString folder_;

    frmPrint& window(int pages) {
        frmPrint& f = frmPrint::Load();
        f.ResetPage(4);
        buildPages(f.job(), pages);
        f.printer().setOutputFileName(QString());
        return f;
    }

private Q_SLOTS:
    void initTestCase() { page::installFontSubstitutions(); }

    void init() {
        auto counting = std::make_unique<CountingUi>();
        ui_ = counting.get();
        installUi(std::move(counting));
        folder_ = test::freshFolder(QStringLiteral("frm"));
        G().ErrFile = folder_ + QStringLiteral("/ZRX711.ERR");
        G().LogFile = folder_ + QStringLiteral("/ZRX711.LOG");
        G().CustName = QStringLiteral("好味道餐飲總部");
    }

    void cleanup() {
        if (frmPrint* f = frmPrint::instance())
            f->hide();
    }

    // First, previous, next and last keep the page on view within the document.
    void navigation_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("expected");
        QTest::newRow("previous on page 1 stays") << 5 << 1 << QStringLiteral("cmdPrevious") << 1;
        QTest::newRow("next on the last page stays") << 5 << 5 << QStringLiteral("cmdNext") << 5;
        QTest::newRow("next from 2") << 5 << 2 << QStringLiteral("cmdNext") << 3;
        QTest::newRow("previous from 4") << 5 << 4 << QStringLiteral("cmdPrevious") << 3;
        QTest::newRow("first") << 5 << 4 << QStringLiteral("cmdFirst") << 1;
        QTest::newRow("last") << 5 << 2 << QStringLiteral("cmdLast") << 5;
        for (const char* button : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
            QTest::addRow("one page, %s", button) << 1 << 1 << QString::fromLatin1(button) << 1;
    }
    void navigation() {
        QFETCH(int, pages);
        QFETCH(int, start);
        QFETCH(QString, button);
        QFETCH(int, expected);
        frmPrint& f = window(pages);
        f.showPreview(false);
        QCOMPARE(f.vsp().pageOnView(), 1); // every report starts on page 1
        f.vsp().setPageOnView(start);
        QToolButton* target = f.findChild<QToolButton*>(button);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(f.vsp().pageOnView(), expected);
        QVERIFY(ui_->boxes.isEmpty());
    }

    // Print this page prints exactly the page on view, without a dialog; print prints them all.
    void printing() {
        frmPrint& f = window(5);
        f.showPreview(false);
        f.vsp().setPageOnView(3);
        const QString onePage = folder_ + QStringLiteral("/page3.pdf");
        f.printer().setOutputFileName(onePage);
        QTest::mouseClick(f.cmdPrintPage, Qt::LeftButton);
        test::PdfContents pdf = test::readPdf(onePage);
        QCOMPARE(pdf.pageCount(), 1);
        QVERIFY2(pdf.pageText(1).contains(QStringLiteral("第3頁內容")), qPrintable(pdf.pageText(1)));
        QVERIFY(pdf.pageText(1).contains(QStringLiteral("頁次:3/5")));

        const QString all = folder_ + QStringLiteral("/all.pdf");
        f.printer().setOutputFileName(all);
        bool disabledWhilePrinting = false;
        ui_->whileWaiting = [&f, &disabledWhilePrinting] {
            disabledWhilePrinting = !f.cmdPrint->isEnabled();
        };
        QTest::mouseClick(f.cmdPrint, Qt::LeftButton);
        QVERIFY(disabledWhilePrinting); // the hourglass is on and the button disabled
        QVERIFY(!ui_->waitCursor);
        pdf = test::readPdf(all);
        QCOMPARE(pdf.pageCount(), 5);
        for (int p = 1; p <= 5; ++p)
            QVERIFY(pdf.pageText(p).contains(QStringLiteral("頁次:%1/5").arg(p)));
        QCOMPARE(ui_->printerDialogs, 0);
        QVERIFY(ui_->boxes.isEmpty());
        QVERIFY(f.cmdPrint->isEnabled());
        QCOMPARE(f.vsp().pageOnView(), 3);
    }

    // A print the printer refuses: a warning with the button's tag, the button usable again, the
    // normal pointer back, the document and the page on view unchanged.
    void failedPrint_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("target"); // empty: a machine without any printer
        const QString unwritable = QStringLiteral("/nonexistent-folder/out.pdf");
        QTest::newRow("print") << QStringLiteral("cmdPrint") << QStringLiteral("cmdPrint_Click")
                               << unwritable;
        QTest::newRow("print, no printer installed")
            << QStringLiteral("cmdPrint") << QStringLiteral("cmdPrint_Click") << QString();
        QTest::newRow("print this page")
            << QStringLiteral("cmdPrintPage") << QStringLiteral("cmdPrintPage_Click") << unwritable;
        QTest::newRow("choose printer")
            << QStringLiteral("cmdSetupPrinter") << QStringLiteral("cmdSetupPrinter_Click") << unwritable;
    }
    void failedPrint() {
        QFETCH(QString, button);
        QFETCH(QString, tag);
        QFETCH(QString, target);
        frmPrint& f = window(5);
        f.showPreview(false);
        f.vsp().setPageOnView(2);
        f.printer().setOutputFileName(target);
        if (target.isEmpty())
            f.printer().setOutputFormat(QPrinter::PdfFormat); // what Qt gives when no printer exists
        ui_->chosenFile = target;
        QPushButton* pressed = f.findChild<QPushButton*>(button);
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY2(ui_->boxes.first().text.contains(tag), qPrintable(ui_->boxes.first().text));
        QVERIFY(f.cmdPrint->isEnabled());
        QVERIFY(!ui_->waitCursor);
        QCOMPARE(f.vsp().pageOnView(), 2);
        QCOMPARE(f.job().document().pageCount(), 5);
        QFile err(G().ErrFile);
        QVERIFY(err.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(err.readAll()).contains(tag));
        // Usable again: the next print on a good file works.
        const QString good = folder_ + QStringLiteral("/again.pdf");
        f.printer().setOutputFileName(good);
        ui_->chosenFile = good;
        QTest::mouseClick(f.cmdPrint, Qt::LeftButton);
        QCOMPARE(test::readPdf(good).pageCount(), 5);
    }

    // Choose printer: no dialog for an empty document, nothing printed when cancelled, the whole
    // document on the chosen printer when confirmed.
    void choosePrinter() {
        frmPrint& f = frmPrint::Load();
        f.ResetPage(4);
        f.job().vsp().startDocument();
        f.job().vsp().endDocument();
        QCOMPARE(f.job().document().pageCount(), 1);
        // A document without pages: a fresh job before any report.
        frmPrint::Load().close();
        flushDeletes();
        frmPrint& fresh = frmPrint::Load();
        QCOMPARE(fresh.job().document().pageCount(), 0);
        QTest::mouseClick(fresh.cmdSetupPrinter, Qt::LeftButton);
        QCOMPARE(ui_->printerDialogs, 0);

        frmPrint& g = window(5);
        const QString chosen = folder_ + QStringLiteral("/chosen.pdf");
        ui_->chosenFile = chosen;
        ui_->printerChosen = false;
        QTest::mouseClick(g.cmdSetupPrinter, Qt::LeftButton);
        QCOMPARE(ui_->printerDialogs, 1);
        QVERIFY(!QFile::exists(chosen));
        ui_->printerChosen = true;
        QTest::mouseClick(g.cmdSetupPrinter, Qt::LeftButton);
        QCOMPARE(ui_->printerDialogs, 2);
        QCOMPARE(test::readPdf(chosen).pageCount(), 5);
        QVERIFY(ui_->boxes.isEmpty());
    }

    // Leaving (button or Esc) hides the window and keeps it with its job; the close box removes it.
    void leavingAndClosing() {
        frmPrint& f = window(3);
        f.AddFGLine(QStringLiteral("a#b"));
        f.showPreview(false);
        QVERIFY(f.isVisible());
        QCOMPARE(f.windowTitle(), QStringLiteral("報表預覽畫面"));
        QVERIFY(f.windowState() & Qt::WindowMaximized);
        QTest::keyClick(&f.vsp(), Qt::Key_Escape); // from the preview inside the window
        QVERIFY(!f.isVisible());
        QCOMPARE(&frmPrint::Load(), &f);
        QCOMPARE(f.job().document().pageCount(), 3);
        QCOMPARE(f.job().fgList().rows(), 1);
        f.showPreview(false);
        QTest::mouseClick(f.cmdExit, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(frmPrint::instance(), &f);

        f.showPreview(false);
        QPointer<frmPrint> old(&f);
        f.close();
        flushDeletes();
        QVERIFY(old.isNull());
        QCOMPARE(frmPrint::instance(), nullptr);
        frmPrint& again = frmPrint::Load();
        QCOMPARE(again.job().document().pageCount(), 0);
        QCOMPARE(again.job().fgList().rows(), 0);
        QVERIFY(again.isFullView());
    }

    // Shown with waiting the call returns when the window is left; without waiting at once.
    void modalAndModeless() {
        frmPrint& f = window(2);
        f.showPreview(false);
        QVERIFY(f.isVisible()); // returned at once
        f.hide();
        bool wasVisible = false;
        QTimer::singleShot(100, &f, [&f, &wasVisible] {
            wasVisible = f.isVisible() && f.isModal();
            QTest::mouseClick(f.cmdExit, Qt::LeftButton);
        });
        f.showPreview(true);
        QVERIFY(wasVisible);
        QVERIFY(!f.isVisible());
        QVERIFY(!f.isModal());
    }

    // A click on the bare tool bar switches between the full view and the zoom view.
    void toolBarClickTogglesView() {
        frmPrint& f = window(2);
        f.showPreview(false);
        QVERIFY(f.isFullView());
        const QPoint bare(f.vsFrame->width() - 5, f.vsFrame->height() / 2);
        QVERIFY(!f.vsFrame->childAt(bare));
        QTest::mouseClick(f.vsFrame, Qt::LeftButton, {}, bare);
        QVERIFY(!f.isFullView());
        QCOMPARE(f.vsp().zoomPercent(), 80);
        // The zoom view shows the paper at 80 % of its size, with scroll bars where it is larger.
        const double paperPixels = f.job().document().paperWidthTwips / 1440.0 * f.vsp().logicalDpiX() * 0.8;
        QVERIFY(std::abs(f.vsp().widget()->width() - paperPixels) < 30);
        QTest::mouseClick(f.vsFrame, Qt::LeftButton, {}, bare);
        QVERIFY(f.isFullView());
        // A click on a button is not a tool-bar click.
        QTest::mouseClick(f.cmdNext, Qt::LeftButton);
        QVERIFY(f.isFullView());
        // A reset brings the full view back.
        QTest::mouseClick(f.vsFrame, Qt::LeftButton, {}, bare);
        f.ResetPage();
        QVERIFY(f.isFullView());
    }

    // The export buttons follow ResetPage; the preview draws the page on view.
    void exportButtonsAndDrawing() {
        frmPrint& f = frmPrint::Load();
        f.ResetPage();
        buildPages(f.job(), 2);
        f.showPreview(false);
        QVERIFY(f.cmdSaveDoc->isHidden());
        QVERIFY(f.cmdSaveXLS->isHidden());
        f.ResetPage(6);
        QVERIFY(!f.cmdSaveDoc->isHidden());
        QVERIFY(!f.cmdSaveXLS->isHidden());
        QCOMPARE(f.cmdSaveDoc->text(), QStringLiteral("存檔CSV"));
        QCOMPARE(f.cmdSaveXLS->text(), QStringLiteral("存檔XLS"));
        int csvCalls = 0;
        frmPrint::setExportActions([&csvCalls](frmPrint&) { ++csvCalls; }, nullptr);
        QTest::mouseClick(f.cmdSaveDoc, Qt::LeftButton);
        QCOMPARE(csvCalls, 1);
        frmPrint::setExportActions(nullptr, nullptr);

        // The preview paints white paper with the page's text on it.
        const QImage shot = f.vsp().grab().toImage();
        const QPoint centre(shot.width() / 2, shot.height() / 2);
        QCOMPARE(QColor(shot.pixel(centre)), QColor(Qt::white));
    }
};

QTEST_MAIN(FrmPrintTest)
#include "tst_frmprint.moc"
