#pragma once

// The linear mapping between a rectangle of real (chart) coordinates and a rectangle of pixels, y
// growing upwards in the real rectangle and downwards in the pixels.

#include <QRect>

#include <stdexcept>
#include <string>

class drawing_target;

class ESimplePantographError : public std::runtime_error {
public:
    explicit ESimplePantographError(const std::string& message) : std::runtime_error(message) {}
};

struct TRealRect {
    double Left;
    double Top;
    double Right;
    double Bottom;
};

// Top and bottom swapped: RealRect(0, 0, w, h) has Top h and Bottom 0.
TRealRect RealRect(double aLeft, double aTop, double aRight, double aBottom);

// Edges of the pixel rectangle as stored: left, top, right, bottom.
struct TPixelRect {
    int Left;
    int Top;
    int Right;
    int Bottom;
};

class TSimplePantograph {
public:
    // Raises ESimplePantographError "Invalid Rectangle" for a pixel rectangle without width or
    // height, "Invalid Real Rectangle" for a real one.
    TSimplePantograph(const TPixelRect& pixel_rect, const TRealRect& real_rect);

    void MapRealToPixel(double x, double y, int& i, int& j) const;
    void MapPixelToReal(int i, int j, double& x, double& y) const;
    void MoveTo(drawing_target& canvas, double x, double y) const;
    void LineTo(drawing_target& canvas, double x, double y) const;

private:
    TPixelRect FPixelRect;
    TRealRect FRealRect;
    double FxDelta;
    double FyDelta;
    int FiDelta;
    int FjDelta;
    double FiDeltaOverxDelta;
    double FjDeltaOveryDelta;
    double FxDeltaOveriDelta;
    double FyDeltaOverjDelta;
};
