/*
 * Ties the type names of integral quantities to the code that creates them. accepted_names fixes
 * which names exist and in what order, makers pairs names with factories, and make_table joins the
 * two by exact text into the table that integral_quantity_kind_table builds once and then shares.
 * integral_quantity_type_selection is a separate, shorter list for choosing a type, divided into
 * groups. Nothing checks the three lists against each other, so a new type needs the same spelling
 * in each of them.
 */
#include "integral_quantities/integral_quantity_kinds.h"

#include "integral_quantities/angle_variation.h"
#include "integral_quantities/color_coordinate.h"
#include "integral_quantities/color_fluctuation.h"
#include "integral_quantities/colour_rendering_index.h"
#include "integral_quantities/color_view.h"
#include "integral_quantities/delta_colour.h"
#include "integral_quantities/dominant_wavelength.h"
#include "integral_quantities/el_emission.h"
#include "integral_quantities/emissivity.h"
#include "integral_quantities/front_pane_absorption.h"
#include "integral_quantities/g_tot_iso52022.h"
#include "integral_quantities/hemispherical_light_transmittance.h"
#include "integral_quantities/iq_function.h"
#include "integral_quantities/main_window_service.h"
#include "integral_quantities/my_standard.h"
#include "integral_quantities/nfrc_shgc.h"
#include "integral_quantities/nfrc_ufactor.h"
#include "integral_quantities/pane_temperature.h"
#include "integral_quantities/photocurrent.h"
#include "integral_quantities/sheet_resistance.h"
#include "integral_quantities/simple_solar_factor.h"
#include "integral_quantities/solar_factor.h"
#include "integral_quantities/sound_insulation.h"
#include "integral_quantities/u_value.h"
#include "integral_quantities/spectrum_product.h"
#include "integral_quantities/total_transmittance.h"
#include "integral_quantities/uv_transmission.h"
#include "integral_quantities/virtual_tower.h"
#include "integral_quantities/weighted_value.h"

#include <QStringList>

