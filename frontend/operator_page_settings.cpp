// Editing an operator page in its dialog, and copying one page's files onto another page.

#include "coating_line/product_folders.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "frontend/operator_dialog.h"
#include "frontend/tovra_main.h"

#include <QFile>
#include <QFileInfo>

namespace {
namespace operator_page_settings_unit {

QString real_cell(float value)
{
    return single_to_string(value, 10, 2);
}

QString integer_cell(int32_t value)
{
    return integer_to_string(value, 10);
}

// Column n + 1 of the group's rows 1, 2, ... from the cells.
void fill_column(TOperator_dialog& dialog, int group, int32_t n, const QStringList& cells)
{
    // With R rows per group, the third cell of group 2 lands in row 2R + 3, and item 1 goes into
    // column 2. A group's cells must fit into its R rows, or they run into the next group.
    for (qsizetype line = 0; line < cells.size(); ++line)
        dialog.set_text(group * TOperator_dialog::rows_per_group + int(line) + 1, int(n) + 1, cells[line]);
}

QStringList text_cells(const text_info& info)
{
    // The digits are left out because only number items have them; copy_values_to_dialog appends
    // them for that group.
    return {real_cell(info.x),       real_cell(info.y),       real_cell(info.height),
            integer_cell(info.r),    integer_cell(info.g),    integer_cell(info.b)};
}

// The page number of an input box's answer; false after the message when it is no integer.
bool ask_page(const QString& prompt, const QString& default_answer, int32_t& page)
{
    // The box takes its default from this string and leaves the typed text in it.
    QString answer = default_answer;
    if (!dialogs().input_box(QStringLiteral("Clone operator page"), prompt, answer))
        return false;
    // Only the conversion is checked, not the range: 9 is accepted here and later yields empty
    // file names, for which nothing is copied.
    if (!integer_from_string(answer, page)) {
        show_message(answer + QStringLiteral(" could not be converted to a number."));
        return false;
    }
    return true;
}

// The destination replaced in one step by a complete copy.
void copy_replacing(const QString& source, const QString& destination)
{
    // The temporary file lies beside the destination, so the final move stays within one folder,
    // and a copy that breaks off leaves the old destination intact.
    const QString temporary = destination + QStringLiteral(".tmp");
    // The move runs only after a successful copy. If either fails, the remains of the temporary
    // file are removed before the message.
    if (!copy_file(source, temporary) || !move_file_replacing(temporary, destination)) {
        QFile::remove(local_path(temporary));
        show_message(QStringLiteral("Error: ") + destination + QStringLiteral(" could not be written."));
    }
}

}  // namespace operator_page_settings_unit
}  // namespace

void Tfrontend_tovra::edit_operator_page(int32_t k)
{
    // Must be set before the dialog opens, since filling it and storing its results both work on
    // this pointer. A k outside 1 to 6 selects page 1.
    modify_operator_page = &operator_page(k);
    Operatordialog();
}

void Tfrontend_tovra::Operatordialog()
{
    TOperator_dialog dialog(this);
    copy_values_to_dialog(dialog);
    // Files are written only after the dialog was accepted; leaving it otherwise changes neither
    // the files nor the page.
    if (run_modal(dialog) == QDialog::Accepted)
        process_dialog_results(dialog);
}

