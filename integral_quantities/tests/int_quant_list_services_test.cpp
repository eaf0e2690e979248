// The integral quantity list's services: climates and tilt for the thermal quantities, the
// measured sheet resistance, look-ups, searches and formula terms, the JSON pairs, the report
// block, the workbook columns and report sheet, the text file, the table sheets and the drops.
#include "integral_quantities/int_quant_list.h"

#include "foundation/ordered_json.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/g_tot_iso52022.h"
#include "integral_quantities/pane_temperature.h"
#include "integral_quantities/temperature_settings_dialog.h"
#include "integral_quantities/tests/colour_fixture.h"
#include "integral_quantities/tests/quantity_fixture.h"
#include "integral_quantities/tests/recording_workbook.h"
#include "integral_quantities/u_value.h"
#include "materials/material_drop_targets.h"
#include "objects/fields/color_factors.h"
#include "test_support/scripted_user_dialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace int_quant_list_services_test {

// A probe that answers every internal quantity with 42 and notes the names asked for.
class internal_probe : public probe_quantity {
public:
    QStringList internal_asked;
    float get_internal_quantity(const QString& quantity_name) override
    {
        internal_asked << quantity_name;
        return 42.0f;
    }
};

class IntQuantListServicesTest : public quantity_list_test {
protected:
    template <class Kind>
    Kind& add(const QString& type_name)
    {
        list.grid_row = 0;
        list.new_item(type_name);
        return dynamic_cast<Kind&>(*list.item(list.count() - 1));
    }
    probe_quantity& add_probe(const QString& nickname, float value)
    {
        add_probes({nickname});
        probe_quantity& made = probe(list.count() - 1);
        made.thevalue = value;
        return made;
    }
};

// ---- Climates and tilt ----

TEST_F(IntQuantListServicesTest, ClimatesGoToTheirFamiliesInKelvinAndComeBack)
{
    auto& pane = add<first_pane_temperature>(QStringLiteral("Temperature 1st pane"));
    auto& iso = add<pane_1_temperature_ISO52022_3>(QStringLiteral("Temperature pane 1 (ISO52022)"));
    auto& glazing = add<u>(QStringLiteral("U"));
    list.temperature_settings(20, -10, 8, 23, 500, 25, 5, 2.5f, 20, 300, true);
    EXPECT_EQ(pane.ti, 293.15f);
    EXPECT_EQ(pane.ta, 263.15f);
    EXPECT_EQ(pane.hi, 8.0f);
    EXPECT_EQ(pane.he, 23.0f);
    EXPECT_EQ(pane.input_power, 500.0f);
    EXPECT_FALSE(pane.flag_kelvin);
    EXPECT_EQ(iso.ti, 298.15f);
    EXPECT_EQ(iso.ta, 278.15f);
    EXPECT_EQ(iso.h_c_i, 2.5f);
    EXPECT_EQ(iso.h_c_e, 20.0f);
    EXPECT_EQ(iso.solar_power, 300.0f);
    EXPECT_FALSE(iso.flag_kelvin);
    EXPECT_EQ(glazing.ti, 290.5f);
    EXPECT_TRUE(glazing.flag_kelvin);

    float ti = 0, ta = 0, hi = 0, he = 0, power = 0, iti = 0, ita = 0, ihi = 0, ihe = 0, ipower = 0;
    bool celsius = false;
    list.get_temperature_settings(ti, ta, hi, he, power, iti, ita, ihi, ihe, ipower, celsius);
    EXPECT_TRUE(celsius);
    EXPECT_NEAR(ti, 20, 1e-4);
    EXPECT_NEAR(ta, -10, 1e-4);
    EXPECT_EQ(power, 500.0f);
    EXPECT_NEAR(iti, 25, 1e-4);
    EXPECT_EQ(ipower, 300.0f);

    list.temperature_settings(290, 270, 7, 25, 100, 291, 271, 3, 19, 200, false);
    EXPECT_EQ(pane.ti, 290.0f);
    EXPECT_TRUE(pane.flag_kelvin);
    list.get_temperature_settings(ti, ta, hi, he, power, iti, ita, ihi, ihe, ipower, celsius);
    EXPECT_FALSE(celsius);
    EXPECT_EQ(ti, 290.0f);
    EXPECT_EQ(ita, 271.0f);
}

