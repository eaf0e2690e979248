// The Statistics graphs tab of the operator window: its controls, live and history browsing over
// the statistics table, the group navigation, and the product's settings with their dialog.

#include "coating_line/line_image.h"
#include "coating_line/product_folders.h"
#include "foundation/file_listing.h"
#include "foundation/modal_dialog.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "foundation/wrapping_row_layout.h"
#include "frontend/statistics_graphs.h"
#include "frontend/statistics_graphs_dialog.h"
#include "frontend/positional_settings.h"
#include "frontend/tovra_main.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
namespace statistics_graphs_page_unit {

const QString settings_file_name = QStringLiteral("statistics_graphs.ini");
// Shown by both pane labels until a drawing names a pane; show_statistics_graphs() hands the label
// text to the drawing and back, so it also survives a drawing that sets none.
const QString no_pane = QStringLiteral("-------------------------------");

}  // namespace statistics_graphs_page_unit
}  // namespace

// Builds the controls in the state the settings start with: live, with a red button and the four
// browsing buttons disabled. It has to run before process_statistics_graphs_settings(), which
// fills the group box made here.
void Tfrontend_tovra::build_statistics_graphs_page()
{
    using namespace statistics_graphs_page_unit;
    auto* layout = new QVBoxLayout(Statistics_graphs);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(Statistics_graphs);
    // On a narrow screen the browsing controls take a second line rather than widen the window.
    auto* row = new wrapping_row_layout(panel);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(10);
    statistics_graph_live_panel = new QPushButton(QStringLiteral("Live"), panel);
    statistics_graph_live_panel->setObjectName(QStringLiteral("statistics_graph_live_panel"));
    statistics_graph_live_panel->setFixedWidth(95);
    // Most styles paint no background for a flat button until it is pressed; the automatic fill
    // makes the palette colour visible, which is how the button shows its mode.
    statistics_graph_live_panel->setFlat(true);
    statistics_graph_live_panel->setAutoFillBackground(true);
    QPalette red = statistics_graph_live_panel->palette();
    red.setColor(QPalette::Button, Qt::red);
    red.setColor(QPalette::Window, Qt::red);
    statistics_graph_live_panel->setPalette(red);
    statgraph_previous_group = new QPushButton(QStringLiteral("<"), panel);
    statistics_graphs_group_selection = new QComboBox(panel);
    statistics_graphs_group_selection->setObjectName(QStringLiteral("statistics_graphs_group_selection"));
    statistics_graphs_group_selection->setMinimumWidth(200);
    statgraph_next_group = new QPushButton(QStringLiteral(">"), panel);
    statistics_graphs_button_jump_left = new QPushButton(QStringLiteral("<<"), panel);
    statistics_graphs_button_prev = new QPushButton(QStringLiteral("<"), panel);
    statistics_graphs_display_from_label = new QLabel(QStringLiteral("Display from"), panel);
    from_pane_id_label = new QLabel(no_pane, panel);
    statistics_graphs_display_to_label = new QLabel(QStringLiteral("to"), panel);
    to_pane_id_label = new QLabel(no_pane, panel);
    for (QLabel* label : {from_pane_id_label, to_pane_id_label}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    statistics_graphs_button_next = new QPushButton(QStringLiteral(">"), panel);
    statistics_graphs_button_jump_next = new QPushButton(QStringLiteral(">>"), panel);
    for (QWidget* control : std::initializer_list<QWidget*>{
             statistics_graph_live_panel, statgraph_previous_group, statistics_graphs_group_selection,
             statgraph_next_group, statistics_graphs_button_jump_left, statistics_graphs_button_prev,
             statistics_graphs_display_from_label, from_pane_id_label, statistics_graphs_display_to_label,
             to_pane_id_label, statistics_graphs_button_next, statistics_graphs_button_jump_next})
        row->addWidget(control);
    layout->addWidget(panel);
    statistics_graphs_image = new line_image(Statistics_graphs);
    statistics_graphs_image->setObjectName(QStringLiteral("statistics_graphs_image"));
    layout->addWidget(statistics_graphs_image, 1);
    for (QPushButton* button : {statistics_graphs_button_jump_left, statistics_graphs_button_prev,
                                statistics_graphs_button_next, statistics_graphs_button_jump_next})
        button->setEnabled(false);
    connect(statistics_graph_live_panel, &QPushButton::clicked, this,
            &Tfrontend_tovra::statistics_graph_live_panelClick);
    connect(statistics_graphs_button_prev, &QPushButton::clicked, this,
            &Tfrontend_tovra::statistics_graphs_button_prevClick);
    connect(statistics_graphs_button_next, &QPushButton::clicked, this,
            &Tfrontend_tovra::statistics_graphs_button_nextClick);
    connect(statistics_graphs_button_jump_left, &QPushButton::clicked, this,
            &Tfrontend_tovra::statistics_graphs_button_jump_leftClick);
    connect(statistics_graphs_button_jump_next, &QPushButton::clicked, this,
            &Tfrontend_tovra::statistics_graphs_button_jump_nextClick);
    // activated comes only from a choice by the user, not from setCurrentIndex(), so loading the
    // settings or stepping with the group buttons does not run this handler and draw a second
    // time.
    connect(statistics_graphs_group_selection, &QComboBox::activated, this,
            &Tfrontend_tovra::statistics_graphs_group_selectionChange);
    connect(statgraph_next_group, &QPushButton::clicked, this, &Tfrontend_tovra::statgraph_next_groupClick);
    connect(statgraph_previous_group, &QPushButton::clicked, this, &Tfrontend_tovra::statgraph_previous_groupClick);
}

// ---- Settings ----

void Tfrontend_tovra::process_statistics_graphs_settings(QStringList& list)
{
    using namespace statistics_graphs_page_unit;
    statistics_graphs_group_selection->clear();
    const QString file = product_file(settings_file_name);
    list.clear();
    statistics_graphs_settings& s = statistics_graph_settings;
    if (!exist(file) || !load_string_list(file, list)) {
        // Only the counts are reset. The group vectors may keep old contents, but channels() and
        // current_type() test the group count before they index.
        s.statistics_graphs_no_groups = 0;
        s.statistics_graphs_current_group = 0;
        return;
    }
    // Replaces the groups and sets the current group to 0, but leaves the live flag, start record
    // and jump distance as they are.
    read_statistics_graphs_settings(list, s);
    for (int32_t g = 0; g < s.statistics_graphs_no_groups; ++g)
        statistics_graphs_group_selection->addItem(s.statistics_graphs_group_names[size_t(g)]);
    statistics_graphs_group_selection->setCurrentIndex(statistics_graphs_group_selection->count() > 0 ? 0 : -1);
}

// Fills the dialog's grid, three rows per group: the name in column 0 of the first, the type in
// column 2 of the second, the specifications from column 2 of the third. The second group (g = 1)
// thus uses rows 3, 4 and 5. process_dialog_results() reads the same cells and must change along
// with it.
void Tfrontend_tovra::copy_values_to_dialog(Tstatistics_graphs_dialog& dialog) const
{
    const statistics_graphs_settings& s = statistics_graph_settings;
    for (int32_t g = 0; g < s.statistics_graphs_no_groups; ++g) {
        const auto group = size_t(g);
        const int row = 3 * g;
        if (group < dialog.group_color.size())
            dialog.group_color[group] = s.statistics_graphs_bk_color[group];
        dialog.set_text(row, 0, s.statistics_graphs_group_names[group]);
        dialog.set_text(row + 1, 2, s.statistics_graphs_type[group]);
        for (int32_t j = 0; j < s.channels(g); ++j)
            dialog.set_text(row + 2, j + 2, s.statistics_graphs_parameter[group][size_t(j)]);
    }
}

// Collects the grid into group texts and writes them to the product's file.
// statistics_graph_settings is not touched here; the caller loads the product settings again
// afterwards.
void Tfrontend_tovra::process_dialog_results(const Tstatistics_graphs_dialog& dialog)
{
    using namespace statistics_graphs_page_unit;
    std::vector<statistics_graphs_group_texts> groups;
    for (int32_t g = 0; g < dialog.no_groups(); ++g) {
        const int row = 3 * g;
        statistics_graphs_group_texts group;
        group.name = dialog.text_at(row, 0);
        group.color = size_t(g) < dialog.group_color.size() ? dialog.group_color[size_t(g)] : rgb_color(255, 255, 255);
        group.type = dialog.text_at(row + 1, 2);
        // no_channels() counts groups from 1, hence g + 1. It stops at the first empty cell, so of
        // the cells "A", "" and "B" only "A" is saved.
        for (int32_t j = 0; j < dialog.no_channels(g + 1); ++j)
            group.channels.push_back(dialog.text_at(row + 2, j + 2));
        groups.push_back(std::move(group));
    }
    save_display_settings(settings_file_name, statistics_graphs_settings_lines(groups));
}

void Tfrontend_tovra::Statisticsgraphs1Click()
{
    Tstatistics_graphs_dialog dialog(this);
    copy_values_to_dialog(dialog);
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    // The file must be written before the reload, which would otherwise read the old groups. A
    // cancelled dialog has returned by now with nothing changed.
    process_dialog_results(dialog);
    load_product_settings();
}

// ---- Drawing ----

void Tfrontend_tovra::show_statistics_graphs()
{
    // Starts from the texts on display, since the drawing leaves a pane text alone when it has
    // none to set; empty texts would wipe the labels.
    statistics_graphs_panes panes{from_pane_id_label->text(), to_pane_id_label->text()};
    // The lambda captures local variables by reference and the labels are set from panes right
    // below, so paint() has to run it before returning.
    statistics_graphs_image->paint([&](drawing_target& canvas, int32_t width, int32_t height) {
        draw_statistics_graphs(canvas, width, height, statistics_graph_settings,
                               {statistics.tovra_statistics, statistics.statistics_specs, store.poi_results}, panes);
    });
    from_pane_id_label->setText(panes.from);
    to_pane_id_label->setText(panes.to);
}

// Shows the end of the pane range for a history group and hides it for "profile y", where
// from_pane_id_label is left as the one pane label. It reads the current group, so callers set
// that first.
void Tfrontend_tovra::arrange_statistics_graphs_controls()
{
    const statistics_graphs_settings& s = statistics_graph_settings;
    if (s.statistics_graphs_no_groups < 1)
        return;
    const QString type = s.current_type();
    bool shown = false;
    if (type == QStringLiteral("history"))
        shown = true;
    else if (type != QStringLiteral("profile y"))
        return;
    for (QWidget* control : std::initializer_list<QWidget*>{statistics_graphs_display_from_label,
                                                            statistics_graphs_display_to_label, to_pane_id_label})
        control->setHidden(!shown);
}

// ---- Controls ----

void Tfrontend_tovra::statistics_graph_live_panelClick()
{
    // Text, colour and browsing buttons all follow the flipped flag, so they stay in step: live
    // gives "Live", online_color and disabled buttons, otherwise "History", offline_color and
    // enabled ones.
    statistics_graphs_settings& s = statistics_graph_settings;
    s.statistics_graphs_live = !s.statistics_graphs_live;
    const bool live = s.statistics_graphs_live;
    statistics_graph_live_panel->setText(live ? QStringLiteral("Live") : QStringLiteral("History"));
    QPalette colours = statistics_graph_live_panel->palette();
    const QColor colour = to_qcolor(live ? online_color : offline_color);
    colours.setColor(QPalette::Button, colour);
    colours.setColor(QPalette::Window, colour);
    statistics_graph_live_panel->setPalette(colours);
    for (QPushButton* button : {statistics_graphs_button_jump_left, statistics_graphs_button_prev,
                                statistics_graphs_button_next, statistics_graphs_button_jump_next})
        button->setEnabled(!live);
}

// Moves the start record for the four browsing buttons and draws again. Records count from 1. With
// 500 rows, a jump of 50 from 480 gives 530 and is cut to 500; a jump back from 30 gives -20 and
// is raised to 1.
void Tfrontend_tovra::move_statistics_graphs_start(int64_t delta)
{
    statistics_graphs_settings& s = statistics_graph_settings;
    if (s.statistics_graphs_live)
        return;
    // 64-bit arithmetic keeps the sum from overflowing near the int32_t limits before it is
    // clamped.
    int64_t start = int64_t(s.statistics_graphs_start_record) + delta;
    // Only a forward move is limited by the table. For an empty table that limit is 0, which the
    // clamp below turns into 1.
    if (delta > 0)
        start = std::min<int64_t>(start, statistics.tovra_statistics.row_count());
    s.statistics_graphs_start_record = int32_t(std::clamp<int64_t>(start, 1, std::numeric_limits<int32_t>::max()));
    show_statistics_graphs();
}

void Tfrontend_tovra::statistics_graphs_button_prevClick()
{
    move_statistics_graphs_start(-1);
}

void Tfrontend_tovra::statistics_graphs_button_nextClick()
{
    move_statistics_graphs_start(1);
}

void Tfrontend_tovra::statistics_graphs_button_jump_leftClick()
{
    // Widened before the minus sign, because negating the lowest int32_t value would overflow.
    move_statistics_graphs_start(-int64_t(statistics_graph_settings.statistics_graphs_jump_distance));
}

void Tfrontend_tovra::statistics_graphs_button_jump_nextClick()
{
    move_statistics_graphs_start(statistics_graph_settings.statistics_graphs_jump_distance);
}

// The lower bound is applied last, so the result is 0 and not -1 when there are no groups. The
// group must be set before the two calls, which both depend on it.
void Tfrontend_tovra::statistics_graphs_group_selectionChange(int index)
{
    statistics_graphs_settings& s = statistics_graph_settings;
    s.statistics_graphs_current_group = std::max(std::min(index, s.statistics_graphs_no_groups - 1), 0);
    arrange_statistics_graphs_controls();
    show_statistics_graphs();
}

// Stops at the last group instead of wrapping round: of three groups, index 2 stays 2.
void Tfrontend_tovra::statgraph_next_groupClick()
{
    statistics_graphs_settings& s = statistics_graph_settings;
    s.statistics_graphs_current_group =
        std::max(std::min(s.statistics_graphs_current_group + 1, s.statistics_graphs_no_groups - 1), 0);
    statistics_graphs_group_selection->setCurrentIndex(s.statistics_graphs_current_group);
    arrange_statistics_graphs_controls();
    show_statistics_graphs();
}

// Stops at the first group. Setting the box does not emit activated, so the arranging and drawing
// are done here.
void Tfrontend_tovra::statgraph_previous_groupClick()
{
    statistics_graphs_settings& s = statistics_graph_settings;
    s.statistics_graphs_current_group = std::max(s.statistics_graphs_current_group - 1, 0);
    statistics_graphs_group_selection->setCurrentIndex(s.statistics_graphs_current_group);
    arrange_statistics_graphs_controls();
    show_statistics_graphs();
}
