/*
 * Checks how a spectrum takes in, changes, judges, copies and writes its measured values, working
 * on real spectra owned by the fixture's list. Each test gets a spectrum from measured(), sets
 * public fields as the windows or a device would, runs one action and compares the experiment's
 * values with numbers worked out by hand. The reference field links several tests: it scales data
 * on import and acquisition, and is divided out again when the original experiment is written.
 * User prompts are answered from queues filled beforehand, so texts must be queued in the order in
 * which the code asks. Messages arrive either in the scripted dialogs or on the message board, and
 * both are cleared before a check that counts or searches them.
 */
#include "spectra/spectrum_simulation.h"

#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/memo_dialog.h"
#include "spectra/tests/spectra_stand_ins.h"
#include "spectra/tests/spectrum_fixture.h"
#include "test_support/manual_ticks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <limits>

namespace {

class MeasuredData : public spectrum_test {
protected:
    // A spectrum on 400 ... 600 nm (5 points) with the measured values given on the same grid.
    TSpectrum_simulation& measured(std::vector<float> values, spec_unit_type unit = spec_unit_type::nanometer)
    {
        // The simulation stays at five points in nm whatever is passed in; the unit and the number
        // of values shape the experiment alone. Passing wavenumber thus produces a unit mismatch
        // on purpose. The spectrum is appended to the list, and references from earlier calls
        // remain in use, as where one spectrum writes a file and another reads it.
        TSpectrum_simulation& made = new_spectrum(400.0f, 600.0f, 5);
        // The point count is taken from values before the vector is moved away on the next line;
        // the other order would set a range of no points.
        made.experiment->set_range(400.0f, 600.0f, int32_t(values.size()), unit);
        made.experiment->y_data = std::move(values);
        return made;
    }
    static void reference(TSpectrum_simulation& spectrum, const QString& formula)
    {
        // Setting the formula is followed by recalc so that the reference field holds values for
        // it before an import or export uses them.
        spectrum.reference_field->set_formula(formula);
        spectrum.reference_field->recalc();
    }
    static std::vector<float> values_of(const Tgeneric_y_field& field) { return field.y_data; }

    // A fresh folder for each test, deleted with its files when the fixture goes, so file
    // existence checks start from nothing.
    QTemporaryDir folder;
};

}  // namespace

