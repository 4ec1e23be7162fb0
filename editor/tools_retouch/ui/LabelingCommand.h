#pragma once
// Effects/Labeling: the labelling dialog, then the text block placed and
// sized with the selection tracker on the view (drawn by the tracker as it
// moves), and drawn into the image with one undo entry "Text": mixed from a
// white-on-black rendering when transparent, else on its background.
// Interaction mode 1 while it runs, 0 afterwards. 1 applied, 0 cancelled
// or failed. The font size and place of the last label are kept.
#include <QFont>
#include <functional>
#include <string>
#include <vector>

#include "editor/tools_retouch/LabelingModel.h"
#include "editor/view/ui/ViewSurface.h"
#include "platform/GeomTypes.h"

class QPainter;
class QRect;

struct TextWorkerEnv {
  // The labelling dialog: true for OK with the model filled.
  std::function<bool(CLabelingModel& model)> dialog;
  std::function<void()> refresh;
};

int DoText(IViewSurface& surface, const TextWorkerEnv& env);
// Registers the handler "labeling" with the main frame's command table.
void RegisterLabelingCommand();

// The block of the lines in the font: widest line and lines x line height.
plat::Size MeasureLabel(const QFont& font, const std::vector<std::string>& lines);
// The lines drawn from the top left of rect, one line height apart, clipped
// to rect.
void DrawLabelLines(QPainter& p, const QFont& font, const std::vector<std::string>& lines, const QRect& rect);
// The tracker's drawing of the label at its rectangle (font height scaled
// by the rectangle's width against the start width).
struct LabelDraw {
  const CLabelingModel* model = nullptr;
  int size = 0;
  int startWidth = 1;
};
void DrawLabelInTracker(QPainter& p, const plat::Rect* rect, void* data);
