#include "materials/interband_terms.h"

#include "foundation/help_topics.h"
#include "foundation/tests/dialog_test_support.h"
#include "materials/interband_dialogs.h"
#include "materials/tests/term_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace interband_terms_test {

// Restores the process-wide minimum damping after a test that changes it.
struct minimum_gamma_scope {
    ~minimum_gamma_scope() { ojl_model_set_default_values(); }
};

// Gives an OJL term of either form the tails through the fields, derived as a fit would.
void set_tails(ojl& term, float gamma_v, float ratio)
{
    term.gamma_v = gamma_v;
    term.gc_div_gv = ratio;
    term.set_fit_parameter(1, term.m);
}

}  // namespace interband_terms_test

using namespace interband_terms_test;

TEST(interband_terms, tauc_lorentz_and_campi_vanish_at_and_below_the_gap)
{
    tauc_lorentz tl;
    campi cc;
    for (susceptibility* term : std::initializer_list<susceptibility*>{&tl, &cc})
        for (float nu : {0.0f, 5000.0f, 9999.0f, 10000.0f})
            EXPECT_EQ(chi(*term, nu), std::complex<double>(0, 0)) << term->type_spec.text().toStdString() << nu;

    // The defaults at the resonance: 100 * 15000 * 500 * 5000^2 / 15000 / (15000 * 500)^2.
    EXPECT_NEAR(chi(tl, 15000.0f).imag(), 0.0222222, 1e-6);
    EXPECT_EQ(chi(tl, 15000.0f).real(), 0.0);
    // Campi-Coriasso at 20000: 1e8 * 500 * 1e8 / 20000 / (500^2 * 1e8 + (1e8 - 2.25e8)^2).
    EXPECT_NEAR(chi(cc, 20000.0f).imag(), 1e8 * 500 * 1e8 / 20000 / (250000.0 * 1e8 + 1.5625e16), 1e-9);

    // Without damping D vanishes at the resonance: the value there is 0, not a division by zero.
    tl.omega_tau = 0.0f;
    EXPECT_EQ(chi(tl, 15000.0f), std::complex<double>(0, 0));
    cc.omega_tau = 0.0f;
    EXPECT_EQ(chi(cc, 25000.0f), std::complex<double>(0, 0));

    // The grid sum adds what calc gives point by point.
    const std::vector<float> nu{9000.0f, 12000.0f, 15000.0f, 30000.0f};
    std::vector<float> re(nu.size(), 1.0f), im(nu.size(), 2.0f);
    tauc_lorentz fresh;
    fresh.add_to(nu, re, im);
    for (size_t i = 0; i < nu.size(); ++i) {
        EXPECT_EQ(re[i], 1.0f);
        EXPECT_EQ(im[i], 2.0f + float(chi(fresh, nu[i]).imag()));
    }
}

// Over a grid long enough for the vector loops, across the gap (met exactly) and the resonance,
// with and without damping.
TEST(interband_terms, tauc_lorentz_over_a_long_grid_adds_calc_point_by_point)
{
    std::vector<float> nu;
    for (float x = 5000.0f; x <= 40000.0f; x += 35.0f)
        nu.push_back(x);
    tauc_lorentz tl;
    for (const float damping : {500.0f, 0.0f}) {
        tl.omega_tau = damping;
        std::vector<float> re(nu.size(), -0.0f), im(nu.size(), 0.5f);
        tl.add_to(nu, re, im);
        for (size_t i = 0; i < nu.size(); ++i) {
            float r = -1.0f, m = -1.0f;
            tl.calc(nu[i], r, m);
            ASSERT_EQ(std::signbit(re[i]), std::signbit(-0.0f + r)) << nu[i];
            ASSERT_EQ(im[i], 0.5f + m) << nu[i];
        }
    }
}

TEST(interband_terms, ojl_support_functions)
{
    using namespace interband_kernels;
    for (long double x : {-2.0L, -0.5L, 0.0L, 0.3L, 1.0L, 3.0L})
        EXPECT_NEAR(double(erfcc(x)), std::erfc(double(x)), 1.2e-7 * std::erfc(double(x)));
    EXPECT_NEAR(double(y(0)), std::sqrt(std::numbers::pi) / 2, 1e-7);
    EXPECT_NEAR(double(y(1)), std::exp(-1.0) + std::sqrt(std::numbers::pi) / 2 * std::erfc(1.0), 1e-7);
    EXPECT_NEAR(double(root_integral(0.5L)), 0.0, 1e-18);
    // Over the whole range the integral of sqrt(x - x^2) is pi/8.
    EXPECT_NEAR(double(t(0, 0)), std::numbers::pi / 8, 1e-15);
    EXPECT_NEAR(double(t(0.5L, 0.5L)), 0.0, 1e-18);
}

