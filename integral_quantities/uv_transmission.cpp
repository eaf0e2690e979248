#include "integral_quantities/uv_transmission.h"

#include "foundation/user_dialogs.h"

namespace {
namespace uv_transmission_unit {

weighting_rule older_table()
{
    weighting_rule rule = *weighting_rule_named(QStringLiteral("UV transmission (EN 410)"));
    rule.table = weighting_table::uv_en410_1998;
    rule.grid = [](const color_factors& t) { return std::span<const float>(t.uv_trans_wn); };
    rule.weights = [](const color_factors& t) { return std::span<const float>(t.uv_trans_weight); };
    return rule;
}

}  // namespace uv_transmission_unit
}  // namespace

uv_t::uv_t() : weighted_value(*weighting_rule_named(QStringLiteral("UV transmission (EN 410)")))
{
    ignore_2011_changes = starts_on_older_table();
}

bool uv_t::starts_on_older_table()
{
    return !the_color_factors || !the_color_factors->available(weighting_table::uv_en410_2011);
}

void uv_t::load_config(QIODevice& stream)
{
    weighted_value::load_config(stream);
    ignore_2011_changes = starts_on_older_table();
}

const weighting_rule& uv_t::active_rule() const
{
    static const weighting_rule en410_1998 = uv_transmission_unit::older_table();
    return ignore_2011_changes ? en410_1998 : rule();
}

void uv_t::edit()
{
    integral_quantity::edit();
    if (edit_cancelled)
        return;
    const QString text = ignore_2011_changes
                             ? QStringLiteral("Changes of EN410 in 2011 are ignored in the computation. Is that OK?")
                             : QStringLiteral("Changes of EN410 in 2011 are not ignored in the computation. Is that OK?");
    if (!ask_yes_no(text))
        ignore_2011_changes = !ignore_2011_changes;
}