// The groups 0 to 5 are labels, numbers, spectra, quality strings, history plots and profile
// plots. The order of the cells in each list decides their rows, so a cell added or moved here
// shifts those below it in the dialog.
void Tfrontend_tovra::copy_values_to_dialog(TOperator_dialog& dialog) const
{
    using namespace operator_page_settings_unit;
    const operator_page_data& page = *modify_operator_page;
    // At most the 50 columns the grid holds.
    const auto columns = [](int32_t count) { return std::min(count, int32_t(Tdialog_prototype::text_columns - 2)); };
    // Items beyond the grid are not shown: of 60 labels, the first 50 get a column.
    for (int32_t n = 1; n <= columns(page.operator_page_no_labels); ++n) {
        const size_t i = size_t(n - 1);
        fill_column(dialog, 0, n,
                    QStringList{page.operator_page_label[i]} + text_cells(page.operator_page_label_position[i]));
    }
    for (int32_t n = 1; n <= columns(page.operator_page_no_numbers); ++n) {
        const size_t i = size_t(n - 1);
        const text_info& info = page.operator_page_number_position[i];
        // Eleven rows: two names, six placement cells, digits, display mode, and one text that
        // combines the minimum and maximum position.
        fill_column(dialog, 1, n,
                    QStringList{page.operator_page_vn[i], page.operator_page_parameter[i]} + text_cells(info) +
                        QStringList{integer_cell(info.digits), integer_cell(page.operator_page_number_display_mode[i]),
                                    position_info_string_from_positions(page.operator_page_number_vn_position_min[i],
                                                                        page.operator_page_number_vn_position_max[i])});
    }
    for (int32_t n = 1; n <= columns(page.operator_page_no_spectra); ++n) {
        const size_t i = size_t(n - 1);
        const spectrum_position& r = page.operator_page_spectrum_position[i];
        // Width comes before height here, although spectrum_position declares them the other way
        // round.
        fill_column(dialog, 2, n,
                    {page.operator_page_spectra_vn[i], page.operator_page_spectra_name[i], real_cell(r.x),
                     real_cell(r.y), real_cell(r.width), real_cell(r.height)});
    }
    for (int32_t n = 1; n <= columns(page.operator_page_no_quality_strings); ++n) {
        const size_t i = size_t(n - 1);
        fill_column(dialog, 3, n,
                    QStringList{page.operator_page_quality_vn[i]} + text_cells(page.operator_page_quality_position[i]));
    }
    for (int32_t n = 1; n <= columns(page.operator_page_no_history_plots); ++n) {
        const size_t i = size_t(n - 1);
        const spectrum_position& r = page.operator_page_history_position[i];
        // The scaling factor shown is the one in memory, with the steps made by clicks since
        // loading: a factor read as 1 and enlarged twice appears as 4.
        fill_column(dialog, 4, n,
                    {page.operator_page_history_vn[i], page.operator_page_history_parameter[i],
                     integer_cell(page.operator_page_history_time_interval[i]),
                     integer_cell(page.operator_page_history_y_factor[i]),
                     integer_cell(page.operator_page_history_line_mode[i]), real_cell(r.x), real_cell(r.y),
                     real_cell(r.width), real_cell(r.height),
                     position_info_string_from_positions(page.operator_page_history_scan_position_min[i],
                                                         page.operator_page_history_scan_position_max[i])});
    }
    for (int32_t n = 1; n <= columns(page.operator_page_no_profiles); ++n) {
        const size_t i = size_t(n - 1);
        const spectrum_position& r = page.operator_page_profile_position[i];
        // The two position limits get a row each, not the combined text of the number and history
        // groups.
        fill_column(dialog, 5, n,
                    {page.operator_page_profile_vn[i], page.operator_page_profile_parameter[i],
                     integer_cell(page.operator_page_profile_display_mode[i]),
                     integer_cell(page.operator_page_profile_y_factor[i]),
                     integer_cell(page.operator_page_profile_line_mode[i]), real_cell(r.x), real_cell(r.y),
                     real_cell(r.width), real_cell(r.height), integer_cell(page.operator_page_profile_position_min[i]),
                     integer_cell(page.operator_page_profile_position_max[i])});
    }
    // The picture as its file holds it: a missing or empty file leaves the box empty.
    QFile background(local_path(product_file(operator_page_background_file_name(operator_page_number(&page)))));
    // The page's own background would not do, because it keeps an earlier picture when the file is
    // missing. A missing file has size 0 for QFile, so no separate test is needed.
    if (background.size() > 0 && background.open(QIODevice::ReadOnly))
        dialog.picture.bytes = background.readAll();
    dialog.show_picture();
}

void Tfrontend_tovra::process_dialog_results(const TOperator_dialog& dialog)
{
    // The number is found from the page's address. 0 means that the pointer is none of the six
    // pages, for which there are no file names to write to.
    const int32_t page_number = operator_page_number(modify_operator_page);
    if (page_number == 0)
        return;
    const QString settings = product_file(operator_page_settings_file_name(page_number));
    // A failed save is reported but does not end the method: the background is still stored and
    // the settings are loaded again.
    if (!save_string_list(dialog.settings_file_lines(), settings, string_list_encoding::utf16le_with_bom))
        show_message(QStringLiteral("Error: ") + settings + QStringLiteral(" could not be written."));
    const QString background = product_file(operator_page_background_file_name(page_number));
    if (dialog.picture.empty()) {
        // A page without a picture is stored as a missing file, not as an empty one.
        QFile::remove(local_path(background));
    } else {
        const QString temporary = background + QStringLiteral(".tmp");
        QFile file(local_path(temporary));
        // Comparing the written size catches a short write, and flush brings out errors of
        // buffered data, such as a full disk, before the old background is replaced.
        if (file.open(QIODevice::WriteOnly) && file.write(dialog.picture.bytes) == dialog.picture.bytes.size() &&
            file.flush()) {
            // Closed before the move, because Windows can refuse to rename a file that is still
            // open.
            file.close();
            move_file_replacing(temporary, background);
        } else {
            // QFile closes the file before removing it. The old background has not been touched at
            // this point.
            file.remove();
            show_message(QStringLiteral("Error: ") + background + QStringLiteral(" could not be written."));
        }
    }
    // The steps above write only files and leave the page object alone, so the edited values have
    // to come back through loading.
    load_product_settings();
}

void Tfrontend_tovra::clone_operator_page()
{
    using namespace operator_page_settings_unit;
    int32_t source = 0;
    int32_t destination = 0;
    // The second question is asked only if the first gave a number; cancelling either one ends the
    // method before any file is touched.
    if (!ask_page(QStringLiteral("Enter index of source page"), QStringLiteral("1"), source) ||
        !ask_page(QStringLiteral("Enter index of destination page"), QStringLiteral("2"), destination))
        return;
    if (dialogs().message_box(QStringLiteral("Do you really want to copy operator page ") + QString::number(source) +
                                  QStringLiteral(" to operator page ") + QString::number(destination) +
                                  QStringLiteral("?"),
                              QStringLiteral("Clone operator poage"), dialog_buttons::yes_no,
                              dialog_icon::question) != dialog_answer::yes)
        return;
    // First row the settings, second row the background, each as source and destination. A page
    // number outside 1 to 6 gives empty names, which the loop skips.
    const QString names[2][2] = {
        {operator_page_settings_file_name(source), operator_page_settings_file_name(destination)},
        {operator_page_background_file_name(source), operator_page_background_file_name(destination)}};
    // A file that the source page lacks is skipped, so the destination keeps its own: a source
    // without a background does not remove the other page's picture.
    for (const auto& [from, to] : names)
        if (!from.isEmpty() && !to.isEmpty() && exist(product_file(from)))
            copy_replacing(product_file(from), product_file(to));
    load_product_settings();
}
