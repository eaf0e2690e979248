#pragma once

// Chromaticity charts as pictures: the CIE 1931 x-y chart and the CIE 1960 u-v or 1976 u'-v'
// chart, each with the spectral locus from 360 to 730 nm closed by the line of purples, the area
// inside painted in the colours of a display colour system, optional grid lines and wavelength
// ticks with labels, and a small square around one chromaticity. The picture is black outside the
// locus whatever background is asked for. Errors of the colour-matching tables
// (EChromaticityError) and of the mapping (ESimplePantographError, "Invalid Rectangle" for a size
// of 0) reach the caller; no picture is returned then.

#include "foundation/plot/drawing_target.h"
#include "views/color_matching_functions.h"

#include <QImage>
#include <QString>

#include <memory>

std::unique_ptr<QImage> CIE1931xyChart(TCIEStandardObserver observer, const TColorSystem& system, double Gamma,
                                       color_ref BackgroundColor, int ChartSize, bool ShowFullChart, bool ShowGridLines,
                                       bool ShowWavelengthValues, float my_x, float my_y);

std::unique_ptr<QImage> CIEuvChart(TCIEChart chart, TCIEStandardObserver observer, const TColorSystem& system,
                                   double Gamma, color_ref BackgroundColor, int ChartSize, bool ShowFullChart,
                                   bool ShowGridLines, bool ShowWavelengthValues, float my_u, float my_v);

// The tick of a wavelength (nm) on the x-y chart (xy_chart) or the u-v chart: 1 for a long tick,
// 0.5 for a short one, 0 for none; and whether the tick carries the wavelength as label.
double wavelength_tick_factor(bool xy_chart, int wavelength);
bool wavelength_labelled(bool xy_chart, int wavelength);

// A line from (i, j) to (iTarget, jTarget) and the text at (i, j), placed on the side of (i, j)
// that faces away from the target (eight directions).
void ShowAnnotation(drawing_target& canvas, int i, int j, int iTarget, int jTarget, const QString& text);
