#include "layers/measured_coating_data.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/vector_graphics.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/spectra_in_workbooks.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/report_window_service.h"

#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <array>

namespace measured_coating_data_unit {

// The value at a wavenumber on the grid, clamped to the end values.
float clamped_interpolation(const std::vector<float>& values, const equidistant_grid& grid, float x)
{
    const int32_t n = std::min(grid.no_points, static_cast<int32_t>(values.size()));
    if (n < 1)
        return 0;
    const float a = static_cast<float>((static_cast<long double>(x) - grid.min) /
                                       (static_cast<long double>(grid.max) - grid.min) * (grid.no_points - 1));
    if (!(a > 0))
        return values[0];
    if (a >= static_cast<float>(n - 1))
        return values[static_cast<size_t>(n) - 1];
    const auto i = static_cast<int32_t>(a);
    const float v0 = values[static_cast<size_t>(i)];
    return v0 + (a - static_cast<float>(i)) * (values[static_cast<size_t>(i) + 1] - v0);
}

const QString input_data_sheet = QStringLiteral("Input data");

}  // namespace measured_coating_data_unit

using measured_coating_data_unit::clamped_interpolation;
using measured_coating_data_unit::input_data_sheet;

Tmeasured_coating_data::Tmeasured_coating_data(QWidget* owner) : Tgeneric_y_field(owner)
{
    type_spec = type_name(QStringLiteral("Measured coating data"));
    required_object_generation = 2.76f;
    min = 320;
    max = 2500;
    spectral_unit = spec_unit_type::nanometer;
    change_no_points(500);
    set_spectrum_axis();
    plotpara.y_axis.text = QStringLiteral("R / T");
    last_importfilterindex = -1;

    Importspectra1 = MainMenu1->addMenu(QStringLiteral("Import spectra"));
    Importtransmittance1 = Importspectra1->addAction(QStringLiteral("Transmittance"));
    Reflectancetop1 = Importspectra1->addAction(QStringLiteral("Reflectance top"));
    Reflectancebottom1 = Importspectra1->addAction(QStringLiteral("Reflectance bottom"));
    N6 = Importspectra1->addSeparator();
    ImportTRtopRbottomfromfilewithdatatable1 =
        Importspectra1->addAction(QStringLiteral("Import x, T, R top, R bottom from file with data table"));
    ImportRtopTRbottomfromfilewithdatatable1 =
        Importspectra1->addAction(QStringLiteral("Import x, R top, T, R bottom from file with data table"));
    ImportRtopRbottomTfromfilewithdatatable1 =
        Importspectra1->addAction(QStringLiteral("Import x, R top, R bottom, T from file with data table"));
    ImportxTRtopRbottomfromworkbookcolumns1 =
        Importspectra1->addAction(QStringLiteral("Import x, T, R top, R bottom from workbook columns"));
    ImportxRtopTRbottomfromworkbookcolumns1 =
        Importspectra1->addAction(QStringLiteral("Import x, R top, T, R bottom from workbook columns"));
    ExportxTRtopRbottomtoworkbookcolumns1 =
        Importspectra1->addAction(QStringLiteral("Export x, T, R top, R bottom to workbook columns"));
    ExportxRtopTRbottomtoworkbookcolumns1 =
        Importspectra1->addAction(QStringLiteral("Export x, R top, T, R bottom to workbook columns"));
    Actions1 = MainMenu1->addMenu(QStringLiteral("Actions"));
    Dividespectraby1001 = Actions1->addAction(QStringLiteral("Divide spectra by 100"));

    connect(Importtransmittance1, &QAction::triggered, this, [this] { import_transmittance_interactively(); });
    connect(Reflectancetop1, &QAction::triggered, this, [this] { import_reflectance_top_interactively(); });
    connect(Reflectancebottom1, &QAction::triggered, this, [this] { import_reflectance_bottom_interactively(); });
    using column_action = std::pair<QAction*, column_order>;
    const auto connect_orders = [this](const auto& rows, void (Tmeasured_coating_data::*handler)(column_order)) {
        for (const column_action& row : rows) {
            const column_order order = row.second;
            connect(row.first, &QAction::triggered, this, [this, handler, order] { (this->*handler)(order); });
        }
    };
    connect_orders(std::array{column_action{ImportTRtopRbottomfromfilewithdatatable1, column_order::t_rtop_rbottom},
                              column_action{ImportRtopTRbottomfromfilewithdatatable1, column_order::rtop_t_rbottom},
                              column_action{ImportRtopRbottomTfromfilewithdatatable1, column_order::rtop_rbottom_t}},
                   &Tmeasured_coating_data::import_from_data_table);
    connect_orders(std::array{column_action{ImportxTRtopRbottomfromworkbookcolumns1, column_order::t_rtop_rbottom},
                              column_action{ImportxRtopTRbottomfromworkbookcolumns1, column_order::rtop_t_rbottom}},
                   &Tmeasured_coating_data::import_from_workbook_columns);
    connect_orders(std::array{column_action{ExportxTRtopRbottomtoworkbookcolumns1, column_order::t_rtop_rbottom},
                              column_action{ExportxRtopTRbottomtoworkbookcolumns1, column_order::rtop_t_rbottom}},
                   &Tmeasured_coating_data::export_to_workbook_columns);
    connect(Dividespectraby1001, &QAction::triggered, this, [this] {
        divide_by_100();
        redraw();
    });
}

