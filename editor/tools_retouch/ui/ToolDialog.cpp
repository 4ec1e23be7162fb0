#include "editor/tools_retouch/ui/ToolDialog.h"

#include <QCloseEvent>

#include "editor/view/ui/Interaction.h"

void CToolDialog::closeEvent(QCloseEvent* event) {
  if (!QueryClose()) {
    event->ignore();
    return;
  }
  Shutdown();
  if (busy_) {
    CInteraction::CancelRunning();
    setAttribute(Qt::WA_DeleteOnClose, false);
    deleteWhenIdle_ = true;
  }
  // Not QDialog's handler: it calls reject(), which is close() here and is
  // refused while closing, and then keeps the window open.
  event->accept();
}

CToolDialog::Busy::~Busy() {
  if (--d_.busy_ == 0 && d_.deleteWhenIdle_) d_.deleteLater();
}
