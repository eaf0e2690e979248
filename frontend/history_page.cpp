// The History tab of the operator window: its controls, its drawing at the current time, the
// clicks that zoom its strips, and the product's history settings with their dialog.

#include "coating_line/line_image.h"
#include "coating_line/product_folders.h"
#include "foundation/date_time_value.h"
#include "foundation/file_listing.h"
#include "foundation/modal_dialog.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "frontend/history_dialog.h"
#include "frontend/history_tab.h"
#include "frontend/positional_settings.h"
#include "frontend/tovra_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
namespace history_page_unit {

// Shared by process_history_settings, which reads the file, and process_dialog_results, which
// writes it, so both use the same name.
const QString settings_file_name = QStringLiteral("results_history.ini");

}  // namespace history_page_unit
}  // namespace

// The History page and Image1 must exist before this runs, and process_history_settings must run
// after it, because that method fills group_selection_box.
void Tfrontend_tovra::build_history_page()
{
    auto* panel = new QWidget(History);
    panel->setObjectName(QStringLiteral("history_tool_panel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 1, 2, 1);
    line_display_control = new QCheckBox(QStringLiteral("Display continuous lines"), panel);
    line_display_control->setObjectName(QStringLiteral("line_display_control"));
    time_based_control = new QCheckBox(QStringLiteral("Display based on time"), panel);
    time_based_control->setObjectName(QStringLiteral("time_based_control"));
    // Matches the default of results_history_time_based_display; lines are off by default, so the
    // other box stays unchecked.
    time_based_control->setChecked(true);
    previous_group_button = new QPushButton(QStringLiteral("<"), panel);
    group_selection_box = new QComboBox(panel);
    group_selection_box->setObjectName(QStringLiteral("group_selection_box"));
    group_selection_box->setMinimumWidth(200);
    next_group_button = new QPushButton(QStringLiteral(">"), panel);
    Time_max_smaller = new QPushButton(QStringLiteral("<"), panel);
    time_max_larger = new QPushButton(QStringLiteral(">"), panel);
    for (QWidget* control : std::initializer_list<QWidget*>{line_display_control, time_based_control,
                                                            previous_group_button, group_selection_box,
                                                            next_group_button})
        row->addWidget(control);
    // The stretch pushes the two buttons for the shown range to the right edge, apart from the
    // group controls.
    row->addStretch();
    row->addWidget(Time_max_smaller);
    row->addWidget(time_max_larger);
    if (auto* layout = qobject_cast<QVBoxLayout*>(History->layout()))
        layout->insertWidget(0, panel);
    // QCheckBox::clicked comes from the operator and not from setChecked, so setting a box in code
    // starts no redraw.
    connect(line_display_control, &QCheckBox::clicked, this, &Tfrontend_tovra::line_display_controlClick);
    connect(time_based_control, &QCheckBox::clicked, this, &Tfrontend_tovra::time_based_controlClick);
    connect(previous_group_button, &QPushButton::clicked, this, &Tfrontend_tovra::previous_group_buttonClick);
    connect(next_group_button, &QPushButton::clicked, this, &Tfrontend_tovra::next_group_buttonClick);
    // QComboBox::activated is emitted only for a choice by the operator. The setCurrentIndex calls
    // elsewhere therefore do not come back through group_selection_boxChange.
    connect(group_selection_box, &QComboBox::activated, this, &Tfrontend_tovra::group_selection_boxChange);
    connect(Time_max_smaller, &QPushButton::clicked, this, &Tfrontend_tovra::Time_max_smallerClick);
    connect(time_max_larger, &QPushButton::clicked, this, &Tfrontend_tovra::time_max_largerClick);
    // The x position is dropped because the strips are stacked and history_zoom_click needs only
    // the height of the click.
    Image1->on_mouse_down = [this](int32_t, int32_t y) { Image1MouseDown(y); };
}

// ---- Settings ----

void Tfrontend_tovra::process_history_settings(QStringList& list)
{
    using namespace history_page_unit;
    const QString file = product_file(settings_file_name);
    list.clear();
    group_selection_box->clear();
    // Without a readable file the box stays empty and the group count becomes 0, so draw_history
    // paints nothing but the page colour.
    if (!exist(file) || !load_string_list(file, list)) {
        clear_history_groups(results_history);
        return;
    }
    read_history_settings(list, line_parameter_limits(*the_coating_line), results_history);
    for (int32_t g = 0; g < results_history.results_history_no_groups; ++g)
        group_selection_box->addItem(results_history.results_history_group_names[size_t(g)]);
    // Index 0 agrees with the current group, which read_history_settings has just set to 0; -1
    // means that there is nothing to select.
    group_selection_box->setCurrentIndex(group_selection_box->count() > 0 ? 0 : -1);
}

void Tfrontend_tovra::copy_values_to_dialog(Thistory_dialog& dialog) const
{
    const history_settings& s = results_history;
    dialog.reverse_option->setChecked(show_history_reverse == 1);
    for (int32_t g = 0; g < s.results_history_no_groups; ++g) {
        const auto group = size_t(g);
        // Group 1, the second one, has its name in row 3, its measuring heads in row 4 and its
        // parameters in row 5, with channel 0 in column 2.
        const int row = 3 * g;
        if (group < dialog.group_color.size())
            dialog.group_color[group] = s.results_history_bk_color[group];
        dialog.set_text(row, 0, s.results_history_group_names[group]);
        for (int32_t j = 0; j < s.channels(g); ++j) {
            dialog.set_text(row + 1, j + 2, s.results_history_vn[group][size_t(j)]);
            dialog.set_text(row + 2, j + 2, s.results_history_parameter[group][size_t(j)]);
        }
    }
}

// Reads the grid back with the same row and column layout as copy_values_to_dialog, so the two
// must change together. It writes the file but leaves results_history as it was.
void Tfrontend_tovra::process_dialog_results(const Thistory_dialog& dialog)
{
    using namespace history_page_unit;
    std::vector<history_group_texts> groups;
    for (int32_t g = 0; g < dialog.no_groups(); ++g) {
        const int row = 3 * g;
        history_group_texts group;
        group.name = dialog.text_at(row, 0);
        // A group beyond the dialog's colour table is saved as white.
        group.color = size_t(g) < dialog.group_color.size() ? dialog.group_color[size_t(g)] : rgb_color(255, 255, 255);
        // no_channels is asked with the group's number counted from 1, while rows and colours
        // count from 0.
        for (int32_t j = 0; j < dialog.no_channels(g + 1); ++j)
            group.channels.emplace_back(dialog.text_at(row + 1, j + 2), dialog.text_at(row + 2, j + 2));
        groups.push_back(std::move(group));
    }
    save_display_settings(settings_file_name, history_settings_lines(groups));
    // The direction is not part of the saved lines, so it is set here. It must be 0 or 1, since
    // the drawing tests it both for being 1 and for being nonzero.
    show_history_reverse = dialog.reverse_option->isChecked() ? 1 : 0;
}

// Leaving the dialog without accepting changes neither the file nor the direction of time.
void Tfrontend_tovra::History1Click()
{
    Thistory_dialog dialog(this);
    copy_values_to_dialog(dialog);
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    process_dialog_results(dialog);
    // results_history still holds the old groups at this point, because process_dialog_results
    // only wrote the new ones out; hence the settings are loaded again.
    load_product_settings();
}

// ---- Drawing ----

history_sources Tfrontend_tovra::history_display_sources() const
{
    const QColor page = History->palette().window().color();
    // The values go in by position, so their order must follow the members of history_sources. The
    // time is taken once, which keeps the ticks and marks of a drawing on the same axis.
    return {store.poi_results,
            *the_coating_line,
            zoom_in,
            zoom_out,
            show_history_reverse,
            automatic_tick_selection,
            date_time_value(current_date_time()),
            rgb_color(uint8_t(page.red()), uint8_t(page.green()), uint8_t(page.blue())),
            {global_profile_averaging, global_profile_averaging_min, global_profile_averaging_max}};
}

void Tfrontend_tovra::show_history(drawing_target& canvas, int32_t width, int32_t height)
{
    // The drawing also writes to results_history: it corrects the time window and stores the strip
    // pitch, with which Image1MouseDown later interprets clicks.
    draw_history(canvas, width, height, results_history, history_display_sources());
}

void Tfrontend_tovra::show_history_image()
{
    Image1->paint(
        [this](drawing_target& canvas, int32_t width, int32_t height) { show_history(canvas, width, height); });
}

// ---- Controls ----

void Tfrontend_tovra::group_selection_boxChange(int index)
{
    // The order of the limits matters: with no groups the inner one gives -1 and the outer one
    // turns it into 0.
    results_history.results_history_current_group =
        std::max(std::min(index, results_history.results_history_no_groups - 1), 0);
    show_history_image();
}

void Tfrontend_tovra::next_group_buttonClick()
{
    int32_t& group = results_history.results_history_current_group;
    // Stops at the last group instead of wrapping round: with 3 groups, index 2 stays 2.
    group = std::min(group + 1, results_history.results_history_no_groups - 1);
    // With no groups the line above gives -1; the current group must not be negative.
    group = std::max(group, 0);
    // Moving the box does not call group_selection_boxChange, so the picture is redrawn explicitly
    // below.
    group_selection_box->setCurrentIndex(group < group_selection_box->count() ? group : -1);
    show_history_image();
}

void Tfrontend_tovra::previous_group_buttonClick()
{
    int32_t& group = results_history.results_history_current_group;
    group = std::max(group - 1, 0);
    group_selection_box->setCurrentIndex(group < group_selection_box->count() ? group : -1);
    show_history_image();
}

void Tfrontend_tovra::time_based_controlClick()
{
    // Qt has already switched the box when clicked arrives, so isChecked gives the new state.
    results_history.results_history_time_based_display = time_based_control->isChecked();
    update_graph();
}

void Tfrontend_tovra::line_display_controlClick()
{
    results_history.results_history_line_display = line_display_control->isChecked();
    update_graph();
}

// Doubles the range of the active mode only; the other mode keeps its own. The time window has no
// limit here, because history_tick_length corrects it at the next drawing: 5.33 days doubles to
// 10.67 and becomes 10.
void Tfrontend_tovra::time_max_largerClick()
{
    history_settings& s = results_history;
    if (s.results_history_time_based_display)
        s.results_history_time_interval_days *= 2.0f;
    else if (s.results_history_no_displayed_samples <= std::numeric_limits<int32_t>::max() / 2)
        s.results_history_no_displayed_samples *= 2;
    update_graph();
}

// Halves the range of the active mode. Samples are halved only from 40 up, so starting from 20
// they never fall below 20; a time window under 10 minutes is raised again by history_tick_length.
void Tfrontend_tovra::Time_max_smallerClick()
{
    history_settings& s = results_history;
    if (s.results_history_time_based_display)
        s.results_history_time_interval_days /= 2.0f;
    else if (s.results_history_no_displayed_samples >= 40)
        s.results_history_no_displayed_samples /= 2;
    update_graph();
}

void Tfrontend_tovra::Image1MouseDown(int32_t y)
{
    // A click below the last strip, or before any drawing has set the pitch, changes nothing and
    // needs no redraw.
    if (history_zoom_click(results_history, y))
        show_history_image();
}
