#pragma once

// The UV transmission after EN 410: the weighted value over the table of 2011, or over the table
// of 1998 while ignore_2011_changes is set. The flag is a choice of the edit only; it is not
// stored, so a quantity read back uses the table of 2011.

#include "integral_quantities/weighted_value.h"

class uv_t : public weighted_value {
public:
    uv_t();

    bool ignore_2011_changes = false;

    // The base dialog, then (unless cancelled) one question confirming the table choice; No turns
    // the choice over.
    void edit() override;

protected:
    const weighting_rule& active_rule() const override;
};
