/*
 * Evaluates model terms whose values come from formulas typed by the user. formula_term holds the
 * constants and does the grid, evaluation and stream work, reaching the texts through virtual
 * functions; free_formula supplies one text, liberty two, and liberty_nk combines liberty's two
 * results differently. calc reads only the parsed trees, so each change of a text must be followed
 * by parse_formulas. The constants are passed in at each evaluation and take effect without a new
 * parse.
 */
#include "materials/formula_terms.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "materials/background_formula_dialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>
#include <limits>

namespace {
namespace formula_terms_unit {

// The two thresholds differ, so a stream of generation 1.61 holds liberty's texts as stream
// strings but free_formula's text still as a short string.
constexpr long double free_formula_stream_strings_from = 1.62L;
constexpr long double formula_stream_strings_from = 1.61L;

// The parsed form of a formula text; null when it is no formula.
formula_tree parsed(const QString& text)
{
    return FunktionsAnalyse(text);
}

}  // namespace formula_terms_unit
}  // namespace

// ---- formula_term ----

void formula_term::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (n >= 1 && n <= 6) {
        decimals = 4;
        value = a[size_t(n - 1)];
    }
}

QString formula_term::name_of_fit_parameter(int32_t n)
{
    return n >= 1 && n <= 6 ? QStringLiteral("C") + QString::number(n) : QString();
}

void formula_term::set_fit_parameter(int32_t n, float value)
{
    if (n >= 1 && n <= 6)
        a[size_t(n - 1)] = value;
}

QString formula_term::explanation_string(int32_t n)
{
    // Grid rows count the formulas first, so the constants are shifted by formula_count(). In
    // liberty rows 1 and 2 are formulas, row 3 is C1 and row 8 is C6; in free_formula C1 is row 2.
    if (n >= 1 && n <= formula_count())
        return QLatin1String(formula_label(n - 1));
    return name_of_fit_parameter(n - formula_count());
}

QString formula_term::parameter_string(int32_t n)
{
    if (n >= 1 && n <= formula_count())
        return formula_text(n - 1);
    const int32_t c = n - formula_count();
    return c >= 1 && c <= 6 ? single_to_string(a[size_t(c - 1)], 8, 3) : QString();
}

void formula_term::set_parameter_value(int32_t n, float value)
{
    // A formula row gives a number below 1 here, which set_fit_parameter ignores, so a numeric
    // value cannot disturb a formula.
    set_fit_parameter(n - formula_count(), value);
}

bool formula_term::accept_value(int32_t n, const QString& text)
{
    const int32_t c = n - formula_count();
    if (n < 1 || c > 6)
        return false;
    if (c < 1) {
        formula_text(n - 1) = text.toUpper();
    } else {
        float value;
        if (number_from_string(trim_blanks_and_controls(text), value))
            a[size_t(c - 1)] = value;
    }
    parse_formulas();
    return true;
}

float formula_term::evaluate(const Knotentyp* formula, float wavenumber) const
{
    if (!formula)
        return 0.0f;
    const long double value = function_call(formula, wavenumber, a[0], a[1], a[2], a[3], a[4], a[5]);
    // Written as a negated comparison so that NaN, for which every comparison is false, is caught
    // along with infinities. A result such as 1e39 fits a long double but not a single and also
    // gives 0.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        return 0.0f;
    return static_cast<float>(value);
}

std::array<dialog_number, 6> formula_term::constant_fields(Tfree_dialog& dialog)
{
    // The fields hold pointers into a, so they are valid only while this term exists.
    std::array<dialog_number, 6> numbers;
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = {dialog.c_editors[i], &a[i], 10, 4};
    return numbers;
}

void formula_term::store_formulas(QIODevice& stream, long double stream_strings_from)
{
    const bool stream_strings = generation_at_least(program_object_version, stream_strings_from);
    for (int32_t i = 0; i < formula_count(); ++i) {
        if (stream_strings)
            save_string_to_stream(formula_text(i), stream);
        else
            save_short_string(formula_text(i), stream);
    }
    for (float value : a)
        write_single(stream, value);
}

