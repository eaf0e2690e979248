// The engine main window's layout: the toolbar with the buttons its flags choose, the tablet
// panel for touch screens, the paging through view pages and the translation of the window.

#include "engine/keldo_98_main.h"

#include "engine/password_files.h"
#include "engine/toolbar_dialog.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/master_parameters.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/int_quant_list.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "objects/model_flags.h"
#include "objects/nv_generic_keldo_object.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/report_w.h"
#include "views/views_list.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {
namespace main_window_layout_unit {

// Both sizes are fixed pixels. With the side margins of 2 set on the panel's column, a button gets
// 75 - 2 - 2 = 71 pixels of width for its caption.
constexpr int tablet_panel_width = 75;
constexpr int tablet_button_height = 44;

// A text button of the toolbar, as wide as its caption needs.
QToolButton* toolbar_button(QWidget& toolbar, const QString& caption, int height)
{
    auto* button = new QToolButton(&toolbar);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(caption);
    // The size hint depends on the button style and the caption, so both are set before it is
    // read. The width is fixed from then on: a longer caption set later would be cut off unless
    // the size is fixed anew.
    button->setFixedSize(button->sizeHint().width(), height);
    return button;
}

// Gives the first x to the right of the widget, so a neighbour placed there touches it without
// overlap: x 45 and width 120 give 165. QRect::right() would give 164.
int right_edge(const QWidget& widget)
{
    return widget.x() + widget.width();
}

// Shows the button at x (vertically where it is) and gives its right edge.
int place_at(QWidget& button, int x)
{
    // The button is moved before it is shown, so that it does not appear at its old place first.
    // Its y stays as create_toolbar_and_tablet_panel left it.
    button.move(x, button.y());
    button.show();
    return right_edge(button);
}

}  // namespace main_window_layout_unit
}  // namespace

