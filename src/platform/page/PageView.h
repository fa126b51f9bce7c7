#pragma once

#include "platform/page/Document.h"

#include <QScrollArea>

namespace zrx::page {

// The preview of a document: one page on view, either fitted into the window (the full view) or
// at a fixed magnification (the zoom view, percent of the paper's real size) with scroll bars.
// The view reads the document it is given whenever it paints; call refresh() after the document
// changed.
class PageView : public QScrollArea {
    Q_OBJECT

public:
    explicit PageView(QWidget* parent = nullptr);

    void setDocument(const Document* document);
    const Document* document() const { return document_; }

    // The page on view, from 1; kept within 1..page count (1 for an empty document).
    int pageOnView() const { return page_; }
    void setPageOnView(int pageNumber);
    int pageCount() const { return document_ ? document_->pageCount() : 0; }

    int zoomPercent() const { return zoom_; }
    void setZoomPercent(int percent);
    bool isFullView() const { return fullView_; }
    void setFullView(bool on);

    // Re-reads the document: clamps the page on view and repaints.
    void refresh();

Q_SIGNALS:
    void pageChanged(int pageNumber);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Canvas;
    void updateCanvasSize();
    // Where the paper lies on a canvas of the given size.
    QRectF paperRect(const QSize& canvas) const;

    const Document* document_ = nullptr;
    Canvas* canvas_ = nullptr;
    int page_ = 1;
    int zoom_ = 80;
    bool fullView_ = true;
};

} // namespace zrx::page