TEST(interband_terms, ojl_setting_paths_and_derived_constants)
{
    minimum_gamma_scope restore;
    ojl term;
    EXPECT_EQ(term.gamma_c, 1000.0f);
    EXPECT_EQ(term.gc_div_gv, 1.0f);
    EXPECT_EQ(term.y_const_v_c, float(interband_kernels::y(0.5L)));

    // A grid entry below the minimum damping is raised, and the ratio follows the raised tails.
    term.gc_div_gv = 2.0f;
    EXPECT_TRUE(term.accept_value(3, QStringLiteral("100")));
    EXPECT_EQ(term.gamma_v, 150.0f);
    EXPECT_EQ(term.gamma_c, 200.0f);
    EXPECT_EQ(term.gc_div_gv, 200.0f / 150.0f);
    EXPECT_EQ(term.y_const_c_v, float(interband_kernels::y(0.5L * 200.0f / 150.0f)));
    EXPECT_FALSE(term.accept_value(3, QStringLiteral("wide")));
    EXPECT_EQ(term.gamma_v, 150.0f);

    // set_parameter_value sets the field only; the constants wait for the next update.
    const float constant = term.y_const_v_c;
    term.set_parameter_value(4, 3.0f);
    EXPECT_EQ(term.gc_div_gv, 3.0f);
    EXPECT_EQ(term.gamma_c, 200.0f);
    EXPECT_EQ(term.y_const_v_c, constant);
    term.set_fit_parameter(5, 0.5f);
    EXPECT_EQ(term.decay_const, 1.0f);
    EXPECT_EQ(term.gamma_c, 450.0f);
    EXPECT_EQ(term.y_const_v_c, float(interband_kernels::y(0.5L * 150.0f / 450.0f)));

    // The minimum applies at the next update only.
    ojl_model_minimum_gamma = 500.0f;
    EXPECT_EQ(term.gamma_v, 150.0f);
    term.set_fit_parameter(1, 2.0f);
    EXPECT_EQ(term.gamma_v, 500.0f);
    EXPECT_EQ(term.gamma_c, 500.0f);
    EXPECT_EQ(term.gc_div_gv, 1.0f);
}

// OJL2 differs from OJL only by the weight gamma_v of the second term below the gap with equal
// tails, so where they differ tells which formulas were taken.
TEST(interband_terms, ojl_and_ojl2_differ_only_below_the_gap_with_equal_tails)
{
    std::vector<float> nu;
    for (float v = 15000.0f; v <= 40000.0f; v += 250.0f)
        nu.push_back(v);
    struct case_ {
        float ratio;
        bool equal_tails;
    } cases[] = {{1.0f, true}, {1.00005f, true}, {1.0002f, false}, {1.5f, false}};
    for (const case_& c : cases) {
        ojl a;
        ojl2 b;
        set_tails(a, 1000.0f, c.ratio);
        set_tails(b, 1000.0f, c.ratio);
        ASSERT_EQ(b.gc_div_gv, a.gc_div_gv);
        const float boundary = a.e0 + a.gamma_c / 2 + a.gamma_v / 2;
        for (float v : nu) {
            const double x = chi(a, v).imag(), y = chi(b, v).imag();
            EXPECT_TRUE(std::isfinite(x)) << v;
            EXPECT_GE(x, 0.0) << c.ratio << " at " << v;
            // Where nu - E0 equals gamma_v the weighted term vanishes in both.
            if (c.equal_tails && v < boundary) {
                if (v != a.e0 + a.gamma_v) {
                    EXPECT_NE(x, y) << c.ratio << " at " << v;
                }
            } else {
                EXPECT_EQ(x, y) << c.ratio << " at " << v;
            }
        }
    }

    // A new term changes region at E0 + gamma_c/2 + gamma_v/2 = 21000.
    ojl a;
    ojl2 b;
    EXPECT_NE(chi(a, 20999.0f), chi(b, 20999.0f));
    EXPECT_EQ(chi(a, 21000.0f), chi(b, 21000.0f));
    EXPECT_EQ(chi(a, 21000.0f).real(), 0.0);
}

TEST(interband_terms, fit_parameters_grid_texts_and_displays)
{
    tauc_lorentz tl;
    tl.change_name(QStringLiteral("TL"));
    campi cc;
    ojl o;
    o.change_name(QStringLiteral("a-Si"));
    ojl2 o2;
    EXPECT_EQ(tl.no_of_fit_parameters(), 4);
    EXPECT_EQ(o.no_of_fit_parameters(), 5);
    EXPECT_EQ(o2.no_of_fit_parameters(), 4);
    EXPECT_EQ(tl.name_of_fit_parameter(4), QStringLiteral("TL: gap"));
    EXPECT_EQ(cc.name_of_fit_parameter(2), QStringLiteral(": oscillator strength"));
    EXPECT_EQ(o.name_of_fit_parameter(4), QStringLiteral("a-Si: Ratio gamma_c/gamma_v"));
    EXPECT_EQ(o2.name_of_fit_parameter(4), QStringLiteral(": Decay"));
    int32_t decimals = 0;
    float value = 0;
    o2.get_fit_parameter(4, decimals, value);
    EXPECT_EQ(decimals, 4);
    EXPECT_EQ(value, 20000.0f);

    EXPECT_EQ((QStringList{tl.explanation_string(2), tl.parameter_string(2), tl.parameter_string(3),
                           cc.parameter_string(2), o.explanation_string(3), o.parameter_string(3),
                           o2.explanation_string(2), o2.parameter_string(4)}),
              (QStringList{"Str.", "   10.00", " 500.000", " 10000.0", "gamma_v", "1000.000", "Gap energy",
                           " 20000.0"}));

    tl.make_display();
    // Displays are cut to 60 characters.
    EXPECT_EQ(tl.display.toStdString(), "Tauc-Lorentz [1/cm]:  15000.00     10.00    500.00  10000.00");
    cc.make_display();
    EXPECT_TRUE(cc.display.startsWith(QStringLiteral("Campi [1/cm]:  15000.00  10000.00")));
    o.make_display();
    EXPECT_EQ(o.display, QStringLiteral("OJL interband transition:      1.000   20000.0    1000.0    1.00002000"
                                        "0.0000  a-Si").left(60));
    o2.make_display();
    EXPECT_EQ(o2.display.toStdString(), "OJL2 interband transition:      1.000   20000.0    1000.0200");
}

