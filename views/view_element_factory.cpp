#include "views/view_element_factory.h"

#include "views/generic_view.h"

#include <QHash>

namespace {

const std::vector<view_element_row> rows{
    {"Rectangle", "rectangle", false, view_wiring::none},
    {"Value to color", "value_to_color", false, view_wiring::none},
    {"Grid", "view_grid", false, view_wiring::none},
    {"Active Grid", "active_view_grid", false, view_wiring::none},
    {"Script grid", "script_grid", false, view_wiring::none},
    {"Text grid", "text_grid", false, view_wiring::none},
    {"Background", "background", false, view_wiring::none},
    {"Color gradient (vertical)", "color_gradient_vertical", false, view_wiring::none},
    {"Color gradient (horizontal)", "color_gradient_horizontal", false, view_wiring::none},
    {"Ellipse", "ellipse", false, view_wiring::none},
    {"Goniometer", "goniometer", false, view_wiring::none},
    {"Beam", "beam", false, view_wiring::none},
    {"Light source", "light_source", false, view_wiring::none},
    {"Detector", "detector", false, view_wiring::none},
    {"Polygon", "polygon", false, view_wiring::none},
    {"Plateau", "plateau", false, view_wiring::none},
    {"Field view", "field_view", false, view_wiring::none},
    {"x-y chart", "x_y_chart", false, view_wiring::none},
    {"Multiple spectra view", "multiple_spectra_view", false, view_wiring::on_creation},
    {"Spectrometer view", "spectrometer_view", false, view_wiring::none},
    {"Measurement series", "measurement_series_view", false, view_wiring::none},
    {"Layer stack view", "layer_stack_view", false, view_wiring::none},
    {"Active layer stack view", "active_layer_stack_view", false, view_wiring::none},
    {"Active material list view", "active_material_list_view", false, view_wiring::none},
    {"Layer view", "layer_view", false, view_wiring::none},
    {"Workbook text", "workbook_text_view", false, view_wiring::on_creation},
    {"Workbook graph (columns)", "workbook_col_view", false, view_wiring::on_creation},
    {"Workbook graph (rows)", "workbook_row_view", false, view_wiring::on_creation},
    {"Workbook histogram (rows)", "workbook_row_histogram", false, view_wiring::on_creation},
    {"Batch control histogram (rows)", "batchcontrol_row_histogram", false, view_wiring::engine_owner},
    {"Batch control graph (columns)", "batch_control_col_view", false, view_wiring::engine_owner},
    {"Batch control graph (rows)", "batch_control_row_view", false, view_wiring::engine_owner},
    {"Batch control results view", "batch_control_results_view", false, view_wiring::engine_owner},
    {"Batch control check results", "batch_control_reference_view", false, view_wiring::engine_owner},
    {"Integral quantity view", "int_quant_view", false, view_wiring::none},
    {"Special computation view", "special_computation_view", false, view_wiring::none},
    {"Spectrometer status", "spectrometer_status", false, view_wiring::none},
    {"Optical function view", "optical_function_view", false, view_wiring::none},
    {"Final number view", "final_number_view", false, view_wiring::none},
    {"Text view", "text_view", false, view_wiring::none},
    {"Label", "external_text_view", false, view_wiring::none},
    {"Lines", "lines_view", false, view_wiring::none},
    {"Glazing view", "glazing_view", false, view_wiring::none},
    {"List view", "list_view", false, view_wiring::none},
    {"Start/Stop action text", "start_stop_action_view", false, view_wiring::none},
    {"Script collection", "script_collection", false, view_wiring::none},
    {"Script", "script_view", false, view_wiring::none},
    {"Touch field", "touch_field", false, view_wiring::none},
    {"External file action", "external_action_view", false, view_wiring::none},
    {"Launch file in presentation folder", "external_action_view", false, view_wiring::none},
    {"Launch external file", "launch_external_file", false, view_wiring::none},
    {"Presentation page link", "project_page_link", false, view_wiring::none},
    {"Project page link", "project_page_link", false, view_wiring::none},
    {"Jump to view", "jump_to_view", false, view_wiring::none},
    {"Jump to configuration", "jump_to_configuration", false, view_wiring::none},
    {"Jump to configuration list", "jump_to_configuration_list", false, view_wiring::none},
    {"Jump to FTP configuration", "jump_to_ftp_configuration", false, view_wiring::none},
    {"Jump to database configuration", "jump_to_database_configuration", false, view_wiring::none},
    {"Download configuration", "jump_to_halvik_configuration", false, view_wiring::none},
    {"Fit parameters", "fit_parameter_list_view", false, view_wiring::none},
    {"Bitmap view", "bitmap_view", false, view_wiring::none},
    {"Slide show", "slide_show", false, view_wiring::none},
    {"Bitmap view (no stretch)", "bitmap_view_no_stretch", false, view_wiring::none},
    {"Metafile view", "metafile_view", false, view_wiring::none},
    {"Parameter animation button", "animation_button", false, view_wiring::none},
    {"Automation button", "automation_button", false, view_wiring::none},
    {"Parameter variation button", "variation_button", false, view_wiring::none},
    {"Parameter fluctuation button", "fluctuation_button", false, view_wiring::none},
    {"Project control", "project_control", true, view_wiring::none},
    {"Presentation control", "project_control", true, view_wiring::none},
    {"Next configuration button", "next_configuration_button", true, view_wiring::none},
    {"Previous configuration button", "previous_configuration_button", false, view_wiring::none},
    {"Next view button", "next_view_button", false, view_wiring::none},
    {"Previous view button", "previous_view_button", false, view_wiring::none},
    {"Acquire button", "acquire_button", false, view_wiring::none},
    {"Start button", "start_button", false, view_wiring::none},
    {"Video view", "video_view", false, view_wiring::none},
    {"Parameter view", "parameter_view", false, view_wiring::none},
    {"Parameter slider", "parameter_slider", false, view_wiring::none},
    {"Horizontal bar", "parameter_horiz_bar", false, view_wiring::none},
    {"Vertical bar", "parameter_vert_bar", false, view_wiring::none},
    {"Sample view", "sample_view", false, view_wiring::none},
    {"Clock view", "clock_view", false, view_wiring::none},
    {"Version view", "version_view", false, view_wiring::none},
    {"Memory usage view", "memory_usage_view", false, view_wiring::none},
    {"Deviation view", "deviation_view", false, view_wiring::none},
    {"Rating view", "rating_view", false, view_wiring::none},
    {"Database path view", "database_view", false, view_wiring::none},
    {"Error messages view", "error_messages_view", false, view_wiring::none},
    {"External fit view", "external_fit_view", false, view_wiring::none},
    {"Fit parameter set view", "fp_set_view", false, view_wiring::none},
};

QHash<QString, view_element_creator>& creators()
{
    static QHash<QString, view_element_creator> registered;
    return registered;
}

}  // namespace

const std::vector<view_element_row>& view_element_table()
{
    return rows;
}

const view_element_row* find_view_element_row(const QString& type_name)
{
    for (const view_element_row& row : rows)
        if (type_name.compare(QLatin1StringView(row.type_name), row.any_case ? Qt::CaseInsensitive : Qt::CaseSensitive)
            == 0)
            return &row;
    return nullptr;
}

void register_view_element_class(const QString& class_name, view_element_creator creator)
{
    creators().insert(class_name, std::move(creator));
}

void unregister_view_element_class(const QString& class_name)
{
    creators().remove(class_name);
}

std::unique_ptr<generic_view> create_view_element_of_type(const QString& type_name)
{
    const view_element_row* row = find_view_element_row(type_name);
    if (!row)
        return nullptr;
    const auto creator = creators().constFind(QString::fromLatin1(row->class_name));
    return creator == creators().constEnd() ? nullptr : (*creator)();
}
