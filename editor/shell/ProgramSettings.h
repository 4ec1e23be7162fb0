#pragma once
// The program-wide settings: one member per key of "Options", read once at
// start and the kept ones written back at the end. Every key, its type,
// default, range and whether it is written back are declared once in
// Table(); reading, defaults and the write-back all go through it.
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

struct CProgramSettings {
  int ThumbWidth;       // working width
  int ThumbWidthShown;  // the width the settings dialog shows and edits
  int JPEGQual;
  int JPEGColorSubSample;
  int ThumbQual;
  int JPEG2KQual;
  int NiceMode;
  int FitScreen;
  int Raster16;
  std::string ExternView;
  std::string ExternEdit;
  std::string Plugins;
  std::string ThumbNails;
  int HQPPreview;
  int HQScreen;
  int SaveSettings;
  int BorderText;
  int FullScreenText;
  int PAutoCut;
  int SharpThumb;
  int NoExifThumb;
  int ZoomFullScreen;
  int UseTrash;
  int ImageUndo;
  int ThumbLoad;
  double CameraVFac;
  int SinglePrint;
  int CutterPrint;
  int ScalePrint;
  int LoadFS;
  int StartEdit;
  int ScaleMode;
  int ExifFromJPG;
  int PermaOverwrite;
  int Overwrite;
  int PreviewDelay;
  int UILook;
  int ScreenXmm;
  int ScreenYmm;
  int ClearType;
  int KeepFileDate;
  int Provider;
  std::string ProviderPath;
  std::string CalFile;
  std::string CCalFile;

  enum class Kind { Int, Bool, String, Double, Folder };
  struct Entry {
    const char* key;
    Kind kind;
    int intDefault;           // Int, Bool
    const char* textDefault;  // String, Double ("" = 0.0); Folder: the thumbnail folder
    int min, max;             // the range the settings dialog applies (min > max: none)
    bool clampOnRead;
    bool writtenBack;
    int CProgramSettings::*intMember;
    std::string CProgramSettings::*textMember;
    double CProgramSettings::*doubleMember;
    int CProgramSettings::*alsoInt;  // second copy set from the same key
    int CProgramSettings::*onlyIf;   // read only when this member is non-zero
  };
  static const std::vector<Entry>& Table();
  static const char kSection[];  // "Options"

  // Every member at its default; thumbFolder is the default "ThumbNails".
  explicit CProgramSettings(const std::string& thumbFolder = std::string());
  // Reads the table in its order; missing values give the defaults.
  void Read(const plat::SettingsStore& store, const std::string& thumbFolder);
  // Writes the kept keys as integers, in the table's order.
  bool WriteBack(plat::SettingsStore& store) const;

  // The C library's text-to-double conversion in the C locale: leading
  // blanks skipped, trailing text ignored, no number gives 0.0.
  static double TextToDouble(const std::string& text);
  // The value clamped to the entry's range (unchanged when it has none).
  static int Clamp(const Entry& e, int value);
};
