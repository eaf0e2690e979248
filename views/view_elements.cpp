#include "views/view_elements.h"

#include "integral_quantities/virtual_tower.h"
#include "views/emf_picture.h"
#include "views/action_views.h"
#include "views/active_model_views.h"
#include "views/batch_control_views.h"
#include "views/bitmap_views.h"
#include "views/field_view.h"
#include "views/fit_parameter_list_view.h"
#include "views/fp_set_view.h"
#include "views/glazing_view.h"
#include "views/int_quant_view.h"
#include "views/jump_views.h"
#include "views/layer_stack_view.h"
#include "views/lines_kinds.h"
#include "views/lines_view.h"
#include "views/list_views.h"
#include "views/metafile_view.h"
#include "views/multiple_spectra_view.h"
#include "views/operator_panels.h"
#include "views/optical_symbols.h"
#include "views/parameter_views.h"
#include "views/picture_buttons.h"
#include "views/rectangle_views.h"
#include "views/shapes.h"
#include "views/status_views.h"
#include "views/text_view.h"
#include "views/value_views.h"
#include "views/video_view.h"
#include "views/view_grids.h"
#include "views/view_element_factory.h"
#include "views/workbook_text_view.h"
#include "views/workbook_views.h"

#include <utility>

namespace {

template <class Element>
std::pair<const char*, view_element_creator> row(const char* class_name)
{
    return {class_name, [] { return std::make_unique<Element>(); }};
}

const std::vector<std::pair<const char*, view_element_creator>>& element_classes()
{
    static const std::vector<std::pair<const char*, view_element_creator>> classes{
        row<field_view>("field_view"),
        row<workbook_col_view>("workbook_col_view"),
        row<workbook_row_view>("workbook_row_view"),
        row<workbook_row_histogram>("workbook_row_histogram"),
        row<workbook_text_view>("workbook_text_view"),
        row<batch_control_col_view>("batch_control_col_view"),
        row<batch_control_row_view>("batch_control_row_view"),
        row<batchcontrol_row_histogram>("batchcontrol_row_histogram"),
        row<batch_control_reference_view>("batch_control_reference_view"),
        row<batch_control_results_view>("batch_control_results_view"),
        row<x_y_chart>("x_y_chart"),
        row<multiple_spectra_view>("multiple_spectra_view"),
        row<spectrometer_view>("spectrometer_view"),
        row<measurement_series_view>("measurement_series_view"),
        row<text_view>("text_view"),
        row<external_text_view>("external_text_view"),
        row<clock_view>("clock_view"),
        row<sample_view>("sample_view"),
        row<version_view>("version_view"),
        row<memory_usage_view>("memory_usage_view"),
        row<rating_view>("rating_view"),
        row<database_view>("database_view"),
        row<deviation_view>("deviation_view"),
        row<fp_set_view>("fp_set_view"),
        row<lines_view>("lines_view"),
        row<touch_field>("touch_field"),
        row<spectrometer_status>("spectrometer_status"),
        row<error_messages_view>("error_messages_view"),
        row<external_fit_view>("external_fit_view"),
        row<glazing_view>("glazing_view"),
        row<special_computation_view>("special_computation_view"),
        row<optical_function_view>("optical_function_view"),
        row<final_number_view>("final_number_view"),
        row<layer_stack_view>("layer_stack_view"),
        row<layer_view>("layer_view"),
        row<int_quant_view>("int_quant_view"),
        row<parameter_view>("parameter_view"),
        row<parameter_slider>("parameter_slider"),
        row<parameter_horiz_bar>("parameter_horiz_bar"),
        row<parameter_vert_bar>("parameter_vert_bar"),
        row<rectangle>("rectangle"),
        row<fit_parameter_list_view>("fit_parameter_list_view"),
        row<value_to_color>("value_to_color"),
        row<plateau>("plateau"),
        row<background>("background"),
        row<color_gradient_vertical>("color_gradient_vertical"),
        row<color_gradient_horizontal>("color_gradient_horizontal"),
        row<ellipse>("ellipse"),
        row<polygon>("polygon"),
        row<goniometer>("goniometer"),
        row<beam>("beam"),
        row<light_source>("light_source"),
        row<detector>("detector"),
        row<view_grid>("view_grid"),
        row<active_view_grid>("active_view_grid"),
        row<script_grid>("script_grid"),
        row<text_grid>("text_grid"),
        row<active_layer_stack_view>("active_layer_stack_view"),
        row<active_material_list_view>("active_material_list_view"),
        row<metafile_view>("metafile_view"),
        row<bitmap_view>("bitmap_view"),
        row<bitmap_view_no_stretch>("bitmap_view_no_stretch"),
        row<slide_show>("slide_show"),
        row<animation_button>("animation_button"),
        row<automation_button>("automation_button"),
        row<variation_button>("variation_button"),
        row<fluctuation_button>("fluctuation_button"),
        row<project_control>("project_control"),
        row<next_configuration_button>("next_configuration_button"),
        row<previous_configuration_button>("previous_configuration_button"),
        row<next_view_button>("next_view_button"),
        row<previous_view_button>("previous_view_button"),
        row<acquire_button>("acquire_button"),
        row<start_button>("start_button"),
        row<video_view>("video_view"),
        row<external_action_view>("external_action_view"),
        row<start_stop_action_view>("start_stop_action_view"),
        row<script_view>("script_view"),
        row<project_page_link>("project_page_link"),
        row<jump_to_view>("jump_to_view"),
        row<jump_to_configuration>("jump_to_configuration"),
        row<launch_external_file>("launch_external_file"),
        row<jump_to_database_configuration>("jump_to_database_configuration"),
        row<jump_to_halvik_configuration>("jump_to_halvik_configuration"),
        row<jump_to_ftp_configuration>("jump_to_ftp_configuration"),
        row<list_view>("list_view"),
        row<jump_to_configuration_list>("jump_to_configuration_list"),
        row<script_collection>("script_collection"),
    };
    return classes;
}

}  // namespace

void register_view_elements()
{
    draw_metafile_bytes = [](const QByteArray& metafile, drawing_target& canvas, const device_rect& bounds) {
        emf_picture picture;
        picture.bytes = metafile;
        picture.draw(canvas, bounds);
    };
    for (const auto& [class_name, creator] : element_classes())
        register_view_element_class(QString::fromLatin1(class_name), creator);
}

void unregister_view_elements()
{
    draw_metafile_bytes = nullptr;
    for (const auto& entry : element_classes())
        unregister_view_element_class(QString::fromLatin1(entry.first));
}