TEST_F(IntQuantListServicesTest, AClimateWithoutItsFamilyKeepsTheCallersValues)
{
    add<pane_1_temperature_ISO52022_3>(QStringLiteral("Temperature pane 1 (ISO52022)"));
    list.temperature_settings(1, 2, 3, 4, 5, 21, 22, 23, 24, 25, true);
    float ti = -1, ta = -1, hi = -1, he = -1, power = -1, iti = 0, ita = 0, ihi = 0, ihe = 0, ipower = 0;
    bool celsius = false;
    list.get_temperature_settings(ti, ta, hi, he, power, iti, ita, ihi, ihe, ipower, celsius);
    EXPECT_EQ(QList<float>({ti, ta, hi, he, power}), QList<float>({-1, -1, -1, -1, -1}));
    EXPECT_NEAR(iti, 21, 1e-4);
    EXPECT_EQ(ipower, 25.0f);
    EXPECT_TRUE(celsius);
}

TEST_F(IntQuantListServicesTest, ClimateDialogHandsOverAndLabelsTheViews)
{
    main_window_double window(&spectra.list);
    window.quantities = &list;
    auto& pane = add<first_pane_temperature>(QStringLiteral("Temperature 1st pane"));
    scripted_modal_runner runner;
    QString shown_ti;
    QString shown_iso_ti;
    runner.queue([&](QDialog& dialog) {
        auto& climate = static_cast<Ttemperature_settings_dialog&>(dialog);
        shown_ti = climate.ti_editor->text();
        shown_iso_ti = climate.ISO52022_ti_editor->text();
        climate.ti_editor->setText(QStringLiteral("21"));
        climate.ok_button->click();
    });
    list.edit_climate();
    EXPECT_TRUE(runner.all_steps_taken());
    // The pane's 290.5 K in degrees Celsius; the ISO family has no quantity: the
    // dialog's first named climate.
    EXPECT_EQ(shown_ti.trimmed(), QStringLiteral("17.4"));
    EXPECT_EQ(shown_iso_ti.trimmed(), QStringLiteral("24.0"));
    EXPECT_EQ(pane.ti, 294.15f);
    EXPECT_FALSE(pane.flag_kelvin);
    ASSERT_EQ(window.labels.size(), 4);
    EXPECT_TRUE(window.labels[0].startsWith(QStringLiteral("selected_climate=")));
    EXPECT_TRUE(window.labels[1].startsWith(QStringLiteral("selected_climate_parameters=(")));
    EXPECT_TRUE(window.labels[2].startsWith(QStringLiteral("selected_climate_ISO52022=")));
    EXPECT_TRUE(window.labels[3].startsWith(QStringLiteral("selected_climate_parameters_ISO52022=(")));
    EXPECT_EQ(window.calls, (QStringList{"update_data", "update_plot"}));

    runner.queue([](QDialog& dialog) {
        auto& climate = static_cast<Ttemperature_settings_dialog&>(dialog);
        climate.ti_editor->setText(QStringLiteral("30"));
        climate.Cancel_button->click();
    });
    list.edit_climate();
    EXPECT_EQ(pane.ti, 294.15f);
    EXPECT_EQ(window.labels.size(), 8);
}

TEST_F(IntQuantListServicesTest, ClimateDialogShowsEachFamilyInCelsiusWhateverItsFlag)
{
    main_window_double window(&spectra.list);
    window.quantities = &list;
    auto& pane = add<first_pane_temperature>(QStringLiteral("Temperature 1st pane"));
    auto& iso = add<pane_1_temperature_ISO52022_3>(QStringLiteral("Temperature pane 1 (ISO52022)"));
    list.temperature_settings(20, -10, 8, 23, 500, 0, 0, 0, 0, 0, true);
    iso.take_climate(300.15f, 270.15f, 3, 19, 100, false);
    EXPECT_FALSE(pane.flag_kelvin);
    EXPECT_TRUE(iso.flag_kelvin);
    scripted_modal_runner runner;
    QStringList shown;
    runner.queue([&](QDialog& dialog) {
        auto& climate = static_cast<Ttemperature_settings_dialog&>(dialog);
        for (const QLineEdit* edit :
             {climate.ti_editor, climate.ta_editor, climate.ISO52022_ti_editor, climate.ISO52022_ta_editor})
            shown << edit->text().trimmed();
        climate.Cancel_button->click();
    });
    list.edit_climate();
    EXPECT_EQ(shown, (QStringList{"20.0", "-10.0", "27.0", "-3.0"}));
}

