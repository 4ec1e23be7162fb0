#pragma once
// The commands of the three modeless view tools: Image/Touch up (32931,
// "touchup"), Extras/Marker (33115, "marker") and Extras/Measuring (32972,
// "measuring"). Each opens its tool, or closes it when it is open; a tool
// is refused while another modeless tool is open. The menu item carries a
// tick while its tool is open.
void RegisterTouchUpCommands();
