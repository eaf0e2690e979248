/*
 * Turns formula text into a tree of nodes and computes the value of that tree as often as needed.
 * FunktionsAnalyse replaces spectrum names, drops blanks, raises the letters and has a recursive
 * parser split the text at its weakest operator; the evaluation class then walks the tree with the
 * variables it is given. Constants, master values and spectrum values are globals read during
 * evaluation, so one tree can be run again with changed values. Master and spectrum names must be
 * set before parsing, because the tree keeps only their indices.
 */
#include "foundation/numerics/equation.h"

#include "foundation/engine_services.h"
#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

// The words C1 to C6. function_call and function_call_complete overwrite all six and leave them
// set, so a later FunktionsBerechnung still sees the values.
float c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, c6 = 0;
// The words REFERENCE and MEASUREMENT. function_call does not touch them, so it works with
// whatever was stored last.
float func_reference = 0, func_measurement = 0;
float master_time = 0;
float master_deviation = 0;
// Masters count from 1. Entry 0 of both lists is unused, so set_no_masters(3) makes four entries.
int32_t no_masters = 0;
std::vector<QString> master_name;
std::vector<float> master_value;
// Index of the master matched last during parsing. FunktionsAnalyse does not clear it, and a parse
// that fails later may still have changed it.
int32_t master_found = 0;
// Entry i here belongs to entry i of the values, counted from 0, because a name is replaced by
// SPECTR(i).
std::vector<QString> spectrum_name_for_equations;
std::vector<float> spectrum_value_for_equations;
std::function<void(const QString&)> formula_error_listener;

namespace equation_detail {

// Stands for the word PI in formulas and sets the ends of the arc sine.
constexpr long double pi = 3.14159265358979324L;
// Exponents and logarithms of powers beyond this are refused as overflow.
constexpr long double power_limit = 3000;
// Deeper nesting is refused, so that neither parsing nor evaluation can exhaust the stack.
constexpr int maximum_depth = 2000;

struct named_function {
    const char* name;
    formula_function function;
};

// Names are compared whole, so SIN and SINH do not depend on their order. They must be in
// capitals, since UpDate has raised the text. The empty name turns a plain parenthesised
// expression into a function that returns its argument.
constexpr std::array<named_function, 29> function_names{{
    {"", formula_function::parentheses},
    {"ABS", formula_function::abs_value},
    {"ATAN", formula_function::atan},
    {"ASIN", formula_function::asin},
    {"ACOS", formula_function::acos},
    {"COS", formula_function::cos},
    {"EXP", formula_function::exp},
    {"FRAC", formula_function::frac},
    {"INT", formula_function::int_part},
    {"LN", formula_function::ln},
    {"SIN", formula_function::sin},
    {"SI", formula_function::si},
    {"LOG", formula_function::log},
    {"SQR", formula_function::sqr},
    {"SQRT", formula_function::sqrt},
    {"TAN", formula_function::tan},
    {"SINH", formula_function::sinh},
    {"COSH", formula_function::cosh},
    {"TANH", formula_function::tanh},
    {"RECT", formula_function::rect},
    {"RECTS", formula_function::rects},
    {"STEP", formula_function::step},
    {"COT", formula_function::cot},
    {"RND", formula_function::rnd},
    {"GAUSS", formula_function::gauss},
    {"OF", formula_function::optical_function},
    {"IQ", formula_function::integral_quantity},
    {"FP", formula_function::fit_parameter},
    {"SPECTR", formula_function::spectr},
}};

struct named_variable {
    const char* name;
    node_kind kind;
};

// The bare word SPECTR is left out: it has no value, so it is refused like any unknown word.
constexpr std::array<named_variable, 15> variable_names{{
    {"X", node_kind::x},
    {"Y", node_kind::y},
    {"Z", node_kind::z},
    {"REA", node_kind::rea},
    {"IMA", node_kind::ima},
    {"C1", node_kind::c1},
    {"C2", node_kind::c2},
    {"C3", node_kind::c3},
    {"C4", node_kind::c4},
    {"C5", node_kind::c5},
    {"C6", node_kind::c6},
    {"REFERENCE", node_kind::reference},
    {"MEASUREMENT", node_kind::measurement},
    {"TIME", node_kind::time},
    {"DEVIATION", node_kind::deviation},
}};

// Changes only a to z, so an umlaut keeps its case both in the formula and in a master name.
QChar ascii_upper(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
}

// The nearest whole number (halves to even) as an index; NaN gives 0 and values beyond the
// 32-bit range the nearest end of it, which no list reaches.
int32_t rounded_index(long double a)
{
    if (std::isnan(a))
        return 0;
    const long double n = std::nearbyint(a);
    // Converting a value outside the 32-bit range to int32_t is undefined, so both ends are
    // settled before the cast.
    if (n >= static_cast<long double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (n <= static_cast<long double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(n);
}

// The highest master index whose upper-cased name equals the text, or 0.
int32_t master_index(QStringView text)
{
    // The smaller of the count and the real list length protects the access below; an empty list
    // gives -1 and the loop does not run.
    const int32_t last = std::min<int32_t>(no_masters, static_cast<int32_t>(master_name.size()) - 1);
    // Searching downwards lets the highest of several equal names win.
    for (int32_t index = last; index >= 1; --index) {
        const QString& name = master_name[static_cast<size_t>(index)];
        if (name.size() != text.size())
            continue;
        bool equal = true;
        for (qsizetype k = 0; equal && k < name.size(); ++k)
            equal = ascii_upper(name[k]) == text[k];
        if (equal)
            return index;
    }
    return 0;
}

// The position of the rightmost of the operators at parenthesis level 0, or -1. A ')' opens a
// level and a '(' closes one, since the text is scanned from its end. With signs_only, an
// operator in front of everything or right after '^' is a sign and does not split.
qsizetype rightmost_operator(QStringView text, QLatin1StringView operators, bool signs_only)
{
    int level = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c == QLatin1Char(')'))
            ++level;
        else if (c == QLatin1Char('('))
            --level;
        else if (level == 0 && operators.contains(c)) {
            // In -2+3 the plus splits but the leading minus does not. In 2^-3 the minus is passed
            // over, and the later search for ^ divides the text into 2 and -3.
            if (signs_only && (i == 0 || text[i - 1] == QLatin1Char('^')))
                continue;
            return i;
        }
    }
    return -1;
}

// The deepest parenthesis level of the text.
int parenthesis_depth(QStringView text)
{
    int level = 0;
    int deepest = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('('))
            deepest = std::max(deepest, ++level);
        else if (c == QLatin1Char(')'))
            --level;
    }
    return deepest;
}

