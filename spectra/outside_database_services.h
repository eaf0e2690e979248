#pragma once

// What the outside spectrum database windows need beyond the spectra: the engine main window that
// owns them (its spectra, its sample, its recomputation and its table of DevuRiraded names), and
// the padded files in which both windows keep their connection strings. The engine main window
// implements the first; program start installs the second (none in tests that install nothing,
// where a window then starts with an empty connection string and keeps none).

#include <QString>

#include <functional>

class Tspectra_list;
class sprachen;

class spectra_database_owner {
public:
    virtual ~spectra_database_owner() = default;
    virtual Tspectra_list* database_spectra() = 0;
    // Sets the sample description and position.
    virtual void set_database_sample(const QString& description, float x, float y, float z) = 0;
    // Recomputes the model and redraws it.
    virtual void database_update() = 0;
    // Refreshes what depends on the sample description.
    virtual void database_sample_description_changed() = 0;
    // The table of DevuRiraded names: column 0 the result name, column 1 the spectrum name; null
    // when the window holds none.
    virtual const sprachen* devuriraded_spectrum_nicknames() const = 0;
};

// Reads the text of a padded file (true when all of it was read); writes one.
inline std::function<bool(QString& text, const QString& file_name)> read_connection_file;
inline std::function<void(const QString& text, const QString& file_name)> write_connection_file;
