// The string and array functions.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/automation/vbscript/Conversions.h"
#include "editor/automation/vbscript/Errors.h"
#include "editor/automation/vbscript/Library.h"
#include "editor/automation/vbscript/Operators.h"
#include "editor/automation/vbscript/Utf8.h"

namespace vbs {

namespace {

using Args = std::span<Variant>;
using lib::Count;
using lib::Has;

// The bytes of the character at byte offset i.
size_t CharBytes(std::string_view text, size_t i) {
  size_t n = 1;
  if (static_cast<unsigned char>(text[i]) >= 0x80) DecodeChar(text, i, &n);
  return n;
}

// The text of a value, read by characters. Offsets are walked to, not
// kept: a table of them would take eight bytes a character.
struct Chars {
  std::string text;
  size_t count;
  explicit Chars(std::string t) : text(std::move(t)), count(CharCount(text)) {}
  size_t size() const { return count; }
  // The byte offset of character index; the text's size past its end.
  size_t ByteOf(size_t index, size_t from = 0) const {
    for (size_t k = 0; k < index && from < text.size(); ++k) from += CharBytes(text, from);
    return from;
  }
  // Bytes from character first, count characters.
  std::string Sub(size_t first, size_t n) const {
    const size_t begin = ByteOf(first);
    return text.substr(begin, ByteOf(n, begin) - begin);
  }
  // The character index of a byte offset.
  size_t IndexOf(size_t byte) const {
    size_t k = 0;
    for (size_t at = 0; at < byte && at < text.size(); at += CharBytes(text, at)) ++k;
    return k;
  }
};

std::string Folded(const std::string& s, bool text) { return text ? FoldText(s) : s; }

// A text and its folded form walked side by side: folding keeps every
// character but not always its bytes (the Kelvin sign folds to "k").
class FoldWalk {
 public:
  FoldWalk(std::string_view original, std::string_view folded) : original_(original), folded_(folded) {}
  // The byte of the original where the folded text's byte at begins (a
  // character's first byte, never before one asked for earlier).
  size_t Original(size_t at) {
    while (fold_ < at && fold_ < folded_.size()) {
      fold_ += CharBytes(folded_, fold_);
      orig_ += orig_ < original_.size() ? CharBytes(original_, orig_) : 1;
    }
    return orig_;
  }