// Has to run before the toolbar can be arranged. It builds the buttons as children of Panel2 and
// the tablet panel as a child of Panel3, so these parents own them. The positions in x come later,
// from arrange_toolbar_buttons.
void TKELDO_98_main::create_toolbar_and_tablet_panel()
{
    using namespace main_window_layout_unit;
    // The toolbar's buttons are placed by arrange_toolbar_buttons, not by a layout.
    delete Panel2->layout();
    // The arranging code does not place these three, so without this they would stay in the way
    // where the deleted layout had put them.
    for (QToolButton* unused : std::initializer_list<QToolButton*>{savebutton, printerbutton, printersetupbutton})
        unused->hide();
    // The open button's height becomes the height of the whole row. Since place_at keeps y, the
    // row is aligned here once by putting the existing buttons at y 0.
    const int height = openbutton->height();
    openbutton->move(5, 0);
    SpeedButton1->move(SpeedButton1->x(), 0);
    // Wide enough for "Stop" as well.
    start_button->setFixedSize(
        std::max(start_button->sizeHint().width(),
                 start_button->fontMetrics().horizontalAdvance(QStringLiteral("Stop")) + 16),
        height);
    start_button->move(0, 0);
    acquire_button = toolbar_button(*Panel2, QStringLiteral("Acquire new spectra"), height);
    connect(acquire_button, &QToolButton::clicked, this, [this] { acquire_buttonClick(); });
    import_button = toolbar_button(*Panel2, QStringLiteral("Import"), height);
    connect(import_button, &QToolButton::clicked, this, [this] { import_buttonClick(); });
    the_export_button = toolbar_button(*Panel2, QStringLiteral("Export"), height);
    connect(the_export_button, &QToolButton::clicked, this, [this] { the_export_buttonClick(); });
    workbook_button = toolbar_button(*Panel2, QStringLiteral("Workbook"), height);
    connect(workbook_button, &QToolButton::clicked, this, [this] { workbook_buttonClick(); });
    view_button = toolbar_button(*Panel2, QStringLiteral("View"), height);
    connect(view_button, &QToolButton::clicked, this, [this] { view_buttonClick(); });
    autoscale_button = toolbar_button(*Panel2, QStringLiteral("Autoscale"), height);
    connect(autoscale_button, &QToolButton::clicked, this, [this] { autoscale_buttonClick(); });
    presentation_previous = toolbar_button(*Panel2, QStringLiteral("<"), height);
    connect(presentation_previous, &QToolButton::clicked, this, [this] { presentation_previousClick(); });
    presentation_pages = new QComboBox(Panel2);
    presentation_pages->setFocusPolicy(Qt::NoFocus);
    presentation_pages->setFixedSize(200, height);
    // QComboBox sends activated for a choice by the user and not for a change made by the program,
    // so filling the list or setting its index does not turn the page.
    connect(presentation_pages, &QComboBox::activated, this, [this] { presentation_pagesChange(); });
    presentation_next = toolbar_button(*Panel2, QStringLiteral(">"), height);
    connect(presentation_next, &QToolButton::clicked, this, [this] { presentation_nextClick(); });
    // The three paging controls appear together. arrange_toolbar_buttons asks whether
    // presentation_pages is hidden and then places and shows the other two with it.
    for (QWidget* control : std::initializer_list<QWidget*>{presentation_previous, presentation_pages, presentation_next})
        control->hide();
    // This is the last toolbar button to be made, and arrange_main_window takes its pointer as the
    // sign that the toolbar is complete. A new toolbar button should therefore be created above
    // this line.
    menu_button = toolbar_button(*Panel2, QStringLiteral("Menu"), height);
    connect(menu_button, &QToolButton::clicked, this, [this] { menu_buttonClick(); });

    tablet_panel = new QWidget(Panel3);
    tablet_panel->setFixedWidth(tablet_panel_width);
    // A child widget does not paint its background by itself; without the automatic fill the dark
    // window colour of the palette below would not show.
    tablet_panel->setAutoFillBackground(true);
    QPalette dark = tablet_panel->palette();
    dark.setColor(QPalette::Window, QColor(50, 50, 50));
    tablet_panel->setPalette(dark);
    auto* column = new QVBoxLayout(tablet_panel);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    // Makes one button of the column and connects it to the action. The buttons take no focus, so
    // a tap leaves the keyboard focus where it was. They appear from top to bottom in the order of
    // the calls.
    const auto tablet_button = [this, column](const QString& caption, auto action) {
        auto* button = new QPushButton(caption, tablet_panel);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedHeight(tablet_button_height);
        button->setStyleSheet(QStringLiteral("QPushButton { background: rgb(50,50,50); color: white; }"));
        connect(button, &QPushButton::clicked, this, action);
        column->addWidget(button);
        return button;
    };
    // Buttons that send a key go through process_key_input like the keyboard, so Menu,
    // Presentation, Snap to grid, F7 and Statusbar ask for the configuration password just as
    // their keys do.
    tablet_button(QStringLiteral("Menu"), [this] { send_key(Qt::Key_M); });
    tablet_button(QStringLiteral("Presentation"), [this] { send_key(Qt::Key_P); });
    tablet_button(QStringLiteral("Time"), [this] { send_key(Qt::Key_T); });
    tablet_button(QStringLiteral("Page down"), [this] { send_key(Qt::Key_PageDown); });
    tablet_button(QStringLiteral("Page up"), [this] { send_key(Qt::Key_PageUp); });
    tablet_button(QStringLiteral("Snap to grid"), [this] { send_key(Qt::Key_G); });
    // F4 and F5 take the way of send_function_key, because they are meant for the object shown in
    // the tree while the tree is open.
    tablet_button(QStringLiteral("F4"), [this] { send_function_key(Qt::Key_F4); });
    tablet_button(QStringLiteral("F5"), [this] { send_function_key(Qt::Key_F5); });
    tablet_button(QStringLiteral("F7"), [this] { send_key(Qt::Key_F7); });
    // The three modifier buttons are kept in members, unlike the others, whose pointers are
    // dropped here.
    shift_button = tablet_button(QStringLiteral("Shift"), [this] { shift_buttonClick(); });
    shift_alt_button = tablet_button(QStringLiteral("Shift-alt"), [this] { shift_alt_buttonClick(); });
    ctrl_button = tablet_button(QStringLiteral("Ctrl"), [this] { ctrl_buttonClick(); });
    tablet_button(QStringLiteral("Button panel"), [this] { b_buttonClick(); });
    tablet_button(QStringLiteral("Fit start/stop"), [this] { f_buttonClick(); });
    // A single fit: no pre-fit script, no substrate update, no sequence.
    tablet_button(QStringLiteral("Single fit"), [this] { start(); });
    tablet_button(QStringLiteral("Statusbar"), [this] { send_key(Qt::Key_S); });
    tablet_button(QStringLiteral("Auto scale"), [this] { a_buttonClick(); });
    tablet_button(QStringLiteral("Restore graph"), [this] { r_buttonClick(); });
    // The stretch takes the height left over, so the buttons stay together at the top.
    column->addStretch(1);
    tablet_panel->hide();
    // The cast is not checked: Panel3 must already have a horizontal layout. The panel is added as
    // its last item.
    static_cast<QHBoxLayout*>(Panel3->layout())->addWidget(tablet_panel);
}

void TKELDO_98_main::Onresize()
{
    arrange_main_window(true);
}

