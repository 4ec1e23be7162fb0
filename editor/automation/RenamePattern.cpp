/*
 * Builds a new file name from an old path, a step's text and a running number. RenamePattern
 * strips the folder and extension, cuts the pattern out of the step text and then applies its
 * token rules one after another to the same string. Text inserted by one rule is therefore visible
 * to the rules after it, which makes their order part of the result. The file itself is consulted
 * only for the date tokens.
 */
#include "editor/automation/RenamePattern.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "imagelib/core/Exif.h"

namespace {
constexpr int kExifIfd = 3;
constexpr int kDateTimeOriginal = 36867;

// Every occurrence of token replaced; the replacements are not scanned again.
void ReplaceAll(std::string& s, const std::string& token, const std::string& with) {
  // An empty token would be found at the same place again and again; this also makes %namep::b%
  // leave the name as it is.
  if (token.empty()) return;
  size_t at = 0;
  while ((at = s.find(token, at)) != std::string::npos) {
    s.replace(at, token.size(), with);
    // Stepping over the inserted text lets "a" become "aa" without looping forever.
    at += with.size();
  }
}

std::string FormatDate(int y, int mo, int d, int h, int mi, int s) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d", y, mo, d, h, mi, s);
  return buf;
}

std::string FileDate(const std::string& path) {
  struct stat st;
  // A file that can't be examined gives an empty date, and its EXIF data is not tried.
  if (stat(path.c_str(), &st) != 0) return {};
  {
    CExif exif;
    std::string text;
    // A block that is damaged further on still gives the date read before.
    if (exif.Read(path.c_str()) && exif.ReadTag(kExifIfd, kDateTimeOriginal, text) &&
        text.size() > 10) {
      int v[6] = {};
      // All six numbers are required, otherwise the file time is used. "2021:05:09 14:03:07"
      // becomes "2021-05-09_14-03-07".
      if (std::sscanf(text.c_str(), "%d:%d:%d %d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6)
        return FormatDate(v[0], v[1], v[2], v[3], v[4], v[5]);
    }
  }
  struct tm t {};
  const time_t when = st.st_mtime;
  localtime_r(&when, &t);
  return FormatDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// s[from, to) where to is the first of stops after from (npos: none).
size_t FindAny(const std::string& s, size_t from, const char* stops) { return s.find_first_of(stops, from); }
}  // namespace

bool IsPlainFileName(const std::string& name) {
  // An embedded NUL is refused because C file functions would end the name there.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string RenamePattern(const std::string& path, const std::string& stepText, int number) {
  // 1. the name
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  // Only the last extension goes: "a.b.jpg" gives "a.b", and ".profile" gives an empty name.
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  // 2. the pattern
  std::string pattern;
  {
    // Skips leading spaces, the first word and the spaces after it: "Rename  %name%_x" leaves
    // "%name%_x".
    size_t at = 0;
    while (at < stepText.size() && stepText[at] == ' ') ++at;
    while (at < stepText.size() && stepText[at] != ' ') ++at;
    while (at < stepText.size() && stepText[at] == ' ') ++at;
    pattern = stepText.substr(at);
    const size_t lineEnd = pattern.find_first_of("\r\n");
    if (lineEnd != std::string::npos) pattern.resize(lineEnd);
  }
  // 3. %namep:a:b%
  if (pattern.find("%namep") != std::string::npos) {
    const size_t start = pattern.find("%namep:");
    if (start != std::string::npos) {
      // 7 is the length of "%namep:". For the name "IMG_12", %namep:IMG:Trip% gives "Trip_12"; an
      // empty b deletes a.
      const size_t aFrom = start + 7;
      const size_t aEnd = pattern.find(':', aFrom);
      if (aEnd != std::string::npos) {
        const size_t bEnd = pattern.find('%', aEnd + 1);
        if (bEnd != std::string::npos) {
          const std::string a = pattern.substr(aFrom, aEnd - aFrom);
          const std::string b = pattern.substr(aEnd + 1, bEnd - aEnd - 1);
          std::string replaced = name;
          ReplaceAll(replaced, a, b);
          // Replaces the first such token and its exact copies; one with other arguments stays.
          ReplaceAll(pattern, pattern.substr(start, bEnd + 1 - start), replaced);
        }
      }
    }
  }
  // 4. %name:s:n% and %name%
  if (const size_t start = pattern.find("%name:"); start != std::string::npos) {
    const size_t sFrom = start + 6;
    const size_t sEnd = FindAny(pattern, sFrom, ":%");
    if (sEnd != std::string::npos && pattern[sEnd] == ':') {
      const size_t nEnd = FindAny(pattern, sEnd + 1, ":%");
      if (nEnd != std::string::npos) {
        const int s = std::atoi(pattern.substr(sFrom, sEnd - sFrom).c_str());
        const int n = std::atoi(pattern.substr(sEnd + 1, nEnd - sEnd - 1).c_str());
        std::string part;
        // s counts from 0 and substr shortens n at the name's end: "IMG_1234" with 4 and 3 gives
        // "123". A start outside the name or a count below 1 gives empty text.
        if (s >= 0 && size_t(s) < name.size() && n > 0) part = name.substr(size_t(s), size_t(n));
        ReplaceAll(pattern, pattern.substr(start, nEnd + 1 - start), part);
      }
    }
  } else {
    ReplaceAll(pattern, "%name%", name);
  }
  // 5. numbers
  for (int digits = 1; digits <= 6; ++digits) {
    char token[16], value[32];
    std::snprintf(token, sizeof token, "%%num%d%%", digits);
    // digits is a minimum width: 7 with three digits is "007", while 1234 with two stays "1234".
    std::snprintf(value, sizeof value, "%0*d", digits, number);
    ReplaceAll(pattern, token, value);
  }
  // 6. the date
  if (pattern.find("%date") != std::string::npos) {
    // Read only when a date token is present, as it means opening the file.
    const std::string d = FileDate(path);
    const size_t dash1 = d.find('-');
    const size_t dash2 = dash1 == std::string::npos ? std::string::npos : d.find('-', dash1 + 1);
    const size_t under = d.find('_');
    // For "2021-05-09_14-03-07" the marks are 4, 7 and 10, so year, month and day are [0,4), [5,7)
    // and [8,10). With an empty date the marks are npos and the tokens become empty.
    auto between = [&d](size_t from, size_t to) {
      return from == std::string::npos || to == std::string::npos || to < from ? std::string()
                                                                                : d.substr(from, to - from);
    };
    ReplaceAll(pattern, "%date%", d);
    ReplaceAll(pattern, "%date_day%", between(dash2 == std::string::npos ? dash2 : dash2 + 1, under));
    ReplaceAll(pattern, "%date_month%", between(dash1 == std::string::npos ? dash1 : dash1 + 1, dash2));
    ReplaceAll(pattern, "%date_year%", between(0, dash1));
  }
  return pattern;
}
