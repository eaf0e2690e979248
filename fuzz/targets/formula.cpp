// Formulas as users and stored configurations give them: parsed, then evaluated both ways.
#include "foundation/numerics/equation.h"
#include "fuzz/fuzz_target.h"

namespace {

// The names and values are globals. Masters are entered from index 1, after their count is set;
// the spectrum's name and value share a position in their lists.
void name_masters_and_spectra()
{
    set_no_masters(2);
    master_name[1] = QStringLiteral("D1");
    master_name[2] = QStringLiteral("RATE");
    master_value[1] = 2;
    master_value[2] = -3;
    spectrum_name_for_equations = {QStringLiteral("R_GLASS")};
    spectrum_value_for_equations = {0.5f};
}

}  // namespace

FUZZ_TARGET(formula)
{
    reset_formula_state();
    name_masters_and_spectra();
    // Spectrum names are replaced in the text before parsing, so R_GLASS must be registered by
    // then. The input has no terminating zero, hence the explicit size.
    const QString text =
        search_and_replace_spectrum_names(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    formula_tree tree = FunktionsAnalyse(text);
    if (!tree)
        return;
    // Both evaluators get the same arguments; their results are neither kept nor compared.
    FunktionsBerechnung(tree.get(), 500, 1, 2, 0.5L, -0.5L);
    FunktionsBerechnungImproved(tree.get(), 500, 1, 2, 0.5L, -0.5L);
    delete_function(tree);
}

FUZZ_SEEDS(formula)
{
    const char* formulas[] = {
        "2*X^2-3/(Y+1)",
        "SIN(PI*X/100)+EXP(-Z)*SQRT(ABS(REA))",
        "-2^-3+D1*RATE-C1+GAUSS(X)",
        "R_GLASS*(1-REFERENCE)/MEASUREMENT+TIME+DEVIATION",
        "RECT(X)+RECTS(X)+STEP(X-1)+LOG(1E5)+INT(2.5)+FRAC(2.5)",
    };
    int n = 0;
    for (const char* formula : formulas)
        seeds.add(QStringLiteral("formula_%1.txt").arg(++n), QByteArray(formula));
}