namespace {
namespace integral_quantity_kinds_unit {

// "1st" ... "6th".
const QStringList ordinals{QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd"),
                           QStringLiteral("4th"), QStringLiteral("5th"), QStringLiteral("6th")};

// The texts with "#" replaced by each of the parts.
QStringList family(const QString& pattern, const QStringList& parts)
{
    // QString::replace changes the string it is called on, hence a fresh copy of the pattern for
    // each part. The results keep the order of the parts, and no parts give an empty list.
    QStringList names;
    for (const QString& part : parts)
        names << QString(pattern).replace(u'#', part);
    return names;
}

// Like family, with the whole numbers from first to last, both included, as the parts. "Total
// transm. A V# (ISO 13837)" with 1 and 4 gives four names, from "Total transm. A V1 (ISO 13837)"
// to "Total transm. A V4 (ISO 13837)"; a first above last gives none.
QStringList numbered(const QString& pattern, int first, int last)
{
    QStringList parts;
    for (int i = first; i <= last; ++i)
        parts << QString::number(i);
    return family(pattern, parts);
}

// Every name the table will hold, in table order. A maker whose name is not listed here is dropped
// by make_table. The texts are lookup keys and not just captions, and quantities are stored under
// their type name, so odd spellings and unclosed brackets have to stay exactly as they are. Upper
// and lower case count too: "Light Reflectance" and "Light reflectance" are two entries.
QStringList accepted_names()
{
    QStringList names{
        QStringLiteral("Color coordinate"),
        QStringLiteral("Delta color coordinate"),
        QStringLiteral("Delta E"),
        QStringLiteral("Function of int. quant."),
        QStringLiteral("Color view"),
        QStringLiteral("Color angle variation"),
        QStringLiteral("Angle variation"),
        QStringLiteral("Color fluctuation"),
        QStringLiteral("Front pane absorption"),
        QStringLiteral("Virtual tower"),
        QStringLiteral("g"),
    };
    // Three standards with five parts each give 15 names. For EN 410 the pattern becomes "# (EN
    // 410)", and the part "qi" turns it into "qi (EN 410)".
    for (const QString& standard : {QStringLiteral("EN 410"), QStringLiteral("ISO 9050"), QStringLiteral("DIN 67507")})
        names << family(QStringLiteral("# (") + standard + u')',
                        {QStringLiteral("g"), QStringLiteral("b"), QStringLiteral("Selectivity"), QStringLiteral("qi"),
                         QStringLiteral("qe")});
    // With the six ordinals each absorption pattern yields six names, from "Abs. 1st pane (EN
    // 410)" to "Abs. 6th pane (EN 410)". Two temperature families look alike but are distinct
    // keys: "Temperature 1st pane" takes an ordinal, "Temperature pane 1 (ISO52022)" a number.
    names << family(QStringLiteral("Abs. # pane (EN 410)"), ordinals)
          << family(QStringLiteral("Abs. # pane (DIN 67507)"), ordinals)
          << family(QStringLiteral("Abs. # pane (ISO 9050)"), ordinals)
          << QStringLiteral("UV transm. A (ISO 13837)") << QStringLiteral("UV transm. B (ISO 13837)")
          << QStringLiteral("Direct transm. A (ISO 13837)") << QStringLiteral("Direct transm. B (ISO 13837)")
          << numbered(QStringLiteral("Total transm. A V# (ISO 13837)"), 1, 4)
          << numbered(QStringLiteral("Total transm. B V# (ISO 13837)"), 1, 4)
          << QStringLiteral("g_tot (ISO52022-3)") << QStringLiteral("g_tot (ISO52022-3, summer)")
          << numbered(QStringLiteral("Temperature pane # (ISO52022)"), 1, 6) << QStringLiteral("U")
          << QStringLiteral("U (10 deg)") << family(QStringLiteral("Temperature # pane"), ordinals)
          << QStringList{
                 QStringLiteral("Dominant wavelength"),
                 QStringLiteral("Purity"),
                 QStringLiteral("Spectrum product"),
                 QStringLiteral("My standard"),
                 QStringLiteral("Photocurrent"),
                 QStringLiteral("EL emission"),
                 QStringLiteral("UV transmission (EN 410)"),
                 QStringLiteral("UV transmission (ISO 9050)"),
                 QStringLiteral("CIE damage factor (ISO 9050)"),
                 QStringLiteral("Skin damage factor (ISO 9050)"),
                 QStringLiteral("Light transmittance"),
                 QStringLiteral("Light transmittance (D65)"),
                 QStringLiteral("Light transmittance (A)"),
                 QStringLiteral("Light transmittance (C)"),
                 QStringLiteral("Light Reflectance"),
                 QStringLiteral("Light reflectance"),
                 QStringLiteral("Light reflectance (D65)"),
                 QStringLiteral("Light reflectance (A)"),
                 QStringLiteral("Light reflectance (C)"),
                 QStringLiteral("Light transmittance (NEN 2675)"),
                 QStringLiteral("Hemispherical T (NEN 2675)"),
                 QStringLiteral("Solar reflectance (ASM G173, 2003"),
                 QStringLiteral("Solar reflectance ASTM G173, 200"),
                 QStringLiteral("Solar reflectance (SolarPACES)"),
                 QStringLiteral("NFRC 300-2004 solar average"),
                 QStringLiteral("NFRC 300 2004 solar average"),
                 QStringLiteral("NFRC 300 2003 solar average"),
                 QStringLiteral("NFRC VTc"),
                 QStringLiteral("Tdw-ISO"),
                 QStringLiteral("Tdw-K"),
                 QStringLiteral("Tuv"),
                 QStringLiteral("NFRC Ufactor"),
                 QStringLiteral("NFRC U-value (winter)"),
                 QStringLiteral("NFRC U-value"),
                 QStringLiteral("NFRC U-value (summer)"),
                 QStringLiteral("NFRC SHGC"),
                 QStringLiteral("NFRC SHGC (summer)"),
                 QStringLiteral("NFRC SHGC (winter)"),
                 QStringLiteral("Solar direct transmittance"),
                 QStringLiteral("Solar transmittance (DIN 67507)"),
                 QStringLiteral("Solar direct reflectance"),
                 QStringLiteral("Solar reflectance (DIN 67507)"),
                 QStringLiteral("Solar transmittance (EN 410)"),
                 QStringLiteral("Solar reflectance (EN 410)"),
                 QStringLiteral("Solar transmittance (ISO 9050)"),
                 QStringLiteral("Solar reflectance (ISO 9050)"),
                 QStringLiteral("Solar transmittance (P.Moon)"),
                 QStringLiteral("Solar reflectance (P.Moon)"),
                 QStringLiteral("Color coordinate L*"),
                 QStringLiteral("Color coordinate a*"),
                 QStringLiteral("Color coordinate b*"),
                 QStringLiteral("Color coordinate X"),
                 QStringLiteral("Color coordinate Y"),
                 QStringLiteral("Color coordinate Z"),
                 QStringLiteral("Color coordinate X10"),
                 QStringLiteral("Color coordinate Y10"),
                 QStringLiteral("Color coordinate Z10"),
                 QStringLiteral("Color rendering index"),
                 QStringLiteral("Color matching index"),
                 QStringLiteral("Emissivity (normal)"),
                 QStringLiteral("Emissivity (effective)"),
                 QStringLiteral("Sheet resistance"),
                 QStringLiteral("Sound insulation"),
                 QStringLiteral("Sound insulation Rw"),
                 QStringLiteral("Sound insulation Ra"),
                 QStringLiteral("Sound insulation Ra,tr"),
                 QStringLiteral("Sound insulation C"),
                 QStringLiteral("Sound insulation Ctr"),
             };
    return names;
}

// The makers of the classes built so far, by accepted name.
// The weighted values by every name of their rules.
void add_weighted_values(std::vector<integral_quantity_kind>& kinds)
{
    // The maker keeps a reference to the rule, not a copy, and ends up in a table that lives as
    // long as the program. The loop therefore relies on weighting_rules giving out rules that stay
    // in place just as long.
    for (const weighting_rule& rule : weighting_rules()) {
        const QString type_name = QString::fromUtf8(rule.type_name);
        quantity_maker make = [&rule](Tint_quant_list&) -> std::unique_ptr<integral_quantity> {
            return std::make_unique<weighted_value>(rule);
        };
        // Two rules have classes of their own, which replace the general weighted_value maker. The
        // choice is made before the names are added, so the other names of such a rule get the
        // special class as well.
        if (type_name == QStringLiteral("UV transmission (EN 410)"))
            make = quantity_maker_of<uv_t>();
        else if (type_name == QStringLiteral("Hemispherical T (NEN 2675)"))
            make = quantity_maker_of<nen2675_t_hemi>();
        // The rule's main name comes first, then its other names, all with the same maker. A
        // quantity made under another name is therefore built from the same rule.
        for (const QString& name : QStringList{type_name} + rule.also_named())
            kinds.push_back({name, make});
    }
}

// A sound insulation quantity that reads the tables of the list making it.
template <class Kind>
quantity_maker sound_insulation_maker()
{
    // The list is the one passed when the quantity is made, not one known when the table is built,
    // so one maker serves any number of lists. The quantity keeps a plain pointer to it and does
    // not own it, so it must not use that pointer once the list is gone. Kind needs a
    // my_int_quant_list member and a constructor without arguments.
    return [](Tint_quant_list& list) -> std::unique_ptr<integral_quantity> {
        auto made = std::make_unique<Kind>();
        made->my_int_quant_list = &list;
        return made;
    };
}

// Collects the name and maker pairs from which make_table picks. The order matters only when a
// name occurs twice, because the later entry then wins.
std::vector<integral_quantity_kind> makers()
{
    // Several names may share a class. "Color rendering index" and "Color matching index" both
    // make r_a. The NFRC names without a season differ in what they stand for: "NFRC U-value"
    // makes the same class as the winter name, while "NFRC SHGC" makes the same class as the
    // summer name.
    std::vector<integral_quantity_kind> kinds{
        {QStringLiteral("Color coordinate"), quantity_maker_of<color_coordinate>()},
        {QStringLiteral("Delta color coordinate"), quantity_maker_of<delta_color_coordinate>()},
        {QStringLiteral("Delta E"), quantity_maker_of<delta_e>()},
        {QStringLiteral("Color view"), quantity_maker_of<color_view>()},
        {QStringLiteral("Dominant wavelength"), quantity_maker_of<dominant_wavelength>()},
        {QStringLiteral("Purity"), quantity_maker_of<purity>()},
        {QStringLiteral("Color angle variation"), quantity_maker_of<color_variation>()},
        {QStringLiteral("Angle variation"), quantity_maker_of<angle_variation>()},
        {QStringLiteral("Color fluctuation"), quantity_maker_of<color_fluctuation>()},
        {QStringLiteral("Color rendering index"), quantity_maker_of<r_a>()},
        {QStringLiteral("Color matching index"), quantity_maker_of<r_a>()},
        {QStringLiteral("Spectrum product"), quantity_maker_of<spectrum_product>()},
        {QStringLiteral("My standard"), quantity_maker_of<my_standard>()},
        {QStringLiteral("Photocurrent"), quantity_maker_of<photocurrent>()},
        {QStringLiteral("EL emission"), quantity_maker_of<el_emission>()},
        {QStringLiteral("Function of int. quant."), quantity_maker_of<iq_function>()},
        {QStringLiteral("Emissivity (normal)"), quantity_maker_of<emissivity_n>()},
        {QStringLiteral("Emissivity (effective)"), quantity_maker_of<emissivity_e>()},
        {QStringLiteral("U"), quantity_maker_of<u>()},
        {QStringLiteral("g"), quantity_maker_of<g>()},
        {QStringLiteral("U (10 deg)"), quantity_maker_of<u_10deg>()},
        {QStringLiteral("NFRC Ufactor"), quantity_maker_of<nfrc_ufactor>()},
        {QStringLiteral("NFRC U-value (winter)"), quantity_maker_of<nfrc_ufactor>()},
        {QStringLiteral("NFRC U-value"), quantity_maker_of<nfrc_ufactor>()},
        {QStringLiteral("NFRC U-value (summer)"), quantity_maker_of<nfrc_ufactor_summer>()},
        {QStringLiteral("NFRC SHGC"), quantity_maker_of<nfrc_shgc>()},
        {QStringLiteral("NFRC SHGC (summer)"), quantity_maker_of<nfrc_shgc>()},
        {QStringLiteral("NFRC SHGC (winter)"), quantity_maker_of<nfrc_shgc_winter>()},
        {QStringLiteral("g_tot (ISO52022-3)"), quantity_maker_of<g_tot_ISO52022_3>()},
        {QStringLiteral("g_tot (ISO52022-3, summer)"), quantity_maker_of<g_tot_ISO52022_3_summer>()},
    };
    kinds.push_back({QStringLiteral("Virtual tower"), [](Tint_quant_list& list) -> std::unique_ptr<integral_quantity> {
                         auto made = std::make_unique<tvirtual_tower_object>();
                         // The tower is tied to the main window only when the spectra of the list
                         // belong to it; for any other list the pointer is null. This is settled
                         // once, when the quantity is made, and it needs the_tower to exist as
                         // soon as the object is constructed.
                         made->the_tower->the_keldo = owned_by_main_window(list.the_spectra) ? the_main_window : nullptr;
                         return made;
                     }});
    kinds.push_back({QStringLiteral("Front pane absorption"), quantity_maker_of<front_pane_absorption>()});
    kinds.push_back({QStringLiteral("Sheet resistance"), quantity_maker_of<sheet_resistance>()});
    // The name without a suffix makes the same class as "Sound insulation Rw".
    kinds.push_back({QStringLiteral("Sound insulation"), sound_insulation_maker<sound_insulation_rw>()});
    kinds.push_back({QStringLiteral("Sound insulation Rw"), sound_insulation_maker<sound_insulation_rw>()});
    kinds.push_back({QStringLiteral("Sound insulation Ra"), sound_insulation_maker<sound_insulation_ra>()});
    kinds.push_back({QStringLiteral("Sound insulation Ra,tr"), sound_insulation_maker<sound_insulation_ratr>()});
    kinds.push_back({QStringLiteral("Sound insulation C"), sound_insulation_maker<sound_insulation_c>()});
    kinds.push_back({QStringLiteral("Sound insulation Ctr"), sound_insulation_maker<sound_insulation_ctr>()});
    // One class serves all six panes and learns its pane, counted from 1, through the constructor.
    // The pane is captured by value because the loop variable no longer exists when the maker
    // runs. The bounds and the text have to match the numbered family in accepted_names.
    for (int32_t pane = 1; pane <= 6; ++pane)
        kinds.push_back({QStringLiteral("Temperature pane ") + QString::number(pane) + QStringLiteral(" (ISO52022)"),
                         [pane](Tint_quant_list&) -> std::unique_ptr<integral_quantity> {
                             return std::make_unique<pane_1_temperature_ISO52022_3>(pane);
                         }});
    // Added after the entries above, so if a rule carried one of their names, the maker of the
    // rule would be the one in the table.
    add_weighted_values(kinds);
    // The position in the list decides the pane: the text at index 0 belongs to pane 1, the one at
    // index 1 to pane 2, and so on. The number of panes follows the length of the list.
    const QStringList pane_temperatures = pane_temperature_type_names();
    for (int32_t pane = 1; pane <= int32_t(pane_temperatures.size()); ++pane)
        kinds.push_back({pane_temperatures[pane - 1], [pane](Tint_quant_list&) -> std::unique_ptr<integral_quantity> {
                             // Asks for the names again instead of capturing the local list by
                             // reference, which is gone by the time the maker runs. Only the pane
                             // number is kept, and pane - 1 leads back to the same text.
                             return std::make_unique<first_pane_temperature>(
                                 pane_temperature_type_names()[pane - 1], pane);
                         }});
    // Two conventions with four conditions each give eight entries. Their names come from
    // total_transmittance_type_name and reach the table only where they equal the "Total transm."
    // names in accepted_names.
    for (const auto convention : {iso_13837_convention::a, iso_13837_convention::b})
        for (int32_t condition = 1; condition <= 4; ++condition) {
            kinds.push_back({total_transmittance_type_name(convention, condition),
                             [convention, condition](Tint_quant_list&) -> std::unique_ptr<integral_quantity> {
                                 return std::make_unique<total_trans_ISO_13837>(convention, condition);
                             }});
        }
    // As with the weighting rules, the maker holds a reference, so the entries of
    // solar_factor_kinds have to stay in place as long as the table. One class covers all these
    // kinds; the weighting, the reported value and the pane are read from the entry each time a
    // quantity is made.
    for (const solar_factor_kind& kind : solar_factor_kinds())
        kinds.push_back({kind.type_name, [&kind](Tint_quant_list&) -> std::unique_ptr<integral_quantity> {
                             return std::make_unique<g_en410>(kind.type_name, kind.weighting, kind.reported, kind.pane);
                         }});
    return kinds;
}

// Joins names and makers, with one entry for each accepted name in the order of accepted_names. A
// name that no maker carries still gets its entry, with a default-constructed maker, so being in
// the table does not prove that a class was found for it.
std::vector<integral_quantity_kind> make_table()
{
    std::vector<integral_quantity_kind> table;
    const std::vector<integral_quantity_kind> built = makers();
    for (const QString& name : accepted_names()) {
        quantity_maker make;
        // The search runs on after a match, which is why the last maker of a name wins; leaving
        // the loop at the first match would change that. The comparison is exact, including case
        // and blanks.
        for (const integral_quantity_kind& kind : built)
            if (kind.type_text == name)
                make = kind.make;
        table.push_back({name, make});
    }
    return table;
}

}  // namespace integral_quantity_kinds_unit
}  // namespace

