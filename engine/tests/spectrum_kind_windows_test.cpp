// The windows of the spectrum kinds, set up as a user does in the engine main window: a spectrum
// made with the spectra list's "New", its boxes typed into, its arrows, buttons and menus clicked,
// and the configuration written and read back. The stack "Standard" is air | 100 nm ITO | glass.

#include "engine/tests/engine_window_fixture.h"

#include "layers/concentration_gradient.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/constant_terms.h"
#include "spectra/el_spectrum.h"
#include "spectra/ellipsometry.h"
#include "spectra/function_fit.h"
#include "spectra/layer_absorption.h"
#include "spectra/local_absorption.h"
#include "spectra/pl_absorption_distribution.h"
#include "spectra/pl_internal_efficiency.h"
#include "spectra/pl_spectrum.h"
#include "spectra/spectra_list.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>

namespace {

// Drives spectrum windows through their widgets and compares the displayed text with the values
// stored behind it. A test usually makes its spectrum from the list, types into boxes, triggers
// the recalculation from the menu and then reads fields, labels and the log of scripted dialogs.
// Typing alone is not taken as a result: a recalculation or a button click comes between typing
// and checking. Messages pile up in the shared log, so it is cleared wherever a later check must
// see new ones only. Tests of stored settings write the configuration, read it into a second main
// window and look the spectrum up there by its type.
class spectrum_kind_windows_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the steps after it need the main window. The row is
        // set before the deletion, which takes no argument and asks nothing.
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        Tlayer_controller& stack = *window->stacks->stack(0);
        stack.grid_row = 3;
        stack.delete_item_no_question();
        stack.assign_material_to_bottom_halfspace(demo_glass_name);
        // Thickness is held in centimetres: 100e-7 cm is 1e-5 cm, which is 100 nm. The cast to a
        // reference throws if entry 1 is not a simple layer, so a changed demo stack fails here
        // and not in a later check.
        dynamic_cast<simple_layer&>(*stack.entry(1)).thickness = 100e-7f;
    }

    // A spectrum of the type made with the spectra list's type selection and "New".
    template <class Kind>
    Kind& made_with_new(TKELDO_98_main& in, const QString& type)
    {
        // The new spectrum is found again by its type, not by its position. This returns the right
        // one only while the list holds no earlier spectrum of that type.
        Tspectra_list& list = *in.the_spectra;
        list.show();
        list.Type_selection->setCurrentIndex(list.Type_selection->findText(type));
        QTest::mouseClick(list.New_button, Qt::LeftButton);
        return kind_in<Kind>(in);
    }
    template <class Kind>
    static Kind& kind_in(TKELDO_98_main& in)
    {
        // The first match in list order wins. With no match the function throws, since a reference
        // cannot stand for "none", and the test fails at that point.
        for (int32_t i = 0; i < in.the_spectra->count(); ++i)
            if (auto* found = dynamic_cast<Kind*>(in.the_spectra->spectrum(i)))
                return *found;
        throw std::runtime_error("no spectrum of the kind");
    }

    static void type_into(QLineEdit& box, const QString& text)
    {
        // Selecting everything before Delete makes the text replace the old content instead of
        // being added to it. Key events also raise the edit signals of real typing, which setText
        // would not do completely.
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClicks(&box, text);
    }
    static void recalc_from_menu(TSpectrum_simulation& spectrum) { spectrum.window_menus.recalc->trigger(); }
    static QStringList messages() { return scripted_dialogs().messages(); }
    static bool nonzero(const std::vector<float>& values)
    {
        // False for an empty vector. The comparison is exact, so a tiny value counts as nonzero,
        // and so does a NaN.
        return std::any_of(values.begin(), values.end(), [](float v) { return v != 0.0f; });
    }
    // Looks at the caption's parent, which is hidden as a whole together with what it holds.
    // isHidden reports the widget's own hidden state, so the answer does not depend on whether the
    // window around it is on screen.
    static bool column_shown(const QLabel& caption) { return !caption.parentWidget()->isHidden(); }
};