// Serves one text: once ok_ is false it stays false, and each further build returns at once.
// Partial trees may hold null children, so a result counts only when succeeded() is true.
class parser {
public:
    formula_tree build(QStringView text, int depth);
    bool succeeded() const { return ok_; }

private:
    formula_tree fail()
    {
        ok_ = false;
        return nullptr;
    }
    formula_tree binary(QStringView text, qsizetype position, int depth);
    formula_tree function(QStringView text, int depth);
    static formula_tree leaf(QStringView text);

    bool ok_ = true;
};

// Cutting at the rightmost operator makes equal operators group from the left: 8-3-2 becomes
// (8-3)-2 = 3, and 2^3^2 becomes (2^3)^2 = 64.
formula_tree parser::binary(QStringView text, qsizetype position, int depth)
{
    auto node = std::make_unique<Knotentyp>();
    node->kind = node_kind::binary;
    node->operation = static_cast<char>(text[position].unicode());
    node->left = build(text.left(position), depth + 1);
    node->right = build(text.mid(position + 1), depth + 1);
    return node;
}

// Returns null without marking a failure when the text is not a call, so that build can still try
// it as a leaf. When the name is known but the argument is bad, the node is returned and ok_
// reports the failure.
formula_tree parser::function(QStringView text, int depth)
{
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0 || !text.endsWith(QLatin1Char(')')))
        return nullptr;
    const QStringView name = text.left(open);
    for (const named_function& entry : function_names) {
        if (name != QLatin1StringView(entry.name))
            continue;
        auto node = std::make_unique<Knotentyp>();
        node->kind = node_kind::function;
        node->function = entry.function;
        // Takes what lies between the first parenthesis and the last character: SIN(X+1) has 8
        // characters and open = 3, so 3 characters from position 4 are parsed.
        node->left = build(text.mid(open + 1, text.size() - open - 2), depth + 1);
        return node;
    }
    return nullptr;
}

