/*
 * Builds four dialogs, each derived from the one before, out of one vertical layout. A derived
 * constructor runs on the finished base dialog and adapts it: it renames captions, hides what it
 * does not need and inserts its own rows into the shared body by index. Hidden controls stay
 * alive, so code that fills or reads the base controls works with every dialog here. Because of
 * the indices, the order of the insertions is part of the design: a new row in a base dialog
 * shifts the places used further down the chain.
 */
#include "fitting/special_computation_dialogs.h"

#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fit_parameter_selector.h"
#include "materials/engine_main_window_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
namespace special_computation_dialogs_unit {

// A labelled row of a form: the label is returned, the editor made.
QLabel* add_row(QFormLayout* form, const QString& caption, QWidget* editor)
{
    // Made by hand so that its pointer can be returned: hiding an editor leaves its label on
    // screen, so derived dialogs need the label to hide or rename it.
    auto* label = new QLabel(caption);
    form->addRow(label, editor);
    return label;
}

// The controls of one varied parameter: its name with "Select", the range and the three range modes.
struct parameter_controls {
    // Plain pointers without ownership. The widgets belong to the group box whose form holds them,
    // so the struct can go once a constructor has copied its members.
    QLabel* label;
    QPushButton* select;
    QLineEdit* minimum;
    QLineEdit* maximum;
    QRadioButton* absolute;
    QRadioButton* relative;
    QRadioButton* relative_percent;
};

// The form must already be installed on a group box, which then becomes the parent of these
// widgets. Radio buttons exclude each other among children of one parent, so two group boxes keep
// two independent range modes. The name label stays empty until a text is set, and no range mode
// is checked at first.
parameter_controls add_parameter_controls(QFormLayout* form)
{
    // The initializers follow the field order of the struct. Swapping the two editors or two of
    // the radio buttons would still compile and silently exchange their meaning.
    parameter_controls c{new QLabel,
                         new QPushButton(QStringLiteral("Select")),
                         new QLineEdit,
                         new QLineEdit,
                         new QRadioButton(QStringLiteral("Absolute")),
                         new QRadioButton(QStringLiteral("Range relative to current value")),
                         new QRadioButton(QStringLiteral("Range relative to current value in percent"))};
    form->addRow(c.label, c.select);
    auto* range = new QHBoxLayout;
    range->addWidget(c.minimum);
    range->addWidget(new QLabel(QStringLiteral("...")));
    range->addWidget(c.maximum);
    form->addRow(new QLabel(QStringLiteral("Range:")), range);
    form->addRow(c.absolute);
    form->addRow(c.relative);
    form->addRow(c.relative_percent);
    return c;
}

// 0 is absolute, 1 relative, 2 relative in percent. With no button checked the result is 0 too, so
// a fresh dialog counts as absolute.
int checked_range_mode(const QRadioButton* relative, const QRadioButton* relative_percent)
{
    return relative->isChecked() ? 1 : relative_percent->isChecked() ? 2 : 0;
}

// Counterpart of checked_range_mode with the same numbers. Any mode other than 1 or 2 checks the
// absolute button, so 7 is read back as 0. Checking one button clears its neighbours.
void check_range_mode(int mode, QRadioButton* absolute, QRadioButton* relative, QRadioButton* relative_percent)
{
    (mode == 1 ? relative : mode == 2 ? relative_percent : absolute)->setChecked(true);
}

}  // namespace special_computation_dialogs_unit
}  // namespace

