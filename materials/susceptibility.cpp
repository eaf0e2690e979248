/*
 * Holds the common base of the dielectric-function terms, the table describing each kind of term,
 * and the base of their dialogs. A new term is built from its row in the table, which supplies
 * type text, name, Kramers-Kronig flag, colour and required generation. For computation a model
 * calls add_to, which by default evaluates calc at each grid point, so a kind needs to supply only
 * calc. Storing and loading share one field order, gated by generation numbers, and loading reads
 * the whole base section before it changes the term. Editing runs through one shared loop that
 * fills the dialog, shows it and takes the values back.
 */
#include "materials/susceptibility.h"

#include "foundation/byte_stream.h"
#include "foundation/help_topics.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/modal_dialog.h"
#include "foundation/user_dialogs.h"
#include "materials/oscillator_kernels.h"
#include "objects/type_name.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

#include <stdexcept>
#include <string>

namespace susceptibility_unit {

constexpr int32_t display_length = 60;

// The stream generations at which the base section grew. store_config and read_base_section test
// the same constants, so a changed value moves every byte behind the affected field for existing
// files.
constexpr long double angles_from = 1.67L;
constexpr long double colour_from = 2.24L;
constexpr long double generation_from = 3.63L;

constexpr color_ref white = rgb_color(255, 255, 255);

// The order within each parameter table is the fit-parameter order, counted from 1, so inserting
// an entry renumbers those behind it. The arrays have static storage, which keeps the spans in the
// kinds table valid for the whole run.
constexpr susceptibility_parameter background_parameters[] = {{"real_p", 1}, {"imag_p", 0}};
constexpr susceptibility_parameter refractive_index_parameters[] = {{"the_value", 1}};
constexpr susceptibility_parameter drude_parameters[] = {{"omega_p", 1000}, {"omega_tau", 100}};
constexpr susceptibility_parameter ext_drude_parameters[] = {
    {"omega_p", 1000}, {"omega_tau_low", 2000}, {"omega_tau_high", 100}, {"omega_crossover", 3000}, {"width", 1000}};
constexpr susceptibility_parameter debye_parameters[] = {{"delta_eps", 10}, {"omega_tau", 100}};
constexpr susceptibility_parameter harmonic_parameters[] = {{"omega_to", 1000}, {"omega_p", 500}, {"omega_tau", 50}};
constexpr susceptibility_parameter brendel_parameters[] = {
    {"omega_to", 1000}, {"omega_p", 500}, {"omega_tau", 50}, {"sigma", 10}};
constexpr susceptibility_parameter kim_parameters[] = {
    {"omega_to", 1000}, {"omega_p", 500}, {"omega_tau", 50}, {"sigma", 0.01f}};
constexpr susceptibility_parameter leng_parameters[] = {
    {"c0", 56.32f}, {"beta", -0.4589f}, {"Eg", 3.38f}, {"gamma_", 0.115f}, {"mu", -0.8241f}};
// Only Eps_inf occurs once. The kind's repeated_from of 1 is the zero-based index of omega_to, so
// the four entries from there repeat per oscillator: two oscillators give 1 + 2 * 4 = 9
// parameters.
constexpr susceptibility_parameter gervais_parameters[] = {
    {"Eps_inf", 1}, {"omega_to", 1000}, {"omega_to_tau", 10}, {"omega_lo", 1200}, {"omega_lo_tau", 10}};
constexpr susceptibility_parameter tauc_lorentz_parameters[] = {
    {"omega_0", 15000}, {"strength", 10}, {"omega_tau", 500}, {"gap", 10000}};
constexpr susceptibility_parameter campi_parameters[] = {
    {"omega_0", 15000}, {"omega_p", 10000}, {"omega_tau", 500}, {"gap", 10000}};
constexpr susceptibility_parameter ojl_parameters[] = {
    {"m", 1}, {"e0", 20000}, {"gamma_v", 1000}, {"gc_div_gv", 1}, {"decay_const", 20000}};
constexpr susceptibility_parameter ojl2_parameters[] = {
    {"m", 1}, {"e0", 20000}, {"gamma_v", 1000}, {"decay_const", 20000}};
// Shared by three kinds: the free formula for the imaginary part, the formula and the formula for
// n and k. A change here reaches all of them.
constexpr susceptibility_parameter formula_parameters[] = {{"a1", 0}, {"a2", 0}, {"a3", 0},
                                                           {"a4", 0}, {"a5", 0}, {"a6", 0}};

// The row order is the order of the type selection. A row's type text is also its lookup key, so
// it has to be unique and must match the texts passed to susceptibility_kind_named letter for
// letter. An empty default name gives new terms an empty name, not "Noname".
const susceptibility_kind kinds[] = {
    {"Dielectric background", "dielectric_background", "", "Noname", background_parameters, -1, false, white, 1.0f},
    {"Constant refractive index", "const_refr_index", "", "n0", refractive_index_parameters, -1, false, white, 1.0f},
    {"Imported data", "imported", "", "Noname", {}, -1, false, button_face_colour, 1.0f},
    {"KKR susceptibility", "KKR_suscept", "", "Noname", {}, -1, false, rgb_color(150, 150, 255), 1.0f},
    {"KKR susceptibility (II)", "KKR_suscept_II", "KKR_suscept", "Noname", {}, -1, false, rgb_color(100, 100, 255),
     1.0f},
    {"Drude model", "drude_model", "", "DR", drude_parameters, -1, false, rgb_color(255, 150, 150), 1.0f},
    {"Extended Drude model", "ext_drude_model", "", "EDR", ext_drude_parameters, -1, false, rgb_color(255, 150, 150),
     1.0f},
    {"Debye relaxation", "debye_relaxation", "", "", debye_parameters, -1, false, rgb_color(150, 200, 150), 3.63f},
    {"Harmonic oscillator", "damp_harm_osc", "", "DHO", harmonic_parameters, -1, false, rgb_color(255, 110, 110),
     1.0f},
    {"Brendel oscillator", "brendel_osc", "", "BO", brendel_parameters, -1, false, rgb_color(255, 255, 150), 1.0f},
    {"Kim oscillator", "kim_osc", "brendel_osc", "KO", kim_parameters, -1, false, rgb_color(255, 170, 170), 1.0f},
    {"Leng oscillator", "leng_osc", "", "LO", leng_parameters, -1, false, rgb_color(200, 100, 200), 4.99f},
    {"Gervais oscillators", "gervais_osc", "", "", gervais_parameters, 1, false, rgb_color(200, 100, 100), 1.0f},
    {"Tauc-Lorentz model", "tauc_lorentz", "", "", tauc_lorentz_parameters, -1, true, rgb_color(180, 180, 255), 1.0f},
    {"Campi-Coriasso model", "campi", "", "", campi_parameters, -1, true, rgb_color(200, 200, 255), 1.0f},
    {"OJL interband transition", "ojl", "", "", ojl_parameters, -1, true, rgb_color(140, 140, 230), 1.0f},
    {"OJL2 interband transition", "ojl2", "ojl", "", ojl2_parameters, -1, true, rgb_color(140, 140, 230), 1.0f},
    {"Free formula for imag. part", "free_formula", "", "", formula_parameters, -1, true, rgb_color(180, 180, 180),
     1.0f},
    {"Formula", "liberty", "", "", formula_parameters, -1, false, rgb_color(200, 200, 200), 1.0f},
    {"Formula for n and k", "liberty_nk", "liberty", "", formula_parameters, -1, false, rgb_color(140, 140, 230), 1.0f},
};

}  // namespace susceptibility_unit