 private:
  std::string_view original_, folded_;
  size_t orig_ = 0, fold_ = 0;
};

Variant Long(int64_t n) { return Variant::Long(int32_t(n)); }

Variant StringOf(std::string s) {
  if (s.size() > kMaxStringBytes) Raise(kErrOutOfStringSpace);
  return Variant::String(std::move(s));
}

// Repeats a text n times.
std::string Repeat(Interpreter& in, const std::string& unit, int32_t n) {
  if (uint64_t(unit.size()) * uint64_t(n) > kMaxStringBytes) Raise(kErrOutOfStringSpace);
  in.MayGrow(unit.size() * size_t(n));
  std::string out;
  out.reserve(unit.size() * size_t(n));
  for (int32_t i = 0; i < n; ++i) out += unit;
  return out;
}

std::string TrimSpaces(const std::string& s, bool left, bool right) {
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && s[b] == ' ') ++b;
  if (right)
    while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// InStr on folded texts from character start (0-based): 1-based result.
int64_t Find(const Chars& hay, const std::string& needle, size_t start, bool text) {
  if (start > hay.size()) return 0;
  if (needle.empty()) return int64_t(start) + 1;
  const Chars h(Folded(hay.text, text));
  const std::string n = Folded(needle, text);
  size_t at = h.text.find(n, h.ByteOf(start));
  return at == std::string::npos ? 0 : int64_t(h.IndexOf(at)) + 1;
}

Variant InStr(Interpreter&, Args a) {
  size_t first = 0;
  int64_t start = 1;
  if (a.size() >= 3) {
    if (a[0].IsNull()) Raise(kErrInvalidNull);
    start = ToLong(a[0]);
    if (start < 1) Raise(kErrInvalidCall);
    first = 1;
  } else if (a.size() < 2) {
    Raise(kErrWrongArgs);
  }
  bool text = lib::TextCompare(a, first + 2);
  if (a[first].IsNull() || a[first + 1].IsNull()) return Variant::Null();
  Chars hay(ToString(a[first]));
  if (hay.size() == 0) return Long(0);
  return Long(Find(hay, ToString(a[first + 1]), size_t(start - 1), text));
}

Variant InStrRev(Interpreter&, Args a) {
  int64_t start = Has(a, 2) ? ToLong(a[2]) : -1;
  if (start == 0 || start < -1) Raise(kErrInvalidCall);
  bool text = lib::TextCompare(a, 3);
  if (a[0].IsNull() || a[1].IsNull()) return Variant::Null();
  Chars hay(ToString(a[0]));
  std::string needle = ToString(a[1]);
  if (start == -1) start = int64_t(hay.size());
  if (hay.size() == 0 || start > int64_t(hay.size())) return Long(0);
  if (needle.empty()) return Long(start);
  const Chars h(Folded(hay.text, text));
  const std::string n = Folded(needle, text);
  // The match must end at or before character start.
  size_t endByte = h.ByteOf(size_t(start));
  if (n.size() > endByte) return Long(0);
  size_t at = h.text.rfind(n, endByte - n.size());
  return at == std::string::npos ? Long(0) : Long(int64_t(h.IndexOf(at)) + 1);
}

Variant Replace(Interpreter& in, Args a) {
  if (a[0].IsNull() || a[1].IsNull() || a[2].IsNull()) return Variant::Null();
  int64_t start = Has(a, 3) ? ToLong(a[3]) : 1;
  int64_t count = Has(a, 4) ? ToLong(a[4]) : -1;
  if (start < 1 || count < -1) Raise(kErrInvalidCall);
  bool text = lib::TextCompare(a, 5);
  std::string converted;
  const std::string& source = a[0].IsString() ? a[0].Str() : (converted = ToString(a[0]));
  std::string find = ToString(a[1]), with = ToString(a[2]);
  // The result begins at character start.
  size_t from = 0;
  for (int64_t k = 1; k < start && from < source.size(); ++k) from += CharBytes(source, from);
  if (from >= source.size()) return Variant::String("");
  const std::string_view rest = std::string_view(source).substr(from);
  if (find.empty() || count == 0) return StringOf(std::string(rest));
  if (text) in.MayGrow(rest.size());
  const std::string folded = text ? FoldText(rest) : std::string();
  const std::string_view h = text ? std::string_view(folded) : rest;
  const std::string n = Folded(find, text);
  // The matches are counted first, so the result is made in one piece.
  // match gets the text's bytes: from the last match's end, to this one's
  // start and end.
  auto each = [&](auto&& match) {
    FoldWalk walk(rest, h);
    size_t pos = 0, origPos = 0;
    for (int64_t done = 0; count < 0 || done < count; ++done) {
      size_t at = h.find(n, pos);
      if (at == std::string::npos) break;
      const size_t origAt = walk.Original(at);
      pos = at + n.size();
      const size_t origEnd = walk.Original(pos);
      match(origPos, origAt, origEnd);
      origPos = origEnd;
    }
    return origPos;
  };
  uint64_t matched = 0, matches = 0;
  each([&](size_t, size_t at, size_t end) {
    matched += end - at;
    ++matches;
  });
  const uint64_t size = uint64_t(rest.size()) - matched + matches * with.size();
  if (size > kMaxStringBytes) Raise(kErrOutOfStringSpace);
  in.MayGrow(size_t(size));
  std::string out;
  out.reserve(size_t(size));
  const size_t tail = each([&](size_t pos, size_t at, size_t) {
    out.append(rest.substr(pos, at - pos));
    out += with;
  });
  out.append(rest.substr(tail));
  return Variant::String(std::move(out));
}

Variant Split(Interpreter&, Args a) {
  if (a[0].IsNull()) Raise(kErrInvalidNull);
  std::string s = ToString(a[0]);
  std::string delim = Has(a, 1) ? ToString(a[1]) : " ";
  int64_t limit = Has(a, 2) ? ToLong(a[2]) : -1;
  if (limit < -1) Raise(kErrInvalidCall);
  bool text = lib::TextCompare(a, 3);
  std::vector<std::string> parts;
  if (s.empty() || limit == 0) return lib::StringArray({});
  if (delim.empty() || limit == 1) return lib::StringArray({s});
  std::string h = Folded(s, text), d = Folded(delim, text);
  FoldWalk walk(s, h);
  size_t pos = 0, origPos = 0;
  while (limit < 0 || int64_t(parts.size()) < limit - 1) {
    size_t at = h.find(d, pos);
    if (at == std::string::npos) break;
    const size_t origAt = walk.Original(at);
    parts.push_back(s.substr(origPos, origAt - origPos));
    pos = at + d.size();
    origPos = walk.Original(pos);
  }
  parts.push_back(s.substr(origPos));
  return lib::StringArray(std::move(parts));
}

const ArrayData& OneDimension(const Variant& v) {
  if (!v.IsArray()) Raise(kErrTypeMismatch);
  const ArrayData& arr = v.Arr();
  if (arr.upper.size() != 1) Raise(kErrSubscript);
  return arr;
}

Variant Join(Interpreter& in, Args a) {
  const ArrayData& arr = OneDimension(a[0]);
  std::string delim = Has(a, 1) ? ToString(a[1]) : " ";
  // The size first (the texts of numbers are made twice), so the result is
  // made in one piece.
  uint64_t size = 0;
  for (size_t i = 0; i < arr.items.size(); ++i) {
    const Variant& item = arr.items[i];
    if (i) size += delim.size();
    if (!item.IsNull()) size += item.IsString() ? item.Str().size() : ToString(item).size();
    if (size > kMaxStringBytes) Raise(kErrOutOfStringSpace);
  }
  in.MayGrow(size_t(size));
  std::string out;
  out.reserve(size_t(size));
  for (size_t i = 0; i < arr.items.size(); ++i) {
    if (i) out += delim;
    const Variant& item = arr.items[i];
    if (item.IsString()) out += item.Str();
    else if (!item.IsNull()) out += ToString(item);
  }
  return Variant::String(std::move(out));
}

Variant Filter(Interpreter&, Args a) {
  const ArrayData& arr = OneDimension(a[0]);
  if (a[1].IsNull()) Raise(kErrInvalidNull);
  std::string value = ToString(a[1]);
  bool include = Has(a, 2) ? ToBoolean(a[2]) : true;
  bool text = lib::TextCompare(a, 3);
  std::string n = Folded(value, text);
  std::vector<std::string> out;
  for (const Variant& item : arr.items) {
    if (item.IsNull()) Raise(kErrTypeMismatch);
    std::string s = ToString(item);
    bool found = Folded(s, text).find(n) != std::string::npos;
    if (found == include) out.push_back(std::move(s));
  }
  return lib::StringArray(std::move(out));
}

int32_t Dimension(Args a, const ArrayData& arr) {
  int32_t dim = Has(a, 1) ? ToLong(a[1]) : 1;
  if (dim < 1 || size_t(dim) > arr.upper.size()) Raise(kErrSubscript);
  return dim;
}

const ArrayData& ArrayArg(const Variant& v) {
  if (!v.IsArray()) Raise(kErrTypeMismatch);
  return v.Arr();
}

// Hex and Oct: an Integer (or Byte, Boolean, Empty) in 16 bits, anything
// else as a Long in 32.
Variant Radix(const Variant& v, const char* format) {
  if (v.IsNull()) return Variant::Null();
  VarType t = v.Type();
  bool narrow = t == VarType::Integer || t == VarType::Byte || t == VarType::Boolean || t == VarType::Empty;
  uint32_t bits = narrow ? uint32_t(uint16_t(v.RawInt())) : uint32_t(ToLong(v));
  char buf[16];
  std::snprintf(buf, sizeof buf, format, bits);
  return Variant::String(buf);
}

// Escape: letters, digits and @*_+-./ stay; other characters become %XX
// below 256 and %uXXXX (UTF-16 units) above.
std::string EscapeText(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  auto unit = [&](uint32_t u) {
    if (u < 256) {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
      return;
    }
    out += "%u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 15];
  };
  for (size_t i = 0; i < s.size();) {
    size_t n = 0;
    uint32_t c = DecodeChar(s, i, &n);
    i += n;
    if (c < 128 && (std::isalnum(int(c)) || std::strchr("@*_+-./", int(c)))) {
      out += char(c);
    } else if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
    if (out.size() > kMaxStringBytes) Raise(kErrOutOfStringSpace);
  }
  return out;
}

// Unescape: %XX and %uXXXX back to characters; anything else stays.
std::string UnescapeText(const std::string& s) {
  auto hex = [&](size_t at, size_t count, uint32_t& value) {
    if (at + count > s.size()) return false;
    value = 0;
    for (size_t k = 0; k < count; ++k) {
      int c = s[at + k];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      value = value << 4 | uint32_t(d);
    }
    return true;
  };
  std::string out;
  uint32_t high = 0;  // a leading surrogate waiting for its pair
  for (size_t i = 0; i < s.size();) {
    uint32_t u = 0;
    size_t used = 0;
    if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == 'u' && hex(i + 2, 4, u)) used = 6;
    else if (s[i] == '%' && hex(i + 1, 2, u)) used = 3;
    if (!used) {
      if (high) AppendChar(out, high), high = 0;
      out += s[i++];
      continue;
    }
    i += used;
    if (high && u >= 0xDC00 && u < 0xE000) {
      AppendChar(out, 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
      high = 0;
      continue;
    }
    if (high) AppendChar(out, high), high = 0;
    if (u >= 0xD800 && u < 0xDC00) high = u;
    else AppendChar(out, u);
  }
  if (high) AppendChar(out, high);
  return out;
}

Variant NullOr(const Variant& v, std::string (*f)(std::string_view)) {
  if (v.IsNull()) return Variant::Null();
  return Variant::String(f(ToString(v)));
}

}  // namespace

void AddTextFunctions(Interpreter& in) {
  in.AddBuiltin({"Len", 1, 1, [](Interpreter&, Args a) {
                   if (a[0].IsNull()) return Variant::Null();
                   if (a[0].IsString()) return Long(int64_t(CharCount(a[0].Str())));
                   return Long(int64_t(CharCount(ToString(a[0]))));
                 }});
  in.AddBuiltin({"Left", 2, 2, [](Interpreter&, Args a) {
                   int32_t n = Count(a[1]);
                   if (a[0].IsNull()) return Variant::Null();
                   return Variant::String(Chars(ToString(a[0])).Sub(0, size_t(n)));
                 }});
  in.AddBuiltin({"Right", 2, 2, [](Interpreter&, Args a) {
                   int32_t n = Count(a[1]);
                   if (a[0].IsNull()) return Variant::Null();
                   Chars c(ToString(a[0]));
                   size_t k = std::min(size_t(n), c.size());
                   return Variant::String(c.Sub(c.size() - k, k));
                 }});
  in.AddBuiltin({"Mid", 2, 3, [](Interpreter&, Args a) {
                   if (a[1].IsNull()) Raise(kErrInvalidNull);
                   int32_t start = ToLong(a[1]);
                   int32_t n = Has(a, 2) ? Count(a[2]) : INT32_MAX;
                   if (start < 1) Raise(kErrInvalidCall);
                   if (a[0].IsNull()) return Variant::Null();
                   return Variant::String(Chars(ToString(a[0])).Sub(size_t(start - 1), size_t(n)));
                 }});
  in.AddBuiltin({"InStr", 2, 4, InStr});
  in.AddBuiltin({"InStrRev", 2, 4, InStrRev});
  in.AddBuiltin({"Replace", 3, 6, Replace});
  in.AddBuiltin({"UCase", 1, 1, [](Interpreter&, Args a) { return NullOr(a[0], UpperText); }});
  in.AddBuiltin({"LCase", 1, 1, [](Interpreter&, Args a) { return NullOr(a[0], LowerText); }});
  in.AddBuiltin({"Trim", 1, 1, [](Interpreter&, Args a) {
                   return a[0].IsNull() ? Variant::Null() : Variant::String(TrimSpaces(ToString(a[0]), true, true));
                 }});
  in.AddBuiltin({"LTrim", 1, 1, [](Interpreter&, Args a) {
                   return a[0].IsNull() ? Variant::Null() : Variant::String(TrimSpaces(ToString(a[0]), true, false));
                 }});
  in.AddBuiltin({"RTrim", 1, 1, [](Interpreter&, Args a) {
                   return a[0].IsNull() ? Variant::Null() : Variant::String(TrimSpaces(ToString(a[0]), false, true));
                 }});
  in.AddBuiltin({"Space", 1, 1, [](Interpreter& run, Args a) { return Variant::String(Repeat(run, " ", Count(a[0]))); }});
  in.AddBuiltin({"String", 2, 2, [](Interpreter& run, Args a) {
                   int32_t n = Count(a[0]);
                   if (a[1].IsNull()) return Variant::Null();
                   std::string unit;
                   if (a[1].IsString()) {
                     if (a[1].Str().empty()) Raise(kErrInvalidCall);
                     unit = Chars(a[1].Str()).Sub(0, 1);
                   } else {
                     AppendChar(unit, AnsiChar(int(ToLong(a[1]) & 0xFF)));
                   }
                   return Variant::String(Repeat(run, unit, n));
                 }});
  in.AddBuiltin({"StrComp", 2, 3, [](Interpreter&, Args a) {
                   bool text = lib::TextCompare(a, 2);
                   if (a[0].IsNull() || a[1].IsNull()) return Variant::Null();
                   int c = CompareBinary(Folded(ToString(a[0]), text), Folded(ToString(a[1]), text));
                   return Variant::Integer(int16_t(c < 0 ? -1 : c > 0 ? 1 : 0));
                 }});
  in.AddBuiltin({"StrReverse", 1, 1, [](Interpreter&, Args a) {
                   if (a[0].IsNull()) Raise(kErrInvalidNull);
                   const std::string s = ToString(a[0]);
                   // Each character goes to the mirrored place, its bytes in order.
                   std::string out(s.size(), '\0');
                   for (size_t i = 0; i < s.size();) {
                     const size_t n = CharBytes(s, i);
                     s.copy(out.data() + (s.size() - i - n), n, i);
                     i += n;
                   }
                   return Variant::String(std::move(out));
                 }});
  in.AddBuiltin({"Split", 1, 4, Split});
  in.AddBuiltin({"Join", 1, 2, Join});
  in.AddBuiltin({"Filter", 2, 4, Filter});
  in.AddBuiltin({"Chr", 1, 1, [](Interpreter&, Args a) {
                   int32_t n = ToLong(a[0]);
                   if (n < 0 || n > 255) Raise(kErrInvalidCall);
                   std::string out;
                   AppendChar(out, AnsiChar(n));
                   return Variant::String(std::move(out));
                 }});
  in.AddBuiltin({"ChrW", 1, 1, [](Interpreter&, Args a) {
                   int32_t n = ToLong(a[0]);
                   if (n < -32768 || n > 65535) Raise(kErrInvalidCall);
                   std::string out;
                   AppendChar(out, uint32_t(n < 0 ? n + 65536 : n));
                   return Variant::String(std::move(out));
                 }});
  in.AddBuiltin({"Asc", 1, 1, [](Interpreter&, Args a) {
                   std::string s = ToString(a[0]);
                   if (s.empty()) Raise(kErrInvalidCall);
                   size_t n = 0;
                   int code = AnsiCode(DecodeChar(s, 0, &n));
                   return Variant::Integer(int16_t(code < 0 ? '?' : code));
                 }});
  in.AddBuiltin({"AscW", 1, 1, [](Interpreter&, Args a) {
                   std::string s = ToString(a[0]);
                   if (s.empty()) Raise(kErrInvalidCall);
                   size_t n = 0;
                   uint32_t c = DecodeChar(s, 0, &n);
                   // The first UTF-16 unit, as an Integer.
                   if (c >= 0x10000) c = 0xD800 + ((c - 0x10000) >> 10);
                   return Variant::Integer(int16_t(uint16_t(c)));
                 }});
  in.AddBuiltin({"Escape", 1, 1, [](Interpreter&, Args a) {
                   return a[0].IsNull() ? Variant::Null() : Variant::String(EscapeText(ToString(a[0])));
                 }});
  in.AddBuiltin({"Unescape", 1, 1, [](Interpreter&, Args a) {
                   return a[0].IsNull() ? Variant::Null() : Variant::String(UnescapeText(ToString(a[0])));
                 }});
  in.AddBuiltin({"Hex", 1, 1, [](Interpreter&, Args a) { return Radix(a[0], "%X"); }});
  in.AddBuiltin({"Oct", 1, 1, [](Interpreter&, Args a) { return Radix(a[0], "%o"); }});

  in.AddBuiltin({"Array", 0, 60000, [](Interpreter&, Args a) {
                   auto arr = std::make_unique<ArrayData>();
                   arr->Resize({int32_t(a.size()) - 1}, false);
                   for (size_t i = 0; i < a.size(); ++i) arr->items[i] = std::move(a[i]);
                   return Variant::Array(std::move(arr));
                 }});
  in.AddBuiltin({"UBound", 1, 2, [](Interpreter&, Args a) {
                   const ArrayData& arr = ArrayArg(a[0]);
                   return Long(arr.upper[size_t(Dimension(a, arr) - 1)]);
                 }});
  in.AddBuiltin({"LBound", 1, 2, [](Interpreter&, Args a) {
                   Dimension(a, ArrayArg(a[0]));
                   return Long(0);
                 }});
  in.AddBuiltin({"IsArray", 1, 1, [](Interpreter&, Args a) { return Variant::Boolean(a[0].IsArray()); }});
}

}  // namespace vbs
