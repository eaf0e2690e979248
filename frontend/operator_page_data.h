#pragma once

// The settings of one operator page: a background picture and the items placed on it in percent of
// the drawing area (labels, numbers, quality strings, spectra, history and profile plots), read
// from the product's "operator_page.ini" (page 1) or "operator_page_<n>.ini" (pages 2 to 6).

#include "views/emf_picture.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Placement of a text item: reference point and height in percent of the drawing area, colour
// components 0..255 and, for number items, the decimals.
struct text_info {
    float x = 50.0f;
    float y = 50.0f;
    float height = 10.0f;
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    int32_t digits = 0;
};

// Left, top, height and width of a rectangle in percent of the drawing area.
struct spectrum_position {
    float x = 50.0f;
    float y = 50.0f;
    float height = 20.0f;
    float width = 20.0f;
};

class operator_page_data {
public:
    // The enhanced metafile drawn stretched behind the items; empty when the page has none.
    emf_picture operator_page_background;
    int32_t operator_page_no_labels = 0;
    int32_t operator_page_no_numbers = 0;
    int32_t operator_page_no_spectra = 0;
    int32_t operator_page_no_quality_strings = 0;
    std::vector<QString> operator_page_label;
    std::vector<int32_t> operator_page_number_display_mode;
    std::vector<int32_t> operator_page_number_vn_position_min;
    // -100000: a single position.
    std::vector<int32_t> operator_page_number_vn_position_max;
    // The pane of the value last found for each number item.
    std::vector<QString> operator_page_number_last_pane_id;
    std::vector<text_info> operator_page_label_position;
    std::vector<QString> operator_page_vn;
    std::vector<QString> operator_page_parameter;
    std::vector<QString> operator_page_quality_vn;
    std::vector<text_info> operator_page_number_position;
    std::vector<QString> operator_page_spectra_vn;
    std::vector<QString> operator_page_spectra_name;
    std::vector<spectrum_position> operator_page_spectrum_position;
    std::vector<text_info> operator_page_quality_position;
    int32_t operator_page_no_history_plots = 0;
    std::vector<QString> operator_page_history_vn;
    std::vector<QString> operator_page_history_parameter;
    // Minutes.
    std::vector<int32_t> operator_page_history_time_interval;
    // Changed by clicks on the plot: ..., -4, -2, 1, 2, 4, ...
    std::vector<int32_t> operator_page_history_y_factor;
    std::vector<int32_t> operator_page_history_line_mode;
    std::vector<int32_t> operator_page_history_scan_position_min;
    std::vector<int32_t> operator_page_history_scan_position_max;
    std::vector<spectrum_position> operator_page_history_position;
    std::vector<float> operator_page_history_mean;
    std::vector<float> operator_page_history_min;
    std::vector<float> operator_page_history_max;
    std::vector<float> operator_page_history_amplitude;
    int32_t operator_page_history_last_position = 0;
    int32_t operator_page_history_last_value = 0;
    float operator_page_history_time_interval_days = 0.0f;
    int32_t operator_page_no_profiles = 0;
    std::vector<QString> operator_page_profile_vn;
    std::vector<QString> operator_page_profile_parameter;
    std::vector<int32_t> operator_page_profile_display_mode;
    std::vector<int32_t> operator_page_profile_y_factor;
    std::vector<int32_t> operator_page_profile_line_mode;
    std::vector<int32_t> operator_page_profile_position_min;
    std::vector<int32_t> operator_page_profile_position_max;
    std::vector<spectrum_position> operator_page_profile_position;
    std::vector<float> operator_page_profile_mean;
    std::vector<float> operator_page_profile_min;
    std::vector<float> operator_page_profile_max;
    std::vector<float> operator_page_profile_amplitude;

    // The items of a settings file's lines (key lines without regard to case, defaults for what is
    // missing); every array takes its group's count, and the pane ids and the history and profile
    // statistics keep their values for the items that remain. A negative count reads as 0.
    void read_settings(const QStringList& list);
};

// "operator_page.ini", "operator_page_2.ini" .. "operator_page_6.ini"; empty outside 1..6.
QString operator_page_settings_file_name(int32_t page);
// "operator_page_background.emf", "operator_page_background_2.emf" ..; empty outside 1..6.
QString operator_page_background_file_name(int32_t page);

// Reads the settings file into the page, then its background picture; a missing settings file
// leaves the page as it is, background included.
void read_operator_page_inifile(const QString& file_name, const QString& background_file_name,
                                operator_page_data& page);
// A background file longer than 0 bytes becomes the background, an empty one clears it, a missing
// one leaves it.
void read_background_emf_file(const QString& file_name, operator_page_data& page);
