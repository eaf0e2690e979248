/*
 * Parses formula texts into trees, evaluates them, and checks shapes, values, failures and
 * reported messages. One helper renders a tree as text; two others parse a text and run it through
 * the classic or the improved evaluator, whose failure results differ. Masters, spectra, constants
 * and the engine pointer live in shared variables outside the tree, so the fixture resets that
 * state around each test and collects messages through a listener. Names of masters and spectra
 * must be set before parsing, because they decide which nodes are built, while their values are
 * read at evaluation.
 */
#include "foundation/engine_services.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/spectral_unit.h"

#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace formula_test {

constexpr long double pi = std::numbers::pi_v<long double>;

// The tree written out with every operation in parentheses, so that its shape can be compared.
QString shape(const Knotentyp* node)
{
    if (!node)
        return QStringLiteral("<null>");
    // Function and leaf nodes are printed with the number of their enum value, so the expected
    // strings also pin the numbering: inserting an enumerator before an existing one changes texts
    // such as "#4" or "F10[...]".
    switch (node->kind) {
    case node_kind::negation:
        return QStringLiteral("-[%1]").arg(shape(node->left.get()));
    case node_kind::binary:
        return QStringLiteral("(%1%2%3)").arg(shape(node->left.get()), QChar(node->operation), shape(node->right.get()));
    case node_kind::function:
        return QStringLiteral("F%1[%2]").arg(static_cast<int>(node->function)).arg(shape(node->left.get()));
    case node_kind::number:
        return float_to_text_general(node->value, 18);
    default:
        return QStringLiteral("#%1").arg(static_cast<int>(node->kind));
    }
}

QString parsed_shape(const QString& text)
{
    // The tree stays in a local variable because shape only gets a raw pointer and walks it after
    // the parse has returned.
    const formula_tree tree = FunktionsAnalyse(text);
    return shape(tree.get());
}

long double classic(const QString& text, long double x = 0, long double y = 0)
{
    const formula_tree tree = FunktionsAnalyse(text);
    // The expectation does not stop the helper. With a null tree the evaluation still runs and
    // returns formula_failure_value, so the caller's comparison reports the bad text as well.
    EXPECT_TRUE(tree) << text.toStdString();
    return FunktionsBerechnung(tree.get(), x, y, 0, 0, 0);
}

long double improved(const QString& text, long double x = 0)
{
    const formula_tree tree = FunktionsAnalyse(text);
    // For a null tree the improved evaluator returns 0, the same as for a failed evaluation, so
    // only this check tells a text that did not parse from one that failed later.
    EXPECT_TRUE(tree) << text.toStdString();
    return FunktionsBerechnungImproved(tree.get(), x, 0, 0, 0, 0);
}

// An engine main window stand-in that answers with values derived from the arguments and records
// what it was asked.
class recording_engine final : public engine_services {
public:
    void show_view() override { calls.push_back(QStringLiteral("show_view")); }
    bool delete_ok(generic_keldo_object*) override { return true; }
    long double function_evaluation_by_number(float number) override
    {
        calls.push_back(QStringLiteral("OF %1").arg(static_cast<double>(number)));
        // The offsets 100, 200 and 300 differ per method, so a result shows both which method was
        // reached and which argument arrived: 102.25 can only be this one called with 2.25.
        return 100 + number;
    }
    long double int_value(int32_t i) override
    {
        calls.push_back(QStringLiteral("IQ %1").arg(i));
        return 200 + i;
    }
    long double fit_parameter_value(int32_t n) override
    {
        calls.push_back(QStringLiteral("FP %1").arg(n));
        return 300 + n;
    }
    // Holds the calls in order of arrival, with the arguments after their conversion to float or
    // int32_t.
    QStringList calls;
};

class Formula : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_formula_state();
        // The listener captures this fixture object and is valid only while that object lives. It
        // is installed after the reset, so that a test starts from cleared state with its own
        // message list.
        formula_error_listener = [this](const QString& text) { reported.push_back(text); };
    }
    void TearDown() override { reset_formula_state(); }

    QStringList reported;
};

