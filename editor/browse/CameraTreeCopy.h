#pragma once
// A folder tree held in plain memory, which a source can fill on another
// thread; CopyInto then rebuilds the pane's tree from it.
#include <string>
#include <vector>

#include "editor/browse/CameraTree.h"

class CCameraTreeCopy : public ICameraTree {
 public:
  void DeleteAllItems() override;
  Item InsertItem(const std::string& text, int image, Item parent) override;
  void SetItemImage(Item item, int image) override;
  std::string ItemText(Item item) const override;
  Item Parent(Item item) const override;
  Item FirstChild(Item item) const override;
  Item NextSibling(Item item) const override;
  Item Selected() const override { return selected_; }
  void Select(Item item) override { selected_ = item; }
  void Expand(Item item) override;

  // Empties tree and inserts these items, with their images, expanded
  // as here, and the selection.
  void CopyInto(ICameraTree& tree) const;

 private:
  struct Node {
    std::string text;
    int image = 0;
    Item parent = 0;
    bool expanded = false;
  };
  bool Valid(Item item) const { return item > 0 && size_t(item) <= nodes_.size(); }
  Item After(Item parent, Item from) const;  // the first child of parent after from

  std::vector<Node> nodes_;  // item n is nodes_[n - 1], parents before children
  Item selected_ = 0;
};