// ---- Values ----

float Tmeasured_coating_data::interpol_transmittance(float wavenumber) const
{
    return clamped_interpolation(transmittance, grid(), x_from_wavenumber(wavenumber));
}

float Tmeasured_coating_data::interpol_reflectance_top(float wavenumber) const
{
    return clamped_interpolation(reflectance_top, grid(), x_from_wavenumber(wavenumber));
}

float Tmeasured_coating_data::interpol_reflectance_bottom(float wavenumber) const
{
    return clamped_interpolation(reflectance_bottom, grid(), x_from_wavenumber(wavenumber));
}

void Tmeasured_coating_data::change_no_points(int32_t new_points)
{
    Tgeneric_y_field::change_no_points(new_points);
    const auto n = static_cast<size_t>(std::max(no_points, 0));
    for (std::vector<float>* values : {&reflectance_top, &reflectance_bottom, &transmittance})
        values->resize(n, 0.0f);
}

void Tmeasured_coating_data::divide_by_100()
{
    for (std::vector<float>* values : {&reflectance_top, &reflectance_bottom, &transmittance})
        for (float& value : *values)
            value /= 100;
}

std::vector<float>& Tmeasured_coating_data::in_order(column_order order, int32_t position)
{
    static constexpr std::array<std::array<int32_t, 3>, 3> arrays{{{0, 1, 2}, {1, 0, 2}, {1, 2, 0}}};
    const std::array<std::vector<float>*, 3> spectra{&transmittance, &reflectance_top, &reflectance_bottom};
    return *spectra[static_cast<size_t>(arrays[static_cast<size_t>(order)][static_cast<size_t>(position)])];
}

// ---- Imports ----

void Tmeasured_coating_data::take_values(const generic_y_field_impl<Tgeneric_field>& read, std::vector<float>& target)
{
    if (read.no_points < 1 || read.y_data.empty())
        return;
    target.resize(static_cast<size_t>(std::max(no_points, 0)));
    for (int32_t i = 0; i < no_points; ++i)
        target[static_cast<size_t>(i)] = read.interpol(wavenumber_from_point(i));
}

void Tmeasured_coating_data::import_file(std::vector<float>& target, const QString& filename, int32_t format,
                                         int32_t option)
{
    Tgeneric_y_field read;
    if (import_data_from_file(read, filename, format, option))
        take_values(read, target);
}

void Tmeasured_coating_data::import_t(const QString& filename, int32_t format, int32_t option)
{
    import_file(transmittance, filename, format, option);
}

void Tmeasured_coating_data::import_r_top(const QString& filename, int32_t format, int32_t option)
{
    import_file(reflectance_top, filename, format, option);
}

void Tmeasured_coating_data::import_r_bottom(const QString& filename, int32_t format, int32_t option)
{
    import_file(reflectance_bottom, filename, format, option);
}

void Tmeasured_coating_data::import_from_workbook(std::vector<float>& target, report_window_service& the_workbook,
                                                  int32_t row, int32_t col, int32_t offset_columns)
{
    Tgeneric_y_field read;
    import_from_arbitrary_workbook_with_offset(read, the_workbook, input_data_sheet, row, col, offset_columns);
    take_values(read, target);
}