// Operators of equal rank group to the left, powers included, so 2^3^2 is (2^3)^2 = 64 and not
// 2^9. A leading minus takes the whole power: -2^2 is -(2^2). Parentheses survive as a function
// node F0, whereas a leading plus leaves no node, and 1e5 is read as one number.
TEST_F(Formula, PrecedenceAndAssociativityShapeTheTree)
{
    const struct {
        const char* text;
        const char* shape;
    } cases[] = {
        {"x + 2", "(#4+2)"},
        {"X+2", "(#4+2)"},
        {"8/4/2", "((8/4)/2)"},
        {"x-y-z", "((#4-#5)-#6)"},
        {"2^3^2", "((2^3)^2)"},
        {"-2^2", "-[(2^2)]"},
        {"2^-3", "(2^-[3])"},
        {"1+2*3^2", "(1+(2*(3^2)))"},
        {"(1+2)*3", "(F0[(1+2)]*3)"},
        {"+x", "#4"},
        {"sin(x)^2", "(F10[#4]^2)"},
        {"1e5", "100000"},
        {"rea*ima+c1-c6", "(((#7*#8)+#9)-#14)"},
        {"reference/measurement+time*deviation", "((#15/#16)+(#17*#18))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed_shape(QString::fromLatin1(c.text)), QString::fromLatin1(c.shape)) << c.text;
}

TEST_F(Formula, SyntaxErrorsGiveNoTreeAndNoMessage)
{
    // Some refusals sit close to accepted texts: 2*-3 fails although 2^-3 parses, and an exponent
    // may not carry a sign. Blanks are removed first, so "x y" is looked up as the single word XY,
    // while the tab in "1\t+2" stays in the text and breaks it.
    const char* texts[] = {"2*-3", "1E-5", "1E+5", "", " ", "()", "FOO(1)", "1+", "*2", "(1", "1)", "((1)",
                           "SPECTR", "1E", "2**3", "2^", "x y", "1\t+2", "SIN X", "SIN(1)(2)", "1,5", "$10"};
    for (const char* text : texts) {
        EXPECT_EQ(FunktionsAnalyse(QString::fromLatin1(text)), nullptr) << '"' << text << '"';
        EXPECT_EQ(funktionsberechnung_aus_string(QString::fromLatin1(text)), formula_failure_value) << text;
    }
    // A syntax error is visible only through the return value; neither a dialog nor the listener
    // hears of it.
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_TRUE(reported.isEmpty());
}

// The evaluators part on fractional powers of negative bases: (-4)^0.5 is -2 classically, the root
// of 4 with the sign put back, but 0 in the improved one. The RECT, RECTS and STEP rows weight
// their terms by 1, 2 and 4 so that each sum of zeros and ones has one reading: 5 means the first
// and third RECTS were 1 and the second 0.
TEST_F(Formula, ValuesOfBothEvaluators)
{
    // text, X, classic value, improved value
    const struct {
        const char* text;
        long double x;
        long double classic;
        long double improved;
    } cases[] = {
        {"2*(3+4)", 0, 14, 14},
        {"8/4/2", 0, 1, 1},
        {"2^3^2", 0, 64, 64},
        {"-2^2", 0, -4, -4},
        {"2^-3", 0, 0.125L, 0.125L},
        {"1E5", 0, 100000, 100000},
        {"1.5e2", 0, 150, 150},
        {"PI", 0, 3.14159265358979324L, 3.14159265358979324L},
        {"(X)", 2.5L, 2.5L, 2.5L},
        {"x*x - 3", 4, 13, 13},
        {"0^0", 0, 1, 1},
        {"0^-1", 0, 0, 0},
        {"(-2)^2", 0, 4, 4},
        {"(-2)^3", 0, -8, -8},
        {"(-2)^-1", 0, -0.5L, -0.5L},
        {"(-8)^(1/3)", 0, -2, 0},
        {"(-4)^0.5", 0, -2, 0},
        {"ABS(-3)", 0, 3, 3},
        {"ATAN(1)", 0, pi / 4, pi / 4},
        {"ASIN(0.5)", 0, pi / 6, pi / 6},
        {"ASIN(1)", 0, pi / 2, pi / 2},
        {"ASIN(-1)", 0, -pi / 2, -pi / 2},
        {"ACOS(0.5)", 0, pi / 3, pi / 3},
        {"ACOS(1)", 0, 0, 0},
        {"ACOS(-1)", 0, pi, pi},
        {"COS(PI)", 0, -1, -1},
        {"SIN(PI/2)", 0, 1, 1},
        {"EXP(1)", 0, std::numbers::e_v<long double>, std::numbers::e_v<long double>},
        {"FRAC(-2.75)", 0, -0.75L, -0.75L},
        {"INT(-2.75)", 0, -2, -2},
        {"LN(EXP(2))", 0, 2, 2},
        {"SI(0)", 0, 1, 1},
        {"SI(PI/2)", 0, 2 / pi, 2 / pi},
        {"LOG(100)", 0, 2, 2},
        {"SQR(-3)", 0, 9, 9},
        {"SQRT(16)", 0, 4, 4},
        {"TAN(PI/4)", 0, 1, 1},
        {"COT(PI/4)", 0, 1, 1},
        {"SINH(1)", 0, std::sinh(1.0L), std::sinh(1.0L)},
        {"COSH(1)", 0, std::cosh(1.0L), std::cosh(1.0L)},
        {"TANH(20000)", 0, 1, 1},
        {"RECT(0.5)+2*RECT(-0.51)", 0, 1, 1},
        {"RECTS(2.25)+2*RECTS(2.26)+4*RECTS(-1.75)", 0, 5, 5},
        {"STEP(0)+2*STEP(0.000000001)", 0, 2, 2},
        {"RND(0)+GAUSS(0)", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // Absolute up to a magnitude of 1 and relative above it: an expected 100000 allows 1e-12.
        // The explicit template argument is needed because the int 1 and the long double would not
        // deduce to one type.
        const long double tolerance = 1e-17L * std::max<long double>(1, std::fabs(c.classic));
        EXPECT_NEAR(classic(text, c.x), c.classic, tolerance) << c.text;
        EXPECT_NEAR(improved(text, c.x), c.improved, tolerance) << c.text;
    }
    // Covers the odd rows too: 0^-1 and the fractional powers of negative bases give their values
    // without a message.
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('|')).toStdString();
}

TEST_F(Formula, DivisionByZeroAndPowerOverflowFailTheWholeEvaluation)
{
    // In 5+1/0*0 neither the addition nor the multiplication by 0 hides the failure.
    // 1/1E1500/1E1501 is 1e-3001, not zero, yet counts as a zero divisor. 1^5000 fails although
    // its value would be 1, so the size of the exponent matters and not just the result.
    const char* texts[] = {"1/0", "5+1/0*0", "1/(1/1E1500/1E1501)", "2^4000", "1^5000", "0.5^-3001", "10^2000",
                           "(-10)^2000", "SQRT(1/0)"};
    for (const char* text : texts) {
        EXPECT_EQ(classic(QString::fromLatin1(text)), formula_failure_value) << text;
        EXPECT_EQ(improved(QString::fromLatin1(text)), 0) << text;
    }
    EXPECT_EQ(formula_failure_value, 1e3000L);
    // 1e3000 is far beyond the range of double, so this holds only where long double has a wider
    // exponent range.
    EXPECT_TRUE(std::isfinite(formula_failure_value));
    // Four texts contain a zero divisor and five an excessive power. Each is evaluated twice but
    // reported once, since the improved evaluator stays silent.
    EXPECT_EQ(reported.count(QStringLiteral("Fehler ! Division durch Null")), 4);
    EXPECT_EQ(reported.count(QStringLiteral("Fehler ! Single Overflow")), 5);
    EXPECT_EQ(reported.size(), 9);
    // A divisor just above the limit still divides.
    EXPECT_NEAR(classic(QStringLiteral("1/(1/1E1500/1E1499)")) / 1e2999L, 1, 1e-17L);
    // A missing tree.
    EXPECT_EQ(FunktionsBerechnung(nullptr, 1, 2, 3, 4, 5), formula_failure_value);
    EXPECT_EQ(FunktionsBerechnungImproved(nullptr, 1, 2, 3, 4, 5), 0);
}

TEST_F(Formula, DomainErrorsGiveZeroClassicallyAndFailTheImprovedEvaluation)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"ASIN(1.5)", "Fehler ! ASIN(X) X < 1  ! "},
        {"ACOS(-1.0001)", "Fehler ! ACOS(X) X < 1  ! "},
        {"EXP(3000)", "Fehler ! Abs(Exp.) > 3000 !"},
        {"EXP(-3000)", "Fehler ! Abs(Exp.) > 3000 !"},
        {"LN(0)", "Fehler ! Ln(X) X<=0 !"},
        {"SQRT(-1)", "Fehler ! Wurzel imagin\u201Er !"},
        {"COT(0)", "Fehler ! COTTANGENS = n*Pi "},
        {"LOG(-1)", "Fehler ! LOG(X) X<=0 ! "},
    };
    for (const auto& c : cases) {
        reported.clear();
        // The added 5 separates the two ways of failing: classically the bad call counts as 0 and
        // the sum goes on to 5, while the improved evaluator gives up the whole formula and
        // returns 0.
        const QString text = QString::fromLatin1(c.text) + QStringLiteral("+5");
        EXPECT_EQ(classic(text), 5) << c.text;
        EXPECT_EQ(reported, QStringList{QString::fromUtf8(c.message)}) << c.text;
        // Emptied between the evaluators, so that the classic message cannot be taken for one from
        // the improved run.
        reported.clear();
        EXPECT_EQ(improved(text), 0) << c.text;
        EXPECT_TRUE(reported.isEmpty()) << c.text;
    }
}