std::span<const susceptibility_kind> susceptibility_kinds()
{
    return susceptibility_unit::kinds;
}

const susceptibility_kind* susceptibility_kind_of(const QString& type_text)
{
    // Whole texts are compared, so "OJL interband transition" does not match the OJL2 row. The
    // returned pointer refers to the static table and needs no release.
    for (const susceptibility_kind& kind : susceptibility_unit::kinds)
        if (type_text == QLatin1String(kind.type_text))
            return &kind;
    return nullptr;
}

const susceptibility_kind& susceptibility_kind_named(const char* type_text)
{
    const susceptibility_kind* kind = susceptibility_kind_of(QLatin1String(type_text));
    if (!kind)
        throw std::logic_error(std::string("no term kind ") + type_text);
    return *kind;
}

// The start value is repeated in ojl_model_set_default_values; both have to change together.
float ojl_model_minimum_gamma = 150.0f;

void ojl_model_set_default_values()
{
    ojl_model_minimum_gamma = 150.0f;
}

// ---- susceptibility_dialog ----

susceptibility_dialog::susceptibility_dialog(const QString& caption, QWidget* owner)
    : TOKBottomDlg(owner), HelpBtn(new QPushButton(QStringLiteral("Help"), this)), rows(new QGridLayout(Bevel1))
{
    setWindowTitle(caption);
    HelpBtn->setMinimumSize(75, 25);
    // The button row of the frame dialog: Help joins OK and Cancel.
    auto* buttons = qobject_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout());
    // The cast gives null when the last item of the dialog's layout is not a box layout; Help then
    // goes below everything else.
    if (buttons) {
        // Both insertions aim just before the last item of the row, and count() is read anew for
        // the second. With three items the spacing goes to index 2, the count becomes 4, Help goes
        // to index 3 and the former last item ends at index 4.
        buttons->insertSpacing(buttons->count() - 1, 12);
        buttons->insertWidget(buttons->count() - 1, HelpBtn);
    } else {
        layout()->addWidget(HelpBtn);
    }
    rows->setHorizontalSpacing(12);
}

