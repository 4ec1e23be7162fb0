#include "editor/automation/ui/ScriptTreeFill.h"

#include <QPixmap>
#include <QTreeWidget>
#include <vector>

#include "editor/automation/ScriptCatalogTree.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/IniFile.h"
#include "editor/shell/KalveroStrings.h"

namespace ScriptTreeFill {

namespace {

enum : int { kDataRole = Qt::UserRole, kFileRole = Qt::UserRole + 1 };
constexpr int kMissingTip = 67053, kGoneText = 67054;

QIcon TreeIcon(int image) {
  const QPixmap strip(QStringLiteral(":/kalvero/1103"));
  return QIcon(strip.copy(image * 16, 0, 16, 16));
}

}  // namespace

void Fill(QTreeWidget* widget, const std::string& catalogPath, const std::string& lastScript) {
  widget->clear();
  widget->setHeaderHidden(true);
  widget->setIconSize(QSize(16, 16));
  CIniFile catalog;
  if (!catalogPath.empty()) catalog.Read(catalogPath.c_str());
  CScriptCatalogTree tree;
  tree.Build(catalog, lastScript);
  const QIcon category = TreeIcon(0), script = TreeIcon(1);
  const QString noFile = QString::fromStdString(KalveroStrings().Get(IDS_SCRIPT_ENTRY_NO_FILE));
  std::vector<QTreeWidgetItem*> items(tree.Nodes().size(), nullptr);
  for (size_t i = 0; i < tree.Nodes().size(); ++i) {
    const ScriptCatalogNode& node = tree.Nodes()[i];
    auto* item = node.parent < 0 ? new QTreeWidgetItem(widget) : new QTreeWidgetItem(items[size_t(node.parent)]);
    item->setText(0, QString::fromStdString(node.text));
    item->setIcon(0, node.data == ScriptCatalogNode::kCategory ? category : script);
    item->setData(0, kDataRole, node.data);
    item->setData(0, kFileRole, QString::fromStdString(tree.FileOf(int(i))));
    if (node.data == ScriptCatalogNode::kNoFile) item->setToolTip(0, noFile);
    if (node.data >= 0 && IsMissingScript(item)) {
      // A script deleted since it was catalogued: greyed, its file named.
      item->setForeground(0, widget->palette().brush(QPalette::Disabled, QPalette::Text));
      item->setToolTip(0, QString::fromStdString(KalveroStrings().Format(kMissingTip, {FileOf(item)})));
    }
    items[i] = item;
  }
  if (tree.Remembered() >= 0) {
    widget->setCurrentItem(items[size_t(tree.Remembered())]);
    widget->scrollToItem(items[size_t(tree.Remembered())]);
  }
}

QTreeWidgetItem* Chosen(const QTreeWidget* tree) {
  QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
  return item && item->isSelected() ? item : nullptr;
}

int DataOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kDataRole).toInt() : ScriptCatalogNode::kCategory;
}

std::string FileOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kFileRole).toString().toStdString() : std::string();
}

bool IsMissingScript(const QTreeWidgetItem* item) {
  const std::string file = FileOf(item);
  return DataOf(item) >= 0 && !file.empty() && !IsRegularFile(file);
}

std::string GoneText(const QTreeWidgetItem* item) { return KalveroStrings().Format(kGoneText, {FileOf(item)}); }

}  // namespace ScriptTreeFill
