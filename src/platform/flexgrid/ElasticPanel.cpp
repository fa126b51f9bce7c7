/*
 * Draws a framed caption panel whose left part can be filled like a progress bar. The setters
 * store a value and schedule a repaint; the ones that change the caption or the word wrap also
 * call updateGeometry, because sizeHint depends on them. paintEvent draws the frame, then the
 * flood rectangle, then the caption over both. The clicked() signal fires on a left-button release
 * inside the panel.
 */
#include "platform/flexgrid/ElasticPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace zrx {

ElasticPanel::ElasticPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
}

void ElasticPanel::setCaption(const QString& caption) {
    caption_ = caption;
    updateGeometry();
    update();
}

void ElasticPanel::setFloodPercent(int percent) {
    floodPercent_ = std::clamp(percent, 0, 100);
    update();
}

void ElasticPanel::setFloodColor(const QColor& color) {
    floodColor_ = color;
    update();
}

void ElasticPanel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void ElasticPanel::setWordWrap(bool on) {
    wordWrap_ = on;
    updateGeometry();
    update();
}

QSize ElasticPanel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // Room around the text: the frame on each side plus one average character. Example: frame 1
    // px, character 7 px gives 2 * (1 + 7) = 16 px.
    const int margin = 2 * (frameWidth() + metrics.averageCharWidth());
    if (!wordWrap_)
        return QSize(metrics.horizontalAdvance(caption_) + margin, metrics.height() + margin);
    // Wrapped text is measured in the current width minus the margin, but never narrower than 100
    // px; the height of 10000 only leaves the text room to grow.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(width() - margin, 100), 10000),
                                              int(alignment_) | Qt::TextWordWrap, caption_);
    return QSize(bounds.width() + margin, bounds.height() + margin);
}

QSize ElasticPanel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.averageCharWidth() * 4, metrics.height() + 2 * frameWidth());
}

void ElasticPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (floodPercent_ > 0) {
        QRect flood = inside;
        // Integer arithmetic truncates: a 199 px interior at 45% floods 199 * 45 / 100 = 89 px.
        flood.setWidth(inside.width() * floodPercent_ / 100);
        painter.fillRect(flood, floodColor_);
    }
    // Half an average character of room keeps the caption off the frame's left and right edges.
    const int pad = fontMetrics().averageCharWidth() / 2;
    painter.setPen(palette().color(QPalette::WindowText));
    int flags = int(alignment_);
    if (wordWrap_)
        flags |= Qt::TextWordWrap;
    painter.drawText(inside.adjusted(pad, 0, -pad, 0), flags, caption_);
}

void ElasticPanel::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Fires only when the left button is released inside the panel, so a press that is dragged off
    // the panel is not reported.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace zrx