TEST_F(MeasuredData, PostProcessingAfterImport)
{
    struct post_case {
        const char* formula;
        bool divide;
        std::vector<float> expected;
    };
    // Reference 0.5: multiplied unless the formula names REFERENCE; division by 100 first.
    const post_case cases[] = {
        {"", false, {1, 2, 3, 4, 5}},
        {"Y*2", true, {0.01f, 0.02f, 0.03f, 0.04f, 0.05f}},
        {"MEASUREMENT/REFERENCE", false, {2, 4, 6, 8, 10}},
    };
    // First value traced: with no formula 2 * 0.5 = 1. With "Y*2" and division, 2 / 100 * 0.5 =
    // 0.01, so the factor 2 of the formula is not applied to the measured data. With REFERENCE
    // named, the 2 stays as imported, since the formula itself is expected to deal with the
    // reference.
    for (const post_case& c : cases) {
        SCOPED_TRACE(c.formula);
        TSpectrum_simulation& s = measured({2, 4, 6, 8, 10});
        reference(s, QStringLiteral("0.5"));
        s.set_formula(QString::fromLatin1(c.formula));
        s.divide_by_100 = c.divide;
        s.after_import_action();
        for (size_t i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(s.experiment->y_data[i], c.expected[i]);
    }

    // The default reference "1.0" leaves the data; a unit mismatch only warns; a WVASE32 angle is taken.
    message_board->clear();
    TSpectrum_simulation& s = measured({2, 4, 6, 8, 10}, spec_unit_type::wavenumber);
    s.experiment->set_range(400.0f, 600.0f, 5, spec_unit_type::wavenumber);
    s.experiment->wvase32_angle_detected = true;
    s.experiment->wvase32_file_angle = 55.5f;
    // The largest measured value is 10, so this rule fails. That shows that the import runs the
    // validation itself and stores the result, while the data stay in place.
    s.validate_measured_spectra_rules = {QStringLiteral("whole range measured maximum>20")};
    s.after_import_action();
    EXPECT_EQ(values_of(*s.experiment), (std::vector<float>{2, 4, 6, 8, 10}));
    EXPECT_TRUE(message_board->lines().contains(
        QStringLiteral("Warning: Spectral unit of experiment does not match that of the simulation!")));
    EXPECT_FALSE(s.measured_data_validation_ok);
    EXPECT_EQ(s.incidence_angle, 55.5f);
    // The detected angle has to reach the text shown to the user as well as the number, with two
    // decimals.
    EXPECT_EQ(s.angle_text.trimmed(), QStringLiteral("55.50"));
}

TEST_F(MeasuredData, Wvase32SearchString)
{
    struct wvase_case {
        uint8_t type;
        float angle;
        uint8_t polarization;
        const char* expected;
        float expected_angle;
    };
    // The first letter is the polarization: s for 0, p for 1, u for 2, but u whatever the setting
    // at 0 and 180 degrees. Then comes T or R for the quantity; 1-R-T has neither and stays at
    // "s". Angles above 90 are folded back, 180 - 120 = 60, and add r. Reflection from the front
    // adds b, while transmission from the front adds nothing.
    const wvase_case cases[] = {
        {transmittance, 60, 1, "pT", 60},  {transmittance, 120, 2, "uTr", 60}, {reflectance, 0, 0, "uRb", 0},
        {atr, 45, 0, "sRb", 45},           {absorbance, 180, 1, "uTr", 0},     {one_minus_r_minus_t, 30, 0, "s", 30},
        {reflection_absorbance, 100, 1, "pRr", 80},
    };
    TSpectrum_simulation& s = measured({0, 0, 0, 0, 0});
    for (const wvase_case& c : cases) {
        s.spectrum_type = c.type;
        s.incidence_angle = c.angle;
        s.polarization_type = c.polarization;
        // Set again for each case, so that the check below proves that the preparation clears a
        // detection left from an earlier import.
        s.experiment->wvase32_angle_detected = true;
        s.prepare_wvase32_import();
        EXPECT_EQ(s.experiment->wvase32_spectrum_type, QString::fromLatin1(c.expected)) << c.expected;
        EXPECT_EQ(s.experiment->wvase32_search_angle, c.expected_angle) << c.expected;
        EXPECT_FALSE(s.experiment->wvase32_angle_detected);
    }
    // A search string given by the user wins over the derived one, and its angle comes along. The
    // spectrum still holds the last case, which alone would give "pRr" and 80.
    s.wvase32_search_string = QStringLiteral("sR");
    s.wvase32_search_angle = 70;
    s.prepare_wvase32_import();
    EXPECT_EQ(s.experiment->wvase32_spectrum_type, QStringLiteral("sR"));
    EXPECT_EQ(s.experiment->wvase32_search_angle, 70.0f);

    // The angle box asks again after a text that is no number.
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    // This button closes the error message between the two questions; the text queued after it
    // answers the second one.
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("65.5"));
    s.edit_wvase32_search_angle();
    EXPECT_EQ(s.wvase32_search_angle, 65.5f);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Error converting this string to a number: abc")});
}

