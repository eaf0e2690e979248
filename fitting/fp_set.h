#pragma once

// One step of a staged fit: the fit-parameter set to load (an ".fps" file beside the configuration
// or "pool(<entry>)"), the stop limits of its fit and why its last fit stopped.

#include "foundation/plot/drawing_target.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

class fp_set {
public:
    // At most 30 characters.
    QString name;
    // Seconds; the fit treats 0.001 s or less as no limit.
    float time_threshold = 10.0f;
    float deviation_threshold = 1e-4f;
    float tolerance = 1e-5f;
    // At most 255 characters, each with a code up to 255 (stored as one byte each).
    QString filename;
    // As the fit reported it; not stored.
    QString reason_to_stop;
    color_ref color_in_list = 0xC0C0C0;

    virtual ~fp_set() = default;
    // Name (31 bytes), the three limits, the file name (256 bytes), the colour above generation
    // 2.26.
    virtual void load_config(QIODevice& stream);
    virtual void store_config(QIODevice& stream);
    // "Feature not yet implemented".
    virtual void change_parameter();
    // Columns 1 name, 2 time (2 decimals), 3 deviation, 4 tolerance (7 decimals), 5 file name.
    virtual QString string_out(int32_t column) const;
    virtual bool ok() const { return true; }
    virtual bool delete_ok() const { return true; }
    // Takes the text into the column's field: the name cut to 30 characters; numbers only when the
    // whole text converts; a file name only with character codes up to 255 and at most 255
    // characters (refused with a message otherwise). True when taken.
    virtual bool accept_value(int32_t column, const QString& text);
};

// The steps' file name that names a pool entry: "pool(" in any letter case at the start; the entry
// is the text between the last "(" and the ")" after it, trimmed. False for other file names.
bool pool_entry_name(const QString& file_name, QString& entry);
