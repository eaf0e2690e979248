#pragma once

// The display groups of the Spectra page and the product's "spectra.ini" that holds them: per group
// a name, a background colour and its channels (measuring head, spectrum, display mode). The file
// is read by line position (each value follows its label line) and written by the dialog in
// version 2. Also the tile grid the page draws and hit-tests with.

#include "foundation/plot/drawing_target.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct spectra_groups {
    // Below 1: no groups, every spectrum of the line is tiled.
    int32_t spectra_no_groups = -1;
    int32_t spectra_file_version = 0;
    std::vector<QString> spectra_group_names;
    std::vector<color_ref> spectra_bk_color;
    std::vector<int32_t> spectra_no_spectra;
    std::vector<std::vector<QString>> spectra_vn;
    std::vector<std::vector<QString>> spectra_name;
    // -1 where the file gives none.
    std::vector<std::vector<int32_t>> spectra_display_mode;

    bool has_groups() const { return spectra_no_groups >= 1; }
    // The channel count of a group; 0 outside the groups.
    int32_t channels(int32_t group) const;
};

// Reads the lines of "spectra.ini" into groups. A file whose first line is not "VERSION" (any
// case), or of a version other than 0, 1 or 2, leaves no groups, as does version 0. Values that do
// not convert take their defaults (colour 255, display mode -1, channel count: the group's previous
// one). Announced groups and channels are limited to what the lines can hold.
void read_spectra_settings(const QStringList& lines, spectra_groups& groups);

// One group as the dialog gives it.
struct spectra_group_texts {
    QString name;
    color_ref color = 0;
    struct channel {
        QString vn;
        QString spectrum;
        QString display_mode;
    };
    std::vector<channel> channels;
};
// The lines of "spectra.ini", version 2.
QStringList spectra_settings_lines(const std::vector<spectra_group_texts>& groups);

// Tiles of the page: rows the integer part of the square root of n, columns the fewest not below
// rows that give n tiles; filled row by row.
struct tile_grid {
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t tile_width = 0;
    int32_t tile_height = 0;

    // The grid of n tiles (n >= 1) over an area of width x height pixels.
    tile_grid(int32_t n, int32_t width, int32_t height);
    // The tile number that strictly contains the point, or -1.
    int32_t tile_at(int32_t x, int32_t y) const;
    int32_t left(int32_t tile) const { return tile % columns * tile_width; }
    int32_t top(int32_t tile) const { return tile / columns * tile_height; }
};
