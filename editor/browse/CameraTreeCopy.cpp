#include "editor/browse/CameraTreeCopy.h"

void CCameraTreeCopy::DeleteAllItems() {
  nodes_.clear();
  selected_ = 0;
}

ICameraTree::Item CCameraTreeCopy::InsertItem(const std::string& text, int image, Item parent) {
  if (parent && !Valid(parent)) return 0;
  nodes_.push_back({text, image, parent, false});
  return Item(nodes_.size());
}

void CCameraTreeCopy::SetItemImage(Item item, int image) {
  if (Valid(item)) nodes_[size_t(item - 1)].image = image;
}

std::string CCameraTreeCopy::ItemText(Item item) const { return Valid(item) ? nodes_[size_t(item - 1)].text : ""; }

ICameraTree::Item CCameraTreeCopy::Parent(Item item) const { return Valid(item) ? nodes_[size_t(item - 1)].parent : 0; }

ICameraTree::Item CCameraTreeCopy::After(Item parent, Item from) const {
  for (size_t i = size_t(from); i < nodes_.size(); ++i)
    if (nodes_[i].parent == parent) return Item(i + 1);
  return 0;
}

ICameraTree::Item CCameraTreeCopy::FirstChild(Item item) const { return item && !Valid(item) ? 0 : After(item, 0); }

ICameraTree::Item CCameraTreeCopy::NextSibling(Item item) const { return Valid(item) ? After(Parent(item), item) : 0; }

void CCameraTreeCopy::Expand(Item item) {
  if (Valid(item)) nodes_[size_t(item - 1)].expanded = true;
}

void CCameraTreeCopy::CopyInto(ICameraTree& tree) const {
  tree.DeleteAllItems();
  std::vector<Item> made(nodes_.size(), 0);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    if (n.parent && !made[size_t(n.parent - 1)]) continue;  // under an item that could not be made
    made[i] = tree.InsertItem(n.text, n.image, n.parent ? made[size_t(n.parent - 1)] : 0);
  }
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (made[i] && nodes_[i].expanded) tree.Expand(made[i]);
  if (Valid(selected_) && made[size_t(selected_ - 1)]) tree.Select(made[size_t(selected_ - 1)]);
}
