#include "imagelib/core/RastelModule.h"

#include <dlfcn.h>
#include <openjpeg.h>

namespace {
// Constructed when the library is loaded, destroyed when it is unloaded.
const CRastelModule g_module;
}  // namespace

CRastelModule::CRastelModule() {
  try {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&CRastelModule::Get), &info) && info.dli_fname)
      m_Path = info.dli_fname;
    m_Formats = {
        {"jp2", "JPEG-2000 JP2 File Format Syntax (ISO/IEC 15444-1)", OPJ_CODEC_JP2},
        {"jpc", "JPEG-2000 Code Stream Syntax (ISO/IEC 15444-1)", OPJ_CODEC_J2K},
    };
    m_Attached = true;
  } catch (...) {
    m_Formats.clear();
  }
}

CRastelModule::~CRastelModule() {
  m_Formats.clear();
  m_Attached = false;
}

const CRastelModule& CRastelModule::Get() { return g_module; }

const CRastelModule::Jp2Format* CRastelModule::FindJp2Format(const std::string& name) const {
  for (const Jp2Format& f : m_Formats)
    if (f.name == name) return &f;
  return nullptr;
}
