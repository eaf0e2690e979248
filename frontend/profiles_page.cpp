// The Profiles tab of the operator window: its controls, its drawing, the clicks that zoom its
// channels, the product's profile settings with their dialog, the profile plots of the operator
// pages, and the switches of global averaging.

#include "coating_line/line_image.h"
#include "coating_line/product_folders.h"
#include "foundation/file_listing.h"
#include "foundation/modal_dialog.h"
#include "foundation/string_list_file.h"
#include "frontend/operator_profile_plot.h"
#include "frontend/positional_settings.h"
#include "frontend/profiles_dialog.h"
#include "frontend/profiles_tab.h"
#include "frontend/tovra_main.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
namespace profiles_page_unit {

const QString settings_file_name = QStringLiteral("profiles.ini");
const QString always_global_averaging_entry = QStringLiteral("Settings/Operator display/Use always global averaging");

}  // namespace profiles_page_unit
}  // namespace

// Every control gets its parent at creation, so Qt's parent tree owns it and the raw pointers need
// no delete. This has to run before process_profile_settings, which fills the selection box.
void Tfrontend_tovra::build_profiles_page()
{
    auto* layout = new QVBoxLayout(profiles);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QWidget(profiles);
    strip->setObjectName(QStringLiteral("profiles_tool_panel"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 1, 2, 1);
    profiles_line_display_control = new QCheckBox(QStringLiteral("Display continuous lines"), strip);
    profiles_line_display_control->setObjectName(QStringLiteral("profiles_line_display_control"));
    previous_profile_group = new QPushButton(QStringLiteral("<"), strip);
    profile_group_selection_box = new QComboBox(strip);
    profile_group_selection_box->setObjectName(QStringLiteral("profile_group_selection_box"));
    profile_group_selection_box->setMinimumWidth(200);
    next_profile_group = new QPushButton(QStringLiteral(">"), strip);
    for (QWidget* control : std::initializer_list<QWidget*>{profiles_line_display_control, previous_profile_group,
                                                            profile_group_selection_box, next_profile_group})
        row->addWidget(control);
    row->addStretch();
    layout->addWidget(strip);
    profile_image_panel = new QWidget(profiles);
    profile_image_panel->setObjectName(QStringLiteral("profile_image_panel"));
    auto* panel_layout = new QVBoxLayout(profile_image_panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    profile_image = new line_image(profile_image_panel);
    profile_image->setObjectName(QStringLiteral("profile_image"));
    panel_layout->addWidget(profile_image);
    layout->addWidget(profile_image_panel, 1);
    connect(profiles_line_display_control, &QCheckBox::clicked, this,
            &Tfrontend_tovra::profiles_line_display_controlClick);
    connect(previous_profile_group, &QPushButton::clicked, this, &Tfrontend_tovra::previous_profile_groupclick);
    connect(next_profile_group, &QPushButton::clicked, this, &Tfrontend_tovra::next_profile_group_buttonClick);
    // activated fires on the user's choice only, so the setCurrentIndex calls of the arrow buttons
    // do not run profile_group_change a second time.
    connect(profile_group_selection_box, &QComboBox::activated, this, &Tfrontend_tovra::profile_group_change);
    profile_image->on_mouse_down = [this](int32_t x, int32_t y) { profile_imageMouseDown(x, y); };
}

// ---- Settings ----

void Tfrontend_tovra::process_profile_settings(QStringList& list)
{
    using namespace profiles_page_unit;
    // Set ahead of the file check: without a readable file the early return leaves -1, which stops
    // show_profiles although the lists may still hold groups read earlier.
    profiles_settings.profiles_no_groups = -1;
    profile_group_selection_box->clear();
    const QString file = product_file(settings_file_name);
    // Cleared before the file is looked for, so a missing file leaves the caller's list empty.
    list.clear();
    if (!exist(file) || !load_string_list(file, list))
        return;
    // False for the older layout, whose single group is shown while the box stays empty. A count
    // of -1 adds nothing either.
    if (read_profile_settings(list, line_parameter_limits(*the_coating_line), profiles_settings))
        for (int32_t g = 0; g < profiles_settings.profiles_no_groups; ++g)
            profile_group_selection_box->addItem(profiles_settings.profiles_group_names[size_t(g)]);
    // Matches profiles_current_group, which the read has set to 0.
    profile_group_selection_box->setCurrentIndex(profile_group_selection_box->count() > 0 ? 0 : -1);
}

// Fills the grid from row 7 * g for group g, with the name in column 0 and channel j in column j +
// 2. Targets and warning values are not shown. A count of -1 or 0 copies no group.
void Tfrontend_tovra::copy_values_to_dialog(Tprofiles_dialog& dialog) const
{
    const profile_settings& s = profiles_settings;
    dialog.reverse_option->setChecked(show_profiles_reverse == 1);
    // The dialog has room for 10 groups of 50 channels.
    const int32_t groups = std::min(s.profiles_no_groups, Tprofiles_dialog::grid_row_count / Tprofiles_dialog::rows_per_group);
    for (int32_t g = 0; g < groups; ++g) {
        const auto group = size_t(g);
        const int row = Tprofiles_dialog::rows_per_group * g;
        if (group < dialog.group_color.size())
            dialog.group_color[group] = s.profiles_bk_color[group];
        dialog.set_text(row, 0, s.profiles_group_names[group]);
        const int32_t channels = std::min(s.channels(g), Tdialog_prototype::text_columns - 2);
        for (int32_t j = 0; j < channels; ++j) {
            const auto c = size_t(j);
            // The pane count belongs to the group but is repeated under each channel; when the
            // dialog is read, only the first channel's cell counts.
            const QString cells[] = {s.profiles_vn[group][c], s.profiles_parameter[group][c],
                                     QString::number(s.no_profile_samples[group]),
                                     QString::number(s.profiles_x_min[group][c]),
                                     QString::number(s.profiles_x_max[group][c]),
                                     QString::number(s.profiles_direction[group][c])};
            for (int k = 0; k < 6; ++k)
                dialog.set_text(row + 1 + k, j + 2, cells[k]);
        }
    }
}

// Of the values in memory only the reverse switch changes here. The groups go to the file as text,
// and profiles_settings stays as it was until the file is read again.
void Tfrontend_tovra::process_dialog_results(const Tprofiles_dialog& dialog)
{
    using namespace profiles_page_unit;
    show_profiles_reverse = dialog.reverse_option->isChecked() ? 1 : 0;
    std::vector<profile_group_texts> groups;
    for (int32_t g = 0; g < dialog.no_groups(); ++g) {
        const int row = Tprofiles_dialog::rows_per_group * g;
        profile_group_texts group;
        group.name = dialog.text_at(row, 0);
        group.color = size_t(g) < dialog.group_color.size() ? dialog.group_color[size_t(g)] : rgb_color(255, 255, 255);
        group.samples = dialog.no_samples(g + 1);
        // The cells go in the order of the fields of profile_channel_texts. Row + 3, the pane
        // count, is absent because no_samples has taken it for the whole group.
        for (int32_t j = 0; j < dialog.no_channels(g + 1); ++j)
            group.channels.push_back({dialog.text_at(row + 1, j + 2), dialog.text_at(row + 2, j + 2),
                                      dialog.text_at(row + 4, j + 2), dialog.text_at(row + 5, j + 2),
                                      dialog.text_at(row + 6, j + 2)});
        groups.push_back(std::move(group));
    }
    save_display_settings(settings_file_name, profile_settings_lines(groups));
}

void Tfrontend_tovra::Profiles1Click()
{
    Tprofiles_dialog dialog(this);
    copy_values_to_dialog(dialog);
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    process_dialog_results(dialog);
    // Has to follow the save: until here the accepted groups are only in the file.
    load_product_settings();
}

// ---- Drawing ----

profile_sources Tfrontend_tovra::profile_display_sources() const
{
    // Collects the switches anew at each call, so the tab and the operator pages' plots both draw
    // with the state of the moment. The values are matched to the fields of profile_sources by
    // position, so their order has to stay the same in both places.
    return {store.poi_results,
            *the_coating_line,
            zoom_in,
            zoom_out,
            show_profiles_reverse,
            automatic_tick_selection,
            profiles_settings.profiles_line_display,
            autoscale_checkbox->isChecked(),
            {global_profile_averaging, global_profile_averaging_min, global_profile_averaging_max}};
}

void Tfrontend_tovra::show_profiles()
{
    if (profiles_settings.profiles_no_groups <= 0)
        return;
    // draw_profiles also writes into profiles_settings: the layout that profile_imageMouseDown
    // needs to find the channel, the channels' scales and the sums per pane.
    profile_image->paint([this](drawing_target& canvas, int32_t width, int32_t height) {
        draw_profiles(canvas, width, height, profiles_settings, profile_display_sources());
    });
}

void Tfrontend_tovra::operator_page_profile_plot(int32_t i, drawing_target& canvas)
{
    draw_operator_profile_plot(canvas, *this_operator_page, i, profile_display_sources());
}

// ---- Controls ----

void Tfrontend_tovra::profile_group_change(int index)
{
    // Clamped to an existing group: index -1 gives 0, and with no groups the outer max still
    // yields 0, which show_profiles then does not draw.
    profiles_settings.profiles_current_group = std::max(std::min(index, profiles_settings.profiles_no_groups - 1), 0);
    show_profiles();
}

void Tfrontend_tovra::next_profile_group_buttonClick()
{
    int32_t& group = profiles_settings.profiles_current_group;
    // Stops at the last group without wrapping round: with 3 groups, 2 stays 2.
    group = std::max(std::min(group + 1, profiles_settings.profiles_no_groups - 1), 0);
    // The box is empty for a file of the older layout; its index is then -1 although group 0 is
    // shown.
    profile_group_selection_box->setCurrentIndex(group < profile_group_selection_box->count() ? group : -1);
    show_profiles();
}

void Tfrontend_tovra::previous_profile_groupclick()
{
    int32_t& group = profiles_settings.profiles_current_group;
    group = std::max(group - 1, 0);
    profile_group_selection_box->setCurrentIndex(group < profile_group_selection_box->count() ? group : -1);
    show_profiles();
}

void Tfrontend_tovra::profiles_line_display_controlClick()
{
    // draw_profiles reads this flag straight from the settings, while the operator pages' plots
    // are passed it through profile_display_sources.
    profiles_settings.profiles_line_display = profiles_line_display_control->isChecked();
    update_graph();
}

void Tfrontend_tovra::profile_imageMouseDown(int32_t x, int32_t y)
{
    // True for a click in a channel's column even when the factor is already 1 and stays there, so
    // a repaint may change nothing.
    if (profiles_zoom_click(profiles_settings, x, y))
        show_profiles();
}

// ---- Global averaging ----

void Tfrontend_tovra::set_always_global_averaging()
{
    using namespace profiles_page_unit;
    // May be null, hence the test below; the checkbox is set either way.
    QAction* item = menu_entry(always_global_averaging_entry);
    const bool always = always_global_averaging != 0;
    // Forcing works one way: switching the option off frees the checkbox but leaves it checked.
    if (always)
        global_profile_averaging_checkbox->setChecked(true);
    global_profile_averaging_checkbox->setEnabled(!always);
    if (item)
        item->setChecked(always);
}

void Tfrontend_tovra::Use_always_global_averaging_menu_checkboxClick()
{
    always_global_averaging = always_global_averaging != 0 ? 0 : 1;
    set_always_global_averaging();
}
