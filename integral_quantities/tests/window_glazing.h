#pragma once

// Glazings whose gaps hold real window gases (gas materials of air or argon), as the ISO 15099
// and ISO 52022-3 quantities read them, besides the clear and green panes of the solar fixture.

#include "integral_quantities/tests/solar_glazing.h"
#include "materials/gas.h"

#include <memory>

class window_glazing_test : public solar_glazing_test {
protected:
    void SetUp() override
    {
        solar_glazing_test::SetUp();
        add_window_gas(QStringLiteral("Window air"), 100.0f, 0.0f);
        add_window_gas(QStringLiteral("Window argon"), 0.0f, 100.0f);
    }

    nv_gas& add_window_gas(const QString& name, float air, float argon)
    {
        auto gas = std::make_unique<nv_gas>(name);
        gas->c_air = air;
        gas->c_argon = argon;
        gas->compute_iso52022_3_properties(283.0f);
        nv_gas& added = *gas;
        materials.materials.push_back(std::move(gas));
        return added;
    }

    // A pane of the material, mm thick.
    static glazing_fixture::ply pane_mm(float mm, const QString& material = QStringLiteral("Glass"))
    {
        return {QStringLiteral("Thick layer"), material, mm * 0.1f};
    }
    // Surfaces 1 .. surfaces fixed at the emissivity e.
    template <class Quantity>
    static void fix_emissivities(Quantity& quantity, int32_t surfaces, float e)
    {
        for (int32_t i = 1; i <= surfaces; ++i)
            quantity.set_emissivity(i, e);
    }
};
