/*
 * Draws two stacked lanes of peaks with a line at the playing position, and turns left clicks and
 * drags into seek requests. The mouse handlers only emit seekRequested(); the line moves once
 * setPositionMs() is called. The setters store their values and schedule a repaint, and
 * paintEvent() draws from what is stored.
 */
#include "browser/WaveformView.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

namespace calllog::browser {

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(80);
    setCursor(Qt::PointingHandCursor);
    setToolTip(
        QStringLiteral("Clique para tocar a partir deste ponto; acima o lado esquerdo "
                       "(a própria porta), abaixo o direito"));
}

void WaveformView::setPeaks(std::vector<uint16_t> left, std::vector<uint16_t> right,
                            qint64 durationMs) {
    left_ = std::move(left);
    right_ = std::move(right);
    durationMs_ = durationMs;
    update();
}

void WaveformView::setPositionMs(qint64 ms) {
    if (ms != positionMs_) {
        positionMs_ = ms;
        update();
    }
}

qint64 WaveformView::msAt(int x) const {
    if (width() <= 0) {
        return 0;
    }
    // A drag can leave the widget, so the share is held between 0 and 1: with 200 pixels and 60000
    // ms, x 50 gives 15000, x -5 gives 0 and x 300 gives 60000.
    const double share = std::clamp(static_cast<double>(x) / width(), 0.0, 1.0);
    return static_cast<qint64>(share * static_cast<double>(durationMs_));
}

void WaveformView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xfa, 0xfa, 0xf5));
    const int lane = height() / 2;
    const auto drawLane = [&](const std::vector<uint16_t>& peaks, int top, const QColor& colour) {
        if (peaks.empty()) {
            return;
        }
        painter.setPen(colour);
        const int middle = top + lane / 2;
        for (int x = 0; x < width(); ++x) {
            // Each column shows a single peak: with 400 peaks over 100 pixels, column 50 takes
            // peak 200 and column 51 peak 204, and those between are not drawn.
            const auto at = static_cast<std::size_t>(static_cast<qint64>(x) *
                                                     static_cast<qint64>(peaks.size()) / width());
            // In a lane 40 pixels high the loudest peak reaches 19 pixels to each side of the
            // middle.
            const int half = peaks[std::min(at, peaks.size() - 1)] * (lane / 2 - 1) / 32767;
            painter.drawLine(x, middle - half, x, middle + half);
        }
    };
    drawLane(left_, 0, QColor(0x1f, 0x4e, 0x8c));
    drawLane(right_, lane, QColor(0x2e, 0x7d, 0x32));
    painter.setPen(QColor(0xc0, 0xc0, 0xc0));
    painter.drawLine(0, lane, width(), lane);
    if (durationMs_ > 0) {
        const int x = static_cast<int>(static_cast<double>(positionMs_) / durationMs_ * width());
        painter.setPen(QPen(QColor(0xd3, 0x2f, 0x2f), 2));
        painter.drawLine(x, 0, x, height());
    }
}

void WaveformView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && durationMs_ > 0) {
        Q_EMIT seekRequested(msAt(event->position().toPoint().x()));
    }
}

void WaveformView::mouseMoveEvent(QMouseEvent* event) {
    // A move event carries no button of its own, so the held buttons are tested instead.
    if (event->buttons().testFlag(Qt::LeftButton) && durationMs_ > 0) {
        Q_EMIT seekRequested(msAt(event->position().toPoint().x()));
    }
}

}  // namespace calllog::browser
