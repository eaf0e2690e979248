// Texts that stand for values ("_function ..."), and the names under which reflectance and
// transmittance spectra are shown, exported and reported.

#include "engine/keldo_98_main.h"

#include "foundation/default_values.h"
#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/text_items.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/batch_control_window.h"
#include "views/report_w.h"
#include "views/views_list.h"

#include <QTime>

#include <cmath>

namespace {
namespace text_functions_unit {

// Must stay in lower case, because text_function lowers the start of the text before comparing.
const QString function_word = QStringLiteral("_function");

// "D,expression": the expression's number from the workbook window with D decimals in 10 places.
QString workbook_number(Treport_window* book, const QString& text)
{
    // Only the first item is split off, so the expression may hold commas itself. With "2,1+1" the
    // number 2 is shown with 2 decimals. Without a window the value is 0, formatted in the same
    // way.
    const int32_t decimals = integer_from_string_null_as_default(item_from_string_comma(text, 1));
    const float value = book ? book->evaluate_function(remaining_string_after_comma(text, 1)) : 0.0f;
    return single_to_string(value, 10, decimals);
}

}  // namespace text_functions_unit
}  // namespace

// Returns a text without the leading word unchanged. Otherwise the rest is trimmed and lowered,
// then tried against the keywords in turn, so labels, spectrum names and expressions reach their
// lookups in lower case. A rest that matches nothing comes back without "_function" and in lower
// case.
QString TKELDO_98_main::text_function(const QString& text)
{
    using namespace text_functions_unit;
    if (text.left(function_word.size()).toLower() != function_word)
        return text;
    const QString rest = text.mid(function_word.size()).trimmed().toLower();
    if (rest == QStringLiteral("view dialog temporary string"))
        return view_dialog_temporary_string;
    if (rest == QStringLiteral("sample"))
        return sample_description_text;
    // The offsets here and below are the keyword lengths: 8 for "workbook", 13 for "batch
    // control", 5 for "label". They have to change together with the keywords.
    if (rest.startsWith(QStringLiteral("workbook")))
        return workbook_number(engine_report_window(), rest.mid(8));
    if (rest.startsWith(QStringLiteral("batch control")))
        return workbook_number(the_batch_control.get(), rest.mid(13));
    if (rest == QStringLiteral("date_time"))
        return make_time_string();
    if (rest == QStringLiteral("date"))
        return make_date_string();
    if (rest == QStringLiteral("time"))
        return QTime::currentTime().toString(program_format_settings.long_time_format);
    if (rest.startsWith(QStringLiteral("label")))
        return views->get_label(rest.mid(5).trimmed());
    // For "default name, r1" the second item names the spectrum. The lookup trims it and ignores
    // case, so the lowering above does no harm.
    if (item_from_string_comma(rest, 1).trimmed() == QStringLiteral("default name"))
        return default_name_of_named_spectrum_object(item_from_string_comma(rest, 2));
    return rest;
}

// Joins a configured name and the rounded angle of incidence; spectra of other types keep their
// own name. The pointers refer to the window's members, so nothing is copied before the choice is
// made.
QString TKELDO_98_main::default_name_of_spectrum_object(const TSpectrum_simulation& spectrum) const
{
    const QString* normal = nullptr;
    const QString* reversed = nullptr;
    if (spectrum.spectrum_type == reflectance) {
        normal = &default_name_reflectance_normal_orientation;
        reversed = &default_name_reflectance_reversed_orientation;
    } else if (spectrum.spectrum_type == transmittance) {
        normal = &default_name_transmittance_normal_orientation;
        reversed = &default_name_transmittance_reversed_orientation;
    } else
        return spectrum.name();
    // Two different names already tell the orientations apart, so the angle is used as it is: with
    // R and B, 8 degrees gives R8 or B8.
    if (*normal != *reversed) {
        const QString& name = sample_reversed_orientation ? *reversed : *normal;
        return name + QString::number(std::lrint(spectrum.incidence_angle));
    }
    // With one shared name the angle has to carry the orientation: R at 8 degrees stays R8, and
    // reversed it becomes R172. In the default rounding mode lrint takes halves to the even
    // number, so 22.5 gives 22.
    const float angle = sample_reversed_orientation ? 180.0f - spectrum.incidence_angle : spectrum.incidence_angle;
    return *normal + QString::number(std::lrint(angle));
}

QString TKELDO_98_main::default_name_of_spectrum_object(generic_keldo_object* spectrum)
{
    // A null pointer fails the cast and ends up in the last line, which returns an empty string
    // for it.
    if (const auto* simulation = dynamic_cast<const TSpectrum_simulation*>(spectrum))
        return default_name_of_spectrum_object(*simulation);
    return spectrum ? spectrum->name() : QString();
}

QString TKELDO_98_main::default_name_of_named_spectrum_object(const QString& name) const
{
    // The first spectrum with the name wins when several share it; an empty string means that none
    // matched.
    for (int32_t i = 0; i < the_spectra->count(); ++i)
        if (const TSpectrum_simulation* spectrum = the_spectra->spectrum(i);
            spectrum && spectrum->name().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return default_name_of_spectrum_object(*spectrum);
    return QString();
}

bool TKELDO_98_main::compose_temporary_script_string(const QString& base, const QString& expression,
                                                     const QString& extension)
{
    // An expression that cannot be parsed returns false and leaves the previous temporary string
    // in place.
    const formula_tree formula = FunktionsAnalyse(expression);
    if (!formula)
        return false;
    // The formula is evaluated with all its arguments at 0. Base "shot", expression "2*3" and
    // extension "png" give "shot6.png", which text_function then returns for "view dialog
    // temporary string".
    const auto value = float(FunktionsBerechnung(formula.get(), 0, 0, 0, 0, 0));
    view_dialog_temporary_string = base + QString::number(std::lrint(value)) + u'.' + extension;
    return true;
}