void formula_term::load_formulas(QIODevice& stream, long double stream_strings_from)
{
    // This is the section that susceptibility::store_config writes ahead of the formulas, which is
    // why the load_config overrides make no base call of their own.
    const base_section base = read_base_section(stream);
    // Reading goes by the generation of the file, writing by program_object_version. Both must be
    // given the same threshold, or the strings are read in the wrong form.
    const bool stream_strings = generation_at_least(file_object_version, stream_strings_from);
    QStringList texts;
    for (int32_t i = 0; i < formula_count(); ++i) {
        QString text;
        if (stream_strings)
            load_string_from_stream(text, stream);
        else
            text = load_short_string(stream);
        texts << text;
    }
    // Everything is read into locals before the term is touched, so an exception during reading
    // would leave its texts, constants and trees as they were.
    std::array<float, 6> values;
    for (float& value : values)
        value = read_single(stream);
    take_base_section(base);
    for (int32_t i = 0; i < formula_count(); ++i)
        formula_text(i) = texts[i];
    a = values;
    parse_formulas();
}

// ---- free_formula ----

free_formula::free_formula() : formula_term(susceptibility_kind_named("Free formula for imag. part")) {}

void free_formula::parse_formulas()
{
    the_function = formula_terms_unit::parsed(the_formula);
}

void free_formula::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    real_part = 0.0f;
    imaginary_part = evaluate(the_function.get(), wavenumber);
}

void free_formula::make_display()
{
    set_display(QStringLiteral("Free formula"));
}

void free_formula::edit(QWidget* parent)
{
    Tfree_dialog dialog(parent);
    const std::array<dialog_number, 6> numbers = constant_fields(dialog);
    dialog.formula_editor->setPlainText(the_formula);
    // The callback replaces the text and its tree together, so calc does not go on using the old
    // formula. It captures the local dialog by reference and must not outlive this call.
    edit_in_dialog(dialog, numbers, false, [this, &dialog] {
        the_formula = Tfree_dialog::formula_text(dialog.formula_editor);
        parse_formulas();
    });
}

void free_formula::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    store_formulas(stream, formula_terms_unit::free_formula_stream_strings_from);
}

void free_formula::load_config(QIODevice& stream)
{
    load_formulas(stream, formula_terms_unit::free_formula_stream_strings_from);
}

// ---- liberty ----

liberty::liberty(const susceptibility_kind& kind) : formula_term(kind) {}

// Delegates to the constructor taking a kind, through which liberty_nk passes its own.
liberty::liberty() : liberty(susceptibility_kind_named("Formula")) {}

void liberty::parse_formulas()
{
    real_function = formula_terms_unit::parsed(real_formula);
    imag_function = formula_terms_unit::parsed(imag_formula);
}

void liberty::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    // The two formulas are evaluated independently: if one fails, its part is 0 and the other
    // still counts.
    real_part = evaluate(real_function.get(), wavenumber);
    imaginary_part = evaluate(imag_function.get(), wavenumber);
}

void liberty::make_display()
{
    set_display(QStringLiteral("Formula"));
}

void liberty::edit(QWidget* parent)
{
    Tliberty_dialog dialog(parent);
    dialog.setWindowTitle(name() + QLatin1Char(' ') + title_text);
    const std::array<dialog_number, 6> numbers = constant_fields(dialog);
    dialog.formula_editor->setPlainText(real_formula);
    dialog.imag_editor->setPlainText(imag_formula);
    edit_in_dialog(dialog, numbers, false, [this, &dialog] {
        real_formula = Tfree_dialog::formula_text(dialog.formula_editor);
        imag_formula = Tfree_dialog::formula_text(dialog.imag_editor);
        parse_formulas();
    });
}

void liberty::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    // liberty_nk inherits this pair of functions, so a change of the layout here changes its
    // streams as well.
    store_formulas(stream, formula_terms_unit::formula_stream_strings_from);
}

void liberty::load_config(QIODevice& stream)
{
    load_formulas(stream, formula_terms_unit::formula_stream_strings_from);
}

// ---- liberty_nk ----

liberty_nk::liberty_nk() : liberty(susceptibility_kind_named("Formula for n and k"))
{
    // Only the caption differs; the dialog itself is the one opened by liberty::edit.
    title_text = QStringLiteral("(Formula for n and k)");
}

void liberty_nk::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    // Double holds the square of a single exactly, so little precision is lost in n * n - k * k
    // when n and k are close. For n = 1.5 and k = 0.2 the parts are 2.25 - 0.04 = 2.21 and 0.6.
    const double n = evaluate(real_function.get(), wavenumber);
    const double k = evaluate(imag_function.get(), wavenumber);
    real_part = static_cast<float>(n * n - k * k);
    imaginary_part = static_cast<float>(2 * n * k);
}