TEST_F(MeasuredData, SmoothingAndSubtractAverage)
{
    // Points 400, 450, ..., 600 nm; the range 450 ... 550 gives i_a 1 and i_b 3.
    TSpectrum_simulation& s = measured({0, 3, 0, 3, 0});
    s.smooth_wn_min = 450;
    s.smooth_wn_max = 550;
    s.smooth_times = 1;
    s.do_data_smoothing();
    // Each point becomes the mean of itself and its neighbours inside the range, taken from the
    // old values. At 450 nm that is (3 + 0) / 2 = 1.5, as 400 nm lies outside; at 500 nm it is (3
    // + 0 + 3) / 3 = 2. The points outside the range keep their 0.
    EXPECT_EQ(values_of(*s.experiment), (std::vector<float>{0, 1.5f, 2, 1.5f, 0}));

    // Ranges outside the data, or only two points wide, change nothing.
    for (const auto& [from, to] : {std::pair{700.0f, 900.0f}, std::pair{100.0f, 300.0f}, std::pair{450.0f, 510.0f}}) {
        TSpectrum_simulation& unchanged = measured({0, 3, 0, 3, 0});
        unchanged.smooth_wn_min = from;
        unchanged.smooth_wn_max = to;
        unchanged.do_data_smoothing();
        EXPECT_EQ(values_of(*unchanged.experiment), (std::vector<float>{0, 3, 0, 3, 0})) << from << " " << to;
    }

    // The smoothing range is taken in the measured spectrum's own unit.
    TSpectrum_simulation& own_unit = measured({0, 3, 0, 3, 0}, spec_unit_type::wavenumber);
    own_unit.smooth_wn_min = 450;
    own_unit.smooth_wn_max = 550;
    own_unit.do_data_smoothing();
    // The numbers are those of a single pass although smooth_times is left as the new spectrum has
    // it. Were 450 and 550 taken as nm and converted, they would miss this data and nothing would
    // change.
    EXPECT_EQ(values_of(*own_unit.experiment), (std::vector<float>{0, 1.5f, 2, 1.5f, 0}));

    // High-pass: the values less their smoothed copy over all points.
    TSpectrum_simulation& high_pass = measured({3, 0, 3, 0, 3});
    high_pass.smooth_times = 1;
    high_pass.subtract_average();
    // The smoothed copy is 1.5, 2, 1, 2, 1.5, with two-value means at the ends. The middle point
    // gives 3 - 1 = 2 and its neighbours 0 - 2 = -2.
    EXPECT_EQ(values_of(*high_pass.experiment), (std::vector<float>{1.5f, -2, 2, -2, 1.5f}));
    TSpectrum_simulation& two = measured({1, 3});
    two.subtract_average();
    // Two points are enough here, unlike for smoothing in a range: both averages are 2, which
    // leaves -1 and 1. A single point has no neighbour and keeps its value instead of turning into
    // 0.
    EXPECT_EQ(values_of(*two.experiment), (std::vector<float>{-1, 1}));
    TSpectrum_simulation& one = measured({7});
    one.subtract_average();
    EXPECT_EQ(values_of(*one.experiment), (std::vector<float>{7}));

    // The dialog asks each value until it is valid.
    TSpectrum_simulation& asked = measured({0, 3, 0, 3, 0});
    // The texts come in pairs, one refused and one accepted: 0 then 450 for the lower end, 400
    // then 550 for the upper end, which has to lie above 450, and 1.5 then 1 for the whole number
    // of passes.
    for (const char* text : {"0", "450", "400", "550", "1.5", "1"})
        scripted_dialogs().queue_text(QString::fromLatin1(text));
    asked.Smoothexperimentaldata1Click();
    EXPECT_EQ(asked.smooth_wn_min, 450.0f);
    EXPECT_EQ(asked.smooth_wn_max, 550.0f);
    EXPECT_EQ(asked.smooth_times, 1);
    EXPECT_EQ(values_of(*asked.experiment), (std::vector<float>{0, 1.5f, 2, 1.5f, 0}));
}

