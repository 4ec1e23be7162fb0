/*
 * Reads and writes typed values in an ini file that is loaded on construction and changed only in
 * memory until Flush. The getters for numbers and strings go through Lookup, and the setters all
 * go through Write, which marks the contents as changed. Structures are stored as hex text with a
 * checksum and have their own lookup, because Lookup shortens long values. Destruction flushes
 * pending changes, so a caller who wants to drop them must call Discard first.
 */
#include "editor/print/ProfileFile.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "editor/shell/TextIO.h"

namespace {

constexpr size_t kMaxValue = 259;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// sscanf("%X") in the C locale: leading blanks, optional 0x, digits; 0 for
// no number; the low 32 bits of a longer number.
int ParseHex(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // The prefix is skipped only when a hex digit follows: "0x1F" gives 31, while "0xZ" stops after
  // its leading 0 and gives 0.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
      HexDigit(text[i + 2]) >= 0)
    i += 2;
  uint32_t v = 0;
  // The shift drops the upper bits of a long number: "123456789" becomes 0x23456789.
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) v = (v << 4) | uint32_t(HexDigit(text[i]));
  return int(v);
}

std::string Format(const char* fmt, int value) {
  // Large enough for both formats in use: "%d" needs at most 11 characters and "%08X" needs 8,
  // plus the terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, fmt, value);
  return buf;
}

}  // namespace

CProfileFile::CProfileFile(std::string path) : m_Path(std::move(path)) { m_Ini.Read(m_Path.c_str()); }

CProfileFile::~CProfileFile() {
  // The result is lost here; a caller who must know whether writing worked calls Flush itself.
  if (m_Dirty) Flush();
}

bool CProfileFile::HasSection(const char* section) const {
  std::vector<uint32_t> found;
  return m_Ini.FindSections(section, found) > 0;
}

bool CProfileFile::Lookup(const char* section, const char* key, std::string* out) const {
  std::vector<uint32_t> found;
  m_Ini.FindSections(section, found);
  // Several sections may share a name. The first one that has the key supplies the value, and
  // sections without it are passed over.
  for (uint32_t s : found) {
    int k = m_Ini.FindKey(int(s), key);
    if (k < 0) continue;
    *out = m_Ini.GetValueAt(int(s), k);
    if (out->size() > kMaxValue) out->resize(kMaxValue);
    return true;
  }
  return false;
}

int CProfileFile::GetInt(const char* section, const char* key, int def) {
  std::string v;
  if (!Lookup(section, key, &v)) return def;
  return textio::TextToInt(v.c_str());
}

int CProfileFile::GetHex(const char* section, const char* key, int def) {
  std::string v;
  if (!Lookup(section, key, &v)) return def;
  return ParseHex(v);
}

int CProfileFile::GetString(const char* section, const char* key, std::string* out, const char* def) {
  // The default is used only for a missing key, and it is not cut to kMaxValue; a key with an
  // empty value gives an empty string.
  if (!Lookup(section, key, out)) *out = def ? def : "";
  return int(out->size());
}

double CProfileFile::GetDouble(const char* section, const char* key, double def) {
  std::string v;
  if (!Lookup(section, key, &v)) return def;
  return textio::TextToDouble(v.c_str());
}

bool CProfileFile::GetStruct(const char* section, const char* key, void* buf, size_t size) {
  std::string v;
  std::vector<uint32_t> found;
  m_Ini.FindSections(section, found);
  for (uint32_t s : found) {
    int k = m_Ini.FindKey(int(s), key);
    if (k < 0) continue;
    // The first section with the key decides: if its value is damaged the result is false, and
    // later sections are not tried.
    return DecodeStruct(m_Ini.GetValueAt(int(s), k), buf, size);  // structures are not cut at 259
  }
  return false;
}