void Tmeasured_coating_data::import_t_from_arbitrary_workbook_with_offset(report_window_service& the_workbook,
                                                                          const QString&, int32_t row, int32_t col,
                                                                          int32_t offset_columns)
{
    import_from_workbook(transmittance, the_workbook, row, col, offset_columns);
}

void Tmeasured_coating_data::import_r_top_from_arbitrary_workbook_with_offset(report_window_service& the_workbook,
                                                                              const QString&, int32_t row,
                                                                              int32_t col, int32_t offset_columns)
{
    import_from_workbook(reflectance_top, the_workbook, row, col, offset_columns);
}

void Tmeasured_coating_data::import_r_bottom_from_arbitrary_workbook_with_offset(report_window_service& the_workbook,
                                                                                 const QString&, int32_t row,
                                                                                 int32_t col, int32_t offset_columns)
{
    import_from_workbook(reflectance_bottom, the_workbook, row, col, offset_columns);
}

bool Tmeasured_coating_data::import_interactively(std::vector<float>& target, const QString& default_title)
{
    Tgeneric_y_field read;
    read.import_dialog.file_name = input_path;
    read.import_dialog.title = user_title.isEmpty() ? default_title : user_title;
    if (last_importfilterindex >= 0)
        read.import_dialog.filter_index = last_importfilterindex;
    if (!read.import_dialog.execute_open())
        return false;
    if (import_action(read, read.import_dialog)) {
        if (!read.skip_range_dialog_after_import)
            read.do_range_dialog(1);
        take_values(read, target);
    }
    input_path = read.import_dialog.file_name;
    last_importfilterindex = read.import_dialog.filter_index;
    return true;
}

bool Tmeasured_coating_data::import_transmittance_interactively()
{
    const bool imported = import_interactively(transmittance, QStringLiteral("Import T"));
    redraw();
    return imported;
}

bool Tmeasured_coating_data::import_reflectance_top_interactively()
{
    const bool imported = import_interactively(reflectance_top, QStringLiteral("Import reflectance top side"));
    redraw();
    return imported;
}

bool Tmeasured_coating_data::import_reflectance_bottom_interactively()
{
    const bool imported = import_interactively(reflectance_bottom, QStringLiteral("Import reflectance bottom side"));
    redraw();
    return imported;
}

void Tmeasured_coating_data::import_from_data_table(column_order order)
{
    constexpr int32_t xy_format = 2;
    last_importfilterindex = xy_format;
    if (!import_interactively(in_order(order, 0), QString()))
        return;
    if (last_importfilterindex != xy_format) {
        show_message(QStringLiteral("Error!\n\rFile format must be xy-format for this action!"));
        return;
    }
    for (int32_t position : {1, 2}) {
        Tgeneric_y_field read;
        read.import_multi_xy(input_path, position + 1);
        take_values(read, in_order(order, position));
    }
    redraw();
}

void Tmeasured_coating_data::import_from_workbook_columns(column_order order)
{
    for (int32_t position : {0, 1, 2}) {
        Tgeneric_y_field read;
        if (position == 0)
            import_workbook(read);
        else
            import_workbook_offset(read, position);
        take_values(read, in_order(order, position));
    }
    redraw();
}

void Tmeasured_coating_data::export_to_workbook_columns(column_order order)
{
    if (!report_window)
        return;
    report_window_service& book = *report_window;
    const QString sheet = book.active_sheet_name();
    const int32_t r = book.row() + 1;
    const int32_t c = book.col() + 1;
    for (int32_t i = 0; i < no_points; ++i) {
        book.write_cell_number(sheet, r + i, c, grid().x(i));
        for (int32_t position : {0, 1, 2})
            book.write_cell_number(sheet, r + i, c + 1 + position, in_order(order, position)[static_cast<size_t>(i)]);
    }
    if (book.is_visible())
        book.repaint_window();
}

