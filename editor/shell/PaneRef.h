#pragma once
// Shared handle to a layout node: one heap record of the node and an atomic
// count. The last handle deletes the node.
#include <atomic>

class CLayoutPaneBase;

class CPaneRef {
 public:
  CPaneRef() = default;
  explicit CPaneRef(CLayoutPaneBase* node) { *this = node; }
  CPaneRef(const CPaneRef& other);
  CPaneRef(CPaneRef&& other) noexcept : rec_(other.rec_) { other.rec_ = nullptr; }
  CPaneRef& operator=(const CPaneRef& other);
  CPaneRef& operator=(CPaneRef&& other) noexcept;
  // Releases what the handle held, then holds node with count 1 (null leaves
  // it empty).
  CPaneRef& operator=(CLayoutPaneBase* node);
  ~CPaneRef() { Release(); }

  void Release();
  CLayoutPaneBase* Get() const { return rec_ ? rec_->node : nullptr; }
  CLayoutPaneBase* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  long Count() const { return rec_ ? rec_->count.load() : 0; }

 private:
  struct Record {
    CLayoutPaneBase* node;
    std::atomic<long> count;
  };
  Record* rec_ = nullptr;
};
