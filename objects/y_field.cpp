/*
 * Computes the values of a spectrum from a formula the user types. The template y_field_impl does
 * the shared work of parsing, evaluating, storing and loading, and reaches the text through
 * formula() and set_formula(). Ty_field is its own window and keeps the text in formula_text_,
 * while nv_y_field keeps it in the_formula and exchanges it with a separate view, Tv_y_field. Both
 * go buttons end in apply_formulaClick, which recalculates and redraws. The measured spectrum
 * forms at the end have no formula; they preset range and axes and offer a scaling button.
 */
#include "objects/y_field.h"

#include "foundation/byte_stream.h"
#include "foundation/edit_box_width.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace {
namespace y_field_unit {

// Streams of this generation and younger hold the formula as a stream string.
constexpr long double stream_string_formula_from = 1.62L;

// In nanometres, the unit the form sets; the limits serve both the spectrum range and the x axis,
// so the two agree.
constexpr float measured_min = 320.0f;
constexpr float measured_max = 2500.0f;

// Letters typed into the editor become capitals.
class upper_case_validator final : public QValidator {
public:
    using QValidator::QValidator;

    // Rewrites the input in place and accepts it, so no typed character is refused.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}

QFont times_new_roman(QFont font)
{
    font.setFamily(QStringLiteral("Times New Roman"));
    return font;
}

}  // namespace y_field_unit
}  // namespace

void accept_upper_case_only(QLineEdit& editor)
{
    // QLineEdit does not take ownership of a validator; making the editor its parent ties their
    // lifetimes together.
    editor.setValidator(new y_field_unit::upper_case_validator(&editor));
}

// Shared by both kinds of window. The returned pointers do not own the controls, and connecting
// the button is left to the caller.
formula_controls add_formula_controls(object_form& form)
{
    using namespace y_field_unit;
    QFrame& tool_bar = *form.Panel2;
    formula_controls controls{new QLabel(QStringLiteral("Y(X,Y)="), &tool_bar), new QLineEdit(&tool_bar), nullptr};
    controls.label->setFont(bold(controls.label->font()));
    controls.editor->setToolTip(QStringLiteral("Edit the formula"));
    controls.editor->setStatusTip(QStringLiteral("Edit the formula"));
    controls.editor->setFont(bold(times_new_roman(controls.editor->font())));
    accept_upper_case_only(*controls.editor);
    widen_with_text(*controls.editor);
    // The editor takes focus by a click but not by the Tab key.
    controls.editor->setFocusPolicy(Qt::ClickFocus);
    form.add_tool_bar_control(controls.label);
    form.add_tool_bar_control(controls.editor);
    controls.go = form.add_speed_button(QString(), QIcon(), QStringLiteral("Go!"));
    return controls;
}

// ---- y_field_impl ----

template <class YField>
void y_field_impl<YField>::recalc()
{
    const QString text = formula();
    // In the newer model an empty formula means there is nothing to compute, so the data stays;
    // the older model passes the empty text on to the parser.
    if (!YField::old_model && text.isEmpty())
        return;
    delete_function(func);
    func = FunktionsAnalyse(text);
    if (!func) {
        show_message(YField::old_model ? QStringLiteral("Error in formula")
                                       : this->name() + QStringLiteral(": Error in formula"));
        return;
    }
    const equidistant_grid points = this->grid();
    // Bounded by the stored values as well, so a point count larger than y_data cannot lead past
    // its end.
    const int32_t n = std::min(this->no_points, static_cast<int32_t>(this->y_data.size()));
    for (int32_t i = 0; i < n; ++i) {
        float& value = this->y_data[static_cast<size_t>(i)];
        // The point's present value goes in as Y, so a formula can rework existing data, and
        // applying it twice works on the result of the first pass.
        const auto computed = static_cast<float>(FunktionsBerechnung(func.get(), points.x(i), value, 0, 0, 0));
        // In the newer model a point whose result is infinite or not a number keeps its former
        // value; the older model stores such results.
        if (YField::old_model || std::isfinite(computed))
            value = computed;
    }
    this->data_changed = true;
}

template <class YField>
void y_field_impl<YField>::apply_formulaClick()
{
    recalc();
    // Values the formula moved out of the frame are shown, as a window opening on them shows them.
    this->show_data_on_opening();
    paint_mode = 10;
    this->update_plot();
    if (QWidget* window = this->object_window())
        if (QWidget* focused = window->focusWidget())
            focused->clearFocus();
}

// The formula follows the base section, and load_config must read in the same order. The form
// written depends on the generation the program writes, the form read on the generation of the
// file.
template <class YField>
void y_field_impl<YField>::store_config(QIODevice& stream)
{
    YField::store_config(stream);
    if (generation_at_least(program_object_version, y_field_unit::stream_string_formula_from))
        save_string_to_stream(formula(), stream);
    else
        save_short_string(formula(), stream);
}

template <class YField>
void y_field_impl<YField>::load_config(QIODevice& stream)
{
    YField::load_config(stream);
    QString text;
    if (generation_at_least(file_object_version, y_field_unit::stream_string_formula_from))
        load_string_from_stream(text, stream);
    else
        text = load_short_string(stream);
    set_formula(text);
}

// The member templates are defined in this source file, so a further base class needs its own
// instantiation here to link.
template class y_field_impl<Tgeneric_y_field>;
template class y_field_impl<nv_generic_y_field>;

// ---- Ty_field ----