TEST_F(spectrum_kind_windows_test, photoluminescence_window_selects_the_layer_and_checks_its_boxes)
{
    auto& pl = made_with_new<TPL_Spectrum_Simulation>(*window, QStringLiteral("PL spectrum"));
    pl.show();
    const active_layer_controls& c = pl.layer_controls;
    ASSERT_EQ(pl.head_panel.type_box->count(), 2);
    EXPECT_EQ(pl.head_panel.type_box->itemText(1), QStringLiteral("Transmittance"));
    for (QAction* hidden :
         std::initializer_list<QAction*>{pl.New1, pl.window_menus.objects_polarization,
                                         pl.window_menus.objects_reference, pl.window_menus.objects_angle_distribution})
        EXPECT_FALSE(hidden->isVisible()) << hidden->text().toStdString();
    EXPECT_FALSE(column_shown(*pl.head_panel.atr_caption));
    // Checked before the first click on the layer arrow: a new spectrum starts without a chosen
    // layer.
    EXPECT_EQ(c.active_label->text(), QStringLiteral("No layer available!"));

    QTest::mouseClick(c.layer_next, Qt::LeftButton);
    EXPECT_EQ(c.active_label->text(), QStringLiteral("Layer 1: ") + demo_ito_name);
    recalc_from_menu(pl);
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(pl.active_layer, 1);

    // The typed 85 is not recalculated first, so the click itself must read the box. Going up
    // leaves 85, the upper limit, and going down then gives 80, a step of 5 degrees.
    type_into(*c.angle_out_editor, QStringLiteral("85"));
    QTest::mouseClick(c.out_angle_up, Qt::LeftButton);
    EXPECT_EQ(pl.out_angle, 85.0f);
    EXPECT_EQ(c.angle_out_editor->text().trimmed(), QStringLiteral("85.00"));
    QTest::mouseClick(c.out_angle_down, Qt::LeftButton);
    EXPECT_EQ(pl.out_angle, 80.0f);

    // Emptied so that the message about the unreadable angle is entry 0. The angle falls back to 0
    // instead of keeping 80.
    scripted_dialogs().clear();
    type_into(*c.angle_out_editor, QStringLiteral("abc"));
    recalc_from_menu(pl);
    EXPECT_EQ(pl.out_angle, 0.0f);
    EXPECT_EQ(messages().value(0), QStringLiteral("Check angle of incidence!"));

    QTest::mouseClick(c.absorption_button, Qt::LeftButton);
    EXPECT_TRUE(pl.absorption->isVisible());
    EXPECT_EQ(pl.absorption->windowTitle(), pl.name() + QStringLiteral(": Absorption distribution"));
    c.efficiency_item->trigger();
    EXPECT_TRUE(pl.ie->isVisible());
}

TEST_F(spectrum_kind_windows_test, photoluminescence_boxes_come_back_with_the_configuration)
{
    auto& pl = made_with_new<TPL_Spectrum_Simulation>(*window, QStringLiteral("PL spectrum"));
    const active_layer_controls& c = pl.layer_controls;
    QTest::mouseClick(c.layer_next, Qt::LeftButton);
    type_into(*c.wl_edit, QStringLiteral("532"));
    type_into(*c.sources_box, QStringLiteral("7"));
    type_into(*c.angle_out_editor, QStringLiteral("30"));
    // Setting the index from code does not raise activated, which Qt sends only for a user's
    // choice. It is therefore emitted by hand, here and for the type box below.
    c.polarization_out_editor->setCurrentIndex(2);
    c.polarization_out_editor->activated(2);
    pl.head_panel.type_box->setCurrentIndex(1);
    pl.head_panel.type_box->activated(1);
    recalc_from_menu(pl);
    EXPECT_EQ(pl.excite, 532.0f);
    EXPECT_EQ(pl.sources, 7);
    EXPECT_EQ(pl.polarization_out_type, 2);

    // The returned main window owns the spectrum that is looked up next, so it must stay alive as
    // long as the references into it are used.
    const auto read = round_trip(current_program_object_version);
    auto& copy = kind_in<TPL_Spectrum_Simulation>(*read);
    const active_layer_controls& k = copy.layer_controls;
    EXPECT_EQ(k.wl_edit->text().trimmed(), QStringLiteral("532.00"));
    EXPECT_EQ(k.sources_box->text(), QStringLiteral("7"));
    EXPECT_EQ(k.angle_out_editor->text().trimmed(), QStringLiteral("30.00"));
    EXPECT_EQ(k.polarization_out_editor->currentIndex(), 2);
    EXPECT_EQ(k.active_label->text(), QStringLiteral("Layer 1: ") + demo_ito_name);
    EXPECT_EQ(copy.head_panel.type_box->currentIndex(), 1);
}

