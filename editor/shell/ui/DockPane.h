#pragma once
// A docking pane with its caption and control id; the panes of the
// subsystems derive from it and fill it.
#include <QDockWidget>

class CDockPane : public QDockWidget {
  Q_OBJECT
 public:
  CDockPane(const QString& caption, int id, QWidget* parent = nullptr);
  int Id() const { return id_; }

 private:
  int id_;
};