formula_tree parser::leaf(QStringView text)
{
    auto node = std::make_unique<Knotentyp>();
    if (text == QLatin1StringView("PI")) {
        node->value = pi;
        return node;
    }
    // NaN serves as the mark for "not a number", which a plain number text never produces.
    const long double value = float_from_text(text.toString(), std::numeric_limits<long double>::quiet_NaN());
    if (!std::isnan(value)) {
        node->value = value;
        return node;
    }
    for (const named_variable& entry : variable_names) {
        if (text == QLatin1StringView(entry.name)) {
            node->kind = entry.kind;
            return node;
        }
    }
    return nullptr;
}

// The order of the tests is the precedence of the grammar: sums split first and so bind weakest,
// then products, then a leading sign, then powers. A sign is taken before ^, so -2^2 is -(2^2) =
// -4, while -2*3 splits at the star into -2 and 3.
formula_tree parser::build(QStringView text, int depth)
{
    // Long chains nest as well: each operator puts the text on its left one level deeper, so a
    // plain sum may have 2001 terms and the next one is refused.
    if (!ok_ || text.isEmpty() || depth > maximum_depth)
        return fail();

    // Tested before any splitting, so a master may be called A-B and a master called X hides the
    // variable X. Empty names cannot match, because the text is not empty here.
    if (const int32_t index = master_index(text); index > 0) {
        master_found = index;
        if (index > highest_master_with_node)
            return fail();
        auto node = std::make_unique<Knotentyp>();
        // Master 1 has kind 20, master 3 kind 22; evaluation::value subtracts the same 19, so both
        // places must change together.
        node->kind = static_cast<node_kind>(19 + index);
        return node;
    }
    if (const qsizetype position = rightmost_operator(text, QLatin1StringView("+-"), true); position >= 0)
        return binary(text, position, depth);
    if (const qsizetype position = rightmost_operator(text, QLatin1StringView("*/"), false); position >= 0)
        return binary(text, position, depth);
    if (text[0] == QLatin1Char('+'))
        return build(text.mid(1), depth + 1);
    if (text[0] == QLatin1Char('-')) {
        auto node = std::make_unique<Knotentyp>();
        node->kind = node_kind::negation;
        node->left = build(text.mid(1), depth + 1);
        return node;
    }
    if (const qsizetype position = rightmost_operator(text, QLatin1StringView("^"), false); position >= 0)
        return binary(text, position, depth);
    // Here no operator is left outside parentheses, so the text is a call, a parenthesised
    // expression, a number or a word.
    if (formula_tree node = function(text, depth))
        return node;
    if (formula_tree node = leaf(text))
        return node;
    return fail();
}

// One evaluation of a tree. The classic evaluation reports its errors to Fehlermeldung, gives 0
// for a function outside its domain and fails only on divisions and powers; the improved one
// reports nothing and fails on every error.
class evaluation {
public:
    evaluation(bool improved, long double x, long double y, long double z, long double rea, long double ima)
        : improved_(improved), x_(x), y_(y), z_(z), rea_(rea), ima_(ima)
    {
    }

    long double value(const Knotentyp& node);
    bool failed() const { return failed_; }

private:
    // The returned 0 only fills the expression; evaluate replaces it by the failure value once
    // failed_ is set.
    long double fail(const char* text)
    {
        failed_ = true;
        if (!improved_)
            Fehlermeldung(QString::fromUtf8(text));
        return 0;
    }
    // The classic evaluation goes on with 0, so 5+SQRT(-1) reports an error and gives 5; the
    // improved one fails as a whole.
    long double domain_error(const char* text)
    {
        if (improved_)
            failed_ = true;
        else
            Fehlermeldung(QString::fromUtf8(text));
        return 0;
    }
    long double binary(const Knotentyp& node);
    long double power(long double base, long double exponent);
    long double function(formula_function function, long double a);
    long double arc_sine(long double a);

    bool improved_;
    bool failed_ = false;
    long double x_, y_, z_, rea_, ima_;
};

