#pragma once
// Fonts from the classic height convention: a positive height is the cell
// height (ascent + descent), a negative one the character height (the em
// size); 0 takes 12 pixels. Weight 700 for bold, else 400. Family names
// such as "Arial" resolve through fontconfig.
#include <QFont>
#include <string>

QFont MakeHeightFont(const std::string& face, int height, bool bold, bool italic, bool underline);

// The pixel size whose ascent + descent comes nearest cellHeight for the font.
int CellHeightToPixelSize(const QFont& font, int cellHeight);

// The installed family fontconfig gives for a face ("Arial": "Liberation Sans").
QString ResolvedFamily(const std::string& face);
