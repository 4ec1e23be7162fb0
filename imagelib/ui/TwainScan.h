#pragma once
// Acquires one image from a scanner through SANE: sane_init opens the
// source manager, sane_open the chosen device, sane_start enables it; the
// frames read become a new CDib. Close undoes exactly the steps reached; a
// scan not read to its end is drained (for a few seconds at most) before it
// is cancelled, so the backend's reader thread is never cut off mid-work.
// The base image itself is not used for the scan.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "platform/DrawContext.h"

// The application's identity as a scanning session describes it; kept as
// data, not sent anywhere.
struct ScanIdentity {
  uint32_t id = 0;
  uint16_t majorNum = 0;
  uint16_t minorNum = 0;
  uint16_t language = 6;   // German
  uint16_t country = 49;   // Germany
  std::string info;        // version text
  uint16_t protocolMajor = 1;
  uint16_t protocolMinor = 5;
  uint32_t supportedGroups = 3;  // control and image
  std::string manufacturer;
  std::string productFamily;
  std::string productName;  // at most 32 characters
};

// The chosen device.
struct ScanSource {
  std::string name;
  std::string vendor;
  std::string model;
  std::string type;
};

class CTwainScan : public CDib {
 public:
  // Picks one of the listed devices: its index, or -1 for cancel.
  using Chooser = std::function<int(plat::HWnd parent, const std::vector<std::string>& devices)>;

  CTwainScan();
  CTwainScan(const CTwainScan&) = delete;
  CTwainScan& operator=(const CTwainScan&) = delete;
  ~CTwainScan() override;

  // 1 at once when the source manager is open; else init, choose, open and
  // start the device, each failure giving 0 with the states as reached.
  int Open(plat::HWnd parent, const char* productName);
  // Reads the started device's frames into a new image and closes the
  // session; empty when the transfer fails or is cancelled.
  std::unique_ptr<CDib> TransferPic();
  void Close();
  // Open and transfer, keeping the user-interface thread's events flowing.
  std::unique_ptr<CDib> Scan(plat::HWnd parent, const char* productName);

  // Replaces the device list dialog (tests); empty = the dialog.
  void SetChooser(Chooser chooser) { m_Chooser = std::move(chooser); }

  plat::HWnd m_hParent = nullptr;
  void* m_Handle = nullptr;  // the open device
  ScanIdentity m_AppId;
  ScanSource m_SrcId;
  // Status of each step: 1 not done, 0 done, another code when it failed.
  int m_rcManager = 1;
  int m_rcSource = 1;
  int m_rcEnabled = 1;

 private:
  std::unique_ptr<CDib> Transfer(bool keepEventsFlowing);
  std::unique_ptr<CDib> Read(void* handle, bool keepEventsFlowing);
  int ChooseSource(const std::vector<std::string>& labels);

  Chooser m_Chooser;
  bool m_ReadToEnd = false;  // the started scan's last frame was read
};