TEST_F(Formula, MastersWinOverVariablesAndFollowTheirCurrentValue)
{
    set_no_masters(3);
    // Index 0 exists but the masters used here start at 1, hence four entries for three masters.
    // The assertion is fatal because the writes below would otherwise run past the array.
    ASSERT_EQ(master_name.size(), 4u);
    master_name[1] = QStringLiteral("X");
    master_value[1] = 7;
    master_name[2] = QStringLiteral("thick");
    master_value[2] = 2;
    master_name[3] = QStringLiteral("Thick");
    master_value[3] = 3;

    formula_tree tree = FunktionsAnalyse(QStringLiteral("x+1"));
    EXPECT_EQ(master_found, 1);
    // The argument 100 for X is ignored, as the name was bound to master 1 while parsing: 7 + 1 =
    // 8.
    EXPECT_EQ(FunktionsBerechnung(tree.get(), 100, 0, 0, 0, 0), 8);
    master_value[1] = 0.1f;
    // The same tree is evaluated again without parsing. The expected value widens 0.1f, since the
    // master holds a float and 0.1L would be a different number.
    EXPECT_EQ(FunktionsBerechnung(tree.get(), 100, 0, 0, 0, 0), static_cast<long double>(0.1f) + 1);

    // The highest index wins among equal names.
    EXPECT_EQ(classic(QStringLiteral("THICK * 2")), 6);
    EXPECT_EQ(master_found, 3);

    // Masters dropped after parsing read as 0 rather than out of their array.
    set_no_masters(0);
    EXPECT_EQ(FunktionsBerechnung(tree.get(), 100, 0, 0, 0, 0), 1);
    delete_function(tree);
    EXPECT_EQ(tree, nullptr);
    // Deleting an already empty tree has to be harmless.
    delete_function(tree);

    // A name with a blank never matches: the blank is gone from the text.
    set_no_masters(1);
    master_name[1] = QStringLiteral("a b");
    EXPECT_EQ(FunktionsAnalyse(QStringLiteral("a b")), nullptr);
}

