#pragma once

// The UV transmission after EN 410: the weighted value over the table of 2011, or over the table
// of 1998 while ignore_2011_changes is set. The flag is a choice of the edit only; it is not
// stored. A new or read quantity starts on the table of 2011 when that table is installed and on
// the table of 1998 otherwise.

#include "integral_quantities/weighted_value.h"

class uv_t : public weighted_value {
public:
    uv_t();

    bool ignore_2011_changes = false;

    // The base dialog, then (unless cancelled) one question confirming the table choice; No turns
    // the choice over.
    void edit() override;
    // The base stream; the table choice starts again as after construction.
    void load_config(QIODevice& stream) override;

protected:
    const weighting_rule& active_rule() const override;

private:
    // True while the table of 2011 is not installed.
    static bool starts_on_older_table();
};
