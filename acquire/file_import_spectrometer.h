#pragma once

// Devices that deliver spectra from files instead of hardware. "File import" imports, at each
// acquisition, the file its field window's import dialog names (a file another program keeps
// rewriting); "Kill all and get next file" empties the hand-over folder of that file and takes the
// next file written into it.

#include "acquire/window_device.h"

#include <memory>

class file_import_spectrometer : public window_device {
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
    Tgeneric_y_field& window() const override { return *the_data_field; }
    QString name_of_spectrum(int32_t recording) const override;
    // The field's retrying import of the file its import dialog names.
    bool acquire() override;
    void save_spectrum() override;
};

class kill_all_and_get_next_file : public file_import_spectrometer {
public:
    explicit kill_all_and_get_next_file(QWidget* parent_window = nullptr);

    // The folder of the import dialog's file is emptied, the next file waited for (blocking, at
    // most 11 waits of 1000 ms) and, for the x-y format (filter index 2), imported.
    bool acquire() override;
};