QLineEdit* susceptibility_dialog::add_field(const QString& label)
{
    // An empty QGridLayout already reports one row, so the first field lands in row 1 and later
    // ones follow below. Label and editor are children of Bevel1 and are deleted with it.
    const int row = rows->rowCount();
    auto* editor = new QLineEdit(Bevel1);
    rows->addWidget(new QLabel(label, Bevel1), row, 0);
    rows->addWidget(editor, row, 1);
    return editor;
}

void susceptibility_dialog::add_name_field()
{
    // edit_in_dialog shows and takes the name only when this pointer is set.
    name_editor = add_field(QStringLiteral("Name"));
}

// ---- susceptibility ----

susceptibility::susceptibility() : fit_object_on<nv_generic_keldo_object>(QStringLiteral("Noname"))
{
    type_spec.assign(QString());
}

susceptibility::susceptibility(const susceptibility_kind& kind) : susceptibility()
{
    // The delegated constructor has already set the general defaults; the kind's values replace
    // them here.
    type_spec.assign(QLatin1String(kind.type_text));
    // During construction this virtual call reaches the version of this class, not an override in
    // a derived kind. The name is cut here as well.
    set_object_name(QLatin1String(kind.default_name));
    kkr_necessary = kind.kkr_necessary;
    color_in_list = kind.colour;
    required_object_generation = kind.required_object_generation;
}

susceptibility::~susceptibility()
{
    // Deleting a QTreeWidgetItem also takes it out of its tree. Without use_treeview the node is
    // left alone.
    if (use_treeview)
        delete my_tree_node;
}

void susceptibility::calc(float, float& real_part, float& imaginary_part)
{
    real_part = 0.0f;
    imaginary_part = 0.0f;
}

void susceptibility::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                            std::span<float> imaginary_part)
{
    // calc is virtual, so the lambda runs the derived kind's formula. A kind that overrides add_to
    // for speed has to give the same sums as its calc.
    add_over_grid(wavenumbers, real_part, imaginary_part, [this](float nu) {
        chi_value v;
        calc(nu, v.re, v.im);
        return v;
    });
}

void susceptibility::set_default_name()
{
    change_name(QStringLiteral("Noname"));
}

void susceptibility::set_display(const QString& text)
{
    // A shorter text is kept whole.
    display = text.left(susceptibility_unit::display_length);
}

void susceptibility::set_object_name(const QString& new_name)
{
    // The round trip through type_name cuts and converts the name as the stream will hold it, so
    // the name in memory equals the one read back later.
    nv_generic_keldo_object::set_object_name(type_name(new_name).text());
}

void susceptibility::assign_name(const QString& new_name)
{
    set_object_name(new_name);
}

void susceptibility::store_config(QIODevice& stream)
{
    // The whole fixed-size buffer is written whatever the length of the name, so the fields behind
    // it start at a constant offset.
    const type_name stored_name(name());
    write_bytes(stream, stored_name.bytes.data(), qint64(stored_name.bytes.size()));
    // The version being written decides the fields, not the term. Generation 3.0, for example,
    // gets name, angles and colour but no required generation.
    if (generation_at_least(program_object_version, susceptibility_unit::angles_from)) {
        write_single(stream, tilt_angle_theta);
        write_single(stream, tilt_angle_phi);
    }
    if (generation_at_least(program_object_version, susceptibility_unit::colour_from))
        write_uint32(stream, color_in_list);
    if (generation_at_least(program_object_version, susceptibility_unit::generation_from))
        write_single(stream, required_object_generation);
}

