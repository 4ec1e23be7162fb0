/*
 * Hands painting, left presses, the context menu and the wheel to the frame, which holds the
 * images, the scroll position and the layout.
 */
#include "editor/print/ui/IndexPreview.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <memory>

#include "editor/print/ui/IndexPrint.h"

CIndexPreview::CIndexPreview(CIndexPrint& frame, QWidget* parent) : QWidget(parent), m_Frame(frame) {
  setObjectName(QString::number(kId));
  // DrawPreview() covers the whole widget, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CIndexPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  m_Frame.DrawPreview(p, size());
}

void CIndexPreview::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const QPoint at = e->position().toPoint();
  m_Frame.HitTest((e->modifiers() & Qt::ControlModifier) != 0, at.x(), at.y());
}

void CIndexPreview::contextMenuEvent(QContextMenuEvent* e) {
  std::unique_ptr<QMenu> menu = m_Frame.BuildContextMenu();
  menu->exec(e->globalPos());
}

void CIndexPreview::wheelEvent(QWheelEvent* e) {
  // A wheel notch of 120 moves the position by 480; the scroll bar clamps it.
  m_Frame.ScrollTo(m_Frame.ScrollPos() - e->angleDelta().y() * 4);
}
