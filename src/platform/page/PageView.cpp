/*
 * Shows one page of a Document inside a scroll area. An inner Canvas widget paints a dark
 * backdrop, a shadow and white paper, then calls paintPage with twips mapped onto the paper's
 * rectangle. PageView only decides the Canvas size: the viewport's size in the full view, or the
 * paper's size at the zoom plus a gap in the zoom view. paperRect then fits the paper into
 * whatever that size is, so both views share one painting path. The document is read on every
 * paint.
 */
#include "platform/page/PageView.h"

#include "platform/page/PageRenderer.h"
#include "platform/page/Units.h"

#include <QPainter>
#include <QResizeEvent>

namespace zrx::page {

namespace {
constexpr int kGapPixels = 12; // dark border around the paper
}

class PageView::Canvas : public QWidget {
public:
    // The canvas fills every pixel itself, so Qt need not clear it before painting.
    explicit Canvas(PageView* view) : QWidget(view), view_(view) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 96));
        const Document* doc = view_->document_;
        if (!doc || doc->pageCount() == 0 || doc->paperWidthTwips <= 0 || doc->paperHeightTwips <= 0)
            return;
        const QRectF paper = view_->paperRect(size());
        painter.fillRect(paper.translated(4, 4), QColor(0, 0, 40));
        painter.fillRect(paper, Qt::white);
        // Twips map onto paperRect by separate x and y scales. The clip keeps items that reach
        // past the paper's edge off the backdrop.
        painter.translate(paper.topLeft());
        painter.scale(paper.width() / doc->paperWidthTwips, paper.height() / doc->paperHeightTwips);
        painter.setClipRect(QRectF(0, 0, doc->paperWidthTwips, doc->paperHeightTwips));
        paintPage(painter, *doc, view_->page_);
    }

private:
    PageView* view_;
};

PageView::PageView(QWidget* parent) : QScrollArea(parent), canvas_(new Canvas(this)) {
    setWidget(canvas_);
    // The canvas keeps the size updateCanvasSize gives it, and centred alignment places a smaller
    // canvas in the middle of the viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::NoFrame);
    QPalette pal = palette();
    // The scroll area's background uses the canvas backdrop colour, so the space around a centred
    // canvas matches it.
    pal.setColor(QPalette::Window, QColor(0, 0, 96));
    setPalette(pal);
    setBackgroundRole(QPalette::Window);
    updateCanvasSize();
}

// Example: a 800 x 600 canvas with A4 paper gives scale = min(776 / 11906, 576 / 16838) =
// min(0.0652, 0.0342) = 0.0342. The paper is then 407.3 x 576 at (196.3, 12). Without a document
// or paper size the rect is empty.
QRectF PageView::paperRect(const QSize& canvas) const {
    const Document* doc = document_;
    if (!doc || doc->paperWidthTwips <= 0 || doc->paperHeightTwips <= 0)
        return {};
    const double w = doc->paperWidthTwips, h = doc->paperHeightTwips;
    const double scale =
        std::min((canvas.width() - 2.0 * kGapPixels) / w, (canvas.height() - 2.0 * kGapPixels) / h);
    const QSizeF paper(std::max(1.0, w * scale), std::max(1.0, h * scale));
    return QRectF(QPointF((canvas.width() - paper.width()) / 2.0, (canvas.height() - paper.height()) / 2.0),
                  paper);
}

void PageView::setDocument(const Document* document) {
    document_ = document;
    refresh();
}

void PageView::setPageOnView(int pageNumber) {
    const int count = pageCount();
    // An empty document clamps to page 1. pageChanged is emitted only when the page actually
    // changes.
    const int page = std::clamp(pageNumber, 1, std::max(1, count));
    if (page == page_)
        return;
    page_ = page;
    canvas_->update();
    Q_EMIT pageChanged(page_);
}

void PageView::setZoomPercent(int percent) {
    zoom_ = std::clamp(percent, 10, 1000);
    updateCanvasSize();
}

void PageView::setFullView(bool on) {
    fullView_ = on;
    updateCanvasSize();
}

void PageView::refresh() {
    const int count = pageCount();
    // Pulls the page back when the document has shrunk; this path does not emit pageChanged.
    if (page_ > std::max(1, count))
        page_ = std::max(1, count);
    updateCanvasSize();
    canvas_->update();
}

void PageView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    updateCanvasSize();
}

void PageView::updateCanvasSize() {
    if (fullView_ || !document_ || document_->paperWidthTwips <= 0) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas_->resize(viewport()->size());
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Example: 96 logical dpi at 80% is 76.8 dpi, so A4 becomes 635 x 898 pixels and the
        // canvas 659 x 922. paperRect fits the paper into this canvas minus the gaps, so the
        // painted paper shows at the zoom.
        const double dpi = logicalDpiX() * zoom_ / 100.0;
        canvas_->resize(static_cast<int>(twipsToDevice(document_->paperWidthTwips, dpi)) + 2 * kGapPixels,
                        static_cast<int>(twipsToDevice(document_->paperHeightTwips, dpi)) + 2 * kGapPixels);
    }
    canvas_->update();
}

} // namespace zrx::page