// The table is built at the first call, and later calls return the same one, so references to its
// entries stay valid until the program ends. The first call must not come from the initialisation
// of a static object in another source file, because ordinals might not be constructed yet and the
// names with ordinals would be missing.
const std::vector<integral_quantity_kind>& integral_quantity_kind_table()
{
    static const std::vector<integral_quantity_kind> table = integral_quantity_kinds_unit::make_table();
    return table;
}

// The types offered for choice, a subset of the accepted names. Names such as "Sound insulation",
// "Color matching index", "Tdw-K" or "Front pane absorption" are accepted by the table but not
// offered. Each offered text also occurs in accepted_names, and a new one has to be added there
// with the same spelling, or the table will not know it.
QStringList integral_quantity_type_selection()
{
    using integral_quantity_kinds_unit::family;
    using integral_quantity_kinds_unit::numbered;
    using integral_quantity_kinds_unit::ordinals;
    // Stands between two groups and is not a type name, so a user of the list has to treat it as a
    // divider. The list neither begins nor ends with it, and it never occurs twice in a row.
    const QString separator;
    QStringList entries{QStringLiteral("Color coordinate"),
                        QStringLiteral("Delta color coordinate"),
                        QStringLiteral("Delta E"),
                        QStringLiteral("Color view"),
                        QStringLiteral("Color rendering index"),
                        QStringLiteral("Color angle variation"),
                        QStringLiteral("Color fluctuation"),
                        separator,
                        QStringLiteral("Light transmittance (D65)"),
                        QStringLiteral("Light transmittance (A)"),
                        QStringLiteral("Light transmittance (C)"),
                        QStringLiteral("Light reflectance (D65)"),
                        QStringLiteral("Light reflectance (A)"),
                        QStringLiteral("Light reflectance (C)")};
    // Each standard adds nine entries: the separator, two solar values and six panes. The + binds
    // tighter than the <<, so the pieces of a name are joined before the text is appended as one
    // entry.
    for (const QString& standard : {QStringLiteral("EN 410"), QStringLiteral("ISO 9050"), QStringLiteral("DIN 67507")})
        entries << separator << QStringLiteral("Solar transmittance (") + standard + u')'
                << QStringLiteral("Solar reflectance (") + standard + u')'
                << family(QStringLiteral("Abs. # pane (") + standard + u')', ordinals);
    // Seven entries for each variant: the separator, one UV value, one direct value and the four
    // total transmittances V1 to V4.
    for (const QString& variant : {QStringLiteral("A"), QStringLiteral("B")})
        entries << separator << QStringLiteral("UV transm. ") + variant + QStringLiteral(" (ISO 13837)")
                << QStringLiteral("Direct transm. ") + variant + QStringLiteral(" (ISO 13837)")
                << numbered(QStringLiteral("Total transm. ") + variant + QStringLiteral(" V# (ISO 13837)"), 1, 4);
    // Where the table accepts NFRC names both with and without a season, only those with one are
    // offered, so that the choice between winter and summer is explicit.
    entries << separator << QStringLiteral("Solar reflectance (SolarPACES)") << separator
            << QStringLiteral("NFRC VTc") << QStringLiteral("NFRC 300-2004 solar average") << QStringLiteral("Tdw-ISO")
            << QStringLiteral("Tuv") << QStringLiteral("NFRC U-value (winter)") << QStringLiteral("NFRC U-value (summer)")
            << QStringLiteral("NFRC SHGC (winter)") << QStringLiteral("NFRC SHGC (summer)") << separator
            << QStringLiteral("Solar transmittance (P.Moon)") << QStringLiteral("Solar reflectance (P.Moon)")
            << separator << QStringLiteral("UV transmission (EN 410)") << QStringLiteral("UV transmission (ISO 9050)")
            << separator << QStringLiteral("CIE damage factor (ISO 9050)")
            << QStringLiteral("Skin damage factor (ISO 9050)") << separator
            << QStringLiteral("Light transmittance (NEN 2675)") << QStringLiteral("Hemispherical T (NEN 2675)")
            << separator << QStringLiteral("Emissivity (normal)") << QStringLiteral("Emissivity (effective)")
            << separator << QStringLiteral("Sheet resistance");
    // DIN 67507 is left out of this loop because its group follows further down, after the g_tot
    // entries. The parts are in another order than in accepted_names, which does no harm, since
    // names are matched by text and not by position.
    for (const QString& standard : {QStringLiteral("EN 410"), QStringLiteral("ISO 9050")})
        entries << separator
                << family(QStringLiteral("# (") + standard + u')',
                          {QStringLiteral("g"), QStringLiteral("qi"), QStringLiteral("qe"), QStringLiteral("b"),
                           QStringLiteral("Selectivity")});
    // The two families of pane temperatures form separate groups because they are separate entries
    // of the table, not two spellings of one quantity. Their patterns, the ordinals and the range
    // 1 to 6 have to stay equal to those in accepted_names.
    entries << separator << QStringLiteral("g_tot (ISO52022-3)") << QStringLiteral("g_tot (ISO52022-3, summer)")
            << separator
            << family(QStringLiteral("# (DIN 67507)"), {QStringLiteral("g"), QStringLiteral("qi"), QStringLiteral("qe"),
                                                        QStringLiteral("b"), QStringLiteral("Selectivity")})
            << separator << QStringLiteral("U") << QStringLiteral("U (10 deg)") << separator
            << family(QStringLiteral("Temperature # pane"), ordinals) << separator
            << numbered(QStringLiteral("Temperature pane # (ISO52022)"), 1, 6) << separator
            << QStringLiteral("Spectrum product") << QStringLiteral("My standard") << separator
            << QStringLiteral("Photocurrent") << QStringLiteral("EL emission") << QStringLiteral("Virtual tower")
            << separator << QStringLiteral("Dominant wavelength") << QStringLiteral("Purity") << separator
            << QStringLiteral("Sound insulation Rw") << QStringLiteral("Sound insulation Ra")
            << QStringLiteral("Sound insulation Ra,tr") << QStringLiteral("Sound insulation C")
            << QStringLiteral("Sound insulation Ctr") << separator << QStringLiteral("Angle variation")
            << QStringLiteral("Function of int. quant.");
    return entries;
}
