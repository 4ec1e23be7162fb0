#pragma once
// The interface of extension modules ("KXex_*.so" in the program folder).
// A module is built with the same compiler and against the same librastel
// as the program: C++ objects (std::string, std::vector, CDib) cross the
// boundary and share the program's heap.
//
// Every module exports, with C linkage:
//   int GetExtInfo(ExtInfo* info);
// which appends one element per command to each of the three vectors and
// returns the number of commands (0 or less: none). Element j of the
// vectors describes command j; its export, also with C linkage, has the
// signature of its type:
//   1: CDib* f(const char* folder)            a new image, or null
//   2: CDib* f(CDib* image)                    a new image made from image
//                                              (left unchanged), or null
//   3: int   f(CDib* image, const char* folder)  non-zero = success
//   4: void  f(const std::vector<std::string>* files)
//   5: CDib* f(const std::vector<std::string>* files)  a new image, or null
// A returned image is allocated with new; the program deletes it. An
// exception leaving an export counts as its failure.
#include <cstdint>
#include <string>
#include <vector>

class CDib;

struct ExtInfo {
  std::vector<std::string> Captions;
  std::vector<std::string> Exports;
  std::vector<uint8_t> Types;
};

extern "C" {
using ExtGetInfoFn = int (*)(ExtInfo*);
using ExtFolderImageFn = CDib* (*)(const char*);
using ExtImageFn = CDib* (*)(CDib*);
using ExtImageFolderFn = int (*)(CDib*, const char*);
using ExtFilesFn = void (*)(const std::vector<std::string>*);
using ExtFilesImageFn = CDib* (*)(const std::vector<std::string>*);
}
