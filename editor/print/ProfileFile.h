#pragma once
// Typed access to one sectioned settings file ("[section]", "key=value";
// sections and keys compare ignoring case). The file is read when the
// object is made; writes collect in memory and reach the disk only through
// Flush() (also run by the destructor), which writes the whole file beside
// the target and renames it over, so a reader sees the old or the new file,
// never a part. Numbers are read and written in the C locale.
//
// Structure values: two upper-case hexadecimal digits a byte, then one
// checksum byte (the byte sum modulo 256) the same way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/IniFile.h"

class CProfileFile {
 public:
  explicit CProfileFile(std::string path);
  // Flushes what was written and not yet flushed or discarded.
  virtual ~CProfileFile();
  CProfileFile(const CProfileFile&) = delete;
  CProfileFile& operator=(const CProfileFile&) = delete;

  const std::string& GetPath() const { return m_Path; }
  // True when the file has a section of this name.
  bool HasSection(const char* section) const;

  // Values longer than 259 characters are cut there; a missing key gives
  // the default.
  int GetInt(const char* section, const char* key, int def);
  int GetHex(const char* section, const char* key, int def);  // "%X"
  // The value (or def) into out; its length.
  int GetString(const char* section, const char* key, std::string* out, const char* def);
  double GetDouble(const char* section, const char* key, double def);
  // Exactly size bytes into buf; false (buf untouched) when the value is
  // missing or its length, a digit or the checksum doesn't match.
  bool GetStruct(const char* section, const char* key, void* buf, size_t size);
  bool GetStruct(const char* section, const char* key, std::vector<uint8_t>* out, size_t size);

  // False when the text can't be stored (a CR or LF in it, memory).
  bool WriteInt(const char* section, const char* key, int value);
  bool WriteHex(const char* section, const char* key, int value);  // "%08X"
  bool WriteString(const char* section, const char* key, const char* text);
  bool WriteDouble(const char* section, const char* key, double value);  // "%f"
  bool WriteStruct(const char* section, const char* key, const void* buf, size_t size);

  // Empties the file's contents (the next Flush writes only what follows).
  void Clear();
  // Writes the collected contents over the file; false (old file kept) when
  // that fails. Nothing to write is success.
  bool Flush();
  // Forgets the writes since the last flush; the file stays as it was.
  void Discard();

  static std::string EncodeStruct(const void* buf, size_t size);
  static bool DecodeStruct(const std::string& text, void* buf, size_t size);

 private:
  // The raw value, or false when the key is missing.
  bool Lookup(const char* section, const char* key, std::string* out) const;
  bool Write(const char* section, const char* key, const std::string& value);

  std::string m_Path;
  CIniFile m_Ini;
  bool m_Dirty = false;
};
