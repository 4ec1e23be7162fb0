#pragma once
// A text file of named sections with ordered key=value pairs, held in
// memory. Sections and keys may repeat; the order of both is kept.
//
// File: "[name]" header lines (first character "[", last "]", the name up to
// the first "]") and "key=value" lines (key up to the first "=", value the
// rest; nothing trimmed). Comments (";" first), empty lines, pairs before the
// first header, lines without "=" and pairs with an empty key or value are
// dropped. Lines are written with CR LF; CR LF or LF is read. Sections
// without pairs are not written.
//
// Sections and pairs are addressed by 0-based indexes; out-of-range indexes
// give 0 (or -1 / an empty result from the finders), never an exception.
// A name, key or value holding a CR or LF is refused (0), so that no text
// can add lines or sections to the file.
#include <cstdint>
#include <string>
#include <vector>

class CIniFile {
 public:
  CIniFile();
  virtual ~CIniFile();

  void Clear();
  // Clear, then reads the file; 0 when it can't be opened (the object stays
  // empty), else 1.
  int Read(const char* path);
  // Writes beside the target and renames over it; 0 (object and old file
  // unchanged) when that fails, else 1.
  int Write(const char* path);

  int AddSection(const char* name);
  int RemoveSection(int section);
  // First section with exactly this name, or -1.
  int FindSection(const char* name) const;
  // Appends the index of every section named so, ignoring case; returns the
  // size of found afterwards.
  int FindSections(const char* name, std::vector<uint32_t>& found) const;

  int AddKey(int section, const char* key, const char* value);
  // Inserts before the existing pair at position: 0 for an empty section or
  // a position after the last pair (AddKey appends).
  int InsertKey(int section, int position, const char* key, const char* value);
  int SetValue(int section, int position, const char* value);
  int RemoveKey(int section, int position);
  // Keys compare ignoring case.
  int FindKey(int section, const char* key) const;
  int FindKeys(int section, const char* key, std::vector<uint32_t>& found) const;
  // Value of the first pair with this key; empty when there is none.
  std::string GetValue(int section, const char* key) const;

  int GetSectionCount() const { return int(m_Sections.size()); }
  std::string GetSectionName(int section) const;
  int GetKeyCount(int section) const;
  std::string GetKeyAt(int section, int position) const;
  std::string GetValueAt(int section, int position) const;
  // The last file read completely; empty after Clear.
  const std::string& GetPath() const { return m_Path; }

 private:
  struct Pair {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Pair> pairs;
  };
  const Section* SectionAt(int section) const;
  Section* SectionAt(int section);
  const Pair* PairAt(int section, int position) const;

  std::vector<Section> m_Sections;
  std::string m_Path;
};