// Recurses once per tree level, within the bound that build sets. After a failure the callers
// stop, so one error does not set off further messages.
long double evaluation::value(const Knotentyp& node)
{
    switch (node.kind) {
    case node_kind::negation: {
        const long double operand = value(*node.left);
        return failed_ ? 0 : -operand;
    }
    case node_kind::binary:
        return binary(node);
    case node_kind::function: {
        const long double argument = value(*node.left);
        return failed_ ? 0 : function(node.function, argument);
    }
    case node_kind::number:
        return node.value;
    case node_kind::x:
        return x_;
    case node_kind::y:
        return y_;
    case node_kind::z:
        return z_;
    case node_kind::rea:
        return rea_;
    case node_kind::ima:
        return ima_;
    case node_kind::c1:
        return c1;
    case node_kind::c2:
        return c2;
    case node_kind::c3:
        return c3;
    case node_kind::c4:
        return c4;
    case node_kind::c5:
        return c5;
    case node_kind::c6:
        return c6;
    case node_kind::reference:
        return func_reference;
    case node_kind::measurement:
        return func_measurement;
    case node_kind::time:
        return master_time;
    case node_kind::deviation:
        return master_deviation;
    default:
        break;
    }
    // A master; its entry may have gone since the tree was built.
    const size_t index = static_cast<size_t>(node.kind) - 19;
    // The kind is tested first, because for a kind below 19 the subtraction has wrapped around. A
    // kind without a case of its own gives 0.
    return node.kind >= node_kind::first_master && index < master_value.size() ? master_value[index] : 0;
}

long double evaluation::binary(const Knotentyp& node)
{
    if (node.operation == '/') {
        // The divisor comes first, so after a division by zero the dividend is not evaluated and
        // cannot report errors of its own. The order also decides which side draws its random
        // numbers first.
        const long double divisor = value(*node.right);
        if (failed_)
            return 0;
        if (std::fabs(divisor) <= 1e-3000L)
            return fail("Fehler ! Division durch Null");
        const long double dividend = value(*node.left);
        return failed_ ? 0 : dividend / divisor;
    }
    const long double left = value(*node.left);
    if (failed_)
        return 0;
    const long double right = value(*node.right);
    if (failed_)
        return 0;
    switch (node.operation) {
    case '+':
        return left + right;
    case '-':
        return left - right;
    case '*':
        return left * right;
    default:
        return power(left, right);
    }
}

// Works through exp(exponent * ln|base|), so the size of the result can be tested before it is
// formed: 10^1302 has p near 2998 and passes, 10^1303 has p near 3000.3 and is refused.
long double evaluation::power(long double base, long double exponent)
{
    constexpr const char* overflow = "Fehler ! Single Overflow";
    if (exponent > power_limit || exponent < -power_limit)
        return fail(overflow);
    // Tested before the base, so 0^0 is 1.
    if (exponent == 0)
        return 1;
    if (base == 0)
        return 0;
    const long double p = exponent * std::log(std::fabs(base));
    if (p > power_limit || p < -power_limit)
        return fail(overflow);
    const long double magnitude = std::exp(p);
    if (base > 0)
        return magnitude;
    // A negative base: the sign follows the parity of the exponent. The classic evaluation takes
    // every exponent that is not an even whole number as odd, so odd roots of negative numbers
    // come out negative.
    const bool even = std::trunc(exponent / 2) == exponent / 2;
    // (-8)^(1/3) has an exponent that is neither even nor whole: the classic evaluation gives -2,
    // the improved one fails here.
    if (improved_ && !even && std::trunc(exponent) != exponent) {
        failed_ = true;
        return 0;
    }
    return even ? magnitude : -magnitude;
}

// Expects |a| <= 1, which the callers test. The ends are taken separately because the root in the
// divisor would be 0 there. For 0.5 the quotient is 0.577 and its arc tangent pi/6.
long double evaluation::arc_sine(long double a)
{
    if (std::fabs(a) == 1)
        return std::copysign(pi / 2, a);
    return std::atan(a / std::sqrt(1 - a * a));
}