// The common path of every new arrangement: toolbar first, then the view if asked for, then the
// object tree. Callers that have changed a flag or the visibility of a panel come here through
// Onresize, which asks for the view too.
void TKELDO_98_main::arrange_main_window(bool paint_view)
{
    // Before the toolbar is built there are no buttons to place, and arranging them would follow
    // null pointers.
    if (!menu_button)
        return;
    update();
    // isHidden tells the panel's own state. isVisible would also be false while the main window
    // itself is not shown, and the toolbar would then be left unarranged.
    if (!Panel2->isHidden())
        arrange_toolbar_buttons();
    // The view is left alone while a configuration is loading or the display is blocked; the
    // toolbar and the tree are still arranged.
    if (paint_view && !loading_configuration && !display_blocked)
        view_update();
    if (!object_treeview->isHidden())
        align_object_tree();
}

void TKELDO_98_main::arrange_toolbar_buttons()
{
    using main_window_layout_unit::place_at;
    // x is the left edge of the next button. A button whose flag is off is hidden and takes no
    // room. With an open button 30 wide, the next one starts at 5 + 30 + 10 = 45; without it, at
    // 5.
    int x = 5;
    if (toolbar_method)
        x = place_at(*openbutton, 5) + 10;
    else
        openbutton->hide();
    // This group has no gaps: each button starts at the right edge of the last one shown. From x
    // 45, an acquire button 120 wide puts the import button at 165.
    const std::pair<QWidget*, bool> touching[] = {{acquire_button, toolbar_acquire},
                                                  {import_button, toolbar_import},
                                                  {start_button, toolbar_start},
                                                  {the_export_button, toolbar_export}};
    for (const auto& [button, shown] : touching) {
        if (shown)
            x = place_at(*button, x);
        else
            button->hide();
    }
    if (toolbar_workbook)
        x = place_at(*workbook_button, x + 10) + 5;
    else
        workbook_button->hide();
    for (const auto& [button, shown] :
         {std::pair<QWidget*, bool>{view_button, toolbar_view}, {autoscale_button, toolbar_autoscale}}) {
        if (shown)
            x = place_at(*button, x) + 5;
        else
            button->hide();
    }
    // The paging controls start in the middle of the panel or further right if the buttons reach
    // beyond it. With a panel 1200 wide and x at 400, "<" goes to 610; if it is 20 wide, the list
    // starts at 631, ends at 831, and ">" goes to 832.
    if (!presentation_pages->isHidden()) {
        x = std::max(x, Panel2->width() / 2);
        const int list_left = place_at(*presentation_previous, x + 10) + 1;
        place_at(*presentation_next, place_at(*presentation_pages, list_left) + 1);
    }
    // These two are placed from the panel's right end, whatever x has become. The menu button is
    // measured from SpeedButton1, which must therefore be moved first.
    SpeedButton1->move(Panel2->width() - SpeedButton1->width() - 5, SpeedButton1->y());
    if (toolbar_menu)
        place_at(*menu_button, SpeedButton1->x() - 5 - menu_button->width());
    else
        menu_button->hide();
}

void TKELDO_98_main::flip_tablet_panel_state()
{
    tablet_panel->setVisible(tablet_panel->isHidden());
    Onresize();
}

void TKELDO_98_main::show_next_view()
{
    step_view(true);
}

void TKELDO_98_main::show_previous_view()
{
    step_view(false);
}

// Pages count from 1 and wrap round: of 3 pages, forward from 3 gives 1 and back from 1 gives 3.
// With no pages, or a row outside them, nothing happens.
void TKELDO_98_main::step_view(bool forward)
{
    const int32_t p = views->grid_row;
    const int32_t pages = views->count();
    if (p < 1 || p > pages)
        return;
    // ok_to_show_view takes the index from 0, hence wanted - 1. A refused page is not skipped: the
    // window stays on the page it shows.
    const int32_t wanted = forward ? (p < pages ? p + 1 : 1) : (p > 1 ? p - 1 : pages);
    if (!views->ok_to_show_view(wanted - 1))
        return;
    views->grid_row = wanted;
    views->update_lists();
    update_plot();
    set_view_object_name(QString());
    views->select_first_field();
}

void TKELDO_98_main::view_buttonClick()
{
    show_next_view();
    Onresize();
}

void TKELDO_98_main::view_on()
{
    if (!main_view_button->isHidden())
        show_object_tree();
}

void TKELDO_98_main::translate_controls()
{
    Tgeneric_keldo_object::translate_controls();
    // the_df_list stands for all the lists: while it is null, the window's own controls are
    // translated and the rest is left out. The other lists are not tested, so they must exist once
    // it does.
    if (!the_df_list)
        return;
    the_df_list->translate_controls();
    stacks->translate_controls();
    the_spectra->translate_controls();
    fit_parameters->translate_controls();
    masters->translate_controls();
    translate_views();
}