TEST_F(spectrum_kind_windows_test, electroluminescence_radiates_once_its_emitter_density_is_typed)
{
    auto& el = made_with_new<TEL_Spectrum_Simulation>(*window, QStringLiteral("EL spectrum"));
    el.show();
    const active_layer_controls& c = el.layer_controls;
    // Light emission here has no incoming beam, so the captions for incidence, polarization and
    // excitation must be out of sight.
    for (const QLabel* excitation : std::initializer_list<QLabel*>{el.head_panel.angle_of_incidence_caption,
                                                                     el.head_panel.polarization_caption,
                                                                     c.excitation_caption})
        EXPECT_FALSE(column_shown(*excitation)) << excitation->text().toStdString();
    EXPECT_TRUE(c.absorption_button->isHidden());
    EXPECT_FALSE(c.absorbance_item->isVisible());
    EXPECT_EQ(c.efficiency_button->text(), QStringLiteral("Int. efficiency"));
    EXPECT_TRUE(el.distribution_item->isVisible());

    // An emission band in the internal efficiency, made in its transitions window.
    QTest::mouseClick(c.efficiency_button, Qt::LeftButton);
    ASSERT_TRUE(el.ie->isVisible());
    el.ie->Transitions1->trigger();
    TPL_transition_controller& transitions = *el.ie->my_PL_transitions;
    transitions.Type_selection->setCurrentIndex(transitions.Type_selection->findText(QStringLiteral("Harmonic oscillator")));
    QTest::mouseClick(transitions.New_button, Qt::LeftButton);
    ASSERT_EQ(transitions.count(), 1);

    // The layer is chosen before the first recalculation, so the zero spectrum below comes from
    // the missing density and not from a missing layer.
    QTest::mouseClick(c.layer_next, Qt::LeftButton);
    scripted_dialogs().clear();
    recalc_from_menu(el);
    EXPECT_FALSE(nonzero(el.y_data)) << "no emitters yet";
    EXPECT_EQ(messages(), QStringList()) << "no density typed is no error in a formula";

    QTest::mouseClick(el.distribution_button, Qt::LeftButton);
    Tgradient_definition& density = *el.spatial_distribution;
    ASSERT_TRUE(density.isVisible());
    EXPECT_EQ(density.windowTitle(), el.name() + QStringLiteral(": Emitter distribution"));
    // The constant formula 1 gives the same density everywhere. The button takes over the typed
    // formula, and the spectrum is recalculated afterwards. The log was not cleared since the
    // first run, so the last check covers both runs.
    type_into(*density.formula_editor, QStringLiteral("1"));
    QTest::mouseClick(density.SpeedButton2, Qt::LeftButton);
    recalc_from_menu(el);
    EXPECT_TRUE(nonzero(el.y_data));
    EXPECT_EQ(messages(), QStringList());
}

