/*
 * Draws the check and cross glyphs as GDI polylines. DrawGlyph picks a point list and a colour for
 * each glyph, and DrawStrokes shifts those points to (x, y) and draws them with a pen of width
 * Stroke.
 */
#include "classlib/gui/Glyphs.h"

namespace gui {
namespace {

constexpr COLORREF CheckColour = RGB(0, 128, 0);
constexpr COLORREF CrossColour = RGB(192, 0, 0);
constexpr int Stroke = 3;

// counts gives how many of points belong to each of the strokes polylines. The pen is selected
// only for this call, and the old object goes back before the pen is deleted.
void DrawStrokes(HDC dc, COLORREF colour, int x, int y, const POINT* points, const DWORD* counts, DWORD strokes) {
    HPEN pen = CreatePen(PS_SOLID, Stroke, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    POINT moved[8];
    DWORD total = 0;
    for (DWORD i = 0; i < strokes; ++i) total += counts[i];
    for (DWORD i = 0; i < total && i < 8; ++i) moved[i] = POINT{points[i].x + x, points[i].y + y};
    PolyPolyline(dc, moved, counts, strokes);
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

void DrawGlyph(HDC dc, TGlyph glyph, int x, int y, bool enabled) {
    COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    switch (glyph) {
        case TGlyph::Check: {
            // One polyline of three points relative to the square's top-left corner: down from
            // (2,8) to (6,12), then up to (13,3).
            static constexpr POINT points[] = {{2, 8}, {6, 12}, {13, 3}};
            static constexpr DWORD counts[] = {3};
            DrawStrokes(dc, enabled ? CheckColour : grey, x, y, points, counts, 1);
            break;
        }
        case TGlyph::Cross: {
            // Two separate strokes, the two diagonals from 3 to 13; counts {2, 2} splits the four
            // points into pairs.
            static constexpr POINT points[] = {{3, 3}, {13, 13}, {13, 3}, {3, 13}};
            static constexpr DWORD counts[] = {2, 2};
            DrawStrokes(dc, enabled ? CrossColour : grey, x, y, points, counts, 2);
            break;
        }
        case TGlyph::None: break;
    }
}

}  // namespace gui
