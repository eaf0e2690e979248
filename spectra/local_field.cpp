/*
 * Replaces the value computed at each depth by a field value and leaves the loops over wavenumbers
 * and depths to the base class, which calls local_value after computing the stack. The chosen
 * quantity is held in computed_quantity and mirrored in the combo box, and it is stored behind the
 * base class's data.
 */
#include "spectra/local_field.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "layers/layer_controller.h"
#include "objects/type_name.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QTime>

#include <cmath>
#include <numbers>

namespace {
namespace local_field_unit {

constexpr long double quantity_above = 3.7L;

}  // namespace local_field_unit
}  // namespace

std::function<double()> TLocal_field::time_of_day = [] {
    // Noon gives 43200000 / 86400000 = 0.5; the value stays below 1.
    return QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
};

TLocal_field::TLocal_field(QWidget* owner) : TLocal_absorption(owner)
{
    type_spec = type_name(QStringLiteral("Local field"));
    setWindowTitle(QStringLiteral("Local_field"));
    plotpara.title = QStringLiteral("Local electric field");
    plotpara.y_axis.text = QStringLiteral("Electric field");
    plotpara.y_axis.unit_str.clear();
    backup_plotparas();
    quantity_selection = new QComboBox(Panel2);
    quantity_selection->addItems({QStringLiteral("Maximum amplitude"), QStringLiteral("Time dependent fields"),
                                  QStringLiteral("Transmitted waves"), QStringLiteral("Reflected waves")});
    static_cast<QHBoxLayout*>(Panel2->layout())->addWidget(quantity_selection);
    connect(quantity_selection, &QComboBox::currentIndexChanged, this, [this] { quantity_selectionChange(); });
    set_computed_quantity(0);
}

void TLocal_field::set_computed_quantity(int32_t quantity_index)
{
    // An index outside the list becomes 0. Setting the combo box may call
    // quantity_selectionChange, which writes the same index back, so the two settle at once.
    computed_quantity = quantity_index >= 0 && quantity_index < quantity_selection->count() ? quantity_index : 0;
    quantity_selection->setCurrentIndex(computed_quantity);
}

void TLocal_field::quantity_selectionChange()
{
    // An empty selection has index -1 and counts as 0.
    computed_quantity = std::max(quantity_selection->currentIndex(), 0);
}

bool TLocal_field::local_value(int32_t layer, double z, double wavenumber, float& value)
{
    const flattened_stack& list = stack();
    const auto j = size_t(layer);
    if (space_of_layer(layer) >= 0) {
        const int32_t k = calc_index_of_space(z);
        if (k < 0)
            return false;
        const a_space& space = list.space_list[size_t(k)];
        // Dividing by the cosine lengthens the path of oblique light: 60 degrees has cosine 0.5
        // and doubles the damping. The absolute value keeps it positive for light from the bottom,
        // whose cosine is negative.
        const double n = 4 * std::numbers::pi * wavenumber * list.layers[j].n_gen_c.imag() /
                         std::abs(std::cos(double(angle) * std::numbers::pi / 180));
        const double h = space.position_top_in_stack + double(list.layers[j].thickness) - z;
        const double e = z - space.position_top_in_stack;
        const double forward = from_bottom() ? space.s_ainc_q_correction : space.s_inc_q_correction;
        const double backward = from_bottom() ? space.s_inc_q_correction : space.s_ainc_q_correction;
        // Intensities are added before the root is taken, so the two directions do not interfere.
        // Undamped parts of 0.64 and 0.36 give the amplitude 1.
        value = float(std::sqrt(std::exp(-n * h) * forward + std::exp(-n * e) * backward));
        return true;
    }
    const local_waves waves = waves_at(layer, z, wavenumber);
    // A factor of modulus 1 that turns both waves by the same phase. The maximum amplitude does
    // not need it, because the modulus of the sum would not change.
    const Tcomplex p = std::exp(Tcomplex(0, -std::numbers::pi * 2.998 * wavenumber * time_of_day()));
    switch (computed_quantity) {
    case 1:
        value = float((waves.e1 * p).real() + (waves.e2 * p).real());
        break;
    case 2:
        value = float((waves.e1 * p).real());
        break;
    case 3:
        value = waves.single_wave ? 0.0f : float((waves.e2 * p).real());
        break;
    default:
        value = float(std::abs(waves.e1 + waves.e2));
        break;
    }
    return true;
}

void TLocal_field::store_config(QIODevice& stream)
{
    TLocal_absorption::store_config(stream);
    // The number is written under the same version limit that load_config tests against the file's
    // version. Reading it from an older stream would consume bytes that belong to whatever
    // follows.
    if (generation_above(program_object_version, local_field_unit::quantity_above))
        write_int32(stream, computed_quantity);
}

void TLocal_field::load_config(QIODevice& stream)
{
    TLocal_absorption::load_config(stream);
    set_computed_quantity(generation_above(file_object_version, local_field_unit::quantity_above) ? read_int32(stream)
                                                                                                  : 0);
}
