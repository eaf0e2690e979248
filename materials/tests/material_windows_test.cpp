#include "materials/material_views.h"

#include "foundation/number_text.h"
#include "foundation/tests/dialog_test_support.h"
#include "materials/bergman_df.h"
#include "materials/df_list.h"
#include "materials/interband_terms.h"
#include "materials/kkr_df.h"
#include "materials/material_kinds.h"
#include "materials/material_drop_targets.h"
#include "materials/oscillator_dialogs.h"
#include "materials/term_drag.h"
#include "materials/tests/engine_main_window_double.h"
#include "materials/tests/test_helpers.h"
#include "objects/tests/field_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <deque>

namespace material_windows_test {

// The captions of a menu's items, separators as "-".
QStringList captions(const QMenu* menu)
{
    // Hidden actions are listed too, unlike in bar_captions, so an expected list has to name each
    // item in menu order.
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The visible captions of a menu bar's top level.
QStringList bar_captions(const QMenuBar* bar)
{
    // The visible flag belongs to the action itself, so a hidden entry is left out whether or not
    // the bar is on screen. Texts are compared as stored, including an ampersand that marks a
    // shortcut key.
    QStringList texts;
    for (const QAction* action : bar->actions())
        if (action->isVisible())
            texts << action->text();
    return texts;
}

// Input boxes answered from a queue, recording the value each offered; everything else as the
// scripted service does.
class input_recording_dialogs final : public user_dialogs {
public:
    // Consumed front to back, one per input box, so a test must queue its answers in the order in
    // which it triggers the boxes. An empty queue makes the next box behave as cancelled.
    std::deque<QString> answers;
    // One entry per box in the form caption|prompt|value, with the value the box was opened with.
    QStringList offered;
    QStringList messages;

    // Replies ok whatever buttons are asked for. Just the text is kept; caption, buttons and icon
    // are dropped.
    dialog_answer message_box(const QString& text, const QString&, dialog_buttons, dialog_icon) override
    {
        messages << text;
        return dialog_answer::ok;
    }
    bool input_box(const QString& caption, const QString& prompt, QString& value) override
    {
        // Recorded before value is overwritten below, otherwise the entry would hold the answer
        // instead of the proposal. A cancelled box is recorded as well, which lets a test look at
        // a proposal without answering it.
        offered << caption + u'|' + prompt + u'|' + value;
        if (answers.empty())
            return false;
        value = answers.front();
        answers.pop_front();
        return true;
    }
    bool password_box(const QString& caption, const QString& prompt, QString& value) override
    {
        // Passwords share the answer queue and the offered list with ordinary input boxes.
        return input_box(caption, prompt, value);
    }
    // The four file and folder choosers return empty results and leave their int argument
    // untouched, so code under test gets no path from them.
    QString open_file_name(const QString&, const QString&, const QString&, int&) override { return {}; }
    QStringList open_file_names(const QString&, const QString&, const QString&, int&) override { return {}; }
    QString save_file_name(const QString&, const QString&, const QString&, int&) override { return {}; }
    QString folder_name(const QString&, const QString&) override { return {}; }
};

// Installs input_recording_dialogs while it lives.
class recording_dialogs_scope {
public:
    recording_dialogs_scope()
    {
        auto made = std::make_unique<input_recording_dialogs>();
        // The raw pointer has to be taken before the move in the next statement, which leaves made
        // empty.
        dialogs = made.get();
        previous_ = install_user_dialogs(std::move(made));
    }
    // Hands the earlier service back. The pointer in dialogs, and references made from it, must
    // not be used after this.
    ~recording_dialogs_scope() { install_user_dialogs(std::move(previous_)); }
    // A copy would restore the earlier service a second time, so the scope can be neither copied
    // nor assigned.
    recording_dialogs_scope(const recording_dialogs_scope&) = delete;
    recording_dialogs_scope& operator=(const recording_dialogs_scope&) = delete;

    // Not owned here: ownership went to install_user_dialogs in the constructor.
    input_recording_dialogs* dialogs;

private:
    // Keeps the replaced service alive until the destructor reinstalls it.
    std::unique_ptr<user_dialogs> previous_;
};

// Stand-ins of the drop targets.
struct fit_grid : QWidget, fit_parameter_grid_drop_target {
    // Collects the fit parameters a drop creates and counts the repaints it asks for.
    recording_fit_parameter_list list;
    fit_parameter_list_service& fit_parameter_list() override { return list; }
};
// Serves as the target passed to term_end_drag. It keeps the requested elements and their bindings
// as text, so both the order and the number of requests can be compared.
struct view_page : QWidget, view_page_drop_target {
    QStringList elements;
    QStringList bindings;
    int32_t repaints = 0;
    // Reports no element at whatever position is asked for.
    int32_t element_at(int32_t, int32_t) override { return -1; }
    bool set_field_view_source(int32_t, generic_keldo_object&) override { return false; }
    void new_item(const QString& element_type) override { elements << element_type; }
    bool set_df_parameter_of_last(int32_t, int32_t) override { return false; }
    // Returns true so that the drop counts as accepted. The binding is kept as
    // "material,term,parameter", for example "1,0,3" for parameter 3 of term 0 in material 1.
    bool set_suscept_parameter_of_last(int32_t material, int32_t term, int32_t parameter) override
    {
        bindings << QStringLiteral("%1,%2,%3").arg(material).arg(term).arg(parameter);
        return true;
    }
    bool set_layer_parameter_of_last(int32_t, int32_t) override { return false; }
    // Counted rather than drawn, to tell one repaint per drop from one per parameter.
    void repaint_view_grid() override { ++repaints; }
};

// Where screenshots of the windows go when the variable names a folder.
void save_screenshot(QWidget& window, const QString& name)
{
    // With the variable unset or empty nothing is written. The folder is not created and the
    // result of save() is ignored, so a failed picture does not fail a test.
    const QString folder = qEnvironmentVariable("TOVRA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

}  // namespace material_windows_test

using namespace material_windows_test;

TEST(material_windows, menus_of_both_material_twins)
{
    // One list serves both classes, so a change to the menu of one must be made in the other too.
    // The two separators are part of the comparison.
    const QStringList property{"Dielectric function", "Refractive index", "Absorption coefficient",
                               "Energy loss function", "-", "Thermal conductivity", "Density", "Dynamic viscosity",
                               "Specific heat", "Electrical conductivity", "-", "Deposition rate", "Etching rate"};
    TDielectric_function older;
    EXPECT_EQ(captions(older.material_items.views1), property);
    EXPECT_EQ(older.material_items.views1->title(), QStringLiteral("Property"));
    // Just the first four entries are pinned, up to and including the separator; what follows in
    // the workbook menu may differ.
    EXPECT_EQ(captions(older.menus.workbook).mid(0, 4),
              (QStringList{"Export x, e1, e2, n, k, alpha, energy loss", "Export x, n, k", "Import x, n, k", "-"}));
    EXPECT_TRUE(older.material_items.Dielectricfunction1->isChecked());

    nv_dielectric_function newer(QStringLiteral("glass"));
    newer.show();
    // The cast yields null if the window is missing or of another type, and the ASSERT then stops
    // the test before view is used.
    auto* view = dynamic_cast<Tv_dielectric_function*>(newer.object_window());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(captions(view->material_items.views1), property);
    EXPECT_EQ(view->OpenDialog1.filter,
              QStringLiteral("Imported dielectric function|*.df|Imp. diel. func. KELDO_94|*.idf|All files|*.*"));
    // The newer material shows n and k at first.
    EXPECT_TRUE(view->material_items.Refractiveindex1->isChecked());
    newer.hide();
}

// The materials the list makes in the older model build their windows when first shown, not when
// they are made, read, saved or recomputed, nor their parts' windows (the Bergman representation's
// spectral density and t function) or the list's; shown, the window checks the quantity the
// material displays.
TEST(material_windows, every_older_kind_is_read_without_its_window)
{
    using namespace field_test_support;
    const generation_guard restore;
    Tdf_list list;
    int32_t older_kinds = 0;
    for (const material_kind& kind : material_kind_table()) {
        SCOPED_TRACE(kind.type_text.toStdString());
        // Remembers where a new item would land: if new_item succeeds the object is at index
        // before, and if it makes nothing the count stays the same and the kind is skipped.
        const int32_t before = list.count();
        list.new_item(kind.type_text);
        // Kinds made by higher subsystems have no maker here.
        auto* source = list.count() > before ? dynamic_cast<TDielectric_function*>(list.item(before)) : nullptr;
        if (!source)
            continue;
        ++older_kinds;
        // Differs from the quantity a fresh older material shows, so the check mark tested after
        // loading can only come from the stored value.
        source->display_quantity = display_refractive_index;
        const QByteArray saved = stored(*source, current_program_object_version);
        // A second object of the same kind receives the stored bytes, so nothing set on source can
        // leak into the result.
        list.new_item(kind.type_text);
        auto& read = dynamic_cast<TDielectric_function&>(*list.item(list.count() - 1));
        EXPECT_EQ(load(read, saved, current_program_object_version), 0);
        read.recalc();
        read.update_plot();
        // Delivers queued events now, so that a window whose construction had been posted for
        // later would be noticed by the checks that follow.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(source->window_built());
        EXPECT_FALSE(read.window_built());
        // Null for the other kinds, which do not have these two parts.
        auto* bergman = dynamic_cast<Tbergman_df*>(&read);
        if (bergman) {
            EXPECT_FALSE(bergman->spectral->window_built());
            EXPECT_FALSE(bergman->t_function->window_built());
        }

        // Just the loaded object is shown; source stays without a window to the end.
        read.show();
        ASSERT_TRUE(read.window_built());
        const std::array<QAction*, 4> items = read.display_quantity_items();
        // The position of an item in the array has to equal the value of its display constant, and
        // exactly one item may be checked.
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->isChecked(), int32_t(i) == display_refractive_index) << i;
        EXPECT_EQ(read.material_items.views1->title(), QStringLiteral("Property"));
        read.hide();
    }
    // Guards against the loop passing because it skipped the kinds: five of them must have gone
    // through the checks.
    EXPECT_EQ(older_kinds, 5);
    EXPECT_FALSE(list.window_built());
}

TEST(material_windows, display_quantity_items_compute_only_their_array)
{
    nv_dielectric_function m(QStringLiteral("m"));
    // Three points at 1000, 2000 and 3000. The values below are a real 4, a purely imaginary 2i
    // and a real 2.25.
    m.set_range(1000.0f, 3000.0f, 3, spec_unit_type::wavenumber);
    m.real_data = {4.0f, 0.0f, 2.25f};
    m.imag_data = {0.0f, 2.0f, 0.0f};
    m.show();
    auto* view = dynamic_cast<Tv_dielectric_function*>(m.object_window());
    ASSERT_NE(view, nullptr);
    // Minus 7 marks an array as untouched. It is filled in after show(), so that whatever opening
    // the window computes is overwritten first.
    m.ri_n.assign(3, -7.0f);
    m.alpha.assign(3, -7.0f);
    view->material_items.Absorptioncoefficient1->trigger();
    EXPECT_EQ(m.display_quantity, display_absorption_coefficient);
    EXPECT_EQ(m.ri_n, std::vector<float>(3, -7.0f));
    // At the middle point the square root of 2i is 1 + i, so k = 1 and alpha = 4 pi k times 2000,
    // about 25133. At the first point the dielectric function is real and positive, so k and alpha
    // are 0.
    EXPECT_NEAR(m.alpha[1], 4 * 3.14159265 * 2000, 0.1);
    EXPECT_EQ(m.alpha[0], 0.0f);
    const auto items = view->display_quantity_items();
    EXPECT_EQ((std::array<bool, 4>{items[0]->isChecked(), items[1]->isChecked(), items[2]->isChecked(),
                                   items[3]->isChecked()}),
              (std::array<bool, 4>{false, false, true, false}));
    m.hide();
}

TEST(material_windows, property_boxes_convert_and_refuse)
{
    recording_dialogs_scope scope;
    input_recording_dialogs& dialogs = *scope.dialogs;
    TDielectric_function m;
    m.change_name(QStringLiteral("steel"));
    m.density = 7800.0f;

    // One answer for each of the three triggers: zero, a negative number and text that is no
    // number. Each must leave the density at 7800 and be quoted in its message.
    dialogs.answers = {QStringLiteral("0"), QStringLiteral("-3"), QStringLiteral("abc")};
    for (int i = 0; i < 3; ++i)
        m.material_items.Density1->trigger();
    EXPECT_EQ(m.density, 7800.0f);
    EXPECT_EQ(dialogs.messages,
              (QStringList{"Illegal density value: 0   Current setting is not changed. Try again!",
                           "Illegal density value: -3   Current setting is not changed. Try again!",
                           "Illegal density value: abc   Current setting is not changed. Try again!"}));
    // The proposal carries the material's name as caption and the value right-aligned in 12
    // characters with 3 decimals.
    EXPECT_EQ(dialogs.offered.first(), QStringLiteral("steel|Density [kg/m^3]|    7800.000"));

    dialogs.offered.clear();
    // The box works in units of 10^-5, so an entry of 1.8 is stored as 1.8e-5.
    dialogs.answers = {QStringLiteral("1.8")};
    m.material_items.Dynamicviscosity1->trigger();
    EXPECT_FLOAT_EQ(m.dynamic_viscosity, 1.8e-5f);
    // The queue is empty by now, so this box is cancelled. It is opened for its proposal, which
    // must convert the stored 1.8e-5 back to 1.800.
    m.material_items.Dynamicviscosity1->trigger();
    EXPECT_EQ(dialogs.offered.last(), QStringLiteral("steel|Dynamic viscosity [10^-5 kg/(m*s)]|       1.800"));

    // Answers in the order of the triggers below: 0.5 becomes a specific heat of 500 (factor
    // 1000), 2 is stored as the etch rate unchanged, and 0 is refused as a conductivity.
    dialogs.answers = {QStringLiteral("0.5"), QStringLiteral("2"), QStringLiteral("0")};
    m.material_items.Heatcapacity1->trigger();
    m.material_items.Etchingrate1->trigger();
    m.material_items.Electricalconductivity1->trigger();
    EXPECT_EQ(m.specific_heat, 500.0f);
    EXPECT_EQ(m.etch_rate, 2.0f);
    EXPECT_EQ(dialogs.messages.last(),
              QStringLiteral("Invalid electrical conductivity value: 0   Current setting is not changed. Try again!"));

    // A model shows the conductivity its terms give instead of asking.
    nv_df_model model(QStringLiteral("ito"));
    model.suscept_list->new_item(QStringLiteral("Drude model"));
    // Cleared so that an empty list afterwards proves that no input box was opened.
    dialogs.offered.clear();
    ask_material_property(model, material_property::electrical_conductivity);
    EXPECT_TRUE(dialogs.offered.isEmpty());
    EXPECT_EQ(dialogs.messages.last(),
              QStringLiteral("Electrical conductivity [1/Ohm cm], computed using the current model: ") +
                  single_to_string(model.conductivity(), 12, 6));
}

TEST(material_windows, model_and_term_list_windows)
{
    nv_df_model model(QStringLiteral("film"));
    // Sizes are set before the windows are shown.
    model.width = 880;
    model.height = 560;
    model.suscept_list->width = 900;
    model.suscept_list->height = 300;
    model.show();
    auto* view = dynamic_cast<Tv_df_model*>(model.object_window());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(bar_captions(view->MainMenu1).contains(QStringLiteral("Susceptibilities")));
    EXPECT_TRUE(bar_captions(view->MainMenu1).contains(QStringLiteral("Recalc")));
    EXPECT_TRUE(bar_captions(view->MainMenu1).contains(QStringLiteral("Range")));
    // Opens the list through the menu action, after which object_window() of the list can be cast
    // to its view.
    view->Susceptibilities1->trigger();
    auto* list_view = dynamic_cast<Tv_susceptibility_controller*>(model.suscept_list->object_window());
    ASSERT_NE(list_view, nullptr);
    QStringList selector;
    for (int i = 0; i < list_view->Type_selection->count(); ++i)
        selector << list_view->Type_selection->itemText(i);
    EXPECT_EQ(selector.size(), 16);
    EXPECT_EQ(selector.last(), QStringLiteral("KKR susceptibility"));
    EXPECT_EQ(captions(list_view->Actions1),
              (QStringList{"Sort susceptibilities", "Set default names", "Remove weak oscillators"}));
    EXPECT_TRUE(captions(list_view->File1).contains(QStringLiteral("Read data from workbook sheet 'Object info'")));

    // The formula kind is made under the selector's name, and stored under its own.
    model.suscept_list->grid_row = 0;
    model.suscept_list->new_item(QStringLiteral("Formula for dielectric function"));
    model.suscept_list->grid_row = 0;
    // The oscillator lands behind the formula although grid_row was set to 0 again: the formula
    // stays term 0 and the oscillator is term 1.
    model.suscept_list->new_item(QStringLiteral("Harmonic oscillator"));
    ASSERT_EQ(model.suscept_list->count(), 2);
    EXPECT_EQ(model.suscept_list->term(0)->type_spec.text(), QStringLiteral("Formula"));
    // A name that the default naming has to replace. The check further down expects "    1000",
    // padded to eight characters, even after two more terms were added and the model was
    // recomputed.
    model.suscept_list->term(1)->change_name(QStringLiteral("zz"));
    list_view->Setdefaultnames1->trigger();
    model.suscept_list->grid_row = 0;
    model.suscept_list->new_item(QStringLiteral("Tauc-Lorentz model"));
    model.suscept_list->grid_row = 0;
    model.suscept_list->new_item(QStringLiteral("Dielectric background"));
    list_view->set_grid();
    model.recalc();
    model.auto_scale_graphics(true, true);
    EXPECT_EQ(model.suscept_list->term(1)->name(), QStringLiteral("    1000"));
    save_screenshot(*view, QStringLiteral("model_window"));
    save_screenshot(*list_view, QStringLiteral("term_list_window"));
    model.suscept_list->hide();
    model.hide();

    nv_KKR_df kkr(QStringLiteral("kkr"));
    kkr.show();
    EXPECT_NE(dynamic_cast<Tv_kkr_df_model*>(kkr.object_window()), nullptr);
    kkr.suscept_list->show();
    auto* kkr_list = dynamic_cast<Tv_susceptibility_controller*>(kkr.suscept_list->object_window());
    ASSERT_NE(kkr_list, nullptr);
    // A KKR material offers a selection of its own with four kinds, against the 16 of the ordinary
    // model.
    EXPECT_EQ(kkr_list->Type_selection->count(), 4);
    EXPECT_EQ(kkr_list->Type_selection->itemText(0), QStringLiteral("OJL2 interband transition"));
    kkr.suscept_list->hide();
    kkr.hide();

    Tdf_model older;
    EXPECT_EQ(older.suscept_list->windowTitle(), QStringLiteral("Susceptibilities"));
    EXPECT_EQ(older.Recalc1->text(), QStringLiteral("&Recalc"));
    EXPECT_FALSE(older.menus.import->isVisible());
    EXPECT_EQ(captions(older.suscept_list->Actions1),
              (QStringList{"Sort oscillators", "Set default names", "Remove weak oscillators"}));
    // The separator row counts as an entry, so index 15 is a line of dashes. Passing that text to
    // new_item must create nothing and end in a warning.
    EXPECT_EQ(older.suscept_list->type_selection_texts.size(), 20);
    EXPECT_EQ(older.suscept_list->type_selection_texts[15], QStringLiteral("----------------------"));
    older.suscept_list->new_item(older.suscept_list->type_selection_texts[15]);
    // No recording scope is installed in this test, so the message arrives at the scripted
    // service.
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Warning: Object of type ---------------------- could not be created!"));
}

TEST(material_windows, dropping_a_term_on_the_engine_windows)
{
    engine_main_window_double boss;
    Tdf_list list;
    auto& model = dynamic_cast<nv_df_model&>(add_material(list, QStringLiteral("Dielectric function model"), "m"));
    model.suscept_list->grid_row = 0;
    model.suscept_list->new_item(QStringLiteral("Harmonic oscillator"));
    model.suscept_list->grid_row = 0;
    model.suscept_list->new_item(QStringLiteral("Tauc-Lorentz model"));
    // The number under which the fit entries and view bindings below refer to the model.
    const int32_t material = 1;

    fit_grid fits;
    // The third argument decides how much is dragged: 6 on term 1 hands over its parameter 2
    // alone, while 3 on term 0 hands over parameters 1 to 3. That makes four entries, with term
    // and parameter in the third and fifth places.
    term_end_drag(model, 1, 6, &fits, {});
    term_end_drag(model, 0, 3, &fits, {});
    EXPECT_EQ(fits.list.created, (std::vector<std::array<int32_t, 5>>{{1, material, 1, -1, 2},
                                                                        {1, material, 0, -1, 1},
                                                                        {1, material, 0, -1, 2},
                                                                        {1, material, 0, -1, 3}}));
    // One repaint for each drop, not for each of the four entries.
    EXPECT_EQ(fits.list.repaints, 2);

    view_page page;
    // Position 1 gives the four parameters of term 1 and position 8 gives parameter 3 of term 0,
    // so five views are created and bound in that order.
    term_end_drag(model, 1, 1, &page, {});
    term_end_drag(model, 0, 8, &page, {});
    EXPECT_EQ(page.elements, QStringList(5, QStringLiteral("Parameter view")));
    EXPECT_EQ(page.bindings, (QStringList{"1,1,1", "1,1,2", "1,1,3", "1,1,4", "1,0,3"}));
    EXPECT_EQ(page.repaints, 2);

    // A model outside the materials list takes no drops.
    nv_df_model loose(QStringLiteral("loose"));
    loose.suscept_list->new_item(QStringLiteral("Drude model"));
    // A fresh grid, so that the entries of the earlier drops cannot blur the result.
    fit_grid other;
    term_end_drag(loose, 0, 4, &other, {});
    EXPECT_TRUE(other.list.created.empty());
}

TEST(material_windows, help_topics_of_the_oscillator_dialogs_and_the_screenshot_of_a_material)
{
    EXPECT_EQ(Tharm_osc_dialog().help_topic, 2212);
    // The Drude and Debye dialogs share one topic.
    EXPECT_EQ(Tdrude_dialog().help_topic, 2213);
    EXPECT_EQ(Tdebye_relaxation_dialog().help_topic, 2213);
    EXPECT_EQ(Tbrendel_dialog().help_topic, 2214);

    nv_dielectric_function m(QStringLiteral("glass"));
    // Must come before the loop, which writes by index into arrays that need 50 points.
    m.set_range(300.0f, 2500.0f, 50, spec_unit_type::nanometer);
    for (int i = 0; i < 50; ++i) {
        // The real part rises from 2.25 to 2.74 and the imaginary part from 0 to 0.049 over the
        // range.
        m.real_data[size_t(i)] = 2.25f + 0.01f * float(i);
        m.imag_data[size_t(i)] = 0.001f * float(i);
    }
    m.width = 760;
    m.height = 560;
    m.show();
    QWidget* view = m.object_window();
    ASSERT_NE(view, nullptr);
    m.auto_scale_graphics(true, true);
    save_screenshot(*view, QStringLiteral("material_window"));
    m.hide();
}
