#pragma once
// An analog clock: ticks and two anti-aliased hands on the program's
// background texture. Runs on the local time (200 ms timer) until Run(false);
// a fixed time is Run(false) then SetTime.
#include <QTimer>
#include <QWidget>

#include "editor/shell/ClockFace.h"

class CDib;

class CClockCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CClockCtrl(QWidget* parent = nullptr);

  void SetTime(int hour, int minute, int second);
  void Run(bool on);
  // The texture tiled behind the dial (the caller keeps it); null: the
  // background colour.
  void SetBackground(CDib* tile) { tile_ = tile; }

  const CClockFace& Face() const { return face_; }
  int Hour() const { return hour_; }
  int Minute() const { return minute_; }
  bool Running() const { return timer_.isActive(); }
  // The picture as painted at the current size.
  QImage Render() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void TakeLocalTime();

  CClockFace face_;
  int hour_ = 0, minute_ = 0, second_ = 0;
  QTimer timer_;
  CDib* tile_ = nullptr;
};