void TKELDO_98_main::translate_views()
{
    views->translate();
}

void TKELDO_98_main::acquire_buttonClick()
{
    acquire_spectra();
    update_plot();
}

void TKELDO_98_main::import_buttonClick()
{
    // The box edits a copy, so cancelling keeps the old description and label. The import below
    // goes on in either case.
    QString description = sample_description_text;
    if (dialogs().input_box(QStringLiteral("Sample ID"), QStringLiteral("Enter the sample description"), description)) {
        sample_description_text = description;
        sample_label->setText(description);
    }
    // Spectra of other kinds fail the cast and are passed over, as are simulations not marked for
    // import. The update follows once, after the last import.
    for (int32_t i = 0; i < the_spectra->count(); ++i)
        if (auto* spectrum = dynamic_cast<TSpectrum_simulation*>(the_spectra->item(i));
            spectrum && spectrum->import_measured_data)
            spectrum->Import1Click();
    Update1Click();
}

void TKELDO_98_main::workbook_buttonClick()
{
    if (Treport_window* book = engine_report_window())
        book->show_as_form();
}

void TKELDO_98_main::menu_buttonClick()
{
    // Hiding the menu needs no password, showing it does. The M key differs: it asks in both
    // directions.
    if (!MainMenu1->isHidden())
        MainMenu1->hide();
    else if (check_password(keldo_password))
        MainMenu1->show();
    place_components();
}

void TKELDO_98_main::Toobar1Click()
{
    // The dialog works on copies of the flags, and they are written back after it was accepted, so
    // a cancelled dialog changes nothing. A new toolbar flag has to be added to both lists.
    TToolbar_dialog dialog(this);
    dialog.method = toolbar_method;
    dialog.acquire = toolbar_acquire;
    dialog.import_ = toolbar_import;
    dialog.start_ = toolbar_start;
    dialog.export_ = toolbar_export;
    dialog.workbook = toolbar_workbook;
    dialog.view = toolbar_view;
    dialog.autoscale = toolbar_autoscale;
    dialog.menu = toolbar_menu;
    dialog.toolbarvisible = !Panel2->isHidden();
    dialog.user_interaction();
    if (dialog.result() != QDialog::Accepted)
        return;
    toolbar_method = dialog.method;
    toolbar_acquire = dialog.acquire;
    toolbar_import = dialog.import_;
    toolbar_start = dialog.start_;
    toolbar_export = dialog.export_;
    toolbar_workbook = dialog.workbook;
    toolbar_view = dialog.view;
    toolbar_autoscale = dialog.autoscale;
    toolbar_menu = dialog.menu;
    // The panel's visibility is set before the arranging, since a hidden toolbar is skipped there
    // and the new flags would not reach its buttons.
    Panel2->setVisible(dialog.toolbarvisible);
    place_components();
    Onresize();
}

void TKELDO_98_main::flip_toolbar_flag(bool& flag)
{
    // The reference must be to one of the window's toolbar flags; Onresize then shows or hides its
    // button.
    flag = !flag;
    Onresize();
}

void TKELDO_98_main::Menu1Click()
{
    // A click has turned the check mark already: the flag leads.
    menu_visible = !menu_visible;
    Menuvisibleatstart->setChecked(menu_visible);
}

// Sends the key to whatever the user is looking at: to the main window while the object tree is
// hidden, otherwise to the object shown in it, or else to the window of the last object.
void TKELDO_98_main::send_function_key(int key)
{
    if (object_treeview->isHidden()) {
        send_key(key);
        return;
    }
    if (auto* form = dynamic_cast<Tgeneric_keldo_object*>(shown_object())) {
        // process_key_input takes the key by reference and may change it. The copy keeps the
        // original for the grid calls below.
        int sent = key;
        form->process_key_input(sent, Qt::NoModifier);
        if (auto* stack = dynamic_cast<Tlayer_controller*>(form))
            stack->gridKeyDown(key, Qt::NoModifier);
        else if (auto* parameters = dynamic_cast<Tfit_parameter_list*>(form))
            parameters->grid_key(key, Qt::NoModifier, false);
        else if (auto* quantities = dynamic_cast<Tint_quant_list*>(form))
            quantities->gridKeyDown(key, Qt::NoModifier);
        show_last_object();
    } else if (auto* plain = dynamic_cast<nv_generic_keldo_object*>(last_object.get())) {
        // Without a window, or with a hidden one, the key is dropped; it does not fall back to the
        // main window.
        if (!plain->v_object || plain->v_object->isHidden())
            return;
        int sent = key;
        plain->v_object->process_key_input(sent, Qt::NoModifier);
        show_last_object();
    }
}