TEST_F(Formula, MastersBeyondTwentyHaveNodesUpToTheByteLimit)
{
    set_no_masters(highest_master_with_node + 1);
    master_name[25] = QStringLiteral("m25");
    master_value[25] = 25;
    master_name[highest_master_with_node] = QStringLiteral("last");
    master_value[highest_master_with_node] = 4;
    master_name[highest_master_with_node + 1] = QStringLiteral("beyond");
    EXPECT_EQ(classic(QStringLiteral("M25+LAST")), 29);
    EXPECT_EQ(FunktionsAnalyse(QStringLiteral("beyond")), nullptr);
    // The search does find the master and records its index, but no node can refer to it, so the
    // parse still fails.
    EXPECT_EQ(master_found, highest_master_with_node + 1);
}

TEST_F(Formula, SpectrumNamesBecomeSpectrumReferences)
{
    spectrum_name_for_equations = {QString(), QStringLiteral("Other"), QStringLiteral("Sample_R")};
    spectrum_value_for_equations = {1, 2, 3};
    // The position in the name list becomes the argument of SPECTR and also selects the value:
    // index 2 holds 3, so the formula gives 6.
    EXPECT_EQ(search_and_replace_spectrum_names(QStringLiteral("Sample_R*2")), QStringLiteral("SPECTR(2)*2"));
    EXPECT_EQ(classic(QStringLiteral("Sample_R*2")), 6);
    EXPECT_EQ(improved(QStringLiteral("Sample_R*2+Other")), 8);
    // Case-sensitive: the lower-case name is no spectrum and no other word.
    EXPECT_EQ(FunktionsAnalyse(QStringLiteral("sample_r*2")), nullptr);

    // Left to right, and what was inserted is not searched again for the same name.
    spectrum_name_for_equations = {QStringLiteral("S")};
    // The name S also occurs inside the inserted word SPECTR, so searching the replacement again
    // would never come to an end.
    EXPECT_EQ(search_and_replace_spectrum_names(QStringLiteral("S+S")), QStringLiteral("SPECTR(0)+SPECTR(0)"));
    EXPECT_EQ(classic(QStringLiteral("S+S")), 2);

    // Indexes are rounded halves to even; outside the list the value is 0.
    EXPECT_EQ(classic(QStringLiteral("spectr(1.5)")), 3);
    EXPECT_EQ(classic(QStringLiteral("spectr(0.5)")), 1);
    EXPECT_EQ(classic(QStringLiteral("spectr(3)+spectr(-1)+spectr(1E4000/1E10)")), 0);
    // An index outside the list is no failure: 0 + 1 = 1, where a failed improved evaluation would
    // give 0.
    EXPECT_EQ(improved(QStringLiteral("spectr(3)+1")), 1);
}

