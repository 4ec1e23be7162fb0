#include "editor/tools_tone/GetPinCushion.h"

#include "platform/File.h"

int CGetPinCushion::Find(const char* name, const char* ext, std::string* path) const {
  if (!name || !*name) return 0;
  const std::string p = folder_ + "/" + name + ext;
  if (!plat::FileExists(p)) return 0;
  *path = p;
  return 1;
}

int CGetPinCushion::ReadCalCurve(const char* name) { return Find(name, ".kx", &curve_); }
int CGetPinCushion::ReadCalTable(const char* name) { return Find(name, ".ckx", &table_); }