TEST_F(MeasuredData, ValidationRules)
{
    TSpectrum_simulation& s = measured({0.02f, 0.04f, 0.06f, 0.08f, 0.1f});
    s.experiment->set_range(500.0f, 600.0f, 5, spec_unit_type::nanometer);
    // On this grid the step is 25 nm, so 550 nm is the third point with 0.06, above 0.05. The
    // largest value, 0.1, is below 1.
    s.validate_measured_spectra_rules = {QStringLiteral("measured value at 550 nm>0.05"),
                                         QStringLiteral("whole range measured maximum<1")};
    EXPECT_TRUE(s.measured_data_validation());
    s.validate_measured_spectra_rules = {};
    // With no rules there is nothing to fail, so the data count as valid.
    EXPECT_TRUE(s.measured_data_validation());

    // Each failing rule is reported and every rule is checked.
    message_board->clear();
    s.validate_measured_spectra_rules = {QStringLiteral("whole range measured minimum=0.02"),
                                         QStringLiteral("no such request<3"),
                                         QStringLiteral("whole range measured maximum>abc"),
                                         QString(),
                                         QStringLiteral("whole range measured maximum>0.5")};
    EXPECT_FALSE(s.measured_data_validation());
    const QStringList board = message_board->lines();
    EXPECT_TRUE(board.contains(QStringLiteral("The function no such request could not be evaluated!")));
    EXPECT_TRUE(board.contains(QStringLiteral("abc could not be converted to a number!")));
    // At least three of the five rules fail, yet the user sees a single dialog message. The rules
    // that cannot be evaluated are explained on the message board instead.
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);

    // The rules dialog: the edited lines replace the rules and the result is shown.
    scripted_dialogs().clear();
    // The runner stands in for showing the dialog: it types the text and returns the result of the
    // OK button. The cast to a reference throws if some other dialog is opened.
    install_modal_runner([](QDialog& dialog) {
        auto& memo = dynamic_cast<Tmemo_dialog_form&>(dialog);
        EXPECT_EQ(memo.windowTitle(), QStringLiteral("Validation rules for measured spectrum"));
        memo.memo->setPlainText(QStringLiteral("whole range measured maximum<1\nangle of incidence=0"));
        return int(QDialog::Accepted);
    });
    s.edit_validation_rules();
    // The runner is taken out before the checks, so that dialogs opened later are not answered by
    // this lambda.
    install_modal_runner({});
    EXPECT_EQ(s.validate_measured_spectra_rules.size(), 2);
    // Two lines of text become two rules, and both hold: the largest value is 0.1 and the angle of
    // a new spectrum is 0. Accepting the dialog validates at once.
    EXPECT_TRUE(s.measured_data_validation_ok);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Validation ok")});
}