bool Tmeasured_coating_data::process_command(const QString& the_command)
{
    const int32_t commas = number_of_commas(the_command);
    const QString word = commas == 0 ? the_command : item_from_string_comma(the_command, 1);
    std::vector<float>* target = nullptr;
    bool (Tmeasured_coating_data::*import)() = nullptr;
    if (word == QStringLiteral("import transmittance")) {
        target = &transmittance;
        import = &Tmeasured_coating_data::import_transmittance_interactively;
    } else if (word == QStringLiteral("import reflectance top")) {
        target = &reflectance_top;
        import = &Tmeasured_coating_data::import_reflectance_top_interactively;
    } else if (word == QStringLiteral("import reflectance bottom")) {
        target = &reflectance_bottom;
        import = &Tmeasured_coating_data::import_reflectance_bottom_interactively;
    } else {
        return false;
    }
    user_title = commas == 0 ? QString() : item_from_string_comma(the_command, 2);
    int32_t filter = 0;
    if (commas >= 2 && integer_from_string(item_from_string_comma(the_command, 3).trimmed(), filter))
        last_importfilterindex = filter;
    (this->*import)();
    if (commas >= 3 && item_from_string_comma(the_command, 4).toLower().trimmed() == QStringLiteral("divide by 100"))
        for (float& value : *target)
            value /= 100;
    return true;
}

// ---- Drawing ----

void Tmeasured_coating_data::do_plot(drawing_target& canvas)
{
    const current_dc_scope target(canvas);
    plotpara.title.clear();
    const int16_t pen = plotpara.pen_data;
    const int16_t frame = plotpara.frame_mode;
    plotpara.pen_data = 1;
    bare_plot({}, transmittance, true, min, max, no_points, plotpara);
    plotpara.frame_mode = 0;
    plotpara.pen_data = 2;
    bare_plot({}, reflectance_top, true, min, max, no_points, plotpara);
    plotpara.pen_data = 4;
    bare_plot({}, reflectance_bottom, true, min, max, no_points, plotpara);
    plotpara.pen_data = pen;
    plotpara.frame_mode = frame;
    const float y = 1.1f * plotpara.y_axis.len + plotpara.y_axis.offset;
    const float x0 = plotpara.x_axis.offset;
    const float length = plotpara.x_axis.len;
    tvector_text(x0 + length / 6, y, 1, QStringLiteral("Transmittance"), 6, 0, -1, -1).plot();
    tvector_text(x0 + 0.475f * length, y, 2, QStringLiteral("Reflectance top"), 6, 0, -1, -1).plot();
    tvector_text(x0 + 5 * length / 6, y, 4, QStringLiteral("Reflectance bottom"), 6, 0, -1, -1).plot();
}

void Tmeasured_coating_data::auto_scale_graphics(bool scale_x_axis, bool scale_y_axis)
{
    const auto with_margins = [](axis_object& axis, float low, float high) {
        if (axis.decimals < 0) {
            axis.data_min = 0.95f * low;
            axis.data_max = 1.05f * high;
        } else {
            const float margin = 0.05f * (high - low);
            axis.data_min = low - margin;
            axis.data_max = high + margin;
        }
        axis.tick_length = 0;
    };
    if (scale_x_axis)
        with_margins(plotpara.x_axis, min, max);
    if (scale_y_axis) {
        float low = 0;
        float high = 0;
        bool first = true;
        for (const std::vector<float>* values : {&transmittance, &reflectance_top, &reflectance_bottom})
            for (size_t i = 0; i < values->size() && i < static_cast<size_t>(std::max(no_points, 0)); ++i) {
                const float v = (*values)[i];
                if (!(v == v))
                    continue;
                low = first ? v : std::min(low, v);
                high = first ? v : std::max(high, v);
                first = false;
            }
        if (high == low)
            high = low + 1;
        plotpara.x_axis.len = std::max(plotpara.x_axis.len, 5.0f);
        plotpara.y_axis.len = std::max(plotpara.y_axis.len, 5.0f);
        with_margins(plotpara.y_axis, low, high);
    }
    redraw();
}

// ---- Stream ----

void Tmeasured_coating_data::store_config(QIODevice& stream)
{
    Tgeneric_y_field::store_config(stream);
    for (int32_t i = 0; i < no_points; ++i) {
        const auto k = static_cast<size_t>(i);
        write_single(stream, transmittance[k]);
        write_single(stream, reflectance_top[k]);
        write_single(stream, reflectance_bottom[k]);
    }
}

void Tmeasured_coating_data::load_config(QIODevice& stream)
{
    Tgeneric_y_field::load_config(stream);
    change_no_points(no_points);
    for (int32_t i = 0; i < no_points; ++i) {
        const auto k = static_cast<size_t>(i);
        transmittance[k] = read_single(stream);
        reflectance_top[k] = read_single(stream);
        reflectance_bottom[k] = read_single(stream);
    }
}
