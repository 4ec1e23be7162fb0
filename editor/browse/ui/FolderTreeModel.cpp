/*
 * Keeps a tree of nodes behind the Qt model interface, with an unseen root whose one child is "/".
 * An index carries a pointer to its node, and an invalid index stands for the root. The view gets
 * subfolders through fetchMore, while Reread and IndexOf ask for them directly; the reading itself
 * is done by Read, which compares a scan of the disk with the rows and announces just the
 * differences. Paths are not stored but put together from the names.
 */
#include "editor/browse/ui/FolderTreeModel.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileIconProvider>
#include <algorithm>

#include "editor/shell/NameOrder.h"

// Children are held by pointer, so a node keeps its address when the vector shifts, and the
// pointers inside model indexes stay good until the node itself is removed.
struct CFolderTreeModel::Node {
  std::string name;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  int row = 0;  // among its parent's children
  // Set by the first attempt, even a failed one, so the view doesn't ask for an unreadable folder
  // again and again.
  bool read = false;
  int reads = 0;
  CSubfolderScan scan;

  // Runs after each insertion or erasure but before the matching end signal, as views then call
  // parent(), which relies on row.
  void Renumber() {
    for (size_t i = 0; i < children.size(); ++i) children[i]->row = int(i);
  }
};

namespace {

bool IsFolderPath(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Joined(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path.append(name);
}

// The components of an absolute path with "." and ".." resolved.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> out;
  size_t at = 0;
  // at may reach the size once, after a trailing slash, and the empty part is dropped.
  // "/a//b/../c/" gives a, c. ".." works on the text alone, without following links, and does
  // nothing at the top.
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (part == "..") {
      if (!out.empty()) out.pop_back();
    } else if (!part.empty() && part != ".") {
      out.push_back(part);
    }
    at = end + 1;
  }
  return out;
}

}  // namespace

CFolderTreeModel::CFolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent),
      root_(std::make_unique<Node>()),
      icon_(QFileIconProvider().icon(QFileIconProvider::Folder)) {
  auto top = std::make_unique<Node>();
  top->name.assign(1, '/');
  top->parent = root_.get();
  root_->children.push_back(std::move(top));
  root_->read = true;
}

CFolderTreeModel::~CFolderTreeModel() = default;

CFolderTreeModel::Node* CFolderTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex CFolderTreeModel::IndexOfNode(const Node* node) const {
  if (!node || node == root_.get()) return {};
  return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex CFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  if (column != 0 || row < 0 || row >= int(node->children.size())) return {};
  return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex CFolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return IndexOfNode(NodeOf(child)->parent);
}

int CFolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return int(NodeOf(parent)->children.size());
}

int CFolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant CFolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node* node = NodeOf(index);
  if (role == Qt::DisplayRole || role == Qt::EditRole) return QFile::decodeName(QByteArray::fromStdString(node->name));
  if (role == Qt::DecorationRole) return icon_;
  return {};
}

bool CFolderTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  // An unread folder claims children, so it can be expanded without a disk access first; once read
  // and found empty it stops doing so.
  return !node->read || !node->children.empty();
}

bool CFolderTreeModel::canFetchMore(const QModelIndex& parent) const { return !NodeOf(parent)->read; }

void CFolderTreeModel::fetchMore(const QModelIndex& parent) {
  Node* node = NodeOf(parent);
  if (!node->read) Read(node, parent);
}

std::string CFolderTreeModel::PathOf(const Node* node) const {
  std::vector<const std::string*> names;
  // Climbs to "/" without adding its name: for /home/user the names are user, home, joined in
  // reverse. For "/" none are collected and the last line supplies the slash.
  for (; node && node->parent && node->parent != root_.get(); node = node->parent) names.push_back(&node->name);
  if (!node || node == root_.get()) return {};
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path.append("/").append(**it);
  return path.empty() ? std::string("/") : path;
}

std::string CFolderTreeModel::FilePath(const QModelIndex& index) const {
  return index.isValid() ? PathOf(NodeOf(index)) : std::string();
}

bool CFolderTreeModel::IsRead(const QModelIndex& index) const { return NodeOf(index)->read; }

int CFolderTreeModel::Reads(const QModelIndex& index) const { return index.isValid() ? NodeOf(index)->reads : 0; }

bool CFolderTreeModel::Reread(const QModelIndex& index) {
  Node* node = NodeOf(index);
  // An invalid index would mean the unseen root, which counts as read but has no path.
  if (!index.isValid() || !node->read) return false;
  return Read(node, index);
}

