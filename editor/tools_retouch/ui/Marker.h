#pragma once
// "Marker": the modeless dialog that draws marking shapes into the image.
// Each Execute lets the user draw one shape on the view (a line for the
// arrows, a tracked rectangle for circle and square, 1:1 unless Ctrl is
// held when the input starts) and writes it into the image with one undo
// entry "Marker". Enter in the view reaches Execute (IMarkerKeyTarget).
// Closing writes the "Marker*" settings.
#include <functional>

#include "editor/tools_retouch/MarkerPainter.h"
#include "editor/tools_retouch/ui/MarkerStrokes.h"
#include "editor/tools_retouch/ui/ToolDialog.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/ViewSurface.h"
#include "platform/SettingsStore.h"

class CFontColorButton;
class IHelp;
class QAbstractButton;
class QCheckBox;
class QComboBox;

class CMarker : public CToolDialog, public IMarkerKeyTarget {
 public:
  CMarker(IViewSurface& surface, plat::SettingsStore& store, IHelp* help, QWidget* parent = nullptr);
  ~CMarker() override;

  static CMarker* Instance();
  // Reads the dialog and draws one shape; 1 when the image changed.
  int Execute();
  void PostEnter() override;
  const MarkerValues& Values() const { return values_; }
  // Called once when the tool closes.
  std::function<void()> onClosed;
  // After a shape went into the image (the view and status bar refresh).
  std::function<void()> onDrawn;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class Sample;
  void ReadDialog();
  void Shutdown() override;

  IViewSurface& surface_;
  plat::SettingsStore& store_;
  IHelp* help_;
  MarkerValues values_;
  CQtMarkerStrokes strokes_;
  QAbstractButton* types_[4] = {};
  QComboBox* line_;
  QCheckBox* smooth_;
  CFontColorButton* colour_;
  Sample* sample_;
  bool closed_ = false;
  bool running_ = false;
};