Ty_field::Ty_field(QWidget* owner) : y_field_impl<Tgeneric_y_field>(owner)
{
    // The controls exist only once this step has run; until then formula_text_ alone holds the
    // formula. The editor is filled before textChanged is connected, so the first filling does not
    // write back.
    add_window_step([this] {
        const formula_controls controls = add_formula_controls(*this);
        Label1 = controls.label;
        formula_editor = controls.editor;
        SpeedButton2 = controls.go;
        formula_editor->setText(formula_text_);
        connect(formula_editor, &QLineEdit::textChanged, this, [this](const QString& text) { formula_text_ = text; });
        connect(SpeedButton2, &QToolButton::clicked, this, [this] { apply_formulaClick(); });
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
    });
}

QString Ty_field::formula() const
{
    return formula_text_;
}

void Ty_field::set_formula(const QString& text)
{
    formula_text_ = text;
    // Without a built window there is no editor to update; the window step fills it from
    // formula_text_ later.
    if (window_built())
        formula_editor->setText(text);
}

void Ty_field::process_key_input(int& key, Qt::KeyboardModifiers shift)
{
    // While the user types a formula, keys must not trigger the window's own commands; F7 is the
    // one exception.
    if (formula_box_has_focus()) {
        if (key == Qt::Key_F7)
            show_view();
        return;
    }
    Tgeneric_y_field::process_key_input(key, shift);
}

bool Ty_field::formula_box_has_focus() const
{
    return focusWidget() == formula_editor;
}

void Ty_field::Exit2Click()
{
    Tgeneric_y_field::Exit2Click();
    close();
}

// ---- nv_y_field ----

nv_y_field::nv_y_field(const QString& name) : y_field_impl<nv_generic_y_field>(name) {}

// Null when there is no view or it is of another class; the two transfer methods below then do
// nothing and the_formula stands.
Tv_y_field* nv_y_field::view() const
{
    return dynamic_cast<Tv_y_field*>(v_object.data());
}

void nv_y_field::set_formula(const QString& text)
{
    the_formula = text.toUpper();
    parameters_to_controls();
}

void nv_y_field::parameters_to_controls()
{
    if (Tv_y_field* shown = view())
        shown->formula_editor->setText(the_formula);
}

void nv_y_field::controls_to_parameters()
{
    if (Tv_y_field* shown = view())
        the_formula = shown->formula_editor->text().toUpper();
}

void nv_y_field::store_config(QIODevice& stream)
{
    // Fetches the text from an open view first, so a formula typed but not yet applied is stored
    // too.
    controls_to_parameters();
    y_field_impl<nv_generic_y_field>::store_config(stream);
}

void nv_y_field::show()
{
    // The view has to exist before the formula can be copied into its editor, and the copy comes
    // before the window is shown.
    prepare_view();
    parameters_to_controls();
    y_field_impl<nv_generic_y_field>::show();
}

void nv_y_field::showmodal()
{
    prepare_view();
    parameters_to_controls();
    y_field_impl<nv_generic_y_field>::showmodal();
}

Tv_generic_keldo_object* nv_y_field::create_view()
{
    // Has to be a Tv_y_field, since view() casts to that class and the formula would otherwise
    // never reach an editor.
    return new Tv_y_field();
}

// ---- Tv_y_field ----

Tv_y_field::Tv_y_field()
{
    const formula_controls controls = add_formula_controls(*this);
    Label1 = controls.label;
    formula_editor = controls.editor;
    go_button = controls.go;
    connect(go_button, &QToolButton::clicked, this, [this] { go_buttonClick(); });
}

void Tv_y_field::go_buttonClick()
{
    auto* field = dynamic_cast<nv_y_field*>(my_nv_object);
    if (!field)
        return;
    // Without this transfer the calculation would use the formula from before the user's last
    // edit.
    field->controls_to_parameters();
    field->apply_formulaClick();
}

// ---- measured_spectrum_form ----

measured_spectrum_form::measured_spectrum_form(QWidget* owner, const QString& caption)
    : Tgeneric_y_field(owner)
{
    using namespace y_field_unit;
    setWindowTitle(caption);
    add_window_step([this] {
        SpeedButton2 = add_speed_button(QString(), QIcon(), QStringLiteral("Divide by 100"));
        SpeedButton2->setFont(times_new_roman(SpeedButton2->font()));
        connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    });

    min = measured_min;
    max = measured_max;
    spectral_unit = spec_unit_type::nanometer;
    set_spectrum_axis();
    // The settings from here on come after set_spectrum_axis, so they hold whatever that call puts
    // into the axes.
    plotpara.title.clear();
    plotpara.x_axis.data_min = measured_min;
    plotpara.x_axis.data_max = measured_max;
    plotpara.x_axis.tick_length = 500;
    plotpara.x_axis.decimals = 0;
    plotpara.y_axis.text = caption;
    plotpara.y_axis.data_min = 0;
    plotpara.y_axis.data_max = 1;
    plotpara.y_axis.tick_length = 0.2f;
    plotpara.y_axis.decimals = 1;
}

void measured_spectrum_form::SpeedButton2Click()
{
    // Turns percent into fractions that fit the 0 to 1 axis: 85 becomes 0.85. Each further click
    // divides again.
    for (float& value : y_data)
        value = static_cast<float>(value * 0.01L);
    paint_mode = 10;
    update_plot();
}

TT::TT(QWidget* owner) : measured_spectrum_form(owner, QStringLiteral("Transmittance")) {}

TReflectance::TReflectance(QWidget* owner) : measured_spectrum_form(owner, QStringLiteral("Reflectance")) {}
