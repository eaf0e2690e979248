/*
 * Converts points between chart coordinates and pixels with scale factors worked out once in the
 * constructor, which refuses a rectangle without width or height before dividing by it. MoveTo and
 * LineTo send a real point through MapRealToPixel and hand the rounded pixel to the canvas.
 */
#include "views/map_world_to_pixel.h"

#include "foundation/plot/drawing_target.h"
#include "foundation/rounding.h"

TRealRect RealRect(double aLeft, double aTop, double aRight, double aBottom)
{
    return {aLeft, aBottom, aRight, aTop};
}

TSimplePantograph::TSimplePantograph(const TPixelRect& pixel_rect, const TRealRect& real_rect)
    : FPixelRect(pixel_rect),
      FRealRect(real_rect),
      FxDelta(real_rect.Right - real_rect.Left),
      FyDelta(real_rect.Top - real_rect.Bottom),
      FiDelta(pixel_rect.Right - pixel_rect.Left),
      FjDelta(pixel_rect.Bottom - pixel_rect.Top)
{
    if (FiDelta == 0 || FjDelta == 0)
        throw ESimplePantographError("Invalid Rectangle");
    if (FxDelta == 0 || FyDelta == 0)
        throw ESimplePantographError("Invalid Real Rectangle");
    // FxDelta and FyDelta are doubles, so these integer pixel sizes divide without truncation.
    FiDeltaOverxDelta = FiDelta / FxDelta;
    FjDeltaOveryDelta = FjDelta / FyDelta;
    FxDeltaOveriDelta = FxDelta / FiDelta;
    FyDeltaOverjDelta = FyDelta / FjDelta;
}

void TSimplePantograph::MapRealToPixel(double x, double y, int& i, int& j) const
{
    i = round_to_int32((x - FRealRect.Left) * FiDeltaOverxDelta + FPixelRect.Left);
    // The y axis is turned here: with real Top 10, Bottom 0 and pixel Top 0, Bottom 100, y = 7
    // gives 0 - (7 - 10) * 10 = 30.
    j = round_to_int32(FPixelRect.Top - (y - FRealRect.Top) * FjDeltaOveryDelta);
}

void TSimplePantograph::MapPixelToReal(int i, int j, double& x, double& y) const
{
    x = (i - FPixelRect.Left) * FxDeltaOveriDelta + FRealRect.Left;
    y = FRealRect.Top - (j - FPixelRect.Top) * FyDeltaOverjDelta;
}

void TSimplePantograph::MoveTo(drawing_target& canvas, double x, double y) const
{
    int i = 0;
    int j = 0;
    MapRealToPixel(x, y, i, j);
    canvas.move_to(i, j);
}

void TSimplePantograph::LineTo(drawing_target& canvas, double x, double y) const
{
    int i = 0;
    int j = 0;
    MapRealToPixel(x, y, i, j);
    canvas.line_to(i, j);
}