TEST_F(spectrum_kind_windows_test, layer_absorption_window_reports_too_few_sources_and_shows_its_parts)
{
    auto& absorption = made_with_new<Tlayer_absorption>(*window, QStringLiteral("Layer absorption"));
    absorption.show();
    const active_layer_controls& c = absorption.layer_controls;
    QTest::mouseClick(c.layer_next, Qt::LeftButton);
    recalc_from_menu(absorption);
    EXPECT_EQ(messages(), QStringList());
    ASSERT_TRUE(nonzero(absorption.y_data));

    // A copy, not a reference: both refused counts below must leave exactly these values.
    const std::vector<float> before = absorption.y_data;
    // A count that would ask for gigabytes is refused; the count before stays.
    const int32_t sources = absorption.sources;
    // 2000000000 still fits a 32-bit signed integer, whose largest value is 2147483647, so the
    // limit of 100000 has to catch it and not a failed conversion.
    type_into(*c.sources_box, QStringLiteral("2000000000"));
    recalc_from_menu(absorption);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Error: Number of sources must not be larger than 100000.")});
    EXPECT_EQ(absorption.sources, sources);
    EXPECT_EQ(absorption.y_data, before);
    scripted_dialogs().clear();

    // The lower limit is exclusive: 1 is refused. Unlike the count that is too large, it brings a
    // second, general message, and the order of the two is checked.
    type_into(*c.sources_box, QStringLiteral("1"));
    recalc_from_menu(absorption);
    EXPECT_EQ(messages(), QStringList({QStringLiteral("Error: Number of sources must be larger than 1."),
                                       QStringLiteral("Check parameters !")}));
    EXPECT_EQ(absorption.y_data, before);

    EXPECT_EQ(c.absorption_button->text(), QStringLiteral("Local absorption"));
    QTest::mouseClick(c.absorption_button, Qt::LeftButton);
    EXPECT_EQ(absorption.absorption->windowTitle(), absorption.name() + QStringLiteral(": Absorption distribution"));
    EXPECT_TRUE(absorption.absorption->isVisible());
    // Hidden again so that the next visibility check proves the menu item opens the window by
    // itself.
    absorption.absorption->hide();
    c.absorbance_item->trigger();
    EXPECT_TRUE(absorption.absorption->isVisible());
    QTest::mouseClick(c.efficiency_button, Qt::LeftButton);
    EXPECT_TRUE(absorption.ie->isVisible());
}

TEST_F(spectrum_kind_windows_test, a_cancelled_efficiency_import_keeps_the_imported_term)
{
    auto& pl = made_with_new<TPL_Spectrum_Simulation>(*window, QStringLiteral("PL spectrum"));
    TPL_transition_controller& transitions = *pl.ie->my_PL_transitions;
    for (const char* kind : {"Harmonic oscillator", "Imported data"}) {
        // The row is moved behind the last term before each insertion: row 1 with no terms, row 2
        // with one. The oscillator thus becomes term 0 and the imported data term 1, on which the
        // cast below relies.
        transitions.grid_row = transitions.count() + 1;
        transitions.new_item(QString::fromLatin1(kind));
    }
    auto& imported_term = dynamic_cast<imported&>(*transitions.term(1));
    const std::vector<float> kept = imported_term.the_df->imag_data;
    // The recalculated efficiency must be nonzero.
    pl.ie->recalc();
    ASSERT_TRUE(nonzero(pl.ie->y_data));

    // The queued answer cancels the file dialog of the next command. The command still returns
    // true, so success has to be judged by the data.
    scripted_dialogs().queue_cancel();
    EXPECT_TRUE(pl.object_command(pl.name(), QStringLiteral("import internal emission spectrum")));
    EXPECT_EQ(imported_term.the_df->imag_data, kept);
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(pl.object_command(pl.name(), QStringLiteral("paste internal emission spectrum from clipboard")));
    EXPECT_EQ(imported_term.the_df->imag_data, kept);
}

