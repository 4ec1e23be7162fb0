#pragma once
// The JPEG tile export: the image (read only) cut into tiles of
// tileWidth x tileHeight pixels (the last column and row narrower or lower)
// saved as "<base>%03d.jpg" numbered from 1 row by row from the top left,
// then the page "<base>.htm", a borderless table with the tiles as cell
// backgrounds. base is path without its extension. The page names the
// tiles by their paths as written (HTML-escaped): absolute when path is.
// Progress goes to the status bar (null: none).
// Existing files of these names are replaced. 1 when every tile and the
// page were written; else 0 with the reason in *failure: tiles written
// before stay, the page is not written.
#include <string>

class CDib;
class IStatusPanes;

// subsample: the tiles' JPEG chroma-subsampling flag ("JPEGColorSubSample").
int ExportTilesHtml(CDib& image, const char* path, int tileWidth, int tileHeight, int quality, int subsample,
                    IStatusPanes* status, std::string* failure = nullptr);

// "<base>.htm" of an output path.
std::string TilesPagePath(const std::string& path);
// The text as an HTML attribute value: & < > " escaped.
std::string HtmlAttributeText(const std::string& text);
