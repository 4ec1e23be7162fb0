/*
 * Carries out the service actions on the settings store and the printer setup file. ExportToFile
 * encodes the text that ExportText builds from all stored values. RequestDelete removes nothing
 * itself: it only leaves a flag in the store once the user has agreed.
 */
#include "editor/shell/OptionServiceModel.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <map>
#include <vector>

#include "editor/shell/KalveroStrings.h"
#include "platform/File.h"

namespace optionservice {

namespace {

bool IsDecimalInt(const std::string& t, long long* out) {
  // The longest 32-bit value, -2147483648, has 11 characters; the limit also keeps std::stoll
  // below from overflowing and throwing.
  if (t.empty() || t.size() > 11) return false;
  size_t i = t[0] == '-' ? 1 : 0;
  if (i == t.size()) return false;
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') return false;
  const long long v = std::stoll(t);
  if (v < -2147483648LL || v > 2147483647LL) return false;
  *out = v;
  return true;
}

std::string Quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') q += '\\';
    q += c;
  }
  return q + "\"";
}

}  // namespace

std::string ExportText(const plat::SettingsStore& store) {
  std::map<std::string, std::vector<const plat::SettingsStore::Value*>> sections;
  const std::vector<plat::SettingsStore::Value> values = store.AllValues();
  // The map holds pointers into values, so that vector must stay alive and unchanged until the
  // text is built. The map also sorts the blocks by section name.
  for (const auto& v : values) sections[v.section].push_back(&v);
  std::string t = "Windows Registry Editor Version 5.00\r\n\r\n";
  t += std::string("[") + kTreeKey + "]\r\n\r\n";
  for (const auto& [section, list] : sections) {
    t += std::string("[") + kTreeKey + "\\" + section + "]\r\n";
    for (const auto* v : list) {
      long long n = 0;
      t += Quoted(v->key) + "=";
      if (IsDecimalInt(v->text, &n)) {
        char dword[16];
        // The 32-bit casts give negative numbers their two's complement form: -1 becomes ffffffff,
        // 97 becomes 00000061.
        std::snprintf(dword, sizeof dword, "%08x", unsigned(uint32_t(int32_t(n))));
        t += std::string("dword:") + dword;
      } else {
        t += Quoted(v->text);
      }
      t += "\r\n";
    }
    t += "\r\n";
  }
  return t;
}

bool ExportToFile(const plat::SettingsStore& store, const std::string& path) {
  const QString text = QString::fromStdString(ExportText(store));
  QByteArray bytes("\xFF\xFE", 2);
  // Each UTF-16 code unit goes out low byte first, whatever the machine's byte order: "A" becomes
  // 41 00.
  for (QChar c : text) {
    const char16_t u = c.unicode();
    bytes.append(char(u & 0xFF));
    bytes.append(char(u >> 8));
  }
  plat::File f;
  return f.CreateReplacing(path) && f.Write(bytes.constData(), size_t(bytes.size())) && f.Commit();
}

bool RequestDelete(plat::SettingsStore& store, plat::Prompter* prompter) {
  // A false result means either that the answer was not Yes or that the flag could not be written.
  if (plat::MessageBox(prompter, KalveroStrings().Get(IDS_SURE), "", plat::MB_YESNO) != plat::IDYES) return false;
  return store.WriteInt("Options", "DeleteRegistry", 1);
}

bool ResetPrinterSetup(const CAppFolders& folders) {
  const QString path = QString::fromStdString(folders.DefaultPrinterSetup());
  return !QFile::exists(path) || QFile::remove(path);
}

}  // namespace optionservice