TEST_F(IntQuantListServicesTest, ClimateDialogOnlyInTheCoatingDesignWindow)
{
    scripted_modal_runner runner;
    list.edit_climate();
    EXPECT_TRUE(runner.shown.isEmpty());
}

TEST_F(IntQuantListServicesTest, TiltPromptAsksUntilTheAngleLiesFrom0To180)
{
    main_window_double window(&spectra.list);
    window.quantities = &list;
    for (const char* refused : {"181", "-1", "12.5"}) {
        scripted_dialogs().queue_text(QString::fromLatin1(refused));
        scripted_dialogs().queue_button(dialog_answer::ok);
    }
    scripted_dialogs().queue_text(QStringLiteral("0"));
    list.edit_window_tilt_angle();
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("The tilt angle must be smaller than 180°. Try again ..."),
                           QStringLiteral("The tilt angle cannot be smaller than 0°. Try again ..."),
                           QStringLiteral("12.5 could not be converted to an angle! Try again ...")}));
    EXPECT_EQ(list.global_window_tilt_angle, 0);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("tilt 0")});
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Window tilt angle"));

    scripted_dialogs().clear();
    scripted_dialogs().queue_text(QStringLiteral("180"));
    list.edit_window_tilt_angle();
    EXPECT_EQ(list.global_window_tilt_angle, 180);
    scripted_dialogs().clear();
    scripted_dialogs().queue_cancel();
    list.edit_window_tilt_angle();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(list.global_window_tilt_angle, 180);
}

TEST_F(IntQuantListServicesTest, TiltAngleReachesEveryUValueQuantity)
{
    auto& glazing = add<u>(QStringLiteral("U"));
    auto& pane = add<first_pane_temperature>(QStringLiteral("Temperature 1st pane"));
    add_probe(QStringLiteral("p"), 0);
    list.set_window_tilt_angle(45);
    EXPECT_EQ(glazing.tilt_angle, 45.0f);
    EXPECT_EQ(pane.tilt_angle, 45.0f);
    // Another owner: only the list's angle.
    scripted_dialogs().queue_text(QStringLiteral("30"));
    list.edit_window_tilt_angle();
    EXPECT_EQ(list.global_window_tilt_angle, 30);
    EXPECT_EQ(glazing.tilt_angle, 45.0f);
}

// ---- Values for the model ----

TEST_F(IntQuantListServicesTest, MeasuredSheetResistanceFeedsOnlyTheExactNickname)
{
    auto& fitted = add<integral_quantity>(QStringLiteral("Sheet resistance"));
    fitted.nickname = QStringLiteral("Sheet resistance fit");
    auto& other = add<integral_quantity>(QStringLiteral("Sheet resistance"));
    other.nickname = QStringLiteral("sheet resistance fit");
    add_probe(QStringLiteral("Sheet resistance fit"), 0);
    list.import_measured_sheet_resistance(12.5f);
    EXPECT_EQ(fitted.target_value, 12.5f);
    EXPECT_EQ(other.target_value, 0.0f);
    EXPECT_EQ(probe(2).target_value, 0.0f);
}

TEST_F(IntQuantListServicesTest, QuantitiesOfAChangedSpectrumRecomputeExceptTheCaller)
{
    probe_quantity& a = add_probe(QStringLiteral("a"), 0);
    probe_quantity& b = add_probe(QStringLiteral("b"), 0);
    probe_quantity& c = add_probe(QStringLiteral("c"), 0);
    c.the_spectrum_object = spectra[1];
    list.update_functions_depending_on_spectrum(spectra[0], &b);
    EXPECT_EQ(QList<int>({a.computations, b.computations, c.computations}), QList<int>({1, 0, 0}));
}

