#pragma once
// The print services of the provider file (a sectioned text file) and the
// photo formats of one of them. Every section named "Provider" (any letter
// case) is a service, in file order; its "Name" is shown to the user, each
// "FotoFormat" value ("name,dpi,unit,height,width", unit 0 = cm, else
// inches) is one format. A missing file gives no providers.
#include <string>
#include <vector>

#include "editor/browse/PhotoFormat.h"
#include "editor/shell/IniFile.h"

class CProviderList : public CIniFile {
 public:
  explicit CProviderList(const std::string& path);
  ~CProviderList() override;

  int GetCount() const { return int(m_Names.size()); }
  // Empty for an index out of range.
  std::string GetName(int index) const;

  // Makes provider index current and takes its usable formats (dpi above 0,
  // height above 0, five fields); returns the number of its "FotoFormat"
  // keys, usable or not, 0 for an index out of range. Formats accumulate:
  // one list object serves one provider.
  int SelectProvider(int index);

  // Of the formats taken; empty or 0 beyond them.
  std::string GetFormatName(int index) const;
  int GetFormatDPI(int index) const;
  double GetFormatWidth(int index) const;
  double GetFormatHeight(int index) const;

 // The five fields of a "FotoFormat" value; false with fewer than four
  // commas.
  static bool SplitFormat(const std::string& value, std::string (&fields)[5]);

 private:
  const PhotoFormat* FormatAt(int index) const;
  // Splits a "FotoFormat" value; false when it is not usable.
  static bool ParseFormat(const std::string& value, PhotoFormat* out);

  std::vector<std::string> m_Names;
  std::vector<PhotoFormat> m_Formats;
  std::vector<uint32_t> m_Sections;
  int m_Selected = -1;
};