susceptibility::base_section susceptibility::read_base_section(QIODevice& stream) const
{
    type_name stored_name;
    read_bytes(stream, stored_name.bytes.data(), qint64(stored_name.bytes.size()));
    // These values stand for fields an older file lacks. A file of generation 2.0 supplies the
    // angles, while colour and required generation stay at button face and 1.0; take_base_section
    // then puts them in place of what the constructor took from the kind.
    base_section section{stored_name.text(), 0.0f, 0.0f, button_face_colour, 1.0f};
    if (generation_at_least(file_object_version, susceptibility_unit::angles_from)) {
        section.tilt_angle_theta = read_single(stream);
        section.tilt_angle_phi = read_single(stream);
    }
    if (generation_at_least(file_object_version, susceptibility_unit::colour_from))
        section.colour = read_uint32(stream);
    if (generation_at_least(file_object_version, susceptibility_unit::generation_from))
        section.required_object_generation = read_single(stream);
    return section;
}

// Kept apart from the reading so that a derived kind can read its own section first and change the
// term only once everything has arrived.
void susceptibility::take_base_section(const base_section& section)
{
    tilt_angle_theta = section.tilt_angle_theta;
    tilt_angle_phi = section.tilt_angle_phi;
    color_in_list = section.colour;
    required_object_generation = section.required_object_generation;
    change_name(section.name);
}

void susceptibility::load_config(QIODevice& stream)
{
    // The argument is complete before the call starts, so an exception from a short stream leaves
    // before any member is assigned.
    take_base_section(read_base_section(stream));
}

void susceptibility::edit_in_dialog(susceptibility_dialog& dialog, std::span<const dialog_number> numbers,
                                    bool cancel_message, const std::function<void()>& take_texts)
{
    // The dialog is the context object, so the connection ends with it. Each call adds another
    // connection; a dialog passed in twice would open its help twice per click.
    QObject::connect(dialog.HelpBtn, &QPushButton::clicked, &dialog, [this, &dialog] {
        if (dialog.help_topic > 0)
            open_help_topic(dialog.help_topic);
        else
            get_online_help();
    });
    // The width is narrowed to uint8_t and has to lie within 0 to 255. A field the user leaves
    // untouched is read back from this text, so its value returns with the digits shown here.
    for (const dialog_number& number : numbers)
        number.editor->setText(single_to_string(*number.value, uint8_t(number.width), number.decimals));
    if (dialog.name_editor)
        dialog.name_editor->setText(name());

    // The fields are filled before the loop and not again inside it, which is why the user's texts
    // survive a repeated showing.
    for (;;) {
        const int answer = run_modal(dialog);
        if (answer == QDialog::Accepted) {
            bool all_read = true;
            // Readable numbers are stored at once, even when another field fails. With "100",
            // "abc" and "5" the first and third values are taken, the message appears, and a
            // following Cancel leaves 100 and 5 in the term.
            for (const dialog_number& number : numbers) {
                // Read only after number_from_string has reported success, so it needs no initial
                // value.
                float value;
                if (number_from_string(trim_blanks_and_controls(number.editor->text()), value))
                    *number.value = value;
                else
                    all_read = false;
            }
            if (dialog.name_editor)
                change_name(dialog.name_editor->text());
            // Runs at every OK, including one with unreadable numbers, so the callback must
            // tolerate being called several times in one edit.
            if (take_texts)
                take_texts();
            if (all_read)
                return;
            dialogs().message_box(QStringLiteral("Incorrect values"), QStringLiteral("Susceptibility parameters"),
                                  dialog_buttons::ok, dialog_icon::none);
        } else if (answer == QDialog::Rejected) {
            if (cancel_message)
                dialogs().message_box(QStringLiteral("Cancelled"), QStringLiteral("Susceptibility dialog"),
                                      dialog_buttons::ok, dialog_icon::none);
            return;
        }
    }
}
