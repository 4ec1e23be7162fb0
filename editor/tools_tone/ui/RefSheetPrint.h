#pragma once
// The lens reference sheet: a 4:3 area from the printable area's origin
// with eight targets (circles 10 mm across with four triangles pointing at
// their centres) at the corners and edge middles, 6 mm inside, and a
// 10 x 10 grid 11 mm inside.
class QPagedPaintDevice;
class QPainter;

// Draws the sheet on a device of width x height pixels with mx, my pixels
// per millimetre.
void DrawReferenceSheet(QPainter& painter, int width, int height, double mx, double my);
// One page on the printer named by string 137; false when the page can't
// be started.
bool PrintReferenceSheet(QPagedPaintDevice& printer);