TEST_F(IntQuantListServicesTest, LookUpsByIndexAndName)
{
    probe_quantity& tv = add_probe(QStringLiteral(" Tv "), 0.5f);
    tv.factor = 100;
    tv.the_unit = QStringLiteral("%");
    probe_quantity& plain = add_probe(QString(), 0.25f);
    EXPECT_EQ(list.value_of_int_quant(0), 50.0f);
    EXPECT_EQ(list.raw_value_of_int_quant(0), 0.5f);
    EXPECT_EQ(list.value_of_int_quant(2), 0.0f);
    EXPECT_EQ(list.value_of_int_quant(-1), 0.0f);
    EXPECT_EQ(list.raw_value_of_int_quant(5), 0.0f);
    QString name = QStringLiteral("kept");
    list.name_of_int_quant(2, name);
    EXPECT_EQ(name, QStringLiteral("kept"));
    list.name_of_int_quant(0, name);
    EXPECT_EQ(name, QStringLiteral(" Tv  [%]"));
    EXPECT_EQ(list.index_of_nickname(QStringLiteral("Tv")), 0);
    EXPECT_EQ(list.index_of_nickname(QStringLiteral("tv")), -1);
    EXPECT_EQ(list.index_of_nickname(QStringLiteral(" Probe quantity")), 1);
    EXPECT_EQ(list.value_of_int_quant_by_nickname(QStringLiteral("Probe quantity")), plain.thevalue);
    EXPECT_EQ(list.value_of_int_quant_by_nickname(QStringLiteral("none")), 0.0f);
}

TEST_F(IntQuantListServicesTest, SearchIgnoresLetterCaseAndTheLastMatchWins)
{
    add_probe(QStringLiteral("Light Transmittance"), 0.7f);
    add_probe(QStringLiteral("Solar"), 0.4f);
    add_probe(QStringLiteral("Light reflectance"), 0.1f).factor = 100;
    bool found = false;
    EXPECT_EQ(list.get_number_from_search_string(QStringLiteral("transmit"), found), 0.7f);
    EXPECT_TRUE(found);
    EXPECT_EQ(list.get_number_from_search_string(QStringLiteral("light"), found), 10.0f);
    EXPECT_EQ(list.get_number_from_search_string(QStringLiteral("colour"), found), 0.0f);
    EXPECT_FALSE(found);
}

TEST_F(IntQuantListServicesTest, FormulaTermsFindQuantityBySpectrumAndKind)
{
    list.item_kinds.push_back({QStringLiteral("Internal probe"), [](generic_keldo_object&) {
                                   return std::unique_ptr<generic_keldo_object>(std::make_unique<internal_probe>());
                               }});
    auto& tv = add<internal_probe>(QStringLiteral("Internal probe"));
    tv.nickname = QStringLiteral("Tv");
    tv.thevalue = 0.7f;
    tv.factor = 100;
    tv.target_value = 0.3f;
    probe_quantity& unnamed = add_probe(QString(), 0.2f);
    unnamed.spectrum_internal = integral_quantity::spectrum_experiment;
    float number = -1;
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("Tv"), QStringLiteral(" sim a , Simulation "), number));
    EXPECT_EQ(number, 0.7f);
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("Tv"), QStringLiteral("Sim A,simulation,target value"), number));
    EXPECT_EQ(number, 0.3f);
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("Tv"), QStringLiteral("Sim A,simulation, Target value"), number));
    EXPECT_EQ(number, 42.0f);
    EXPECT_EQ(tv.internal_asked, QStringList{QStringLiteral("Target value")});
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("Probe quantity"), QStringLiteral("SIM A,EXPERIMENT"), number));
    EXPECT_EQ(number, 0.2f);
    number = -1;
    EXPECT_FALSE(list.evaluate_string(QStringLiteral("tv"), QStringLiteral("Sim A,simulation"), number));
    EXPECT_FALSE(list.evaluate_string(QStringLiteral("Tv"), QStringLiteral("Sim B,simulation"), number));
    EXPECT_FALSE(list.evaluate_string(QStringLiteral("Tv"), QStringLiteral("Sim A,experiment"), number));
    EXPECT_EQ(number, -1.0f);
}

// ---- Reports and exports ----

