#pragma once
// Start-up of the library: when librastel is loaded, its module record
// (the library's own file path) is kept and the JPEG 2000 formats it knows
// are registered: exactly the JP2 file format "jp2" and the code stream
// "jpc"; unloading clears the table. The table is written only at load and
// unload, so any thread may read it in between.
#include <string>
#include <vector>

class CRastelModule {
 public:
  struct Jp2Format {
    std::string name;         // the file extension without its dot
    std::string description;
    int codec;                // OpenJPEG's OPJ_CODEC_FORMAT
  };

  // The one module record of the loaded library.
  static const CRastelModule& Get();

  bool Attached() const { return m_Attached; }
  // The library file (empty when it can't be found).
  const std::string& ModulePath() const { return m_Path; }
  const std::vector<Jp2Format>& Jp2Formats() const { return m_Formats; }
  // The registered format of that name (compared exactly); nullptr when unknown.
  const Jp2Format* FindJp2Format(const std::string& name) const;

  CRastelModule();   // process attach
  ~CRastelModule();  // process detach
  CRastelModule(const CRastelModule&) = delete;
  CRastelModule& operator=(const CRastelModule&) = delete;

 private:
  bool m_Attached = false;
  std::string m_Path;
  std::vector<Jp2Format> m_Formats;
};
