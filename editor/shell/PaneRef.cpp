/*
 * Counts the handles that share a layout node: copying raises the shared count, moving hands it on
 * unchanged, and Release lowers it.
 */
#include "editor/shell/PaneRef.h"

#include "editor/shell/LayoutPaneBase.h"

CPaneRef::CPaneRef(const CPaneRef& other) : rec_(other.rec_) {
  if (rec_) rec_->count.fetch_add(1);
}

CPaneRef& CPaneRef::operator=(const CPaneRef& other) {
  if (other.rec_) other.rec_->count.fetch_add(1);
  Release();
  rec_ = other.rec_;
  return *this;
}

CPaneRef& CPaneRef::operator=(CPaneRef&& other) noexcept {
  if (this != &other) {
    Release();
    rec_ = other.rec_;
    other.rec_ = nullptr;
  }
  return *this;
}

CPaneRef& CPaneRef::operator=(CLayoutPaneBase* node) {
  Release();
  if (node) rec_ = new Record{node, 1};
  return *this;
}

void CPaneRef::Release() {
  Record* rec = rec_;
  rec_ = nullptr;
  // fetch_sub returns the count before the subtraction, so the last handle sees 1 - 1 = 0 and
  // deletes.
  if (rec && rec->count.fetch_sub(1) - 1 <= 0) {
    delete rec->node;
    delete rec;
  }
}
