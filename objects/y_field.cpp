#include "objects/y_field.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>

#include <algorithm>

namespace {
namespace y_field_unit {

// Streams of this generation and younger hold the formula as a stream string.
constexpr long double stream_string_formula_from = 1.62L;

constexpr float measured_min = 320.0f;
constexpr float measured_max = 2500.0f;

// Letters typed into the editor become capitals.
class upper_case_validator final : public QValidator {
public:
    using QValidator::QValidator;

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

// Puts the widget into the tool bar behind the buttons already there.
void append_to_tool_bar(QFrame& tool_bar, QWidget* widget)
{
    auto* row = static_cast<QHBoxLayout*>(tool_bar.layout());
    row->insertWidget(row->count() - 1, widget);
}

}  // namespace y_field_unit
}  // namespace

// ---- Ty_field ----

Ty_field::Ty_field(QWidget* owner)
    : Tgeneric_y_field(owner),
      Label1(new QLabel(QStringLiteral("Y(X,Y)="), Panel2)),
      formula_editor(new QLineEdit(Panel2)),
      SpeedButton2(add_speed_button(QString(), QIcon(), QStringLiteral("Go!")))
{
    using namespace y_field_unit;
    type_spec = type_name(QStringLiteral("Single data column field"));
    Label1->setFont(bold(Label1->font()));
    formula_editor->setToolTip(QStringLiteral("Edit the formula"));
    formula_editor->setStatusTip(QStringLiteral("Edit the formula"));
    formula_editor->setFont(bold(times_new_roman(formula_editor->font())));
    formula_editor->setValidator(new upper_case_validator(formula_editor));
    formula_editor->setFocusPolicy(Qt::ClickFocus);
    append_to_tool_bar(*Panel2, Label1);
    append_to_tool_bar(*Panel2, formula_editor);
    append_to_tool_bar(*Panel2, SpeedButton2);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { apply_formulaClick(); });
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void Ty_field::recalc()
{
    delete_function(func);
    func = FunktionsAnalyse(formula_editor->text());
    if (!func) {
        show_message(QStringLiteral("Error in formula"));
        return;
    }
    const equidistant_grid points = grid();
    const int32_t n = std::min(no_points, static_cast<int32_t>(y_data.size()));
    for (int32_t i = 0; i < n; ++i) {
        float& value = y_data[static_cast<size_t>(i)];
        value = static_cast<float>(FunktionsBerechnung(func.get(), points.x(i), value, 0, 0, 0));
    }
    data_changed = true;
}

void Ty_field::store_config(QIODevice& stream)
{
    Tgeneric_y_field::store_config(stream);
    if (generation_at_least(program_object_version, y_field_unit::stream_string_formula_from))
        save_string_to_stream(formula_editor->text(), stream);
    else
        save_short_string(formula_editor->text(), stream);
}

void Ty_field::load_config(QIODevice& stream)
{
    Tgeneric_y_field::load_config(stream);
    QString formula;
    if (generation_at_least(file_object_version, y_field_unit::stream_string_formula_from))
        load_string_from_stream(formula, stream);
    else
        formula = load_short_string(stream);
    formula_editor->setText(formula);
}

void Ty_field::apply_formulaClick()
{
    recalc();
    paint_mode = 10;
    update_plot();
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void Ty_field::process_key_input(int& key, Qt::KeyboardModifiers shift)
{
    if (focusWidget() == formula_editor) {
        if (key == Qt::Key_F7)
            show_view();
        return;
    }
    Tgeneric_y_field::process_key_input(key, shift);
}

void Ty_field::Exit2Click()
{
    Tgeneric_y_field::Exit2Click();
    close();
}

// ---- measured_spectrum_form ----

measured_spectrum_form::measured_spectrum_form(QWidget* owner, const QString& caption)
    : Tgeneric_y_field(owner), SpeedButton2(add_speed_button(QString(), QIcon(), QStringLiteral("Divide by 100")))
{
    using namespace y_field_unit;
    setWindowTitle(caption);
    SpeedButton2->setFont(times_new_roman(SpeedButton2->font()));
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

    min = measured_min;
    max = measured_max;
    spectral_unit = spec_unit_type::nanometer;
    set_spectrum_axis();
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
    for (float& value : y_data)
        value = static_cast<float>(value * 0.01L);
    paint_mode = 10;
    update_plot();
}

TT::TT(QWidget* owner) : measured_spectrum_form(owner, QStringLiteral("Transmittance")) {}

TReflectance::TReflectance(QWidget* owner) : measured_spectrum_form(owner, QStringLiteral("Reflectance")) {}