TEST_F(MeasuredData, AcquisitionDeletionAndCopies)
{
    TSpectrum_simulation& s = measured({1, 1, 1, 1, 1});
    s.get_acquired_spectrum();  // no device: nothing
    EXPECT_EQ(values_of(*s.experiment), (std::vector<float>{1, 1, 1, 1, 1}));

    stand_in_device device;
    // The spectrum outlives this local device, because the list is cleared only in TearDown. The
    // assignment therefore has to be reset before the test ends.
    s.my_spectrometer = &device;
    s.spectrometer_spectrum_index = 3;
    reference(s, QStringLiteral("2"));
    s.get_acquired_spectrum();
    EXPECT_EQ(device.exported_index, 3);
    // The acquisition replaces the grid along with the values: five points before, three now.
    EXPECT_EQ(s.experiment->no_points, 3);
    EXPECT_EQ(values_of(*s.experiment), (std::vector<float>{0.2f, 0.4f, 0.6f}));

    // The device that returns a given spectrum gets the simulated values first.
    s.set_formula(QStringLiteral("1E4/X"));
    s.spectrum_type = no_quantity;
    s.recalc();
    // Acquired values are multiplied by the reference as after an import. With 1 they can be
    // compared directly with the simulated ones; the earlier 2 would double them.
    reference(s, QStringLiteral("1"));
    device.returns_given = true;
    s.get_acquired_spectrum();
    EXPECT_EQ(device.given_unit, spec_unit_type::nanometer);
    EXPECT_EQ(values_of(*s.experiment), s.y_data);

    scripted_dialogs().clear();
    s.show_spectrometer_assignment();
    EXPECT_EQ(scripted_dialogs().messages().value(0),
              QStringLiteral("Spectrometer assignment:\n\r\n\rSpectrometer: Device\n\r    Spectrum: Recording 3"));
    s.reset_spectrometer_assignment();
    s.show_spectrometer_assignment();
    EXPECT_EQ(scripted_dialogs().messages().value(1), QStringLiteral("No spectrometer assigned."));

    // Copies through temporary SPC files keep range, unit and values; none is left behind.
    const QStringList before = QDir(GetRoamingUserAppDataPath() + u'/' + application_name()).entryList(QDir::Files);
    // Another unit, range and point count than the simulation has, so that the flip below shows
    // whether these travel together with the values.
    s.experiment->set_range(1000.0f, 2000.0f, 3, spec_unit_type::wavenumber);
    s.experiment->y_data = {7, 8, 9};
    s.save_simulated_spectrum_as_target_spectrum();
    EXPECT_TRUE(s.show_target_spectrum);
    EXPECT_EQ(s.target_spectrum->y_data, s.y_data);
    EXPECT_EQ(s.target_spectrum->spectral_unit, spec_unit_type::nanometer);
    s.flip_measured_and_target_spectrum();
    EXPECT_EQ(values_of(*s.experiment), s.y_data);
    EXPECT_EQ(s.target_spectrum->y_data, (std::vector<float>{7, 8, 9}));
    EXPECT_EQ(s.target_spectrum->spectral_unit, spec_unit_type::wavenumber);
    EXPECT_EQ(s.target_spectrum->min, 1000.0f);
    // After the flip the experiment already equals the simulation. Zeroing it first makes the next
    // check prove that the values were really written.
    s.experiment->y_data.assign(size_t(s.experiment->no_points), 0.0f);
    s.save_simulated_spectrum_as_measured_spectrum();
    EXPECT_EQ(values_of(*s.experiment), s.y_data);
    EXPECT_EQ(QDir(GetRoamingUserAppDataPath() + u'/' + application_name()).entryList(QDir::Files), before);

    // Values an SPC file cannot hold are refused once by the export; nothing is copied or thrown.
    const std::vector<float> target_before = s.target_spectrum->y_data;
    const std::vector<float> measured_before = values_of(*s.experiment);
    const std::vector<float> simulated = s.y_data;
    s.y_data[0] = std::numeric_limits<float>::infinity();
    s.show_target_spectrum = false;
    scripted_dialogs().clear();
    EXPECT_NO_THROW(s.save_simulated_spectrum_as_target_spectrum());
    // The switch was turned off just before the call, so a refused copy is seen not to turn it on.
    EXPECT_FALSE(s.show_target_spectrum);
    EXPECT_EQ(s.target_spectrum->y_data, target_before);
    s.y_data = simulated;
    s.experiment->y_data[0] = std::numeric_limits<float>::infinity();
    EXPECT_NO_THROW(s.flip_measured_and_target_spectrum());
    EXPECT_EQ(s.target_spectrum->y_data, target_before);
    // The flip is all or nothing: the measured values cannot be exported, so the target keeps its
    // values and the experiment is not overwritten with them either.
    EXPECT_EQ(s.experiment->y_data[0], std::numeric_limits<float>::infinity());
    // One message for each of the two refused calls; the flip stops at its first failure and does
    // not complain again.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList(2, QStringLiteral("Error - values that are not numbers or too large do not fit an SPC file, "
                                            "file not exported!")));
    s.experiment->y_data = measured_before;
    EXPECT_EQ(QDir(GetRoamingUserAppDataPath() + u'/' + application_name()).entryList(QDir::Files), before);

    // The U-value object's dialog and emissivity; without one both are refused.
    s.edit_u_value_parameters();
    s.set_emissivity(QStringLiteral("3"), 0.1f);
    // This reference points into the object that the spectrum owns, so its values are checked
    // before my_u_value is reset below.
    const auto& u_value = dynamic_cast<const stand_in_u_value&>(*s.my_u_value);
    EXPECT_EQ(u_value.edits, 1);
    EXPECT_EQ(u_value.emissivity, 0.1f);
    s.my_u_value.reset();
    message_board->clear();
    s.edit_u_value_parameters();
    s.set_emissivity(QStringLiteral("3"), 0.1f);
    EXPECT_EQ(message_board->lines().count(QStringLiteral("Error: The U-value computation is not available!")), 2);

    s.delete_measurement();
    // Deleting leaves one point with value 0 on the old range, not an empty field, so code that
    // reads a first value still finds one.
    EXPECT_EQ(s.experiment->no_points, 1);
    EXPECT_EQ(values_of(*s.experiment), (std::vector<float>{0}));
    EXPECT_EQ(s.experiment->min, 400.0f);
    EXPECT_EQ(s.experiment->max, 600.0f);
}

