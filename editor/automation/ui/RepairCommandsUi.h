#pragma once
// The frame's handlers of the optimiser, hot-pixel and stuck-pixel
// commands ("zt519", "hotpixel-define", "hotpixel-apply",
// "stuckpixel-define", "stuckpixel-file").
struct CommandInfo;
class CToolFrame;

// False when the command is none of these.
bool RunRepairCommand(CToolFrame& frame, const CommandInfo& info);
// True for the hot-pixel command's rule "S": a reference is measured.
bool HotPixelReferenceMeasured();
