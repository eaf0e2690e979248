#pragma once

// The measured-data files of ellipsometry spectra: the engine's standard and xy formats and the
// files of other instruments and programs. Every reader gives the data it found, or nothing after
// its message; nothing is taken into a spectrum here, so that a file refused halfway leaves the
// spectrum as it was. Pairs at arbitrary abscissae go onto an equidistant grid of as many points
// through one resampling.

#include "foundation/spectral_unit.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <optional>
#include <vector>

// Points as a file gives them: abscissa, first and second quantity.
struct ellipsometric_points {
    std::vector<float> x;
    std::vector<float> first;
    std::vector<float> second;

    void add(float position, float p, float d)
    {
        x.push_back(position);
        first.push_back(p);
        second.push_back(d);
    }
    size_t size() const { return x.size(); }
};

// Measured data on an equidistant grid from min to max with first.size() points.
struct ellipsometric_grid {
    float min = 0;
    float max = 0;
    std::vector<float> first;
    std::vector<float> second;
};

// What a file sets besides the measured data.
struct ellipsometry_file_data {
    ellipsometric_grid grid;
    std::optional<spec_unit_type> unit;
    std::optional<float> incidence_angle;
};

// The spectrum a file is read for.
struct ellipsometry_reading {
    QString caption;
    uint8_t spectrum_type = 0;
    float incidence_angle = 0;
};

inline const QString incorrect_file_message = QStringLiteral("Incorrect data file!");
inline const QString input_failed_message = QStringLiteral("Input operation failed !");
inline const QString bad_data_comment = QStringLiteral("!!!  Warning: bad data due to read error !!!");
inline const QString zero_interval_message = QStringLiteral("Problem with xy-import: data interval is zero!");

// ---- The resampling shared by the formats ----

// Reversed when the first abscissa lies above the last, then sorted by abscissa (equal abscissae
// keep their order); all three arrays move together.
void order_ellipsometric_points(ellipsometric_points& points);

// The ordered points on grid_points points from the smallest to the largest abscissa: point 0 takes
// the first point's values, every further one is interpolated between the points around it, found
// by an index that only moves forward. Points whose abscissae are all equal (or fewer than two)
// give zero_interval_message and nothing.
std::optional<ellipsometric_grid> ellipsometric_points_on_grid(const ellipsometric_points& points,
                                                               int32_t grid_points);

// Ordered, then on a grid of as many points as there are.
std::optional<ellipsometric_grid> resample_ellipsometric_points(ellipsometric_points points);

// Every Delta below 0 raised by 360 until it is not (type "Psi, Delta" of some instruments).
void raise_negative_delta(std::vector<float>& delta);

// Psi and Delta in degrees turned into the quantities of the spectrum type: 0 tan Psi, cos Delta;
// 2 sin 2Psi cos Delta, sin 2Psi sin Delta; 3 -cos 2Psi, sin 2Psi cos Delta; 4 tan Psi, sin Delta;
// others unchanged.
void convert_psi_delta_to_type(uint8_t spectrum_type, float& p, float& d);

// ---- Readers of files ----

// The standard format: minimum, maximum, points and columns, a text line, then the data; with
// three or more columns the user chooses them. A read failure gives the warning input_failed_message
// and sets read_failed.
std::optional<ellipsometric_grid> read_ellipsometry_standard(const QString& file_name,
                                                             const ellipsometry_reading& spectrum, bool& read_failed);
// Lines of three numbers; the separators are the first comma, else the first tab, else the first
// blank.
std::optional<ellipsometric_grid> read_ellipsometry_xy(const QString& file_name, const ellipsometry_reading& spectrum);
// Whether the line is a data line of the xy format, and its numbers.
bool ellipsometry_xy_line(const QString& line, float& x, float& p, float& d);
// Four header lines "label: value" (points, minimum, maximum, angle), then the data lines.
std::optional<ellipsometry_file_data> read_sopra_ascii(const QString& file_name, const std::vector<float>& old_first,
                                                       const std::vector<float>& old_second);
std::optional<ellipsometric_grid> read_mm302(const QString& file_name, const ellipsometry_reading& spectrum,
                                             bool& read_failed);
std::optional<ellipsometry_file_data> read_wvase32_ellipsometry(const QString& file_name,
                                                                const ellipsometry_reading& spectrum);
std::optional<ellipsometric_grid> read_jasco_m_150(const QString& file_name, const ellipsometry_reading& spectrum,
                                                   bool& read_failed);
std::optional<ellipsometric_grid> read_sopra_pae(const QString& file_name, const ellipsometry_reading& spectrum);
std::optional<ellipsometry_file_data> read_horiba_spe(const QString& file_name);

// The data lines of a Woollam file whose rounded angle is the spectrum's, converted to its type;
// nothing (after the board line) for fewer than two.
std::optional<ellipsometric_grid> read_woollam_lines(const QStringList& lines, const ellipsometry_reading& spectrum);

// Arrays of an automation client: conversion option 1 turns Psi and Delta into tan Psi and
// cos Delta; the grid takes the smallest spacing of the abscissae (at most 10000 points).
std::optional<ellipsometric_grid> read_ellipsometry_variants(const QVariantList& x, const QVariantList& p,
                                                             const QVariantList& d, int32_t conversion_option);
