#pragma once
// Byte fixtures for the filter tests: PiPL resources built property by
// property and a minimal Windows DLL (PE32+, one ".rsrc" section) carrying
// them as resources of type "PIPL".
#include <cstdint>
#include <string>
#include <vector>

namespace pluginfix {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
inline void Put64(Bytes& b, size_t at, uint64_t v) {
  Put32(b, at, uint32_t(v));
  Put32(b, at + 4, uint32_t(v >> 32));
}
inline uint32_t Code(const char* k) {
  return uint32_t(uint8_t(k[0])) << 24 | uint32_t(uint8_t(k[1])) << 16 | uint32_t(uint8_t(k[2])) << 8 | uint8_t(k[3]);
}

struct Prop {
  std::string key;
  Bytes data;
  uint32_t length = UINT32_MAX;  // stated length; UINT32_MAX: the data's
};

inline Prop Code4(const char* key, const char* value) {
  Bytes d;
  Put32(d, 0, Code(value));
  return {key, d};
}
inline Prop Text(const char* key, const std::string& s) {
  Bytes d{uint8_t(s.size())};
  d.insert(d.end(), s.begin(), s.end());
  return {key, d};
}
inline Prop Cstr(const char* key, const std::string& s) {
  Bytes d(s.begin(), s.end());
  d.push_back(0);
  return {key, d};
}
inline Prop Mode(uint8_t first) { return {"mode", Bytes{first, 0}}; }

inline std::vector<Prop> Runnable(const std::string& category, const std::string& name, const std::string& entry) {
  return {Code4("kind", "8BFM"), Text("catg", category), Text("name", name), Cstr("wx86", entry), Mode(0x10)};
}

// Word 1, version 0, count (default: the properties'), then the properties.
inline Bytes Pipl(const std::vector<Prop>& props, uint32_t count = UINT32_MAX) {
  Bytes b(10, 0);
  Put16(b, 0, 1);
  Put32(b, 6, count == UINT32_MAX ? uint32_t(props.size()) : count);
  for (const Prop& p : props) {
    const size_t at = b.size();
    Put32(b, at, Code("8BIM"));
    Put32(b, at + 4, Code(p.key.c_str()));
    Put32(b, at + 8, 0);
    Put32(b, at + 12, p.length == UINT32_MAX ? uint32_t(p.data.size()) : p.length);
    b.insert(b.end(), p.data.begin(), p.data.end());
  }
  return b;
}

// A DLL whose resources are the given PiPLs as "PIPL" ids 16000, 16001, ...
// (language 1033 each), following the published PE/COFF layout.
inline Bytes PeDll(const std::vector<Bytes>& pipls) {
  constexpr uint32_t kFileAlign = 0x200, kSectionRva = 0x1000;
  const uint32_t n = uint32_t(pipls.size());
  // The resource section: root, name level, one language level per PiPL,
  // data entries, the type name, then the data.
  Bytes r;
  const uint32_t level2 = 16 + 8, level3 = level2 + 16 + 8 * n, entries = level3 + n * (16 + 8);
  const uint32_t name = entries + 16 * n;
  uint32_t data = (name + 2 + 8 + 3) & ~3u;
  Put16(r, 12, 1);
  Put32(r, 16, 0x80000000u | name);
  Put32(r, 20, 0x80000000u | level2);
  Put16(r, level2 + 14, n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t l3 = level3 + i * 24;
    Put32(r, level2 + 16 + 8 * i, 16000 + i);
    Put32(r, level2 + 16 + 8 * i + 4, 0x80000000u | l3);
    Put16(r, l3 + 14, 1);
    Put32(r, l3 + 16, 1033);
    Put32(r, l3 + 20, entries + 16 * i);
  }
  Put16(r, name, 4);
  for (int i = 0; i < 4; ++i) Put16(r, name + 2 + 2 * i, uint8_t("PIPL"[i]));
  for (uint32_t i = 0; i < n; ++i) {
    r.resize(data, 0);
    Put32(r, entries + 16 * i, kSectionRva + data);
    Put32(r, entries + 16 * i + 4, uint32_t(pipls[i].size()));
    r.insert(r.end(), pipls[i].begin(), pipls[i].end());
    data = (uint32_t(r.size()) + 3) & ~3u;
  }
  const uint32_t rawSize = (uint32_t(r.size()) + kFileAlign - 1) & ~(kFileAlign - 1);

  Bytes f(kFileAlign, 0);
  f[0] = 'M';
  f[1] = 'Z';
  Put32(f, 0x3C, 0x40);
  Put32(f, 0x40, 0x00004550);  // "PE\0\0"
  const size_t coff = 0x44, opt = coff + 20;
  Put16(f, coff, 0x8664);
  Put16(f, coff + 2, 1);
  Put16(f, coff + 16, 240);
  Put16(f, coff + 18, 0x2022);  // executable, large addresses, DLL
  Put16(f, opt, 0x20B);
  Put64(f, opt + 24, 0x180000000ull);
  Put32(f, opt + 32, 0x1000);
  Put32(f, opt + 36, kFileAlign);
  Put16(f, opt + 40, 6);
  Put16(f, opt + 48, 6);
  Put32(f, opt + 56, kSectionRva + ((rawSize + 0xFFF) & ~0xFFFu));
  Put32(f, opt + 60, kFileAlign);
  Put16(f, opt + 68, 2);
  Put32(f, opt + 108, 16);
  Put32(f, opt + 112 + 16, kSectionRva);
  Put32(f, opt + 112 + 20, uint32_t(r.size()));
  const size_t sec = opt + 240;
  for (int i = 0; i < 5; ++i) f[sec + i] = uint8_t(".rsrc"[i]);
  Put32(f, sec + 8, uint32_t(r.size()));
  Put32(f, sec + 12, kSectionRva);
  Put32(f, sec + 16, rawSize);
  Put32(f, sec + 20, kFileAlign);
  Put32(f, sec + 36, 0x40000040u);  // initialised data, readable
  r.resize(rawSize, 0);
  f.insert(f.end(), r.begin(), r.end());
  return f;
}

}  // namespace pluginfix