TEST_F(MeasuredData, AutomaticExportRetriesAndGivesUp)
{
    // The clock is driven by hand while this object lives: waits advance it without real delay,
    // which lets the elapsed time be compared exactly.
    const manual_ticks ticks;
    TSpectrum_simulation& s = measured({1, 2, 3, 4, 5});
    s.automation_export = true;
    s.automation_export_file = folder.filePath(QStringLiteral("auto.xy"));
    s.automation_export_format = 2;
    s.process_automation_step(QDateTime(), 1, 0);
    ASSERT_TRUE(QFile::exists(s.automation_export_file));
    // A second step replaces the file without a complaint.
    s.process_automation_step(QDateTime(), 2, 0);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // Formats without writer write nothing and say so.
    message_board->clear();
    s.automation_export_format = 5;
    // A new file name, because auto.xy from the steps above exists and would hide whether format 5
    // wrote something.
    s.automation_export_file = folder.filePath(QStringLiteral("auto.csv"));
    s.process_automation_step(QDateTime(), 3, 0);
    EXPECT_FALSE(QFile::exists(s.automation_export_file));
    EXPECT_TRUE(message_board->lines().join(u'|').contains(QStringLiteral("format 5")));

    // A folder that does not exist: five attempts, each followed by five waits of 100 ms.
    s.automation_export_format = 3;
    s.automation_export_file = folder.filePath(QStringLiteral("missing/auto.spc"));
    const int64_t start = my_gettickcount();
    s.process_automation_step(QDateTime(), 4, 0);
    // 5 attempts * 5 waits * 100 ms = 2500 ms, so the waits also follow the last attempt. The
    // missing folder is not created by the export.
    EXPECT_EQ(my_gettickcount() - start, 2500);
    EXPECT_EQ(scripted_dialogs().messages().last(), QStringLiteral("Exporting data failed 5 times - I have given up!"));

    // The path still leads to the missing folder, so an export tried in spite of the switch would
    // fail and show messages.
    s.automation_export = false;
    scripted_dialogs().clear();
    s.process_automation_step(QDateTime(), 5, 0);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(MeasuredData, OriginalExperimentIsWrittenWithoutTheReference)
{
    TSpectrum_simulation& s = measured({2, 4, 6, 8, 10});
    reference(s, QStringLiteral("2"));
    const QString file = folder.filePath(QStringLiteral("original.xy"));
    EXPECT_TRUE(s.export_original_experiment(file, 2, 0));
    // One placeholder point, which the import replaces with the five from the file. The file holds
    // 2 / 2 = 1 up to 10 / 2 = 5, the values before the reference was applied.
    TSpectrum_simulation& read = measured({0});
    read.experiment->import_xy(file, 0);
    EXPECT_EQ(values_of(*read.experiment), (std::vector<float>{1, 2, 3, 4, 5}));
    // Writing must leave the measurement in memory as it was, with the reference still applied.
    EXPECT_EQ(values_of(*s.experiment), (std::vector<float>{2, 4, 6, 8, 10}));

    // A zero reference cannot destroy the data; format 3 is refused.
    reference(s, QStringLiteral("0"));
    // Dividing by 0 has no usable result, so the data in memory must not depend on undoing the
    // division. Only that is checked here, not the result of the call.
    s.export_original_experiment(folder.filePath(QStringLiteral("zero.spc")), 4, 0);
    EXPECT_EQ(values_of(*s.experiment), (std::vector<float>{2, 4, 6, 8, 10}));
    EXPECT_FALSE(s.export_original_experiment(folder.filePath(QStringLiteral("three.spc")), 3, 0));
    EXPECT_EQ(values_of(*s.experiment), (std::vector<float>{2, 4, 6, 8, 10}));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("three.spc"))));
    EXPECT_EQ(scripted_dialogs().messages().last(), s.name() + QStringLiteral(":  Export action failed. Unsupported file format!"));
    // A file that cannot be written is a failed export too.
    const qsizetype said = scripted_dialogs().messages().size();
    EXPECT_FALSE(s.export_original_experiment(folder.filePath(QStringLiteral("no folder/original.xy")), 2, 0));
    // Exactly one more message, so a failed write is told once and not again by the caller.
    EXPECT_EQ(scripted_dialogs().messages().size(), said + 1);
}