long double evaluation::function(formula_function function, long double a)
{
    switch (function) {
    case formula_function::parentheses:
        return a;
    case formula_function::abs_value:
        return std::fabs(a);
    case formula_function::atan:
        return std::atan(a);
    case formula_function::asin:
        return std::fabs(a) > 1 ? domain_error("Fehler ! ASIN(X) X < 1  ! ") : arc_sine(a);
    case formula_function::acos:
        return std::fabs(a) > 1 ? domain_error("Fehler ! ACOS(X) X < 1  ! ") : pi / 2 - arc_sine(a);
    case formula_function::cos:
        return std::cos(a);
    case formula_function::sin:
        return std::sin(a);
    case formula_function::exp:
        return std::fabs(a) >= power_limit ? domain_error("Fehler ! Abs(Exp.) > 3000 !") : std::exp(a);
    case formula_function::frac:
        // Both FRAC and INT cut towards zero: -2.7 has the whole part -2 and the fraction -0.7.
        return a - std::trunc(a);
    case formula_function::int_part:
        return std::trunc(a);
    case formula_function::ln:
        return a > 0 ? std::log(a) : domain_error("Fehler ! Ln(X) X<=0 !");
    case formula_function::si:
        // The value 1 at 0 is the limit of sin(a)/a and avoids 0/0.
        return a != 0 ? std::sin(a) / a : 1;
    case formula_function::sqr:
        return a * a;
    case formula_function::spectr: {
        // The argument is any expression, so it is rounded to an index; outside the list the
        // result is 0 without an error.
        const int32_t index = rounded_index(a);
        return index >= 0 && static_cast<size_t>(index) < spectrum_value_for_equations.size()
                   ? spectrum_value_for_equations[static_cast<size_t>(index)]
                   : 0;
    }
    case formula_function::sqrt:
        return a >= 0 ? std::sqrt(a) : domain_error("Fehler ! Wurzel imagin\u201Er !");
    case formula_function::tan:
        return std::cos(a) != 0 ? std::sin(a) / std::cos(a) : domain_error("Fehler ! TANGENS = n*Pi/2");
    case formula_function::cot:
        return std::sin(a) != 0 ? std::cos(a) / std::sin(a) : domain_error("Fehler ! COTTANGENS = n*Pi ");
    case formula_function::sinh:
        return std::sinh(a);
    case formula_function::cosh:
        return std::cosh(a);
    case formula_function::tanh:
        return std::tanh(a);
    case formula_function::log:
        return a > 0 ? std::log10(a) : domain_error("Fehler ! LOG(X) X<=0 ! ");
    case formula_function::rect:
        return std::fabs(a) <= 0.5L ? 1 : 0;
    case formula_function::rects:
        // A square wave of period 1, high around each whole number: 1.2 is 0.2 away and gives 1,
        // 1.4 is 0.4 away and gives 0.
        return std::fabs(a - std::nearbyint(a)) <= 0.25L ? 1 : 0;
    case formula_function::step:
        return a > 0 ? 1 : 0;
    case formula_function::rnd: {
        // 53 random bits make a uniform number in [0, 1).
        const long double r = static_cast<long double>(random_gauss_engine()() >> 11) * 0x1p-53L;
        // Spreads r evenly from -a up to, but not including, a: with a = 3, r = 0 gives -3 and r =
        // 0.75 gives 1.5. Each evaluation draws anew, so the same tree gives changing values.
        return a * 2 * (r - 0.5L);
    }
    case formula_function::gauss:
        // The distribution is symmetric, so a negative or zero standard deviation needs no care.
        return a * random_gauss(0.0f, 1.0f);
    case formula_function::optical_function:
        // OF passes its argument on as a fraction, while IQ and FP round theirs to an index. All
        // three give 0 while no function_server is set.
        return function_server ? function_server->function_evaluation_by_number(static_cast<float>(a)) : 0;
    case formula_function::integral_quantity:
        return function_server ? function_server->int_value(rounded_index(a)) : 0;
    case formula_function::fit_parameter:
        return function_server ? function_server->fit_parameter_value(rounded_index(a)) : 0;
    }
    return 0;
}

// A null tree counts as a failure, so the result of FunktionsAnalyse can be passed on untested.
// The improved evaluation returns 0 on failure, which looks the same as a true 0; the classic one
// returns formula_failure_value.
long double evaluate(bool improved, const Knotentyp* tree, long double x, long double y, long double z,
                     long double rea, long double ima)
{
    const long double failure = improved ? 0 : formula_failure_value;
    if (!tree)
        return failure;
    evaluation run(improved, x, y, z, rea, ima);
    const long double result = run.value(*tree);
    return run.failed() ? failure : result;
}

// The constants are kept as floats, so a formula sees them in single precision although it
// computes in long double.
void store_constants(long double const1, long double const2, long double const3, long double const4,
                     long double const5, long double const6)
{
    c1 = static_cast<float>(const1);
    c2 = static_cast<float>(const2);
    c3 = static_cast<float>(const3);
    c4 = static_cast<float>(const4);
    c5 = static_cast<float>(const5);
    c6 = static_cast<float>(const6);
}

}  // namespace equation_detail

QString search_and_replace_spectrum_names(const QString& text)
{
    QString result = text;
    for (size_t i = 0; i < spectrum_name_for_equations.size(); ++i) {
        const QString& name = spectrum_name_for_equations[i];
        // An empty name would match between all characters, so it is skipped. With "Refl" as entry
        // 2, "Refl*2" becomes "SPECTR(2)*2".
        if (!name.isEmpty())
            result.replace(name, QStringLiteral("SPECTR(%1)").arg(i), Qt::CaseSensitive);
    }
    return result;
}