TEST_F(Formula, EngineFunctionsReachTheFunctionServer)
{
    // Without an engine the three functions count as 0. The extra 1 in the improved formula proves
    // that the evaluation went through.
    EXPECT_EQ(classic(QStringLiteral("OF(2)+IQ(3)+FP(4)")), 0);
    EXPECT_EQ(improved(QStringLiteral("OF(2)+IQ(3)+FP(4)+1")), 1);

    recording_engine engine;
    function_server = &engine;
    EXPECT_EQ(classic(QStringLiteral("OF(2.25)")), 102.25L);
    EXPECT_EQ(classic(QStringLiteral("IQ(2.5)")), 202);
    EXPECT_EQ(improved(QStringLiteral("FP(3.5)")), 304);
    // A value beyond int32_t is clamped to its limit before the engine sees it.
    EXPECT_EQ(classic(QStringLiteral("IQ(-1E40)")), 200 + static_cast<long double>(INT32_MIN));
    EXPECT_EQ(engine.calls, (QStringList{QStringLiteral("OF 2.25"), QStringLiteral("IQ 2"), QStringLiteral("FP 4"),
                                         QStringLiteral("IQ -2147483648")}));

    // The pointer refers to a local object that is destroyed before TearDown runs, so it is
    // cleared here while the engine still exists.
    reset_formula_state();
    EXPECT_EQ(function_server, nullptr);
}