bool CProfileFile::GetStruct(const char* section, const char* key, std::vector<uint8_t>* out, size_t size) {
  // Decoded into a temporary, so *out keeps its old contents on every failure.
  std::vector<uint8_t> tmp;
  try {
    tmp.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!GetStruct(section, key, tmp.data(), size)) return false;
  *out = std::move(tmp);
  return true;
}

// Writes two upper-case digits per byte, high half first, then the low byte of the sum of all
// bytes. The bytes 01 FF add up to 0x100, so they become "01FF00".
std::string CProfileFile::EncodeStruct(const void* buf, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  const auto* p = static_cast<const uint8_t*>(buf);
  std::string out;
  out.reserve(2 * size + 2);
  unsigned sum = 0;
  auto put = [&](uint8_t b) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  };
  for (size_t i = 0; i < size; ++i) {
    put(p[i]);
    sum += p[i];
  }
  put(uint8_t(sum & 0xFF));
  return out;
}

bool CProfileFile::DecodeStruct(const std::string& text, void* buf, size_t size) {
  // The length must fit the expected size exactly, so a structure stored with another size is
  // rejected: 2 bytes need 6 characters.
  if (text.size() != 2 * size + 2) return false;
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(size + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  unsigned sum = 0;
  // Runs once more than size to read the checksum byte, which is kept out of the sum.
  for (size_t i = 0; i <= size; ++i) {
    int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = uint8_t(hi << 4 | lo);
    if (i < size) sum += bytes[i];
  }
  // buf is written only after this check, so a failed decode leaves it untouched.
  if (uint8_t(sum & 0xFF) != bytes[size]) return false;
  // With size 0 the buffer may be a null pointer, which memcpy must not be given.
  if (size) std::memcpy(buf, bytes.data(), size);
  return true;
}

bool CProfileFile::Write(const char* section, const char* key, const std::string& value) {
  std::vector<uint32_t> found;
  m_Ini.FindSections(section, found);
  int s;
  if (found.empty()) {
    if (!m_Ini.AddSection(section)) return false;
    // Relies on AddSection putting the new section last.
    s = m_Ini.GetSectionCount() - 1;
  } else {
    // Uses the same first match that Lookup tries first, so a value just written is the one read
    // back, even when a later section of that name holds the key too.
    s = int(found[0]);
  }
  int k = m_Ini.FindKey(s, key);
  int ok = k < 0 ? m_Ini.AddKey(s, key, value.c_str()) : m_Ini.SetValue(s, k, value.c_str());
  if (ok) m_Dirty = true;
  return ok != 0;
}

bool CProfileFile::WriteInt(const char* section, const char* key, int value) {
  return Write(section, key, Format("%d", value));
}

bool CProfileFile::WriteHex(const char* section, const char* key, int value) {
  return Write(section, key, Format("%08X", value));
}

bool CProfileFile::WriteString(const char* section, const char* key, const char* text) {
  // The text is copied into a std::string, which may run out of memory; that is reported as false
  // like any other failed write.
  try {
    return Write(section, key, text ? text : "");
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CProfileFile::WriteDouble(const char* section, const char* key, double value) {
  return Write(section, key, textio::FormatDouble(value));
}

bool CProfileFile::WriteStruct(const char* section, const char* key, const void* buf, size_t size) {
  try {
    return Write(section, key, EncodeStruct(buf, size));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void CProfileFile::Clear() {
  m_Ini.Clear();
  // Marks the emptied contents as a change, so Flush writes them even if nothing is added
  // afterwards.
  m_Dirty = true;
}

bool CProfileFile::Flush() {
  if (!m_Dirty) return true;
  // After a failed write m_Dirty stays set, so a later Flush or the destructor tries again.
  if (!m_Ini.Write(m_Path.c_str())) return false;
  m_Dirty = false;
  return true;
}

void CProfileFile::Discard() {
  // Reads the file again in place of the pending changes; with m_Dirty cleared, the destructor
  // then writes nothing.
  m_Ini.Read(m_Path.c_str());
  m_Dirty = false;
}
