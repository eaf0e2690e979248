/*
 * Rates a glazing by table lookup instead of by an acoustic model. compute hands the object's
 * column to basic_computation, which has the spectrum's layer controller fill the_stack with name
 * and thickness pairs, joins these into one text key and looks the key up forwards, then reversed.
 * The derived kinds differ only in type name and column. The number and the rating text are read
 * with the same candidate key, and valid_result tells whether a number was found.
 */
#include "integral_quantities/sound_insulation.h"

#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "integral_quantities/int_quant_list.h"
#include "layers/layer_controller.h"
#include "spectra/spectrum_simulation.h"

#include <cmath>

namespace {
namespace sound_insulation_unit {

void append_term(QString& key, const QString& term)
{
    // The separator goes only between terms, so a key neither starts nor ends with "/";
    // reversed_sound_insulation_key depends on that.
    key = key.isEmpty() ? term : key + u'/' + term;
}

// Round, halves to even.
int32_t rounded(float value)
{
    // nearbyint follows the current rounding mode; in the default mode 4.5 becomes 4 and 5.5
    // becomes 6.
    return static_cast<int32_t>(std::nearbyint(value));
}

// The build-up key of the layer pairs (name, thickness in micrometres).
QString build_up_key(const QStringList& layers, const Tint_quant_list& list)
{
    QString key;
    // Testing pair + 1 skips a last name without a thickness and covers the empty list.
    for (qsizetype pair = 0; pair + 1 < layers.size(); pair += 2) {
        const QString& name = layers[pair];
        const auto thickness = static_cast<float>(float_from_text(layers[pair + 1], 0));
        const QString foil = list.sound_insulation_foils.translation(name, 1, QString());
        if (!foil.isEmpty()) {
            const auto unit = static_cast<float>(float_from_text(list.sound_insulation_foils.wort(
                list.sound_insulation_foils.get_index(name, 0), 2), 0));
            // A zero unit gives infinity or NaN here, and the test below drops the foil before the
            // quotient is converted to an integer.
            const float quotient = thickness / unit;
            if (unit == 0.0f || !std::isfinite(quotient))
                continue;
            const int32_t count = rounded(quotient);
            // Only whole multiples of the unit thickness enter the key: with a unit of 380, a foil
            // of 760 adds its term twice, while one of 500 gives 1.316 and adds nothing.
            if (std::fabs(quotient - float(count)) < 0.001f && count > 0)
                for (int32_t i = 0; i < count; ++i)
                    append_term(key, foil);
            continue;
        }
        const QString gas = list.sound_insulation_gases.translation(name, 1, QString());
        const int32_t millimetres = rounded(thickness / 1000.0f);
        // A name in neither table counts as a pane, so 4000 micrometres become "G4"; a gas puts
        // its own abbreviation before the millimetres.
        append_term(key, (gas.isEmpty() ? QStringLiteral("G") : gas) + QString::number(millimetres));
    }
    return key;
}

}  // namespace sound_insulation_unit
}  // namespace

QString reversed_sound_insulation_key(const QString& key)
{
    QString rest = key;
    QString result;
    // Each pass puts the first remaining term in front of the result: "G4/Ar16/G6" gives "/G4",
    // then "/Ar16/G4", and the rest "G6" completes "G6/Ar16/G4". A key without "/" comes back
    // unchanged.
    for (qsizetype p = rest.indexOf(u'/'); p >= 0; p = rest.indexOf(u'/')) {
        result = u'/' + rest.left(p) + result;
        rest = rest.mid(p + 1);
    }
    return rest + result;
}

QString formatted_sound_rating(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Two blanks mean three items, so "35 -1 -4" becomes "35 (-1; -4)"; a doubled blank raises the
    // count and leaves the text as it is.
    if (trimmed.count(u' ') != 2 || trimmed.contains(u'(') || trimmed.contains(u')') || trimmed.contains(u';'))
        return trimmed;
    return item_from_string_blank(trimmed, 1) + QStringLiteral(" (") + item_from_string_blank(trimmed, 2) +
           QStringLiteral("; ") + item_from_string_blank(trimmed, 3) + u')';
}

sound_insulation::sound_insulation() : sound_insulation(QStringLiteral("Sound insulation"), 1)
{
    // Replaces the 4.54 set by the delegated constructor; the derived kinds keep that value.
    required_object_generation = 3.21f;
}

sound_insulation::sound_insulation(const QString& type_name, int32_t column) : column_(column)
{
    type_spec.assign(type_name);
    required_object_generation = 4.54f;
}

void sound_insulation::compute()
{
    basic_computation(column_);
}

void sound_insulation::basic_computation(int32_t result_value_column)
{
    using namespace sound_insulation_unit;
    valid_result = false;
    thevalue = 0.0f;
    auto* spectrum = dynamic_cast<TSpectrum_simulation*>(the_spectrum_object.get());
    if (!spectrum || !spectrum->layer_stack || !my_int_quant_list)
        return;
    // Cleared on the spectrum's own stack before the layers are listed, and not restored
    // afterwards.
    spectrum->layer_stack->flip_stack = false;
    the_stack.clear();
    spectrum->layer_stack->build_sound_insulation_stack(the_stack);
    const auto* list = dynamic_cast<const Tint_quant_list*>(my_int_quant_list);
    if (list) {
        const sprachen& values = list->sound_insulation_stacks;
        const QString key = build_up_key(the_stack, *list);
        // The first candidate with an entry wins, so a build-up listed in both directions takes
        // the values of its own order.
        for (const QString& candidate : {key, reversed_sound_insulation_key(key)}) {
            const QString found = values.translation(candidate, result_value_column, QString());
            if (found.isEmpty())
                continue;
            thevalue = static_cast<float>(float_from_text(found, 0));
            result_string = values.translation(candidate, 2, QString());
            valid_result = true;
            break;
        }
    }
    if (!valid_result) {
        thevalue = 0.0f;
        result_string = warning_text;
        return;
    }
    result_string = formatted_sound_rating(result_string);
}

sound_insulation_rw::sound_insulation_rw() : sound_insulation(QStringLiteral("Sound insulation Rw"), 1) {}

sound_insulation_ra::sound_insulation_ra() : sound_insulation(QStringLiteral("Sound insulation Ra"), 3) {}

sound_insulation_ratr::sound_insulation_ratr() : sound_insulation(QStringLiteral("Sound insulation Ra,tr"), 4) {}

sound_insulation_c::sound_insulation_c() : sound_insulation(QStringLiteral("Sound insulation C"), 5) {}

sound_insulation_ctr::sound_insulation_ctr() : sound_insulation(QStringLiteral("Sound insulation Ctr"), 6) {}