TEST_F(Formula, ConstantsAreStoredAsSingles)
{
    const formula_tree tree = FunktionsAnalyse(QStringLiteral("C1+C2+C3+C4+C5+C6+X"));
    // X is 1000 and the constants 1 to 5 bring the sum to 1015. C1 adds the float nearest to 0.1,
    // because function_call stores the constants as singles before evaluating.
    EXPECT_EQ(function_call(tree.get(), 1000, 0.1L, 1, 2, 3, 4, 5), 1015 + static_cast<long double>(0.1f));
    EXPECT_EQ(c1, 0.1f);
    EXPECT_EQ(c6, 5.0f);

    const formula_tree complete = FunktionsAnalyse(QStringLiteral("X+Y+Z+REA+IMA+REFERENCE*MEASUREMENT+C1"));
    // X to IMA add up to 15, the product gives 0.5 * 3 = 1.5 and C1 is 10, together 26.5.
    EXPECT_EQ(function_call_complete(complete.get(), 1, 2, 3, 4, 5, 0.5L, 3, 10, 0, 0, 0, 0, 0), 26.5L);
    EXPECT_EQ(func_reference, 0.5f);
    EXPECT_EQ(func_measurement, 3.0f);

    master_time = 1.5f;
    master_deviation = 0.25f;
    EXPECT_EQ(funktionsberechnung_aus_string(QStringLiteral("time - deviation")), 1.25L);

    reset_formula_state();
    EXPECT_EQ(c1, 0.0f);
    EXPECT_EQ(func_reference, 0.0f);
    EXPECT_EQ(master_time, 0.0f);
    EXPECT_EQ(funktionsberechnung_aus_string(QStringLiteral("C1+REFERENCE+TIME+DEVIATION")), 0);
}

TEST_F(Formula, PreparationRemovesBlanksOnlyAndRaisesAsciiLetters)
{
    EXPECT_EQ(UpDate(QStringLiteral(" a b\tc_\u00e4 ")), QStringLiteral("AB\tC_\u00e4"));
}

TEST_F(Formula, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    const auto nested = [](int depth) {
        return QString(depth, QLatin1Char('(')) + QStringLiteral("2") + QString(depth, QLatin1Char(')'));
    };
    // Nesting has a limit between these two depths. Past it the parser returns no tree instead of
    // recursing further.
    EXPECT_EQ(classic(nested(500)), 2);
    EXPECT_EQ(FunktionsAnalyse(nested(100000)), nullptr);

    QString long_sum = QStringLiteral("1");
    for (int i = 0; i < 1500; ++i)
        long_sum += QStringLiteral("+1");
    // Additions group to the left, so this tree is 1500 levels deep although the text has no
    // parentheses; such a sum must still be parsed and evaluated.
    EXPECT_EQ(classic(long_sum), 1501);
    EXPECT_EQ(FunktionsAnalyse(QString(100000, QLatin1Char('-')) + QStringLiteral("1")), nullptr);
}

TEST_F(Formula, RandomFunctionsSpreadAsTheirArgumentSays)
{
    seed_random_gauss(12345);
    const formula_tree uniform = FunktionsAnalyse(QStringLiteral("RND(X)"));
    const formula_tree normal = FunktionsAnalyse(QStringLiteral("GAUSS(X)"));
    constexpr int count = 20000;
    // The starting values lie outside the range of RND(2) on the wrong side, so the first draw
    // replaces both.
    long double low = 10, high = -10, sum = 0, squares = 0;
    for (int i = 0; i < count; ++i) {
        const long double r = FunktionsBerechnung(uniform.get(), 2, 0, 0, 0, 0);
        low = std::min(low, r);
        high = std::max(high, r);
        const long double g = FunktionsBerechnung(normal.get(), -3, 0, 0, 0, 0);
        sum += g;
        squares += g * g;
    }
    // RND(2) covers -2 up to but not including 2. With 20000 draws the average gap is about
    // 0.0002, so coming within 0.01 of both ends is to be expected.
    EXPECT_GE(low, -2);
    EXPECT_LT(low, -1.99L);
    EXPECT_LT(high, 2);
    EXPECT_GT(high, 1.99L);
    EXPECT_NEAR(sum / count, 0, 0.1L);
    // The argument -3 acts as a standard deviation of 3. The mean is not subtracted, as it should
    // be near 0; its standard error is 3 / sqrt(20000), about 0.02, which leaves ample room within
    // 0.1.
    EXPECT_NEAR(std::sqrt(squares / count), 3, 0.1L);
}

}  // namespace formula_test
