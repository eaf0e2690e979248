// The status panel's controls that rescale the selected graph of the main view, the tablet
// panel's modifier keys and its graph keys, and the menu items that build or autoscale view pages.

#include "engine/keldo_98_main.h"

#include "foundation/input_dialogs.h"
#include "objects/nv_generic_keldo_object.h"
#include "views/views_list.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {
namespace main_view_scaling_unit {

// Builds the status panel's four scroll bars and three buttons and carries out what they and the
// tablet keys ask for. The bar positions and the graph name in view_object_name go to the views,
// which do the scaling, and update_plot() then redraws. The tablet modifiers are three flags of
// which a click leaves at most one on. The tablet's R and A keys act on the main view while the
// object tree is hidden, and otherwise on the object shown there. create_scaling_controls() must
// run before the handlers that use the bars.
constexpr int scale_start = 100;
// Scale bars start at the upper end of the range 0 to 100, move bars in its middle.
// auto_buttonClick() returns the bars to these same values.
constexpr int move_start = 50;

QScrollBar* percent_bar(QWidget& parent, QHBoxLayout& row, int start, const QString& hint)
{
    auto* bar = new QScrollBar(Qt::Horizontal, &parent);
    bar->setRange(0, 100);
    bar->setValue(start);
    bar->setFixedWidth(80);
    bar->setToolTip(hint);
    row.addWidget(bar);
    return bar;
}

QPushButton* small_button(QWidget& parent, QHBoxLayout& row, const QString& caption)
{
    auto* button = new QPushButton(caption, &parent);
    // Without focus, a click on the button leaves the keyboard input with the widget that had it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(24);
    row.addWidget(button);
    return button;
}

void caption_colour(QPushButton& button, bool on)
{
    button.setStyleSheet(on ? QStringLiteral("QPushButton { background: rgb(50,50,50); color: red; }")
                            : QStringLiteral("QPushButton { background: rgb(50,50,50); color: white; }"));
}

}  // namespace main_view_scaling_unit
}  // namespace

void TKELDO_98_main::create_scaling_controls(QHBoxLayout& row)
{
    using namespace main_view_scaling_unit;
    x_scale_bar = percent_bar(*status_panel, row, scale_start, QStringLiteral("Scale of the x axis"));
    x_move_bar = percent_bar(*status_panel, row, move_start, QStringLiteral("Position of the x axis"));
    y_scale_bar = percent_bar(*status_panel, row, scale_start, QStringLiteral("Scale of the y axis"));
    y_move_bar = percent_bar(*status_panel, row, move_start, QStringLiteral("Position of the y axis"));
    // Connected only after all four bars exist and hold their start values. Setting those values
    // emits valueChanged too, and a rescale reads every bar, including ones not yet created.
    for (QScrollBar* bar : {x_scale_bar, x_move_bar, y_scale_bar, y_move_bar})
        connect(bar, &QScrollBar::valueChanged, this, [this] { x_scale_barChange(); });
    connect(small_button(*status_panel, row, QStringLiteral("R")), &QPushButton::clicked, this,
            [this] { restore_buttonClick(); });
    connect(small_button(*status_panel, row, QStringLiteral("A")), &QPushButton::clicked, this,
            [this] { auto_buttonClick(); });
    connect(small_button(*status_panel, row, QStringLiteral("E")), &QPushButton::clicked, this,
            [this] { edit_buttonClick(); });
}

void TKELDO_98_main::rescale_selected_field_view()
{
    // All four positions are passed each time, whichever bar moved, and the graph is found by the
    // name shown in the panel.
    views->rescale(view_object_name->text(), x_scale_bar->value(), x_move_bar->value(), y_scale_bar->value(),
                   y_move_bar->value());
    update_plot();
}

void TKELDO_98_main::restore_buttonClick()
{
    // The number selects the action on the named graph: A sends 1, E sends 2 and R sends 3.
    views->modify_selected_field(view_object_name->text(), 3);
    update_plot();
}