bool CFolderTreeModel::Read(Node* node, const QModelIndex& index) {
  const std::string path = PathOf(node);
  const bool ok = node->scan.Read(path);
  node->read = true;
  ++node->reads;
  if (!ok && !node->children.empty()) {
    // Gone or no longer readable: its rows go (the parent's next read
    // removes the row itself).
    beginRemoveRows(index, 0, int(node->children.size()) - 1);
    node->children.clear();
    endRemoveRows();
    return false;
  }
  if (!ok) return false;
  const std::vector<std::string>& now = node->scan.Folders();
  auto& kids = node->children;
  // Rows that went, in runs; a hidden row stays while its folder is there.
  const auto listed = [&](const std::string& name) {
    // The binary search needs the scan's names in NameLess order, which is also the order of the
    // rows.
    return std::binary_search(now.begin(), now.end(), name, NameLess) ||
           (name[0] == '.' && IsFolderPath(Joined(path, name)));
  };
  // Goes from the last row up, so a removal doesn't shift rows still to be checked. With a, b, c,
  // d and b, c gone, row stops at 2, first goes back to 1, and rows 1 to 2 go in one signal.
  for (int row = int(kids.size()) - 1; row >= 0;) {
    if (listed(kids[size_t(row)]->name)) {
      --row;
      continue;
    }
    int first = row;
    while (first > 0 && !listed(kids[size_t(first - 1)]->name)) --first;
    beginRemoveRows(index, first, row);
    kids.erase(kids.begin() + first, kids.begin() + row + 1);
    node->Renumber();
    endRemoveRows();
    row = first - 1;
  }
  // Rows that came, in runs, each at its sorted place.
  size_t at = 0;
  // Walks both sorted lists together. With rows a, d and a scan of a, b, c, d, both i and at stop
  // at 1, end runs to 3, and b, c go in as rows 1 to 2; at is then 3, which is d again. On a first
  // read there are no rows, so the whole scan is one run.
  for (size_t i = 0; i < now.size();) {
    while (at < kids.size() && NameLess(kids[at]->name, now[i])) ++at;
    if (at < kids.size() && kids[at]->name == now[i]) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < now.size() && (at == kids.size() || NameLess(now[end], kids[at]->name))) ++end;
    beginInsertRows(index, int(at), int(at + (end - i)) - 1);
    for (size_t k = i; k < end; ++k) {
      auto child = std::make_unique<Node>();
      child->name = now[k];
      child->parent = node;
      kids.insert(kids.begin() + long(at + (k - i)), std::move(child));
    }
    node->Renumber();
    endInsertRows();
    at += end - i;
    i = end;
  }
  return true;
}

CFolderTreeModel::Node* CFolderTreeModel::ChildFor(Node* node, const std::string& name) {
  const auto find = [&]() -> Node* {
    for (const auto& c : node->children)
      if (c->name == name) return c.get();
    return nullptr;
  };
  const QModelIndex index = IndexOfNode(node);
  if (!node->read) Read(node, index);
  if (Node* c = find()) return c;
  Read(node, index);
  if (Node* c = find()) return c;
  // What the scan leaves out may still be a folder. Later reads keep its row while the name starts
  // with a dot and the folder exists.
  if (!IsFolderPath(Joined(PathOf(node), name))) return nullptr;
  // A hidden folder: its row goes at its sorted place.
  auto& kids = node->children;
  size_t at = 0;
  while (at < kids.size() && NameLess(kids[at]->name, name)) ++at;
  beginInsertRows(index, int(at), int(at));
  auto child = std::make_unique<Node>();
  child->name = name;
  child->parent = node;
  Node* made = child.get();
  kids.insert(kids.begin() + long(at), std::move(child));
  node->Renumber();
  endInsertRows();
  return made;
}

QModelIndex CFolderTreeModel::IndexOf(const std::string& path) {
  if (path.empty() || path[0] != '/') return {};
  Node* node = root_->children.front().get();
  for (const std::string& part : Components(path)) {
    node = ChildFor(node, part);
    if (!node) return {};
  }
  // A row can outlive its folder until the next read, so the disk is asked last.
  if (!IsFolderPath(PathOf(node))) return {};
  return IndexOfNode(node);
}

bool CFolderTreeModel::HasChild(const QModelIndex& index, const std::string& name) const {
  const Node* node = NodeOf(index);
  return std::any_of(node->children.begin(), node->children.end(),
                     [&](const std::unique_ptr<Node>& c) { return c->name == name; });
}