// Blanks vanish everywhere, even inside words and numbers: "2 * sin( x )" becomes "2*SIN(X)", and
// "1 2" becomes "12".
QString UpDate(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            result.append(equation_detail::ascii_upper(c));
    }
    return result;
}

formula_tree FunktionsAnalyse(const QString& text)
{
    // Spectrum names are searched with their case, so they must be replaced before the letters are
    // raised.
    const QString prepared = UpDate(search_and_replace_spectrum_names(text));
    // A single pass refuses extreme nesting before the parser starts, which would scan the text
    // again on each level.
    if (equation_detail::parenthesis_depth(prepared) > equation_detail::maximum_depth)
        return nullptr;
    equation_detail::parser parser;
    formula_tree tree = parser.build(prepared, 0);
    // A failure deep inside leaves the nodes built so far behind; none of them is given out.
    return tree && parser.succeeded() ? std::move(tree) : nullptr;
}

long double FunktionsBerechnung(const Knotentyp* tree, long double x, long double y, long double z, long double rea,
                                long double ima)
{
    return equation_detail::evaluate(false, tree, x, y, z, rea, ima);
}

long double FunktionsBerechnungImproved(const Knotentyp* tree, long double x, long double y, long double z,
                                        long double rea, long double ima)
{
    return equation_detail::evaluate(true, tree, x, y, z, rea, ima);
}

// Y, Z, REA and IMA are 0 in this short form.
long double function_call(const Knotentyp* tree, long double x, long double const1, long double const2,
                          long double const3, long double const4, long double const5, long double const6)
{
    equation_detail::store_constants(const1, const2, const3, const4, const5, const6);
    return FunktionsBerechnung(tree, x, 0, 0, 0, 0);
}

// Stores its values in the globals before evaluating, because the tree reads the constants,
// REFERENCE and MEASUREMENT from there and not from arguments.
long double function_call_complete(const Knotentyp* tree, long double x, long double y, long double z,
                                   long double rea, long double ima, long double reference,
                                   long double measurement, long double const1, long double const2,
                                   long double const3, long double const4, long double const5,
                                   long double const6)
{
    equation_detail::store_constants(const1, const2, const3, const4, const5, const6);
    func_reference = static_cast<float>(reference);
    func_measurement = static_cast<float>(measurement);
    return FunktionsBerechnung(tree, x, y, z, rea, ima);
}

// The variables X to IMA are 0, while constants and masters keep their current global values. Text
// that cannot be parsed gives formula_failure_value.
long double funktionsberechnung_aus_string(const QString& text)
{
    formula_tree tree = FunktionsAnalyse(text);
    const long double result = FunktionsBerechnung(tree.get(), 0, 0, 0, 0, 0);
    delete_function(tree);
    return result;
}

// Takes the pointer by reference and leaves it null, so a second call does nothing.
void delete_function(formula_tree& tree)
{
    tree.reset();
}

// Wipes all names and values, even when the count stays the same; a negative n counts as 0. Trees
// built earlier keep their indices, and an index beyond the new list evaluates to 0.
void set_no_masters(int32_t n)
{
    no_masters = std::max(n, 0);
    master_name.assign(static_cast<size_t>(no_masters) + 1, QString());
    master_value.assign(static_cast<size_t>(no_masters) + 1, 0.0f);
}

// Without a listener the message is dropped. The listener runs in the middle of an evaluation,
// before its result is known.
void Fehlermeldung(const QString& text)
{
    if (formula_error_listener)
        formula_error_listener(text);
}

// Also drops function_server and the error listener, so both must be set again before OF, IQ and
// FP give values or errors are reported. Trees already built stay valid, but their masters and
// spectra give 0 until the lists are refilled.
void reset_formula_state()
{
    equation_detail::store_constants(0, 0, 0, 0, 0, 0);
    func_reference = 0;
    func_measurement = 0;
    master_time = 0;
    master_deviation = 0;
    no_masters = 0;
    master_name.clear();
    master_value.clear();
    master_found = 0;
    spectrum_name_for_equations.clear();
    spectrum_value_for_equations.clear();
    function_server = nullptr;
    formula_error_listener = nullptr;
}
