#pragma once
// The camera pane.
#include <QDockWidget>

class CCameraBar : public QDockWidget {
  Q_OBJECT
 public:
  explicit CCameraBar(QWidget* parent = nullptr);
};
