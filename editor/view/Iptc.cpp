/*
 * Copies the IPTC bytes between a caller's vector and the image's m_App13, turning a failed
 * allocation into false instead of an exception.
 */
#include "editor/view/Iptc.h"

#include <new>

namespace {

bool Assign(std::vector<uint8_t>& to, const std::vector<uint8_t>& from) {
  try {
    to = from;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool CopyIptcFromImage(std::vector<uint8_t>& iptc, const CDib& image) { return Assign(iptc, image.m_App13); }

bool CopyIptcToImage(const std::vector<uint8_t>& iptc, CDib& image) { return Assign(image.m_App13, iptc); }
