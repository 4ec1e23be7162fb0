#pragma once
// The program folder (the executable's, read-only) and the per-user data
// folder where everything the program writes lives. Each file the program
// writes has one accessor here; no other code builds these paths. A folder
// that is unset or relative (a frame before its folders are known) gives
// "" for each of its paths, so a write there fails instead of landing in
// the root of the file system or in the current folder.
#include <string>

// folder + "/" + name; "" when folder is empty or relative.
std::string PathInFolder(const std::string& folder, const std::string& name);

class CAppFolders {
 public:
  CAppFolders(std::string programFolder, std::string dataFolder);
  // The data folder is KALVERO_DATA_DIR when set, else
  // "$XDG_DATA_HOME/Kalvero".
  static CAppFolders FromEnvironment(const std::string& programFolder);
  // Whether the data folder is set (absolute).
  bool HasDataFolder() const;

  const std::string& ProgramFolder() const { return program_; }
  const std::string& DataFolder() const { return data_; }
  // Creates the data folder and copies into it what the program folder
  // ships of its files and the script folder, where the data folder has
  // none yet. False when the data folder can't be made.
  bool Seed() const;

  std::string ProgramFile(const std::string& name) const;  // read-only files
  std::string DataFile(const std::string& name) const;     // a file of the data folder
  std::string KalveroIni() const;
  std::string KXEditIni() const;
  std::string KXScriptIni() const;
  std::string ScriptFolder() const;
  std::string RegistryExport() const;  // "Kalvero.reg"
  std::string DefaultPrinterSetup() const;  // "Default.prt"
  // A saved print layout: the name reduced to its file-name part, ".KPG"
  // added unless it ends so (any case); "" when no name is left.
  std::string PrintLayoutFile(const std::string& name) const;
  std::string PrintTextFolder() const;  // the text side files of layouts
  std::string WallPaper() const;
  // The picture gallery account of the FTP upload (read-only, program folder).
  std::string GalleryIni() const;
  std::string TempMailFolder() const;
  std::string ThumbnailFolder() const;
  std::string SlideShowList() const;  // "kxdiatmp.txt", the list Play hands Kvshow
  // The journal of unfinished writes: the folders where writers made
  // temporaries (platform/WriterTemp.h).
  std::string UnfinishedWrites() const;
  // Lens curves (".kx") and colour-border tables (".ckx"), seeded from the
  // program folder.
  std::string CalibrationFolder() const;

 private:
  std::string program_;
  std::string data_;
};