TEST_F(spectrum_kind_windows_test, function_fit_window_shows_value_and_deviation_and_keeps_its_boxes)
{
    auto& fit = made_with_new<Tfunction_fit>(*window, QStringLiteral("Function fit"));
    fit.show();
    // The deviation is the distance to the target raised to the exponent. For 1.2 and the range
    // 1...1.1 the nearest end is 1.1, so 0.1 squared gives 0.01. With the single target 1.5 it is
    // 0.3 squared, 0.09.
    type_into(*fit.function_editor, QStringLiteral("1.2"));
    type_into(*fit.target_editor, QStringLiteral("1...1.1"));
    type_into(*fit.exponent_editor, QStringLiteral("2"));
    recalc_from_menu(fit);
    EXPECT_EQ(fit.value_label->text(), QStringLiteral("1.20000"));
    EXPECT_EQ(fit.deviation_label->text(), QStringLiteral("0.01000"));
    type_into(*fit.target_editor, QStringLiteral("1.5"));
    recalc_from_menu(fit);
    EXPECT_EQ(fit.deviation_label->text(), QStringLiteral("0.09000"));
    EXPECT_FLOAT_EQ(fit.fit_deviation, 0.09f);

    const auto read = round_trip(current_program_object_version);
    auto& copy = kind_in<Tfunction_fit>(*read);
    EXPECT_EQ(copy.function_editor->text(), QStringLiteral("1.2"));
    EXPECT_EQ(copy.target_editor->text(), QStringLiteral("1.5"));
    EXPECT_EQ(copy.exponent_editor->text(), QStringLiteral("2"));
}

TEST_F(spectrum_kind_windows_test, a_formula_typed_into_the_manipulation_box_combines_every_kind)
{
    TSpectrum_simulation& r = *window->the_spectra->spectrum(0);
    auto& ellipsometry = made_with_new<TEllipsometry>(*window, QStringLiteral("Ellipsometry spectrum"));
    // The cast gives both entries the same pointer type, which the braced list needs.
    for (TSpectrum_simulation* spectrum : {&r, static_cast<TSpectrum_simulation*>(&ellipsometry)}) {
        spectrum->show();
        EXPECT_EQ(spectrum->formula_editor->parentWidget(), spectrum->head_panel.manipulation_caption->parentWidget());
        recalc_from_menu(*spectrum);
        const std::vector<float> plain = spectrum->y_data;
        // Without this check an all-zero spectrum would pass the doubling test, as twice 0 is 0.
        ASSERT_TRUE(nonzero(plain));
        type_into(*spectrum->formula_editor, QStringLiteral("y*2"));
        QTest::mouseClick(spectrum->SpeedButton2, Qt::LeftButton);
        // The formula is kept in capitals, so the typed y*2 is also read back from the
        // configuration as Y*2.
        EXPECT_EQ(spectrum->combining_formula, QStringLiteral("Y*2"));
        ASSERT_EQ(spectrum->y_data.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_FLOAT_EQ(spectrum->y_data[i], 2 * plain[i]) << i;
    }
    EXPECT_EQ(r.plotpara.y_axis.text, QStringLiteral("Modified Reflectance"));

    const auto read = round_trip(current_program_object_version);
    EXPECT_EQ(read->the_spectra->spectrum(0)->formula_editor->text(), QStringLiteral("Y*2"));
    EXPECT_EQ(kind_in<TEllipsometry>(*read).formula_editor->text(), QStringLiteral("Y*2"));
}

TEST_F(spectrum_kind_windows_test, keys_stay_in_the_weight_box_and_the_deviation_shows_seven_decimals)
{
    TSpectrum_simulation& r = *window->the_spectra->spectrum(0);
    r.show();
    r.activateWindow();
    // Keyboard focus takes effect only in an active window, so the test waits for activation
    // before it sets the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r));
    const float left_end = r.plotpara.x_axis.data_min;
    QLineEdit& weight = *r.foot_panel.weight_editor;
    weight.setFocus();
    QTest::keyClick(&weight, Qt::Key_Left);
    EXPECT_EQ(r.plotpara.x_axis.data_min, left_end);
    // The same key is sent again, now to the window and with the box out of focus, to show that
    // the key does move the view when the box does not take it.
    weight.clearFocus();
    QTest::keyClick(&r, Qt::Key_Left);
    EXPECT_NE(r.plotpara.x_axis.data_min, left_end) << "the window's own keys move the view";

    // The deviation is set directly and only the plot is updated, so no recalculation comes
    // between the value and its label: 0.25 must appear with seven decimals.
    r.fit_deviation = 0.25f;
    r.update_plot();
    EXPECT_EQ(r.foot_panel.deviation_value->text(), QStringLiteral("0.2500000"));
}

}  // namespace