TEST_F(IntQuantListServicesTest, JsonPairsKeepOrderAndRepeatedNames)
{
    add_probe(QStringLiteral("Tv"), 0.7f);
    add_probe(QStringLiteral("Tv"), 0.5f);
    ordered_json_object json;
    list.add_current_data_to_json(json);
    ASSERT_EQ(json.pairs().size(), 2u);
    EXPECT_EQ(json.pairs()[0].name, QStringLiteral("Sim A,Tv"));
    EXPECT_EQ(std::get<QString>(json.pairs()[0].value), QStringLiteral("0.7000"));
    EXPECT_EQ(std::get<QString>(json.pairs()[1].value), QStringLiteral("0.5000"));
}

TEST_F(IntQuantListServicesTest, ReportBlockBetweenItsMarkers)
{
    add_probe(QStringLiteral("Tv"), 0.7f);
    QStringList lines;
    list.add_current_data_to_measurement_report(lines);
    EXPECT_EQ(lines,
              (QStringList{"[integral quantities]", "", "Sim A,Tv,    0.7000", "", "[end integral quantities]", ""}));
    main_window_double window(&spectra.list);
    window.quantities = &list;
    list.add_current_data_to_measurement_report(lines);
    EXPECT_EQ(lines, (QStringList{"[integral quantities]", "", "Sim A,Tv,    0.7000", "", "Default Sim A,Tv,    0.7000",
                                  "", "[end integral quantities]", ""}));
}

TEST_F(IntQuantListServicesTest, WorkbookColumnsAndReportSheet)
{
    probe_quantity& tv = add_probe(QStringLiteral("Tv"), 0.5f);
    tv.factor = 100;
    tv.the_unit = QStringLiteral("%");
    tv.decimals = 2;
    tv.optimization = true;
    tv.target_value = 0.25f;
    probe_quantity& plain = add_probe(QString(), 0.125f);
    plain.the_spectrum_object = nullptr;
    plain.spectrum_internal = 2;
    recording_workbook book;
    list.export_values_to_workbook_vertical(book, QStringLiteral("Batch"), 3, 2);
    list.export_names_to_workbook_vertical(book, QStringLiteral("Batch"), 3, 1);
    EXPECT_EQ((book.cells[{3, 2}]), QStringLiteral("0.5|2"));
    EXPECT_EQ((book.cells[{4, 2}]), QStringLiteral("0.125|4"));
    EXPECT_EQ((book.cells[{3, 1}]), QStringLiteral("Tv"));
    EXPECT_EQ((book.cells[{4, 1}]), QStringLiteral("Probe quantity"));

    list.write_report(&book, 1);
    EXPECT_EQ(book.sheets, QStringList{QStringLiteral("Integral quantities")});
    EXPECT_EQ((book.cells[{1, 1}]), QStringLiteral("Integral quantities"));
    QStringList titles;
    for (int column = 2; column <= 8; ++column)
        titles << book.cells[{3, column}];
    EXPECT_EQ(titles, (QStringList{"Value", "Type (or nickname)", "Spectrum", "sim/exp", "Optimize", "Target value",
                                   "Weight"}));
    QStringList first;
    QStringList second;
    for (int column = 1; column <= 8; ++column) {
        first << book.cells[{4, column}];
        second << book.cells[{5, column}];
    }
    EXPECT_EQ(first, (QStringList{"  1", "50", "Tv [%]", "Sim A", "Simulation", "On", "0.25", "1"}));
    EXPECT_EQ(second, (QStringList{"  2", "0.125", "Probe quantity", "-", "-", "Off", "0", "1"}));
    book.cells.clear();
    list.write_report(&book, 2);
    EXPECT_TRUE(book.cells.empty());
    EXPECT_EQ(book.sheets.size(), 1);
}

TEST_F(IntQuantListServicesTest, TextFileOfNamesAndValuesReplacesTheOldOne)
{
    probe_quantity& tv = add_probe(QStringLiteral("Tv"), 0.5f);
    tv.factor = 100;
    add_probe(QStringLiteral("Rv"), 0.125f);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.txt"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older and longer file that is replaced\r\n");
    }
    EXPECT_TRUE(list.save_to_text_file(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Tv\r\n50\r\nRv\r\n0.125\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("values.txt")});
    EXPECT_FALSE(list.save_to_text_file(dir.filePath(QStringLiteral("missing/values.txt"))));
}

