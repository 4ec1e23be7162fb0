#pragma once
// Characters of UTF-8 text, as the string functions count them: one code
// point is one character. Bytes that are not valid UTF-8 count one each.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vbs {

// The byte offsets where the characters of the text begin.
std::vector<size_t> CharStarts(std::string_view text);
size_t CharCount(std::string_view text);
// The code point at byte offset i; *length gets its byte count.
uint32_t DecodeChar(std::string_view text, size_t i, size_t* length);
void AppendChar(std::string& out, uint32_t codePoint);

// Unicode's simple case mapping of every letter (one character stays one:
// "ß" stays "ß"); other characters unchanged.
uint32_t UpperChar(uint32_t c);
uint32_t LowerCaseChar(uint32_t c);
std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);
// The text's case folded (Unicode's simple folding, as Qt's case-insensitive
// compare of the rest of the program folds it): two texts that equal but
// for case fold to the same bytes.
uint32_t FoldChar(uint32_t c);
std::string FoldText(std::string_view text);

// The Windows-1252 code of a code point, or -1; and the code point of a code.
int AnsiCode(uint32_t codePoint);
uint32_t AnsiChar(int code);

}  // namespace vbs
