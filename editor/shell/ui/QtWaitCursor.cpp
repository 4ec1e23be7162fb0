#include "editor/shell/ui/QtWaitCursor.h"

#include <QApplication>

void CQtWaitCursor::Begin() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void CQtWaitCursor::End() { QApplication::restoreOverrideCursor(); }
