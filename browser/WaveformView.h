#pragma once

#include <cstdint>
#include <vector>

#include <QWidget>

namespace calllog::browser {

// The picture of a call's sound: the left party above, the right below, a line where it
// plays; a click or a drag asks to play from there.
class WaveformView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaveformView)

  public:
    explicit WaveformView(QWidget* parent = nullptr);

    // Peak magnitude (0–32767) of each stretch of the call, one list for each party.
    void setPeaks(std::vector<uint16_t> left, std::vector<uint16_t> right, qint64 durationMs);
    void setPositionMs(qint64 ms);
    qint64 positionMs() const { return positionMs_; }
    qint64 durationMs() const { return durationMs_; }
    // The time a click at x would seek to.
    qint64 msAt(int x) const;

  Q_SIGNALS:
    void seekRequested(qint64 ms);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    std::vector<uint16_t> left_;
    std::vector<uint16_t> right_;
    qint64 durationMs_ = 0;
    qint64 positionMs_ = 0;
};

}  // namespace calllog::browser