Tcolor_box_dial::Tcolor_box_dial(QWidget* owner) : QDialog(owner)
{
    // The body holds computation, background, target box and buttons at indices 0 to 3 when this
    // constructor ends. Derived constructors count from that order, and the button row has to
    // remain last.
    body = new QVBoxLayout(this);

    computation_group = new QGroupBox(QStringLiteral("Computation"));
    auto* computation = new QFormLayout(computation_group);
    spectrum_selector = new QComboBox;
    spectrum_label =
        special_computation_dialogs_unit::add_row(computation, QStringLiteral("Spectrum:"), spectrum_selector);
    target_spectrum_editor = new QLineEdit;
    target_spectrum_label = special_computation_dialogs_unit::add_row(
        computation, QStringLiteral("Export average spectrum to"), target_spectrum_editor);
    systematic_variation_checkbox = new QCheckBox(QStringLiteral("Systematic variation"));
    computation->addRow(systematic_variation_checkbox);
    no_fluctuations_editor = new QLineEdit;
    no_fluctuations_label = special_computation_dialogs_unit::add_row(
        computation, QStringLiteral("Number of fluctuations:"), no_fluctuations_editor);
    automatic_update_selector = new QCheckBox(QStringLiteral("Automatic re-computation"));
    computation->addRow(automatic_update_selector);
    average_spectrum_checkbox = new QCheckBox(QStringLiteral("Compute average spectrum"));
    computation->addRow(average_spectrum_checkbox);
    data_display_editor = new QCheckBox(QStringLiteral("Display data"));
    computation->addRow(data_display_editor);
    body->addWidget(computation_group);

    background_group = new QGroupBox(QStringLiteral("Background"));
    auto* background = new QFormLayout(background_group);
    color_background_editor = new QCheckBox(QStringLiteral("Display color background"));
    background->addRow(color_background_editor);
    intervals_astar_editor = new QLineEdit;
    special_computation_dialogs_unit::add_row(background, QStringLiteral("Intervals a* axis:"), intervals_astar_editor);
    intervals_bstar_editor = new QLineEdit;
    special_computation_dialogs_unit::add_row(background, QStringLiteral("Intervals b* axis:"), intervals_bstar_editor);
    body->addWidget(background_group);

    target_box_group = new QGroupBox(QStringLiteral("Target box"));
    auto* target = new QFormLayout(target_box_group);
    target_box_editor = new QCheckBox(QStringLiteral("Display target box"));
    target->addRow(target_box_editor);
    amin_editor = new QLineEdit;
    amin_label = special_computation_dialogs_unit::add_row(target, QStringLiteral("a* min:"), amin_editor);
    amax_editor = new QLineEdit;
    amax_label = special_computation_dialogs_unit::add_row(target, QStringLiteral("a* max:"), amax_editor);
    bmin_editor = new QLineEdit;
    bmin_label = special_computation_dialogs_unit::add_row(target, QStringLiteral("b* min:"), bmin_editor);
    bmax_editor = new QLineEdit;
    bmax_label = special_computation_dialogs_unit::add_row(target, QStringLiteral("b* max:"), bmax_editor);
    auto* colour = new QHBoxLayout;
    r_editor = new QLineEdit;
    g_editor = new QLineEdit;
    b_editor = new QLineEdit;
    for (auto [caption, editor] : {std::pair{"R", r_editor}, std::pair{"G", g_editor}, std::pair{"B", b_editor}}) {
        colour->addWidget(new QLabel(QString::fromLatin1(caption)));
        colour->addWidget(editor);
    }
    target->addRow(colour);
    body->addWidget(target_box_group);

    auto* buttons = new QDialogButtonBox;
    OK_button = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    Cancel_button = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    body->addWidget(buttons);
    // OK closes the dialog without checking a text; whoever reads the editors has to convert them
    // and deal with input that is no number.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // toggled also fires when code sets the box, so filling the dialog keeps the number editor in
    // step. No first call is needed: the box starts unticked and the editor enabled, which already
    // match.
    connect(systematic_variation_checkbox, &QCheckBox::toggled, this, [this] { check_systematic_variation(); });
}

// Only enables or disables; the number typed earlier stays in the editor and can still be read.
void Tcolor_box_dial::check_systematic_variation()
{
    const bool stochastic = !systematic_variation_checkbox->isChecked();
    no_fluctuations_label->setEnabled(stochastic);
    no_fluctuations_editor->setEnabled(stochastic);
}

// ---- TOptical_function_fluctuation_dialog ----

