#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

namespace zrx {

// A panel with a caption and a fill level: the status line and the framed panels of the windows.
//
// floodPercent (0 to 100) paints that share of the panel, from the left, in the flood colour; the
// caption is drawn on top. A click on the panel is reported by clicked().
class ElasticPanel : public QFrame {
    Q_OBJECT

public:
    explicit ElasticPanel(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    int floodPercent() const { return floodPercent_; }
    // Values outside 0..100 are held to the nearest end.
    void setFloodPercent(int percent);

    QColor floodColor() const { return floodColor_; }
    void setFloodColor(const QColor& color);

    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString caption_;
    int floodPercent_ = 0;
    QColor floodColor_ = QColor(0, 0, 255);
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap_ = false;
};

} // namespace zrx
