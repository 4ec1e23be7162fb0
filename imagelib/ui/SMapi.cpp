#include "imagelib/ui/SMapi.h"

#include "platform/ProcessLauncher.h"

CSMapi::CSMapi() = default;

CSMapi::~CSMapi() { Exit(); }

void CSMapi::Exit() {
  m_Program.clear();
  m_hWnd = nullptr;
}

int CSMapi::Init(plat::HWnd parent) {
  Exit();
  m_Program = plat::FindProgram("xdg-email");
  if (m_Program.empty()) return 0;
  m_hWnd = parent;
  return 1;
}

static void AddAttachments(std::vector<std::string>& args, const std::vector<std::string>& files) {
  for (const std::string& f : files) {
    args.push_back("--attach");
    args.push_back(f);
  }
}

int CSMapi::Run(const std::vector<std::string>& args) const {
  if (m_Program.empty()) return 0;
  return plat::RunProgram(m_Program, args) == 0 ? 1 : 0;
}

int CSMapi::SendTo(const std::vector<std::string>& files) {
  if (files.empty()) return 0;
  std::vector<std::string> args;
  AddAttachments(args, files);
  return Run(args);
}

int CSMapi::SendTo(const std::string& name, const std::string& address, const std::vector<std::string>& files,
                   const std::string& subject, const std::string& note, unsigned long /*flags*/) {
  std::vector<std::string> args;
  // xdg-email refuses empty option values: an empty field is left out.
  if (!subject.empty()) args.insert(args.end(), {"--subject", subject});
  if (!note.empty()) args.insert(args.end(), {"--body", note});
  AddAttachments(args, files);
  // Given as the value of --to, so a recipient can't be read as an option or
  // as a ready mailto: address carrying fields of its own.
  if (!address.empty()) args.insert(args.end(), {"--to", name.empty() ? address : name + " <" + address + ">"});
  return Run(args);
}