TOptical_function_fluctuation_dialog::TOptical_function_fluctuation_dialog(QWidget* owner) : Tcolor_box_dial(owner)
{
    setWindowTitle(QStringLiteral("Optical function fluctuation"));
    // Hiding the group takes its contents along, while single rows of the computation group need
    // label and editor hidden separately. A child hidden explicitly stays hidden when the dialog
    // is shown later.
    background_group->hide();
    spectrum_label->hide();
    spectrum_selector->hide();
    // The list type is spelled out because check boxes, labels and line edits share no type the
    // compiler could deduce.
    for (QWidget* unused : std::initializer_list<QWidget*>{systematic_variation_checkbox, average_spectrum_checkbox,
                                                           target_spectrum_label, target_spectrum_editor})
        unused->hide();
    // Only the captions change. amin_editor and amax_editor now hold the x range, bmin_editor and
    // bmax_editor the y range, so code that reads them must know which dialog it has.
    amin_label->setText(QStringLiteral("x range min:"));
    amax_label->setText(QStringLiteral("x range max:"));
    bmin_label->setText(QStringLiteral("y range min:"));
    bmax_label->setText(QStringLiteral("y range max:"));
    auto* functions = new QFormLayout;
    optical_function_x_editor = new QLineEdit;
    optical_function_x_label = special_computation_dialogs_unit::add_row(
        functions, QStringLiteral("Optical function x:"), optical_function_x_editor);
    optical_function_y_editor = new QLineEdit;
    optical_function_y_label = special_computation_dialogs_unit::add_row(
        functions, QStringLiteral("Optical function y:"), optical_function_y_editor);
    // Until this insertion the form belongs to no widget and its rows have no parent; the dialog
    // adopts them here. All groups of the base dialog move down by one.
    body->insertLayout(0, functions);
}

// ---- Tparameter_variation_dialog ----

Tparameter_variation_dialog::Tparameter_variation_dialog(QWidget* owner) : TOptical_function_fluctuation_dialog(owner)
{
    setWindowTitle(QStringLiteral("Parameter variation"));
    // The inherited number editor is reused: in this dialog it holds how many values the parameter
    // takes.
    no_fluctuations_label->setText(QStringLiteral("Number of parameter values:"));
    optical_function_x_label->setText(QStringLiteral("Function x (use terms like fp(12), of(2) or iq(3)):"));
    optical_function_y_label->setText(QStringLiteral("Function y (use terms like fp(12), of(2) or iq(3)):"));

    parameter_group = new QGroupBox(QStringLiteral("Parameter:"));
    const special_computation_dialogs_unit::parameter_controls first =
        special_computation_dialogs_unit::add_parameter_controls(new QFormLayout(parameter_group));
    parameter_label = first.label;
    parameter_selection_button = first.select;
    parameter_min_editor = first.minimum;
    parameter_max_editor = first.maximum;
    RB_absolute = first.absolute;
    RB_relative = first.relative;
    RB_relative_percent = first.relative_percent;
    // Goes above the function editors, which move to index 1.
    body->insertWidget(0, parameter_group);

    // A plain widget around the rows, so that a derived dialog can hide all of them with one call.
    offset_group = new QWidget;
    auto* offsets = new QFormLayout(offset_group);
    offset_function_x_editor = new QLineEdit;
    special_computation_dialogs_unit::add_row(
        offsets, QStringLiteral("Offset x (use terms like fp(12), of(2) or iq(3)):"), offset_function_x_editor);
    offset_function_y_editor = new QLineEdit;
    special_computation_dialogs_unit::add_row(
        offsets, QStringLiteral("Offset y (use terms like fp(12), of(2) or iq(3)):"), offset_function_y_editor);
    offsets->addRow(new QLabel(QStringLiteral("Offset functions are evaluated once, before parameter variation")));
    // Index 2 is directly below the function editors, given the parameter group at 0. The
    // synchronisation row then takes 3, which leaves the computation group at 4.
    body->insertWidget(2, offset_group);

    synchronize_group = new QWidget;
    auto* synchronize = new QFormLayout(synchronize_group);
    synchronize_selection = new QComboBox;
    special_computation_dialogs_unit::add_row(synchronize, QStringLiteral("Synchronize graph to ..."),
                                              synchronize_selection);
    body->insertWidget(3, synchronize_group);

    // The handler reads my_fit_parameter at the time of the click, so the parameter can be set
    // after the dialog has been built.
    connect(parameter_selection_button, &QPushButton::clicked, this, [this] { parameter_selection_buttonClick(); });
}

int Tparameter_variation_dialog::range_mode() const
{
    return special_computation_dialogs_unit::checked_range_mode(RB_relative, RB_relative_percent);
}

void Tparameter_variation_dialog::set_range_mode(int mode)
{
    special_computation_dialogs_unit::check_range_mode(mode, RB_absolute, RB_relative, RB_relative_percent);
}

void Tparameter_variation_dialog::parameter_selection_buttonClick()
{
    select_parameter(my_fit_parameter, parameter_label);
}

