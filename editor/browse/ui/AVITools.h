#pragma once
// Dialog 1083 "AVI-Tools": a tab window (1082) with the AVI splitter, the
// AVI panorama and the JPEG tile page, OK and Cancel. OK takes the active
// page's values, refuses them with a message naming a bad field, writes
// that page's keys (only that page's) and remembers the page; F1 opens
// "Extras.htm" at "AVI".
#include <QDialog>
#include <string>

#include "editor/shell/Services.h"

class CAVIPano;
class CAVISplitter;
class CJpgSplitter;
class QTabWidget;

class CAVITools : public QDialog {
 public:
  // imagePath: the view's image (the outputs' default names);
  // programJpegQuality: "JPEGQual".
  CAVITools(QWidget* parent, const CServices& services, const std::string& imagePath, int programJpegQuality);

  // 0 splitter, 1 panorama, 2 JPEG tiles: the page active at OK.
  int ActivePage() const { return activePage_; }
  QTabWidget* Tabs() const { return tabs_; }
  CAVISplitter& Splitter() const { return *splitter_; }
  CAVIPano& Pano() const { return *pano_; }
  CJpgSplitter& Tiles() const { return *tiles_; }

  void OnOK();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CServices services_;
  QTabWidget* tabs_;
  CAVISplitter* splitter_;
  CAVIPano* pano_;
  CJpgSplitter* tiles_;
  int activePage_ = 0;
};
