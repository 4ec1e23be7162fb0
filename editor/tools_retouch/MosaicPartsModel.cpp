/*
 * Keeps a parts collection and the name of its file in step: the name changes only after the
 * collection has accepted the new box, the load or the save.
 */
#include "editor/tools_retouch/MosaicPartsModel.h"

#include <cstdlib>

CMosaicPartsModel::CMosaicPartsModel(std::string programFolder) : folder(std::move(programFolder)) {
  parts.SetSize(80, 60);
}

bool CMosaicPartsModel::New(const std::string& path, const std::string& width, const std::string& height) {
  // atoi turns text without a leading number into 0, so SetSize decides about such input.
  if (!parts.SetSize(std::atoi(width.c_str()), std::atoi(height.c_str()))) return false;
  file = path;
  return true;
}

bool CMosaicPartsModel::Load(const std::string& path) {
  CMiniImage probe;  // a damaged file must not add its first records
  if (!probe.Load(path.c_str()) || !parts.Load(path.c_str())) return false;
  file = path;
  return true;
}

bool CMosaicPartsModel::Save(const std::string& path) {
  if (!parts.Save(path.c_str())) return false;
  file = path;
  return true;
}

int CMosaicPartsModel::AddFolder(const std::string& dir, const std::function<void(int, int)>& progress) {
  folder = dir;
  parts.progress = progress;
  const int r = parts.AppendDir(dir.c_str(), 1);
  // The callback is dropped so that the collection holds nothing of the caller's after the search.
  parts.progress = nullptr;
  return r;
}
