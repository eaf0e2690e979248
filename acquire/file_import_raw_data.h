#pragma once

// Tfile_import_raw_data_spectrometer: a driver window whose hardware is a folder into which
// another program drops one raw-data file per measurement. Each raw measurement empties the
// folder, waits for the next file and imports it as the raw spectrum; the evaluation is Tmain's.

#include "acquire/main_unit.h"

class Tfile_import_raw_data_spectrometer : public Tmain {
    Q_OBJECT

public:
    explicit Tfile_import_raw_data_spectrometer(QWidget* owner = nullptr);

    // The watched folder, with its trailing separator.
    QString the_path;
    int32_t the_filter_index = 1;
    // The last file imported.
    QString the_filename;

    void raw_spectrum() override;
    // Initialize_spectrometer; the spectrometer is ready when it succeeded.
    void edit_parameters() override;
    // Tmain's stream, the_path, the_filename and the_filter_index; loading warns of the deletions
    // and makes the spectrometer ready.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // An example file, picked and imported into the window, sets the device range, the folder and
    // the format. False when no file was read.
    virtual bool Initialize_spectrometer();

private:
    void show_deletion_warning();
};