// Works on the object behind the pointer: the dialog's own pointer is passed by value and still
// refers to the same fit parameter afterwards, whose name may then differ. Without a main window,
// a list of the expected type or a parameter, nothing happens and the label keeps its text.
void Tparameter_variation_dialog::select_parameter(fit_parameter* parameter, QLabel* label)
{
    // Casting the address gives null for a list of another type, where casting the reference would
    // throw.
    auto* list = the_boss ? dynamic_cast<Tfit_parameter_list*>(&the_boss->the_fit_parameters()) : nullptr;
    if (!list || !parameter)
        return;
    // The selector's parent is the main window if that is a widget, otherwise it has none. It
    // lives on the stack and is gone when this method returns.
    Tfit_parameter_selector selector(dynamic_cast<QWidget*>(the_boss));
    selector.variation_flag = true;
    selector.re_scale();
    selector.setWindowTitle(QStringLiteral("Parameter variation"));
    list->process_fp_selector_dialog(selector, parameter);
    // Refreshed however the selector was left; if the parameter is unchanged, its present name is
    // simply written again.
    label->setText(parameter->name());
}

// ---- Ttwo_parameter_variation_dialog ----

Ttwo_parameter_variation_dialog::Ttwo_parameter_variation_dialog(QWidget* owner) : Tparameter_variation_dialog(owner)
{
    parameter_group->setTitle(QStringLiteral("Parameter 1"));
    auto* second = new QGroupBox(QStringLiteral("Parameter 2"));
    // The form is kept in a variable because the number of values is added as a further row below
    // the range modes.
    auto* parameter = new QFormLayout(second);
    const special_computation_dialogs_unit::parameter_controls controls =
        special_computation_dialogs_unit::add_parameter_controls(parameter);
    parameter_2_label = controls.label;
    Button1 = controls.select;
    parameter_2_min_editor = controls.minimum;
    parameter_2_max_editor = controls.maximum;
    RB_2_absolute = controls.absolute;
    RB_2_relative = controls.relative;
    RB_2_relative_percent = controls.relative_percent;
    no_fluctuations_editor_2 = new QLineEdit;
    special_computation_dialogs_unit::add_row(parameter, QStringLiteral("Number of parameter values:"),
                                              no_fluctuations_editor_2);
    // Index 1 puts the second group between the first one and the function editors.
    body->insertWidget(1, second);

    // The first group's number of values stands in that group.
    auto* first = static_cast<QFormLayout*>(parameter_group->layout());
    no_fluctuations_label->hide();
    // The editor has to leave the computation group, which is hidden as a whole further down and
    // would take it along. It stays the same object, so no_fluctuations_editor still gives the
    // number of values, now for parameter 1. The old label remains behind, hidden, and a new one
    // is made for the new row.
    no_fluctuations_editor->setParent(nullptr);
    first->addRow(new QLabel(QStringLiteral("Number of parameter values:")), no_fluctuations_editor);
    no_fluctuations_editor->setEnabled(true);

    optical_function_x_label->setText(QStringLiteral("Function to be evaluated:"));
    CB_automatic_export = new QCheckBox(QStringLiteral("Automatic export to workbook after computation"));
    // The button row is the last entry, so count minus one places the check box directly above it.
    body->insertWidget(body->count() - 1, CB_automatic_export);
    // What remains visible is the two parameter groups, the x function, the export box and the
    // buttons. The background group was already hidden by the fluctuation dialog.
    for (QWidget* unused : std::initializer_list<QWidget*>{
             computation_group, target_box_group, optical_function_y_label, optical_function_y_editor, offset_group,
             synchronize_group, data_display_editor, automatic_update_selector})
        unused->hide();

    // The first Select button keeps the connection made in the base constructor and works on
    // my_fit_parameter; this one serves the second parameter and its label through the same
    // method.
    connect(Button1, &QPushButton::clicked, this, [this] { select_parameter(my_fit_parameter_2, parameter_2_label); });
}

// Reads the buttons of the second group only, with the numbers of range_mode; the two parameters
// can have different modes.
int Ttwo_parameter_variation_dialog::range_mode_2() const
{
    return special_computation_dialogs_unit::checked_range_mode(RB_2_relative, RB_2_relative_percent);
}

void Ttwo_parameter_variation_dialog::set_range_mode_2(int mode)
{
    special_computation_dialogs_unit::check_range_mode(mode, RB_2_absolute, RB_2_relative, RB_2_relative_percent);
}
