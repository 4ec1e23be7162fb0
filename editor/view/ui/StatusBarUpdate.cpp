/*
 * Fills the main window's status bar from the active view and repaints the view. UpdateStatusBar
 * finds the bar through the view frame and calls one helper for each group of panes its flags ask
 * for, so callers can refresh a few panes cheaply. RefreshImageView renews the picture first and
 * then the file, size and zoom panes. The state kept here is the last image point, written by the
 * pixel display, and a replaceable callback for the cursor position.
 */
#include "editor/view/ui/StatusBarUpdate.h"

#include <sys/stat.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <cmath>

#include "editor/shell/FileHelpers.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/ViewFrame.h"
#include "editor/shell/ui/MainStatusBar.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/view/ChildView.h"
#include "imagelib/ops/Paint24.h"

// Image pixel under the pointer at the last pixel update. It is stored before the range check, so
// it may lie outside the image or be negative.
plat::Point g_LastImagePoint{0, 0};

namespace {

const QColor kRed(128, 0, 0), kGreen(0, 128, 0), kBlue(0, 0, 128), kGrey(64, 64, 64), kBlack(0, 0, 0);

QString ByteSize(int64_t bytes) {
  std::string text;
  FormatByteSize(text, bytes);
  return QString::fromStdString(text);
}

void SetPane(CMainStatusBar& bar, int pane, const QString& text, int width, const QColor& color = QColor()) {
  bar.SetPaneText(pane, text);
  bar.SetPaneWidth(pane, width);
  // Without a valid colour the pane keeps the text colour it had.
  if (color.isValid()) bar.SetPaneTextColor(pane, color);
}

void ClearPanes(CMainStatusBar& bar, int first, int last) {
  // last is included. Width 0 closes the pane along with its text.
  for (int pane = first; pane <= last; ++pane) SetPane(bar, pane, QString(), 0);
}

// Panes 4 to 6: "W:" and "K:" for a grey, else red, green and blue.
void ShowColour(CMainStatusBar& bar, plat::ColorRef c) {
  const int r = plat::RedOf(c), g = plat::GreenOf(c), b = plat::BlueOf(c);
  // Widths come from sample texts rather than the values, so the panes don't jump as the pointer
  // moves.
  const int digitWidth = bar.TextWidth(QStringLiteral("255."));
  if (r == g && g == b) {
    const int wWidth = bar.TextWidth(QStringLiteral("W:888"));
    const int kWidth = bar.TextWidth(QStringLiteral("K:100"));
    SetPane(bar, 4, QStringLiteral("W:%1").arg(r), wWidth, kGrey);
    // K is the blackness in percent, rounded down: r = 0 gives 100, r = 128 gives 49 and r = 255
    // gives 0.
    SetPane(bar, 5, QStringLiteral("K:%1").arg((25500 - 100 * r) / 255), kWidth, kBlack);
    // The empty third pane takes the remaining width, so grey and coloured pixels use the same
    // total and the panes to the right stay in place.
    SetPane(bar, 6, QString(), 3 * digitWidth - kWidth - wWidth);
    return;
  }
  const bool hex = IsCtrlDown();
  // With Ctrl held the values appear as two hexadecimal digits, 10 as "0A".
  auto value = [hex](int v) { return hex ? QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper() : QString::number(v); };
  SetPane(bar, 4, value(r), digitWidth, kRed);
  SetPane(bar, 5, value(g), digitWidth, kGreen);
  SetPane(bar, 6, value(b), digitWidth, kBlue);
}

bool IsExistingFile(const std::string& path) {
  struct stat st;
  // A folder or device doesn't count, nor does an empty path.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void ShowFile(CMainStatusBar& bar, const CChildView* view) {
  // A picture shown under a path that is not its file (a camera's) gives
  // the size of the picture it came from.
  uint64_t bytes = 0;
  const bool standIn = view && view->StandInSize(bytes);
  if (view && view->HasImage() && (standIn || IsExistingFile(view->m_Path))) {
    const QString path = QString::fromStdString(view->m_Path);
    // Without a slash lastIndexOf gives -1, and mid(0) returns the whole path.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    SetPane(bar, 0, name, bar.TextWidth(name) + 20);
    bar.SetPaneTipText(0, path);
    const QString size = ByteSize(int64_t(standIn ? bytes : GetFileSize64(view->m_Path)));
    SetPane(bar, 1, size, bar.TextWidth(size));
    // The tip shows the size unpacked at three bytes per pixel: 4000 x 3000 gives 36,000,000
    // bytes. The cast comes before the product so that a large image can't overflow an int.
    bar.SetPaneTipText(1, ByteSize(int64_t(view->m_Dib.Width()) * view->m_Dib.Lines() * 3));
  } else {
    SetPane(bar, 0, QString(), 16);
    SetPane(bar, 1, QString(), 0);
    bar.SetPaneTipText(0, QString());
    bar.SetPaneTipText(1, QString());
  }
}

void ShowSize(CMainStatusBar& bar, const CChildView* view) {
  if (!view || !view->HasImage()) {
    SetPane(bar, 2, QString(), 0);
    bar.SetPaneTipText(2, QString());
    return;
  }
  const int w = view->m_Dib.Width(), h = view->m_Dib.Lines();
  const QString text = QStringLiteral("%1x%2").arg(w).arg(h);
  SetPane(bar, 2, text, bar.TextWidth(text));
  const int dpiX = view->m_Dib.m_DpiX, dpiY = view->m_Dib.m_DpiY;
  // asprintf formats in the C locale.
  bar.SetPaneTipText(2, dpiX && dpiY ? QString::asprintf("%d DPI, %.2f x %.2f cm", dpiX, double(w) / dpiX * 2.54,
                                                         double(h) / dpiY * 2.54)
                                     : QString());
}

void ShowZoom(CMainStatusBar& bar, const CChildView* view) {
  // m_Zoom is a factor, 1 for full size: 0.333 shows as 33%.
  const QString text = view && view->HasImage() ? QStringLiteral("%1%").arg(std::lround(view->m_Zoom * 100))
                                                : QString();
  SetPane(bar, 3, text, bar.TextWidth(text));
}

void ShowPixel(CMainStatusBar& bar, CChildView* view, QWidget* widget) {
  if (!view || !view->HasImage() || view->m_Path.empty() || !widget) {
    ClearPanes(bar, 4, 7);
    return;
  }
  // The picture is painted by the scroll area's viewport, inside its frame.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
  // The pointer is read afresh at each call, so the panes show where it is now, not where an event
  // took place.
  const QPoint client = widget->mapFromGlobal(CursorScreenPos());
  plat::Point p{client.x(), client.y()};
  view->ScreenToImage(p);
  g_LastImagePoint = p;
  CPaint24 surface;  // row 0 at the top in either row order
  // The point must be checked before GetPixel reads it; the surface is set up only for a point
  // inside the image.
  if (p.x < 0 || p.y < 0 || p.x >= view->m_Dib.Width() || p.y >= view->m_Dib.Lines() ||
      !surface.Init(view->m_Dib)) {
    ClearPanes(bar, 4, 7);
    return;
  }
  ShowColour(bar, surface.GetPixel(p.x, p.y));
  SetPane(bar, 7, QStringLiteral("X:%1,Y:%2").arg(p.x).arg(p.y), bar.TextWidth(QStringLiteral("X:8888,Y:8888")));
}

// The picture is painted by the scroll area's viewport, not the area.
void RepaintView(CViewFrame* frame, const QRect* rect, bool now) {
  QWidget* widget = frame ? frame->ViewWidget() : nullptr;
  // A refresh follows a change of the image's pixels.
  if (auto* view = qobject_cast<CChildViewWidget*>(widget)) view->InvalidatePicture();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
  if (!widget) return;
  // repaint draws before it returns, while update queues a paint that Qt may merge with others. A
  // null rect means the whole widget.
  if (now)
    rect ? widget->repaint(*rect) : widget->repaint();
  else
    rect ? widget->update(*rect) : widget->update();
}

}  // namespace