TEST(interband_terms, sections_round_trip_and_reading_rebuilds_the_ojl_constants)
{
    minimum_gamma_scope restore;
    tauc_lorentz tl;
    tl.gap = 12345.5f;
    tauc_lorentz tl_read;
    read_into(tl_read, stream_of(tl, 5.24f), 5.24f);
    EXPECT_EQ(tl_read.gap, 12345.5f);
    EXPECT_EQ(tl_read.omega_0, 15000.0f);
    EXPECT_EQ(stream_of(tl_read, 5.24f), stream_of(tl, 5.24f));

    campi cc;
    cc.omega_p = 777.0f;
    campi cc_read;
    read_into(cc_read, stream_of(cc, 1.0f), 1.0f);
    EXPECT_EQ(cc_read.omega_p, 777.0f);

    // The stored tails are taken as they are and then raised to the minimum.
    ojl o;
    o.gamma_v = 100.0f;
    o.gamma_c = 400.0f;
    ojl2 o2_read;
    read_into(o2_read, stream_of(o, 5.24f), 5.24f);
    EXPECT_EQ(o2_read.gamma_v, 150.0f);
    EXPECT_EQ(o2_read.gamma_c, 400.0f);
    EXPECT_EQ(o2_read.gc_div_gv, 400.0f / 150.0f);
    EXPECT_EQ(o2_read.y_const_c_v, float(interband_kernels::y(0.5L * 400.0f / 150.0f)));
}

TEST(interband_dialogs, fields_formats_hidden_ratio_and_help_topics)
{
    minimum_gamma_scope restore;
    scripted_modal_runner runner;
    QStringList seen;
    std::vector<int32_t> topics;
    help_topic_listener = [&topics](int32_t topic) { topics.push_back(topic); };

    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Ttauc_lorentz_dialog&>(d);
        seen = field_texts(d, {dialog.omega_0_editor, dialog.strength_editor, dialog.omega_tau_editor,
                               dialog.gap_editor});
        click(dialog.HelpBtn);
        type_into(dialog.gap_editor, QStringLiteral("9000"));
        click(dialog.OKBtn);
    });
    tauc_lorentz tl;
    tl.edit(nullptr);
    EXPECT_EQ(seen, (QStringList{"   15000.0", "     10.00", "   500.000", " 10000.000"}));
    EXPECT_EQ(tl.gap, 9000.0f);

    // OK sets the fields only: the derived constants keep their values until the next update.
    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Tojl2_dialog&>(d);
        EXPECT_FALSE(dialog.Ratio_editor->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.Ratio_label->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.Decay_editor->isVisibleTo(&dialog));
        seen = field_texts(d, {dialog.m_editor, dialog.e0_editor, dialog.gamma_v_editor, dialog.Decay_editor,
                               dialog.name_editor});
        click(dialog.HelpBtn);
        type_into(dialog.gamma_v_editor, QStringLiteral("50"));
        type_into(dialog.name_editor, QStringLiteral("gap"));
        click(dialog.OKBtn);
    });
    ojl2 o2;
    o2.edit(nullptr);
    EXPECT_EQ(seen, (QStringList{"     1.000", "   20000.0", "  1000.000", "   20000.0", ""}));
    EXPECT_EQ(o2.gamma_v, 50.0f);
    EXPECT_EQ(o2.gamma_c, 1000.0f);
    EXPECT_EQ(o2.name(), QStringLiteral("gap"));

    runner.queue([&](QDialog& d) {
        click(dynamic_cast<Tcampi_dialog&>(d).HelpBtn);
        click(dynamic_cast<Tcampi_dialog&>(d).CancelBtn);
    });
    campi cc;
    cc.edit(nullptr);
    help_topic_listener = nullptr;

    EXPECT_EQ(runner.shown, (QStringList{"Tauc-Lorentz model", "OJL2 parameters", "Campi-Coriasso model"}));
    EXPECT_EQ(topics, (std::vector<int32_t>{2224, 2222, 2223}));
    EXPECT_TRUE(scripted_dialogs().log.empty());

    expect_tidy({new Ttauc_lorentz_dialog(), new Tcampi_dialog(), new Tojl_dialog(), new Tojl2_dialog()});
}
