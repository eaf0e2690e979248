#include "integral_quantities/user_function_display.h"

#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/user_function.h"
#include "objects/report_window_service.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QMenu>
#include <QRadioButton>

#include <algorithm>

namespace {
namespace user_function_display_unit {

// Puts the control into the tool bar behind those already there.
template <class Control>
Control* tool_bar_control(object_form& form, const QString& caption)
{
    auto* control = new Control(caption, form.Panel2);
    control->setFocusPolicy(Qt::NoFocus);
    form.add_tool_bar_control(control);
    return control;
}

}  // namespace user_function_display_unit
}  // namespace

Tuser_function_display::Tuser_function_display(QWidget* owner) : Ty_field(owner)
{
    using namespace user_function_display_unit;
    setWindowTitle(QStringLiteral("User function"));

    QMenu& book = *Workbook1;
    QAction* const inherited = book.actions().value(0);
    const auto item = [&](const char* caption, bool along_row, void (Tuser_function_display::*command)(bool)) {
        auto* action = new QAction(QString::fromLatin1(caption), &book);
        book.insertAction(inherited, action);
        connect(action, &QAction::triggered, this, [this, along_row, command] { (this->*command)(along_row); });
        return action;
    };
    Importlookuptablefromdatacolumns1 =
        item("Import lookup table from data columns", false, &Tuser_function_display::import_lookup_table);
    Importlookuptablefromdatarows1 =
        item("Import lookup table from data rows", true, &Tuser_function_display::import_lookup_table);
    N6 = book.insertSeparator(inherited);
    Exportlookuptabletodatacolumns1 =
        item("Export lookup table to data columns", false, &Tuser_function_display::export_lookup_table);
    Exportlookuptabletodatarows1 =
        item("Export lookup table to data rows", true, &Tuser_function_display::export_lookup_table);
    N7 = book.insertSeparator(inherited);

    use_formula_button = tool_bar_control<QRadioButton>(*this, QStringLiteral("Use formula"));
    use_lut_button = tool_bar_control<QRadioButton>(*this, QStringLiteral("Use lookup table"));
    use_imported_data_button = tool_bar_control<QRadioButton>(*this, QStringLiteral("Use imported data"));
    active_checkbox = tool_bar_control<QCheckBox>(*this, QStringLiteral("Active"));
}

void Tuser_function_display::recalc()
{
    if (!my_function)
        return;
    user_function_unit::user_function& f = *my_function;
    f.use_formula = use_formula_button->isChecked();
    f.use_lut = use_lut_button->isChecked();
    f.use_imported_data = use_imported_data_button->isChecked();
    f.the_function = formula();
    if (f.use_formula)
        f.the_func = FunktionsAnalyse(f.the_function);
    if (f.use_formula || f.use_lut) {
        const equidistant_grid points = grid();
        const int32_t n = std::min(no_points, static_cast<int32_t>(y_data.size()));
        for (int32_t i = 0; i < n; ++i)
            y_data[static_cast<size_t>(i)] = f.y(points.x(i));
    }
    data_changed = true;
}

void Tuser_function_display::do_plot(drawing_target& canvas)
{
    Ty_field::do_plot(canvas);
    if (!my_function)
        return;
    const int16_t line_mode = plotpara.line_mode;
    const int16_t frame_mode = plotpara.frame_mode;
    plotpara.line_mode = 14;
    plotpara.frame_mode = 0;
    {
        const current_dc_scope target(canvas);
        bare_plot(my_function->lut_x, my_function->lut_y, false, 0, 0, my_function->lut_np, plotpara);
    }
    plotpara.line_mode = line_mode;
    plotpara.frame_mode = frame_mode;
}

void Tuser_function_display::Update1Click()
{
    paint_mode = 10;
    recalc();
    update_plot();
}

void Tuser_function_display::report1Click()
{
    Ty_field::report1Click();
    if (!my_function)
        return;
    show_message(my_function->ladder_report());
    show_message(my_function->random_values_report());
}

void Tuser_function_display::import_lookup_table(bool along_row)
{
    if (!my_function || !report_window)
        return;
    if (!my_function->import_lookup_table(*report_window, along_row))
        return;
    recalc();
    redraw();
}

void Tuser_function_display::export_lookup_table(bool along_row)
{
    if (!my_function || !report_window)
        return;
    my_function->export_lookup_table(*report_window, along_row);
    if (report_window->is_visible())
        report_window->repaint_window();
}

void Tuser_function_display::closeEvent(QCloseEvent* event)
{
    recalc();
    Ty_field::closeEvent(event);
}
