#pragma once

#include "materials/dielectric_function.h"

#include <QString>

#include <cstdint>

// The newer model's vacuum: eps = 1 + 0i at every point of a grid whose size never changes. The
// materials list always holds one and hands it out for every material it cannot find.
class nv_vacuum : public nv_dielectric_function {
public:
    // Type "Vacuum", plot title "Vacuum", 200 to 2500 nm.
    explicit nv_vacuum(const QString& name);

    // The grid keeps its size.
    void change_no_points(int32_t) override {}
};