void TKELDO_98_main::auto_buttonClick()
{
    using namespace main_view_scaling_unit;
    views->modify_selected_field(view_object_name->text(), 1);
    // The bars are set back without rescaling the graph just autoscaled.
    for (const auto& [bar, start] : {std::pair<QScrollBar*, int>{x_scale_bar, scale_start},
                                     {y_scale_bar, scale_start},
                                     {x_move_bar, move_start},
                                     {y_move_bar, move_start}}) {
        // The blocker lasts for one pass of the loop, so the bar reports the user's moves again
        // afterwards. Without it, setting the x scale from 40 back to 100 would trigger the change
        // handler while the other bars still held their old positions.
        const QSignalBlocker quiet(bar);
        bar->setValue(start);
    }
    update_plot();
}

void TKELDO_98_main::edit_buttonClick()
{
    views->modify_selected_field(view_object_name->text(), 2);
    update_plot();
}

void TKELDO_98_main::Autoscaleviewgraphs1Click()
{
    views->autoscale_fields();
    update_plot();
}

void TKELDO_98_main::Autoscalebutton1Click()
{
    // Onresize() is called directly because flipping the flag does not change the window's size.
    toolbar_autoscale = !toolbar_autoscale;
    Onresize();
}

void TKELDO_98_main::Createviewofspectra1Click()
{
    views->create_view_of_spectra();
    views->select_first_field();
    update_plot();
}

void TKELDO_98_main::Createviewofopticalconstants1Click()
{
    views->create_view_of_optical_constants();
    views->select_first_field();
    update_plot();
}

void TKELDO_98_main::Addsymboltoview1Click()
{
    views->add_view_object(QStringLiteral("Metafile view"));
    update_plot();
}

// ---- Tablet panel ----

void TKELDO_98_main::set_tablet_modifier(bool& flag)
{
    // The flag is a reference to one of the three members cleared next, so its new value must be
    // worked out first. With shift on, a click on ctrl gives on = true, clears shift and sets
    // ctrl; a second click on shift gives on = false and leaves all three off.
    const bool on = !flag;
    tablet_shift_down = false;
    tablet_shift_alt_down = false;
    tablet_ctrl_down = false;
    flag = on;
    // All three captions are coloured anew, since a click on one key can switch off another.
    main_view_scaling_unit::caption_colour(*shift_button, tablet_shift_down);
    main_view_scaling_unit::caption_colour(*shift_alt_button, tablet_shift_alt_down);
    main_view_scaling_unit::caption_colour(*ctrl_button, tablet_ctrl_down);
}

void TKELDO_98_main::shift_buttonClick()
{
    set_tablet_modifier(tablet_shift_down);
}

void TKELDO_98_main::shift_alt_buttonClick()
{
    set_tablet_modifier(tablet_shift_alt_down);
}

void TKELDO_98_main::ctrl_buttonClick()
{
    set_tablet_modifier(tablet_ctrl_down);
    show_last_object();
}

void TKELDO_98_main::r_buttonClick()
{
    // With the tree hidden the key means the main view, and the branch returns before any object
    // is touched.
    if (object_treeview->isHidden()) {
        views->repair();
        update_plot();
        return;
    }
    // A shown form comes first and gets the key as if typed, without modifiers, whatever the
    // tablet flags say. If nothing is shown or it is of another type, the cast gives null and
    // last_object is used, provided there is one.
    if (auto* form = dynamic_cast<Tgeneric_keldo_object*>(shown_object())) {
        int key = Qt::Key_R;
        form->process_key_input(key, Qt::NoModifier);
    } else if (last_object) {
        last_object->restore_graphics_parameters();
    }
    show_last_object();
}

void TKELDO_98_main::a_buttonClick()
{
    if (object_treeview->isHidden()) {
        // auto_buttonClick() also resets the bars and redraws, so nothing is left to do here.
        auto_buttonClick();
        return;
    }
    if (auto* form = dynamic_cast<Tgeneric_keldo_object*>(shown_object())) {
        int key = Qt::Key_A;
        form->process_key_input(key, Qt::NoModifier);
    } else if (auto* plain = dynamic_cast<nv_generic_keldo_object*>(last_object.get()); plain && plain->v_object) {
        // Reached only if last_object is of the plain type and has a v_object; an empty
        // last_object makes the cast null and the key then changes nothing.
        plain->v_object->auto_scale_graphics(true, true);
    }
    show_last_object();
}
