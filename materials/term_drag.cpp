/*
 * Turns the drop of a term dragged from a model's table into fit parameters, parameter views or
 * sliders, depending on what it lands on. The source column decides which parameters are meant,
 * and the model is passed on as its position in the materials list, so a model outside that list
 * cannot be dropped.
 */
#include "materials/term_drag.h"

#include "materials/df_list.h"
#include "materials/material_drop_targets.h"
#include "materials/material_kinds.h"
#include "objects/grid_drag.h"

#include <QWidget>

namespace {
namespace term_drag_unit {

// The model's position in the engine's materials list; -1 when it stands in none.
int32_t material_position(generic_keldo_object& model)
{
    auto* list = dynamic_cast<Tdf_list*>(model.forwarding_owner());
    if (!list)
        return -1;
    for (int32_t i = 0; i < list->count(); ++i)
        if (list->item(i) == &model)
            return i;
    return -1;
}

// The parameter numbers a drop from the column stands for.
std::vector<int32_t> parameters_of(int32_t column, int32_t count)
{
    // Column 8 stands for parameter 3 alone; if the term has only two, the drop yields nothing.
    // Any column that holds no value stands for all parameters of the term.
    if (column >= 4 && column % 2 == 0) {
        const int32_t p = column / 2 - 1;
        return p <= count ? std::vector<int32_t>{p} : std::vector<int32_t>{};
    }
    std::vector<int32_t> all;
    for (int32_t p = 1; p <= count; ++p)
        all.push_back(p);
    return all;
}

// One new fit parameter for the term's parameter, then its slider; the slider window, or null.
QWidget* new_parameter_with_slider(fit_parameter_list_service& fits, int32_t material, int32_t term, int32_t p)
{
    // The slider call refers to the last fit parameter, so it must directly follow the creation.
    fits.new_fit_parameter(1, material, term, -1, p);
    return fits.open_slider_for_last();
}

}  // namespace term_drag_unit
}  // namespace

void term_end_drag(generic_keldo_object& model, int32_t term_index, int32_t column, QObject* target, QPoint at)
{
    using namespace term_drag_unit;
    const int32_t material = material_position(model);
    if (material < 0 || !target)
        return;
    std::optional<std::vector<int32_t>> counts = term_parameter_counts(&model);
    if (!counts || term_index < 0 || term_index >= int32_t(counts->size()))
        return;
    const std::vector<int32_t> parameters = parameters_of(column, (*counts)[size_t(term_index)]);
    const bool value_column = column >= 4 && column % 2 == 0;

    if (auto* fits = dynamic_cast<fit_parameter_grid_drop_target*>(target)) {
        for (int32_t p : parameters)
            fits->fit_parameter_list().new_fit_parameter(1, material, term_index, -1, p);
        fits->fit_parameter_list().repaint_grid();
    }
    if (auto* page = grid_drop_target<view_page_drop_target>(target)) {
        for (int32_t p : parameters) {
            // The view has to exist first, since the next call assigns the parameter to the last
            // item of the page.
            page->new_item(QStringLiteral("Parameter view"));
            page->set_suscept_parameter_of_last(material, term_index, p);
        }
        page->repaint_view_grid();
    }
    // Sliders are made for a single parameter only, so a drop from a name, type or description
    // column ends here.
    if (!value_column || parameters.empty() || !the_boss)
        return;
    QPoint inside = at;
    if (QWidget* window = drop_window<spectrum_window_drop_target>(target, inside)) {
        if (QWidget* slider = new_parameter_with_slider(the_boss->the_fit_parameters(), material, term_index,
                                                        parameters.front()))
            place_slider_at_drop(*slider, *window, inside);
    } else if (QWidget* other = drop_window<slider_window_drop_target>(target, inside)) {
        // The last argument is true when the drop lies beyond half the new slider's width: for a
        // width of 200, x = 150 gives true and x = 100 false.
        if (QWidget* slider = new_parameter_with_slider(the_boss->the_fit_parameters(), material, term_index,
                                                        parameters.front()))
            place_slider_beside(*slider, *other, inside.x() > slider->width() / 2);
    }
}
