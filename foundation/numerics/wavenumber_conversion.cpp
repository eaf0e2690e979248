#include "foundation/numerics/wavenumber_conversion.h"

namespace {

constexpr long double smallest_wavelength = 1e-10L;

}  // namespace

float convert_to_wn(float x, spec_unit_type unit)
{
    const long double v = x;
    switch (unit) {
    case spec_unit_type::nanometer: return v <= smallest_wavelength ? 1e10f : static_cast<float>(1e7L / v);
    case spec_unit_type::electronvolt: return static_cast<float>(v * 8065.452L);
    case spec_unit_type::micron: return v <= smallest_wavelength ? 1e10f : static_cast<float>(1e4L / v);
    case spec_unit_type::terahertz: return static_cast<float>(v / 0.02997925L);
    default: return x;
    }
}
