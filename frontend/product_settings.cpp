// The settings of the current product: the readers of every display in their order, the window's
// own positional "tovra_settings.ini" and "analysis_method_index.ini", and their writer.

#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "coating_line/results_tab.h"
#include "foundation/file_listing.h"
#include "foundation/folder_listing_scope.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "frontend/tovra_main.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

namespace {
namespace product_settings_unit {

const QString settings_file_name = QStringLiteral("tovra_settings.ini");
const QString analysis_method_file_name = QStringLiteral("analysis_method_index.ini");

// Line i of the list as an integer; false for a missing line or one that is no integer.
bool integer_line(const QStringList& list, int64_t i, int32_t& value)
{
    return i >= 0 && i < list.size() && integer_from_string(list[qsizetype(i)], value);
}

}  // namespace product_settings_unit
}  // namespace

void Tfrontend_tovra::load_product_settings()
{
    // Most of the files may be missing; the product folder is listed once for their letter case.
    const folder_listing_scope one_listing;
    QStringList list;
    process_tovra_settings(list);
    process_history_settings(list);
    process_profile_settings(list);
    process_spectra_settings(list);
    read_operator_page_info(list);
    read_statistical_specifications(list);
    process_statistics_graphs_settings(list);
    line_scale.width_m = the_factory->width;
    line_scale.height_m = the_factory->height;
    update_graph();
}

void Tfrontend_tovra::read_statistical_specifications(QStringList&)
{
    statistics.read_statistical_specifications();
}

void Tfrontend_tovra::read_analysis_method_index()
{
    using namespace product_settings_unit;
    QStringList lines;
    analysis_method_index = 1;
    if (load_string_list(product_file(analysis_method_file_name), lines))
        integer_line(lines, 0, analysis_method_index);
}

void Tfrontend_tovra::process_tovra_settings(QStringList& list)
{
    using namespace product_settings_unit;
    read_analysis_method_index();
    const QString file = product_file(settings_file_name);
    if (!exist(file) || !load_string_list(file, list))
        return;

    // The window keeps its place within the range of widget sizes, so that adding its size to it
    // cannot overflow.
    const auto position_of = [](int32_t value) { return std::clamp(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    QPoint position = pos();
    int32_t value = 0;
    if (integer_line(list, 0, value))
        position.setX(position_of(value));
    if (integer_line(list, 1, value))
        position.setY(position_of(value));
    move(position);
    QSize size = this->size();
    if (integer_line(list, 2, value))
        size.setWidth(value);
    if (integer_line(list, 3, value))
        size.setHeight(value);
    resize(size);

    // The column widths follow line 4; they are not applied. A line 4 that is no count means none.
    int32_t columns = 0;
    if (!integer_line(list, 4, columns) || columns < 0)
        columns = 0;
    const int64_t n = columns;

    if (list.size() > 5 + n)
        integer_line(list, 5 + n, cursor_mode);

    if (list.size() > 6 + n) {
        if (integer_line(list, 6 + n, value)) {
            temporary_target_selection = value;
            use_temporary_target_values = value > 0;
        }
    } else {
        temporary_target_selection = 0;
        use_temporary_target_values = false;
    }
    show_temporary_target_selection();

    if (list.size() > 9 + n) {
        global_profile_averaging_checkbox->setChecked(list[qsizetype(7 + n)] == QStringLiteral("true"));
        global_profile_averaging_min_editor->setText(list[qsizetype(8 + n)]);
        global_profile_averaging_max_editor->setText(list[qsizetype(9 + n)]);
    } else {
        global_profile_averaging_checkbox->setChecked(false);
        global_profile_averaging_min_editor->setText(QStringLiteral("0"));
        global_profile_averaging_max_editor->setText(QStringLiteral("5000"));
    }
    // Global averaging forced on stays on whatever the product's file says.
    set_always_global_averaging();
    set_global_profile_averaging();
}

void Tfrontend_tovra::set_global_profile_averaging()
{
    global_profile_averaging = global_profile_averaging_checkbox->isChecked();
    integer_from_string(global_profile_averaging_min_editor->text(), global_profile_averaging_min);
    integer_from_string(global_profile_averaging_max_editor->text(), global_profile_averaging_max);
}

void Tfrontend_tovra::save_product_settings()
{
    using namespace product_settings_unit;
    // Without a product there is no folder to write to.
    if (product.isEmpty())
        return;
    // The intake then deletes the result files the saved store holds.
    if (!(intake ? intake->save_and_release() : store.save()))
        message_board_message(QStringLiteral("Results store of ") + product + QStringLiteral(" could not be saved."));

    const QRect frame = frameGeometry();
    QStringList lines = {QString::number(frame.left()), QString::number(frame.top()), QString::number(width()),
                         QString::number(height())};
    const int columns = results->model.columnCount();
    lines << QString::number(columns);
    for (int column = 0; column < columns; ++column)
        lines << QString::number(results->results_grid->columnWidth(column));
    lines << QString::number(cursor_mode) << QString::number(temporary_target_selection)
          << (global_profile_averaging_checkbox->isChecked() ? QStringLiteral("true") : QStringLiteral("false"))
          << global_profile_averaging_min_editor->text() << global_profile_averaging_max_editor->text();
    const QString settings = product_file(settings_file_name);
    if (!save_string_list(lines, settings))
        message_board_message(QStringLiteral("Error: ") + settings + QStringLiteral(" could not be written."));
    const QString method = product_file(analysis_method_file_name);
    if (!save_string_list({QString::number(analysis_method_index)}, method))
        message_board_message(QStringLiteral("Error: ") + method + QStringLiteral(" could not be written."));
}

void Tfrontend_tovra::ignore_remote_path_menu_itemClick()
{
    ignore_remote_path = !ignore_remote_path;
    set_ignore_remote_path();
}

void Tfrontend_tovra::set_ignore_remote_path()
{
    menu_entry(QStringLiteral("Settings/Ignore remote path settings"))->setChecked(ignore_remote_path);
}
