/*
 * Keeps in memory what browse code puts into a tree, a list or a script runner, so a test can read
 * it back from public fields. Tree and List identify entries by their place in a vector, so
 * handles and positions last only until DeleteAllItems. DiskCamera instead prepares the input
 * side: a settings store and a prompter joined in one CCameraEnv.
 */
#pragma once
// A plain tree and list for the camera sources, a camera-script runner
// that records its calls, and the services of a source over libgphoto2's
// "Directory Browse" camera on a folder.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/browse/CameraScript.h"
#include "editor/browse/CameraSource.h"
#include "editor/browse/CameraTree.h"
#include "tests/support/ServiceFakes.h"

namespace camerafake {

class Tree : public ICameraTree {
 public:
  struct Node {
    std::string text;
    int image = 0;
    Item parent = 0;
    bool expanded = false;
  };
  std::vector<Node> nodes;  // item n is nodes[n - 1]
  Item selected = 0;
  // Counts each Select call, a repeat of the same item too; DeleteAllItems leaves it as it is.
  int selections = 0;

  void DeleteAllItems() override { nodes.clear(), selected = 0; }
  Item InsertItem(const std::string& text, int image, Item parent) override {
    nodes.push_back({text, image, parent, false});
    return Item(nodes.size());
  }
  void SetItemImage(Item item, int image) override { At(item).image = image; }
  std::string ItemText(Item item) const override { return At(item).text; }
  Item Parent(Item item) const override { return At(item).parent; }
  // Handle 0 means no item, so the search begins at nodes[0]; FirstChild(0) finds the first
  // top-level item.
  Item FirstChild(Item item) const override { return Next(item, 0); }
  Item NextSibling(Item item) const override { return Next(At(item).parent, item); }
  Item Selected() const override { return selected; }
  void Select(Item item) override { selected = item, ++selections; }
  void Expand(Item item) override { At(item).expanded = true; }

  // "path/of/texts:image" of every item in insertion order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < nodes.size(); ++i) {
      std::string path = nodes[i].text;
      // Climbs to the root, putting each parent in front: "100" with image 2 under "DCIM" gives
      // "DCIM|100:2".
      for (Item p = nodes[i].parent; p; p = At(p).parent) path = At(p).text + "|" + path;
      out.push_back(path + ":" + std::to_string(nodes[i].image));
    }
    return out;
  }
  Item Find(const std::string& text) const {
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].text == text) return Item(i + 1);
    return 0;
  }

 private:
  // Handle 0 wraps to a huge index, so at() throws instead of reading outside the vector.
  Node& At(Item item) { return nodes.at(size_t(item - 1)); }
  const Node& At(Item item) const { return nodes.at(size_t(item - 1)); }
  Item Next(Item parent, Item after) const {
    // A handle is one more than its index, so it is also the index of the node after it: after 2
    // starts at nodes[2], item 3.
    for (size_t i = size_t(after); i < nodes.size(); ++i)
      if (nodes[i].parent == parent) return Item(i + 1);
    return 0;
  }
};

class List : public ICameraList {
 public:
  std::vector<int> items;
  std::vector<int> selected;  // positions in items
  void DeleteAllItems() override { items.clear(), selected.clear(); }
  void AppendItem(int index) override { items.push_back(index); }
  int Count() const override { return int(items.size()); }
  std::vector<int> SelectedIndexes() const override {
    std::vector<int> out;
    // Turns positions into the caller's indexes: items {4, 7, 9} with selected {0, 2} gives {4,
    // 9}.
    for (int pos : selected) out.push_back(items.at(size_t(pos)));
    return out;
  }
  void SelectAll() {
    selected.clear();
    for (size_t i = 0; i < items.size(); ++i) selected.push_back(int(i));
  }
};

class Script : public ICameraScript {
 public:
  std::vector<std::pair<std::string, std::string>> runs;  // file, script
  bool Run(const std::string& file, const std::string& script) override {
    runs.emplace_back(file, script);
    return true;
  }
};

// Options "CameraPort" "disk:<dir>", the prompter, and the source's env over them.
struct DiskCamera {
  testenv::RecordingStore settings;
  testenv::ScriptedPrompter prompter;
  CCameraEnv env;
  explicit DiskCamera(const std::string& dir) {
    settings.values[{"Options", "CameraPort"}] = "disk:" + dir;
    // The env points into this object, so it must outlive the env's users and not be copied: a
    // copy's env would still point at the first object's members.
    env.settings = &settings;
    env.prompter = &prompter;
  }
};

}  // namespace camerafake