TEST_F(IntQuantListServicesTest, TableSheetsFromTheColorimetricTables)
{
    color_factors tables;
    tables.create();
    color_factors* former_tables = the_color_factors;
    the_color_factors = &tables;
    recording_workbook book;
    report_window_service* former_book = report_window;
    report_window = &book;

    list.Colormatchingfunctions1->trigger();
    EXPECT_EQ(book.sheets, QStringList{QStringLiteral("Color matching 2°")});
    EXPECT_EQ((book.cells[{1, 1}]), QStringLiteral("Wavelength [nm]"));
    EXPECT_EQ((book.cells[{1, 4}]), QStringLiteral("z"));
    EXPECT_EQ((book.cells[{2, 1}]), QStringLiteral("380"));
    EXPECT_EQ((book.cells[{82, 1}]), QStringLiteral("780"));
    EXPECT_EQ((book.cells[{82, 3}]), QString::number(static_cast<double>(tables.y[80])));
    EXPECT_TRUE(book.shown);

    list.D65spectrum1->trigger();
    EXPECT_EQ(book.sheets.last(), QStringLiteral("Light source D65"));
    EXPECT_EQ((book.cells[{1, 2}]), QStringLiteral("Intensity D65"));
    EXPECT_EQ((book.cells[{2, 2}]), QString::number(static_cast<double>(tables.illuminant_at(1, 0))));

    // The DIN 67507 table is not shipped: no sheet, a message.
    scripted_dialogs().clear();
    const int sheets = int(book.sheets.size());
    list.S1->trigger();
    EXPECT_EQ(int(book.sheets.size()), sheets);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{missing_weighting_table_message(weighting_table::solar_din67507)});

    report_window = former_book;
    the_color_factors = former_tables;
}

using IlluminantImportTest = colour_quantity_test;

TEST_F(IlluminantImportTest, ChosenFileGoesToTheColorimetricTables)
{
    Tint_quant_list list;
    const int32_t before = tables.no_illus();
    scripted_dialogs().queue_cancel();
    list.Importadditionalilluminantsforcolorcomputations1->trigger();
    EXPECT_EQ(tables.no_illus(), before);
    scripted_dialogs().queue_file(write_equal_energy_file());
    list.Importadditionalilluminantsforcolorcomputations1->trigger();
    EXPECT_EQ(tables.no_illus(), before + 1);
    EXPECT_EQ(tables.illu_string(before), QStringLiteral("E"));
}

// ---- Drops ----

class page_grid : public QObject, public view_page_drop_target, public integral_quantity_page_target {
public:
    QStringList calls;
    bool shows_quantities = true;
    int32_t element_at(int32_t, int32_t) override { return -1; }
    bool set_field_view_source(int32_t, generic_keldo_object&) override { return false; }
    void new_item(const QString& element_type) override { calls << QStringLiteral("new ") + element_type; }
    bool set_df_parameter_of_last(int32_t, int32_t) override { return false; }
    bool set_suscept_parameter_of_last(int32_t, int32_t, int32_t) override { return false; }
    bool set_layer_parameter_of_last(int32_t, int32_t) override { return false; }
    bool set_integral_quantity_of_last(generic_keldo_object& quantity) override
    {
        calls << QStringLiteral("show ") + quantity.name();
        return shows_quantities;
    }
    void repaint_view_grid() override { calls << QStringLiteral("repaint"); }
};

TEST_F(IntQuantListServicesTest, DroppedQuantityBecomesAViewElementOnAPage)
{
    main_window_double window(&spectra.list);
    window.quantities = &list;
    add_probe(QStringLiteral("Tv"), 0.5f);
    page_grid page;

    list.grid_row = 1;
    list.gridEndDrag(&page, 5, 6);
    EXPECT_EQ(page.calls, (QStringList{"new Integral quantity view", "show Tv", "repaint"}));

    page.calls.clear();
    page.shows_quantities = false;
    list.gridEndDrag(&page, 0, 0);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("New object of type Integral quantity view not found!")});

    // The current row holds no quantity: the page gets an unbound element and the message.
    page.calls.clear();
    scripted_dialogs().clear();
    list.grid_row = 3;
    list.gridEndDrag(&page, 0, 0);
    EXPECT_EQ(page.calls, (QStringList{"new Integral quantity view", "repaint"}));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("New object of type Integral quantity view not found!")});
    EXPECT_TRUE(window.calls.isEmpty());
}

}  // namespace int_quant_list_services_test
