#pragma once
// What the enable and check rules of the commands read: one snapshot of the
// program's state, filled by the frame (or a test) before an update. Plain
// values, so that updating every command costs no look-up of its own; the
// one expensive question (rule O) is asked only when a row needs it.
#include <functional>
#include <vector>

// The modeless tools a command toggles or whose state it reads.
enum class CommandTool : unsigned char { None, TouchUp, Measuring, Marker, MaskEdit, MaskFigure, SlideShow, RefPoint, DefStuck };

struct CommandContext {
  bool image = false;         // the view shows an image
  bool toolOpen = false;      // IsModelessToolOpen()
  bool touchUpOpen = false;
  bool measuringOpen = false;
  bool markerOpen = false;
  bool maskEditOpen = false;
  bool maskFigureEditable = false;  // the mask editor's selected figure can be edited
  bool slideShowOpen = false;
  bool refPointOpen = false;
  bool defStuckOpen = false;

  int selectedFiles = 0;      // items selected in the file-list pane
  int listItems = 0;          // items of the file-list pane
  bool folderSelected = false;
  bool clipboardDib = false;  // the clipboard offers a packed bitmap
  // Exactly one file selected, a JPEG by content, its EXIF readable.
  std::function<bool()> singleExifJpeg;

  bool lensCurve = false;
  bool hotPixelReference = false;
  bool externView = false;    // Options "ExternView" not empty
  bool externEdit = false;    // Options "ExternEdit" not empty
  bool screenSize = false;    // "ScreenXmm" and "ScreenYmm" both non-zero
  bool canUndo = false;
  bool canRedo = false;
  int undoCount = 0;
  int redoCount = 0;

  int mode = 0;               // the view's interaction mode
  bool cropScale = false;     // scaling after a crop is on
  int look = 33214;           // the program-wide style command
  bool cameraConnected = false;
  // Types of the loaded extensions, in menu order.
  std::vector<int> extensionTypes;
  // Whether a bar or pane (by its control id) is shown.
  std::function<bool(int controlId)> visible;

  bool IsOpen(CommandTool tool) const;
};
