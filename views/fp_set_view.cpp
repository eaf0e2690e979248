#include "views/fp_set_view.h"

#include "views/view_owner.h"

fp_set_view::fp_set_view()
{
    set_kind("Fit parameter set view", "---", 100, 600, 2000, 500);
    translate();
}

void fp_set_view::draw(drawing_target& canvas)
{
    if (!visible)
        return;
    std::optional<QString> set_name;
    if (view_owner* engine = engine_window_of(the_boss))
        set_name = engine->selected_fp_set_name();
    draw_text(canvas, set_name.value_or(QStringLiteral("---")));
}
