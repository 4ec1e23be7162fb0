#pragma once
// Texts of EXIF tags in the forms files hold them: UTF-8, as this system
// and exiftool write them, and the bytes of an older file (Windows-1252, or
// bytes that are no valid UTF-8 at all), each with the text it reads as.
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"

namespace testenv {

struct ExifTextForm {
  std::string text;   // UTF-8: what the form reads as
  std::string older;  // an older file's bytes; empty: the text stored as UTF-8

  std::string Label() const { return text + (older.empty() ? "" : " (older file)"); }
  // exiftool's argument that stores the form in tag: "-Artist=text", or the
  // older bytes unchanged from a file of the test's folder ("-Artist#<=file").
  std::string Assignment(const std::string& tag) const {
    if (older.empty()) return "-" + tag + "=" + text;
    return "-" + tag + "#<=" + WriteTemp("older-text.bin", std::vector<uint8_t>(older.begin(), older.end()));
  }
};

// Every text as UTF-8, and as an older file's bytes where there are such.
inline const std::vector<ExifTextForm>& ExifTextForms() {
  static const std::vector<ExifTextForm> forms = [] {
    const ExifTextForm cases[] = {
        {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", "Zo\xEB \xC5ngstr\xF6m"},
        {"Caf\xC3\xA9 in \xC5\x81\xC3\xB3\x64\xC5\xBA, \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1", ""},
        // 0x80..0x9F: the Windows-1252 letters, not control characters.
        {"\xE2\x80\x9EPreis\xE2\x80\x9C \xE2\x80\x93 5 \xE2\x82\xAC \xE2\x84\xA2 \xC5\xA0\xC5\xBE",
         "\x84Preis\x93 \x96 5 \x80 \x99 \x8A\x9E"},
        // An overlong form is no UTF-8: each byte is a letter.
        {"\xC3\x80\xC2\xAF\xC3\xA9", "\xC0\xAF\xE9"},
    };
    std::vector<ExifTextForm> all;
    for (const ExifTextForm& c : cases) {
      all.push_back({c.text, ""});
      if (!c.older.empty()) all.push_back(c);
    }
    return all;
  }();
  return forms;
}

// A tag's bytes as stored, by exiftool -b.
inline std::string StoredExifBytes(const std::string& path, const std::string& tag) {
  std::vector<uint8_t> raw;
  RunTool({"exiftool", "-b", "-" + tag, path}, &raw);
  return std::string(raw.begin(), raw.end());
}

}  // namespace testenv
