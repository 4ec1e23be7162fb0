#pragma once
// The provider editor without its window: a working copy of the provider
// file (every section kept), its services ("Provider" sections, any case)
// with their photo formats, the edits, the button rules and the current
// provider index, which reaches Options "Provider" only with the file at
// Commit. The working copy is written to a temporary file of its own after
// every change and removed with the model.
#include <string>
#include <vector>

#include "editor/shell/IniFile.h"

class CProviderEditModel {
 public:
  static constexpr size_t kMaxName = 259;

  // A FotoFormat value in its own units: "%s,%d,%d,%.2f,%.2f" of name,
  // dpi, unit (0 cm, else inch), height, width.
  struct Format {
    std::string name;
    int dpi = 0;
    int unit = 0;
    double width = 0, height = 0;
  };
  struct Service {
    std::string name;
    int section = -1;
    std::vector<std::pair<std::string, int>> formats;  // shown name and pair position
  };

  // Reads the provider file into the working copy; workFolder gets the
  // temporary file. current: the current provider index.
  CProviderEditModel(std::string providerFile, const std::string& workFolder, int current);
  ~CProviderEditModel();
  CProviderEditModel(const CProviderEditModel&) = delete;
  CProviderEditModel& operator=(const CProviderEditModel&) = delete;

  const std::string& WorkingPath() const { return m_WorkPath; }
  std::vector<Service> Services() const;
  int Current() const { return m_Current; }

  static bool ParseFormat(const std::string& value, Format* out);
  static std::string BuildFormat(const Format& f);
  // The form's data usable for a format: dpi, width and height non-zero, a name.
  static bool FormUsable(const Format& f) { return f.dpi != 0 && f.width != 0 && f.height != 0 && !f.name.empty(); }

  // Indexes are positions among the services and among a service's formats
  // as Services() lists them. Each returns false (nothing changed) when it
  // is refused.
  bool SelectService(int service);
  int NewService();  // the new service's index
  bool DeleteService(int service);
  bool NewFormat(int service, const Format& f);
  bool ChangeFormat(int service, int format, const Format& f);
  // The name of the format to select next (the next sibling, else the
  // previous one, else "").
  std::string DeleteFormat(int service, int format);
  bool RenameService(int service, const std::string& name);
  bool RenameFormat(int service, int format, const std::string& name);
  // Moves a format before the format at position `before` of the same
  // service, or to the end for -1.
  bool MoveFormat(int service, int format, int before);
  // A file with exactly one "Provider" section with "Name" and "Format"
  // pairs: replaces the service of that name, at the end.
  bool Import(const std::string& path);
  bool GetFormat(int service, int format, Format* out) const;

  // Writes the working copy over the provider file (atomically).
  bool Commit();

 private:
  int SectionOf(int service) const;
  int PairOf(int service, int format) const;
  int FindService(const std::string& name, int except) const;
  bool Save();

  std::string m_File;
  std::string m_WorkPath;
  CIniFile m_Ini;
  int m_Current;
};