int GetStatusTextWidth(const QString& text) {
  CViewFrame* frame = GetViewFrame();
  if (CMainStatusBar* bar = frame ? frame->MainStatusBar() : nullptr) return bar->TextWidth(text);
  // Estimate from the application's font while there is no status bar to ask.
  return QFontMetrics(QApplication::font()).horizontalAdvance(text) + 2;
}

void UpdateStatusBar(int flags, plat::ColorRef colour) {
  CViewFrame* frame = GetViewFrame();
  CMainStatusBar* bar = frame ? frame->MainStatusBar() : nullptr;
  // Without a frame or bar the call does nothing, so it may come before the window is complete.
  if (!bar) return;
  CChildView* view = frame->ActiveView();
  if (flags & STATUS_FILE) ShowFile(*bar, view);
  if (flags & STATUS_SIZE) ShowSize(*bar, view);
  if (flags & STATUS_ZOOM) ShowZoom(*bar, view);
  // The pixel display takes precedence: colour is used only when STATUS_PIXEL isn't set, and the
  // coordinates are then cleared because no point belongs to it.
  if (flags & STATUS_PIXEL) {
    ShowPixel(*bar, view, frame->ViewWidget());
  } else if (flags & STATUS_COLOR) {
    ShowColour(*bar, colour);
    SetPane(*bar, 7, QString(), 0);
  }
  if (flags & STATUS_PROGRESS) {
    // The free pane keeps the view's status line (a warning or an input's hint).
    bar->SetPaneText(CMainStatusBar::kProgressPane,
                     view ? QString::fromStdString(view->m_strStatusLine) : QString());
    bar->EnableProgress(false);
  }
}

namespace {
std::function<void(const QPoint&)>& CursorPositionLine() {
  // Created at the first call, so it exists however early a callback is set.
  static std::function<void(const QPoint&)> line;
  return line;
}
}  // namespace

// Replaces the former callback; an empty one turns the report off, as ShowCursorPosition checks
// before calling.
void SetCursorPositionLine(std::function<void(const QPoint& point)> line) { CursorPositionLine() = std::move(line); }

void ShowCursorPosition(const QPoint& point) {
  if (CursorPositionLine()) CursorPositionLine()(point);
}

void RefreshImageView(const QRect* rect, bool /*erase*/, bool updateNow, bool relayout) {
  CViewFrame* frame = GetViewFrame();
  CChildView* view = frame ? frame->ActiveView() : nullptr;
  // A new layout is the document's own refresh: fit or layout, scroll bars,
  // the viewport's paint and every status pane.
  if (relayout && view) view->RefreshOrFit();
  RepaintView(frame, rect, updateNow);
  // The pixel panes aren't renewed here; they keep their text until an update with STATUS_PIXEL or
  // STATUS_COLOR.
  UpdateStatusBar(STATUS_FILE | STATUS_SIZE | STATUS_ZOOM, 0);
}
