#pragma once

// Devices that deliver spectra from files instead of hardware. "File import" imports, at each
// acquisition, the file its field window's import dialog names (a file another program keeps
// rewriting); "Kill all and get next file" empties the hand-over folder of that file and takes the
// next file written into it.

#include "acquire/generic_spectrometer.h"

#include <memory>

class Tgeneric_y_field;

// The one recording of a file-based device from its spectrum window: the window's range, and the
// values for recording 1 (other recordings only size the array).
void export_window_spectrum(Tgeneric_y_field& window, float& first_x, float& last_x, int32_t& number_of_points,
                            spec_unit_type& unit, std::vector<float>& data, int32_t recording);

class file_import_spectrometer : public generic_spectrometer {
public:
    explicit file_import_spectrometer(QWidget* parent_window = nullptr);
    ~file_import_spectrometer() override;

    // Holds the imported spectrum; its import dialog keeps the file name and format.
    std::unique_ptr<Tgeneric_y_field> the_data_field;
    // The file and format the last folder hand-over used.
    QString the_filename;
    int32_t the_filter_index = 0;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    QString name_of_spectrum(int32_t recording) const override;
    // The field's retrying import of the file its import dialog names.
    void acquire() override;
    void save_spectrum() override;
    void export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                         std::vector<float>& data, int32_t recording) override;
    float get_value(float wavenumber) override;
    QWidget* get_subobject() override;
    // The field window's caption follows the name.
    void set_new_name(const QString& new_name) override;
};

class kill_all_and_get_next_file : public file_import_spectrometer {
public:
    explicit kill_all_and_get_next_file(QWidget* parent_window = nullptr);

    // The folder of the import dialog's file is emptied, the next file waited for (blocking, at
    // most 11 waits of 1000 ms) and, for the x-y format (filter index 2), imported.
    void acquire() override;
};
