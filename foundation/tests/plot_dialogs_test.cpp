/*
 * Drives the plot parameter dialog and the pen dialog as a user would, without anyone at the
 * screen. Each step queued on a scripted_modal_runner is run when the next modal dialog opens; it
 * edits fields, checks them and clicks a button that ends the dialog. File choices are queued in
 * scripted_dialogs, which also logs the messages shown, so its log must be cleared when one test
 * goes through several rounds. The pen tests change the process-wide pen table and default pens,
 * and pens_kept puts those back afterwards.
 */
#include "foundation/default_values.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/pen_dialog.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "foundation/tests/dialog_test_support.h"
#include "foundation/tests/file_fixture.h"
#include "foundation/tests/plot_parameter_checks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace plot_dialog_cases {

// A spectrum plot: a linear x axis in micrometres shown in units of 1000 and a logarithmic y axis.
void fill(xy_plotparameter_object& p)
{
    p.name = "spectrum";
    p.title = "Reflectance";
    p.title_height = 5;
    p.frame_mode = 1;
    p.line_mode = 0;
    p.grid_line_mode = 2;
    p.pen_data = 2;
    p.pen_frame = 1;
    p.pen_grid = 10;
    p.filename = "C:\\plots\\spectrum.2d";
    p.x_axis.name = "x";
    p.x_axis.text = "Wavelength";
    p.x_axis.unit_str = "nm";
    // The dialog shows data values divided by this factor and multiplies them again when reading:
    // 400000 appears as 400.00.
    p.x_axis.factor = 1000;
    p.x_axis.data_min = 400000;
    p.x_axis.data_max = 800000;
    p.x_axis.tick_length = 100000;
    p.x_axis.decimals = 0;
    p.x_axis.offset = 30;
    p.x_axis.len = 220;
    p.x_axis.letter_height = 4;
    p.y_axis.name = "y";
    p.y_axis.text = "R";
    p.y_axis.unit_str = "%";
    p.y_axis.factor = 1;
    p.y_axis.data_min = 1;
    p.y_axis.data_max = 1000;
    p.y_axis.tick_length = 0;
    // Negative decimals mark the axis as logarithmic, which is how the y axis gets its checked
    // box.
    p.y_axis.decimals = -3;
    p.y_axis.offset = 25;
    // The fraction shows that lengths keep their decimals on the way through the edits.
    p.y_axis.len = 150.5f;
    p.y_axis.letter_height = 3.5f;
}

// The order here is the order of the expected texts in the tests, so an edit added here needs its
// text at the same place there.
std::vector<QLineEdit*> all_edits(const Tplotparameter_dialog& d)
{
    return {d.title,     d.title_height, d.Frame_mode, d.Line_mode, d.grid_line_mode, d.pen_data,  d.pen_frame,
            d.pen_grid,  d.x_text,       d.x_unit,     d.x_factor,  d.x_height,       d.x_decimals, d.x_minimum,
            d.x_maximum, d.x_ticks,      d.x_offset,   d.x_length,  d.y_text,         d.y_unit,    d.y_factor,
            d.y_height,  d.y_decimals,   d.y_minimum,  d.y_maximum, d.y_ticks,        d.y_offset,  d.y_length};
}

QStringList edit_texts(const Tplotparameter_dialog& d)
{
    QStringList texts;
    for (const QLineEdit* edit : all_edits(d))
        texts << edit->text();
    // The two check boxes come last, as words, so that one list comparison covers the whole state
    // of the dialog.
    texts << (d.x_log->isChecked() ? "x log" : "x linear") << (d.y_log->isChecked() ? "y log" : "y linear");
    return texts;
}

TEST(PlotparameterDialog, ShowsTheParametersInTheUnitOfEachAxis)
{
    xy_plotparameter_object p;
    fill(p);
    Tplotparameter_dialog d;
    d.copy_parameters(p);
    // Qt reports children of a hidden window as not visible, so the visibility checks below need
    // the dialog shown.
    d.show();
    EXPECT_EQ(d.windowTitle(), "2D graphics parameters");
    // The x limits and ticks are divided by 1000 and shown with two decimals, while the limits of
    // the logarithmic y axis come in exponent form. The leading blanks pad the numbers and belong
    // to the text.
    const QStringList expected = {"Reflectance", " 5.0",      " 1",         "0",          "2",          "2",
                                  "1",           "10",        "Wavelength", "nm",         " 1.0E+0003", " 4.0",
                                  "0",           "    400.00", "    800.00", "    100.00", "   30.00",   "  220.00",
                                  "R",           "%",         " 1.0E+0000", " 3.5",       "-3",         " 1.0E+0000",
                                  " 1.0E+0003",  " 0.0E+0000", "   25.00",   "  150.50",   "x linear",   "y log"};
    EXPECT_EQ(edit_texts(d), expected);
    // The logarithmic axis hides its decimals, unit factor and tick spacing.
    for (QWidget* w : {d.y_decimals, d.y_factor, d.y_ticks})
        EXPECT_FALSE(w->isVisible());
    for (QWidget* w : {d.x_decimals, d.x_factor, d.x_ticks})
        EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(layout_problems(d), QStringList());
    // setChecked emits no clicked signal, so check_status is called by hand to bring the fields in
    // line. With both axes logarithmic the layout is examined again in its other state.
    d.x_log->setChecked(true);
    d.check_status();
    EXPECT_EQ(layout_problems(d), QStringList());
}

TEST(PlotparameterDialog, OkStoresTheValuesBackInDataUnits)
{
    xy_plotparameter_object original;
    fill(original);
    // A second object filled alike is the reference, because the dialog writes into p.
    xy_plotparameter_object p;
    fill(p);
    scripted_modal_runner runner;
    // The cast to a reference throws if a different dialog is shown, so the step cannot pass on
    // the wrong one.
    runner.queue([](QDialog& shown) { click(dynamic_cast<Tplotparameter_dialog&>(shown).OK_button); });
    EXPECT_TRUE(run_plotparameter_dialog(p));
    EXPECT_EQ(runner.shown, QStringList{"2D graphics parameters"});
    expect_same(p, original);
    // The round trip goes through text: 400000 becomes 400.00 and is multiplied by 1000 again.
    // These limits survive it without loss.
    EXPECT_EQ(p.x_axis.data_min, 400000.0f);
    EXPECT_EQ(p.x_axis.data_max, 800000.0f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

// Checking turns n >= 0 into -n - 1, and unchecking applies the same formula to a negative value.
// The shift by one lets 0 decimals become -1, since 0 itself could not carry the sign.
TEST(PlotparameterDialog, LogarithmicScaleTurnsTheDecimalsBackAndForth)
{
    struct log_case {
        QString decimals;
        QString checked;
        QString unchecked;
    };
    // 2 becomes -3 and then 2 again. -5 is already negative and stays when checked, then gives 4.
    // Text that does not read counts as 0.
    const std::vector<log_case> cases = {
        {"2", "-3", "2"}, {"0", "-1", "0"}, {"-5", "-5", "4"}, {"abc", "-1", "0"}, {"", "-1", "0"}};
    for (const log_case& c : cases) {
        SCOPED_TRACE(c.decimals.toStdString());
        xy_plotparameter_object p;
        fill(p);
        Tplotparameter_dialog d;
        d.copy_parameters(p);
        d.show();
        type_into(d.x_decimals, c.decimals);
        click(d.x_log);
        EXPECT_EQ(d.x_decimals->text(), c.checked);
        for (QWidget* w : {d.x_decimals, d.x_factor, d.x_ticks})
            EXPECT_FALSE(w->isVisible());
        click(d.x_log);
        EXPECT_EQ(d.x_decimals->text(), c.unchecked);
        for (QWidget* w : {d.x_decimals, d.x_factor, d.x_ticks})
            EXPECT_TRUE(w->isVisible());
        // The other axis keeps its decimals through both clicks.
        EXPECT_EQ(d.y_decimals->text(), "-3");
    }
    // Unchecking a box whose decimals cannot be read gives 0.
    Tplotparameter_dialog d;
    xy_plotparameter_object p;
    fill(p);
    d.copy_parameters(p);
    d.y_decimals->setText("x");
    click(d.y_log);
    EXPECT_EQ(d.y_decimals->text(), "0");
}

// set_new_parameters returns false for unreadable numbers and for equal limits on an axis, but
// still fills the object passed to it. A caller must therefore hand over a scratch object and copy
// it only on success.
TEST(PlotparameterDialog, NewParametersAreValidOnlyWhenEveryNumberReads)
{
    struct edit_case {
        const char* name;
        // A pointer to member, because the dialog it applies to is created later, one for each
        // case.
        QLineEdit* Tplotparameter_dialog::*edit;
        QString text;
        bool valid;
        // Empty for the cases where the return value alone matters.
        std::function<void(const xy_plotparameter_object&)> check;
    };
    // Limits are compared for equality only, so reversed ones are valid. A blank after a number is
    // refused although the padding blanks before it are accepted, and a leading dollar sign means
    // hexadecimal, so $0C is 12.
    const std::vector<edit_case> cases = {
        {"unchanged", &Tplotparameter_dialog::title, "Reflectance", true, nullptr},
        {"equal x limits", &Tplotparameter_dialog::x_maximum, "400", false,
         [](const auto& p) { EXPECT_EQ(p.x_axis.data_max, 400000.0f); }},
        {"equal y limits", &Tplotparameter_dialog::y_minimum, "1000", false,
         [](const auto& p) { EXPECT_EQ(p.y_axis.data_min, 1000.0f); }},
        {"x limits reversed", &Tplotparameter_dialog::x_minimum, "900", true,
         [](const auto& p) { EXPECT_EQ(p.x_axis.data_min, 900000.0f); }},
        {"minimum in exponent form", &Tplotparameter_dialog::x_minimum, "4.5e2", true,
         [](const auto& p) { EXPECT_EQ(p.x_axis.data_min, 450000.0f); }},
        {"the new factor scales the limits", &Tplotparameter_dialog::x_factor, "2", true,
         [](const auto& p) {
             // The texts stay at 400 and 100 and are multiplied by the new factor of 2, giving 800
             // and 200.
             EXPECT_EQ(p.x_axis.data_min, 800.0f);
             EXPECT_EQ(p.x_axis.tick_length, 200.0f);
         }},
        {"unreadable minimum is stored unscaled", &Tplotparameter_dialog::x_minimum, "abc", false,
         [](const auto& p) { EXPECT_EQ(p.x_axis.data_min, 0.0f); }},
        {"trailing blank", &Tplotparameter_dialog::x_minimum, "400 ", false, nullptr},
        {"comma", &Tplotparameter_dialog::y_length, "150,5", false,
         [](const auto& p) { EXPECT_EQ(p.y_axis.len, 0.0f); }},
        {"unreadable offset", &Tplotparameter_dialog::x_offset, "abc", false,
         [](const auto& p) {
             // One unreadable field is stored as 0 and does not stop the others: the length still
             // arrives.
             EXPECT_EQ(p.x_axis.offset, 0.0f);
             EXPECT_EQ(p.x_axis.len, 220.0f);
         }},
        {"empty title height", &Tplotparameter_dialog::title_height, "", false, nullptr},
        {"frame mode not an integer", &Tplotparameter_dialog::Frame_mode, "1.5", false, nullptr},
        {"frame mode beyond 16 bits", &Tplotparameter_dialog::Frame_mode, "70000", false,
         [](const auto& p) { EXPECT_EQ(p.frame_mode, 0); }},
        {"hexadecimal pen", &Tplotparameter_dialog::pen_grid, "$0C", true,
         [](const auto& p) { EXPECT_EQ(p.pen_grid, 12); }},
        {"y decimals", &Tplotparameter_dialog::y_decimals, "-1", true,
         [](const auto& p) { EXPECT_EQ(p.y_axis.decimals, -1); }},
    };
    for (const edit_case& c : cases) {
        SCOPED_TRACE(c.name);
        xy_plotparameter_object p;
        fill(p);
        Tplotparameter_dialog d;
        d.copy_parameters(p);
        (d.*c.edit)->setText(c.text);
        // A fresh object, so that what is found in it afterwards was put there by the call or is a
        // default.
        xy_plotparameter_object result;
        EXPECT_EQ(d.set_new_parameters(result), c.valid);
        if (c.check)
            c.check(result);
    }
}

TEST(PlotparameterDialog, InvalidValuesShowTheDialogAgainUntilCorrectedOrCancelled)
{
    for (const bool corrected : {true, false}) {
        SCOPED_TRACE(corrected ? "corrected" : "cancelled");
        // The message log is shared by the process, so the second pass would otherwise also see
        // the message of the first.
        scripted_dialogs().clear();
        xy_plotparameter_object p;
        fill(p);
        scripted_modal_runner runner;
        runner.queue([](QDialog& shown) {
            auto& d = dynamic_cast<Tplotparameter_dialog&>(shown);
            // Equals the minimum shown as 400.00, so the x axis has no extent. Together with the
            // unreadable offset there are two errors in one attempt.
            type_into(d.x_maximum, "400");
            type_into(d.y_offset, "abc");
            click(d.OK_button);
        });
        // Runs when the dialog is shown the second time. The refused texts must still be there for
        // the user to correct.
        runner.queue([corrected](QDialog& shown) {
            auto& d = dynamic_cast<Tplotparameter_dialog&>(shown);
            EXPECT_EQ(d.x_maximum->text(), "400");
            EXPECT_EQ(d.y_offset->text(), "abc");
            if (!corrected) {
                click(d.Cancel_button);
                return;
            }
            type_into(d.x_maximum, "650.5");
            type_into(d.y_offset, "12");
            click(d.OK_button);
        });
        EXPECT_EQ(run_plotparameter_dialog(p), corrected);
        EXPECT_EQ(runner.shown.size(), 2);
        // One message covers both errors, and the second round adds none.
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error in graphics parameters - please correct!"});
        xy_plotparameter_object expected;
        fill(expected);
        if (corrected) {
            // 650.5 as typed, times the factor of 1000.
            expected.x_axis.data_max = 650500;
            expected.y_axis.offset = 12;
        }
        // A cancelled dialog leaves nothing of the refused values behind.
        expect_same(p, expected);
    }
}

TEST(PlotparameterDialog, SavesAndLoadsTwoDFiles)
{
    file_fixture::scratch_folder folder;
    xy_plotparameter_object p;
    fill(p);
    Tplotparameter_dialog saver;
    saver.copy_parameters(p);
    // Changed in the edit and not in p, so the saved file shows that saving reads the edits.
    saver.title->setText("Transmittance");

    // The chosen name has no extension, so .2d is appended before writing.
    scripted_dialogs().queue_file(folder.file("axes"));
    click(saver.Save_button);
    const QString saved = folder.file("axes.2d");
    EXPECT_EQ(file_fixture::read_file(saved).size(), xy_plotparameter_record_size);
    xy_plotparameter_object from_file;
    ASSERT_TRUE(read_plotpara_object_from_file(saved, from_file));
    xy_plotparameter_object expected;
    fill(expected);
    expected.title = "Transmittance";
    // The names and the file name do not come back from the file, so the expectation has them
    // empty. The axis titles and units do come back.
    expected.name.clear();
    expected.filename.clear();
    expected.x_axis.name.clear();
    expected.y_axis.name.clear();
    expect_same(from_file, expected);

    // Loading it into another dialog gives the same edits.
    Tplotparameter_dialog loader;
    // Starts from default parameters, so that the matching texts below must come from the file.
    loader.copy_parameters(xy_plotparameter_object());
    scripted_dialogs().queue_file(saved);
    click(loader.load_button);
    EXPECT_EQ(edit_texts(loader), edit_texts(saver));
    // One save and one open dialog, with no message in between.
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].kind, "save");
    EXPECT_EQ(scripted_dialogs().log[1].kind, "open");
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // A name with an extension keeps it.
    scripted_dialogs().queue_file(folder.file("axes.bak"));
    click(saver.Save_button);
    // The extension changes the name alone; the bytes written are the same.
    EXPECT_EQ(file_fixture::read_file(folder.file("axes.bak")), file_fixture::read_file(saved));
}

TEST(PlotparameterDialog, InvalidEditsSaveNothingAndBadFilesLoadNothing)
{
    file_fixture::scratch_folder folder;
    xy_plotparameter_object p;
    fill(p);
    Tplotparameter_dialog d;
    d.copy_parameters(p);

    // Equal limits make the edits invalid. Saving then writes no file and gives no message, unlike
    // OK, which asks for a correction.
    d.x_minimum->setText(d.x_maximum->text());
    scripted_dialogs().queue_file(folder.file("invalid.2d"));
    click(d.Save_button);
    EXPECT_FALSE(QFile::exists(folder.file("invalid.2d")));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    scripted_dialogs().queue_cancel();
    click(d.Save_button);
    scripted_dialogs().queue_cancel();
    click(d.load_button);
    // A cancelled save must not leave even an empty file behind.
    EXPECT_TRUE(file_fixture::entries_of(folder.path()).isEmpty());

    const QString short_file = folder.file("short.2d");
    ASSERT_TRUE(file_fixture::write_file(short_file, QByteArray(100, 'x')));
    const QStringList before = edit_texts(d);
    // A missing file and one too short for the record are treated alike: one message with the
    // name, and the edits stay as they were.
    for (const QString& name : {folder.file("missing.2d"), short_file}) {
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(name);
        click(d.load_button);
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Cannot open file \"" + name + "\"."});
        EXPECT_EQ(edit_texts(d), before);
    }
}

// ---- Pen dialog ----

// Keeps the pen table and the default pens of the process as they were.
class pens_kept {
public:
    pens_kept()
        : pens_(pen_info),
          defaults_{default_pen_optical_constants_real_part,     default_pen_optical_constants_imaginary_part,
                    default_pen_simulated_spectra,               default_pen_measured_spectra,
                    default_line_mode_optical_constants_real_part, default_line_mode_optical_constants_imaginary_part,
                    default_line_mode_simulated_spectra,         default_line_mode_measured_spectra},
          always_(always_use_default_pens)
    {
    }
    ~pens_kept()
    {
        pen_info = pens_;
        // The order must match the initializer of defaults_ entry by entry: four pens, then four
        // line modes. All eight are plain int32_t, so a swapped pair would compile and restore
        // wrong values unnoticed.
        std::tie(default_pen_optical_constants_real_part, default_pen_optical_constants_imaginary_part,
                 default_pen_simulated_spectra, default_pen_measured_spectra,
                 default_line_mode_optical_constants_real_part, default_line_mode_optical_constants_imaginary_part,
                 default_line_mode_simulated_spectra, default_line_mode_measured_spectra) =
            std::tuple_cat(std::tuple(defaults_[0], defaults_[1], defaults_[2], defaults_[3]),
                           std::tuple(defaults_[4], defaults_[5], defaults_[6], defaults_[7]));
        always_use_default_pens = always_;
    }

private:
    std::array<logical_pen, highest_pen + 1> pens_;
    std::array<int32_t, 8> defaults_;
    bool always_;
};

// Gives the four default pens different numbers, and the four line modes as well, so a box tied to
// the wrong variable within its group shows up. Call it after pens_kept has taken its copy.
void set_known_defaults()
{
    set_default_pen_values();
    // Colour and width differ from the standard entry, which tells the live table apart from the
    // built-in defaults.
    pen_info[5].color = rgb_color(1, 2, 3);
    pen_info[5].width_x = 77;
    default_pen_optical_constants_real_part = 3;
    default_pen_optical_constants_imaginary_part = 4;
    default_pen_simulated_spectra = 2;
    default_pen_measured_spectra = 1;
    default_line_mode_optical_constants_real_part = 1;
    default_line_mode_optical_constants_imaginary_part = 2;
    default_line_mode_simulated_spectra = 11;
    default_line_mode_measured_spectra = 18;
    always_use_default_pens = false;
}

QColor panel_color(const Tpen_dialog& d, int pen)
{
    // The panel shows its colour as the window background of its palette, so that is where the
    // chosen colour is read.
    return d.color_panels[pen]->palette().color(QPalette::Window);
}

TEST(PenDialog, ShowsThePenTableAndTakesItOverOnOk)
{
    pens_kept kept;
    set_known_defaults();
    // A copy, since OK changes the table itself.
    const auto before = pen_info;
    scripted_modal_runner runner;
    runner.queue([](QDialog& shown) {
        auto& d = dynamic_cast<Tpen_dialog&>(shown);
        EXPECT_EQ(d.description_label->text(), "Set properties of 16 pens");
        EXPECT_EQ(d.thickness_edits[1]->text(), "60");
        // The edits hold the table widths as they are, without conversion to pixels. Edits, panels
        // and buttons are indexed by pen number.
        EXPECT_EQ(d.thickness_edits[5]->text(), "77");
        EXPECT_EQ(d.thickness_edits[9]->text(), "40");
        EXPECT_EQ(panel_color(d, 5), QColor(1, 2, 3));
        EXPECT_EQ(panel_color(d, 2), QColor(255, 0, 0));
        EXPECT_EQ(panel_color(d, 12), QColor(0, 0, 255));
        EXPECT_EQ(d.opt_const_pen_real_box->currentText(), "3");
        EXPECT_EQ(d.opt_const_pen_imag_box->currentText(), "4");
        EXPECT_EQ(d.spec_sim_pen_box->currentText(), "2");
        EXPECT_EQ(d.spec_meas_pen_box->currentText(), "1");
        // The list position is the line mode minus one: mode 1 is solid, 2 dotted, 11 circles and
        // 18 large dots.
        EXPECT_EQ(d.opt_const_line_mode_real_box->currentText(), "solid");
        EXPECT_EQ(d.opt_const_line_mode_imag_box->currentText(), "dotted");
        EXPECT_EQ(d.spec_sim_line_mode_box->currentText(), "circles");
        EXPECT_EQ(d.spec_meas_line_mode_box->currentText(), "large dots");
        EXPECT_FALSE(d.always_default_box->isChecked());

        type_into(d.thickness_edits[5], "120");
        // The leading blank does not make the width unreadable; 5 is stored.
        type_into(d.thickness_edits[16], " 5");
        // Position 15 stands for pen 16, as the list starts with pen 1. Likewise, position 9 in
        // the line mode list below gives mode 10.
        d.opt_const_pen_real_box->setCurrentIndex(15);
        d.spec_meas_line_mode_box->setCurrentIndex(9);
        click(d.always_default_box);
        click(d.OK_button);
    });
    set_pen_properties();
    EXPECT_EQ(runner.shown, QStringList{"Pen properties"});
    EXPECT_EQ(pen_info[5].width_x, 120);
    EXPECT_EQ(pen_info[5].color, rgb_color(1, 2, 3));
    EXPECT_EQ(pen_info[16].width_x, 5);
    // Pens that were not edited must come through OK unchanged in style, width and colour.
    for (int pen : {0, 1, 2, 9, 15})
        EXPECT_EQ(pen_info[pen], before[pen]) << pen;
    EXPECT_EQ(default_pen_optical_constants_real_part, 16);
    EXPECT_EQ(default_pen_optical_constants_imaginary_part, 4);
    EXPECT_EQ(default_line_mode_simulated_spectra, 11);
    EXPECT_EQ(default_line_mode_measured_spectra, 10);
    EXPECT_TRUE(always_use_default_pens);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST(PenDialog, WidthsThatAreNoNumbersKeepTheDialogOpen)
{
    for (const bool corrected : {true, false}) {
        SCOPED_TRACE(corrected ? "corrected" : "cancelled");
        pens_kept kept;
        set_known_defaults();
        const auto before = pen_info;
        scripted_dialogs().clear();
        scripted_modal_runner runner;
        runner.queue([](QDialog& shown) {
            auto& d = dynamic_cast<Tpen_dialog&>(shown);
            type_into(d.thickness_edits[5], "abc");
            type_into(d.thickness_edits[7], "");
            // A valid width next to two bad ones. It must stay in its edit for the second round
            // and must not reach the table if that round is cancelled.
            type_into(d.thickness_edits[8], "33");
            d.spec_sim_pen_box->setCurrentIndex(6);
            click(d.OK_button);
        });
        runner.queue([corrected](QDialog& shown) {
            auto& d = dynamic_cast<Tpen_dialog&>(shown);
            // The dialog comes back with the typed texts and the chosen pen, not with values
            // reloaded from the globals.
            EXPECT_EQ(d.thickness_edits[5]->text(), "abc");
            EXPECT_EQ(d.thickness_edits[8]->text(), "33");
            EXPECT_EQ(d.spec_sim_pen_box->currentText(), "7");
            if (!corrected) {
                click(d.Cancel_button);
                return;
            }
            type_into(d.thickness_edits[5], "90");
            // Hexadecimal input is accepted here too: $10 is stored as 16.
            type_into(d.thickness_edits[7], "$10");
            click(d.OK_button);
        });
        set_pen_properties();
        EXPECT_EQ(runner.shown.size(), 2);
        // Each bad width has a message of its own, in pen order. The empty text leaves two blanks
        // side by side in the second one.
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList({"Warning: abc could not be converted to a number.",
                               "Warning:  could not be converted to a number."}));
        if (corrected) {
            EXPECT_EQ(pen_info[5].width_x, 90);
            EXPECT_EQ(pen_info[7].width_x, 16);
            EXPECT_EQ(pen_info[8].width_x, 33);
            EXPECT_EQ(default_pen_simulated_spectra, 7);
        } else {
            // The refused OK stored nothing, neither the readable width 33 nor the pen chosen in
            // the box.
            EXPECT_EQ(pen_info, before);
            EXPECT_EQ(default_pen_simulated_spectra, 2);
        }
    }
}

TEST(PenDialog, SetColorPaintsThePanelAndOkStoresTheColour)
{
    pens_kept kept;
    set_default_pen_values();
    const auto before = pen_info;
    scripted_modal_runner runner;
    // The color buttons open a modal chooser from inside this step, so the next two queued steps
    // run before this one ends. They must be queued in the order of the clicks.
    runner.queue([](QDialog& shown) {
        auto& d = dynamic_cast<Tpen_dialog&>(shown);
        click(d.color_buttons[3]);
        EXPECT_EQ(panel_color(d, 3), QColor(10, 20, 30));
        click(d.color_buttons[4]);
        // The chooser for pen 4 is rejected, so the panel keeps its blue although another colour
        // was selected in it.
        EXPECT_EQ(panel_color(d, 4), QColor(0, 0, 255));
        click(d.OK_button);
    });
    runner.queue([](QDialog& shown) {
        auto& chooser = dynamic_cast<QColorDialog&>(shown);
        // The chooser opens with the present colour of the pen, green for pen 3.
        EXPECT_EQ(chooser.currentColor(), QColor(0, 255, 0));
        chooser.setCurrentColor(QColor(10, 20, 30));
        chooser.accept();
    });
    runner.queue([](QDialog& shown) {
        auto& chooser = dynamic_cast<QColorDialog&>(shown);
        chooser.setCurrentColor(QColor(200, 100, 0));
        chooser.reject();
    });
    set_pen_properties();
    // Expectations inside a step count only if it runs, so this makes sure that both choosers were
    // really opened.
    EXPECT_TRUE(runner.all_steps_taken());
    EXPECT_EQ(runner.shown.size(), 3);
    EXPECT_EQ(pen_info[3].color, rgb_color(10, 20, 30));
    EXPECT_EQ(pen_info[4].color, before[4].color);
}

TEST(PenDialog, ListsAndLayout)
{
    Tpen_dialog d;
    QStringList modes;
    for (int i = 0; i < d.spec_sim_line_mode_box->count(); ++i)
        modes << d.spec_sim_line_mode_box->itemText(i);
    // The position in this list determines the stored line mode, so entries must not be moved or
    // removed. The empty tenth entry keeps circles at mode 11.
    EXPECT_EQ(modes, QStringList({"solid", "dotted", "dashed", "dash-dotted", "dashes (long+short)",
                                  "dotted (large gaps)", "dashed (large)", "dash-dotted (large)",
                                  "dashes (long+short, large)", "", "circles", "rectangles", "diamonds", "triangles",
                                  "bars to baseline", "dots", "thin lines to baseline", "large dots"}));
    QStringList pens;
    for (int i = 0; i < d.opt_const_pen_imag_box->count(); ++i)
        pens << d.opt_const_pen_imag_box->itemText(i);
    EXPECT_EQ(pens, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}));
    for (const char* text : {"Pen", "Line thickness", "Color", "Default pen and line mode assignments:",
                             "Graphs of optical contants:", "Real part:", "Imaginary part:",
                             "Reflectance and transmittance spectra:", "Simulated:", "Measured:"}) {
        bool found = false;
        // Looks through the labels at any depth, so the texts are found no matter which frame
        // holds them.
        for (const QLabel* label : d.findChildren<QLabel*>())
            found = found || label->text() == text;
        EXPECT_TRUE(found) << text;
    }
    EXPECT_EQ(d.always_default_box->text(), "Always use default pens, ignore object settings ");
    EXPECT_EQ(d.color_buttons[16]->text(), "Set color");

    // The basic dialog's frame, grown for the pens; the buttons keep their places at the bottom.
    d.my_caption = "Pen properties";
    d.my_description = "Set properties of 16 pens";
    // Brings caption, description and table values into the dialog before it is shown; the layout
    // is judged with these texts in place.
    d.copy_original_values_to_dialog();
    d.show();
    EXPECT_EQ(layout_problems(d), QStringList());
    EXPECT_EQ(d.Bevel1->pos(), QPoint(8, 32));
    // The buttons are measured from the bottom edge, and Cancel also from the right one, so they
    // follow when the dialog grows.
    EXPECT_EQ(d.OK_button->geometry(), QRect(60, d.height() - 40, 75, 25));
    EXPECT_EQ(d.Cancel_button->geometry(), QRect(d.width() - 137, d.height() - 40, 75, 25));
    EXPECT_LE(d.width(), 1024);
    EXPECT_LE(d.height(), 740);
}

TEST(PlotDialogs, TextsGoThroughTheWordTable)
{
    // Must exist before the dialogs are built, because the title and button texts checked right
    // after construction are already translated.
    german_words words({{"2D graphics parameters", "2D-Grafikparameter"},
                        {"Minimum:", "Minimum:"},
                        {"Unit factor:", "Einheitenfaktor:"},
                        {"logarithmic scale", "logarithmische Skala"},
                        {"Load", "Laden"},
                        {"Pen properties", "Stifteigenschaften"},
                        {"Set color", "Farbe wählen"},
                        {"dotted", "gepunktet"},
                        {"Warning: ", "Warnung: "},
                        {" could not be converted to a number.", " ist keine Zahl."}});
    Tplotparameter_dialog d;
    EXPECT_EQ(d.windowTitle(), "2D-Grafikparameter");
    EXPECT_EQ(d.x_log->text(), "logarithmische Skala");
    EXPECT_EQ(d.load_button->text(), "Laden");
    int factor_labels = 0;
    // Adds one for each match. Both axes have a unit factor label, hence two.
    for (const QLabel* label : d.findChildren<QLabel*>())
        factor_labels += label->text() == "Einheitenfaktor:";
    EXPECT_EQ(factor_labels, 2);
    d.show();
    // The translated words differ in length from the English ones, so the layout is examined
    // again.
    EXPECT_EQ(layout_problems(d), QStringList());

    pens_kept kept;
    scripted_modal_runner runner;
    runner.queue([](QDialog& shown) {
        auto& pens = dynamic_cast<Tpen_dialog&>(shown);
        EXPECT_EQ(pens.color_buttons[1]->text(), "Farbe wählen");
        // The list texts are translated, but the position, and with it the stored line mode, stays
        // the same.
        EXPECT_EQ(pens.spec_sim_line_mode_box->itemText(1), "gepunktet");
        type_into(pens.thickness_edits[1], "x");
        click(pens.OK_button);
    });
    set_pen_properties();
    // Refused, shown again and left without a step.
    EXPECT_EQ(runner.shown, QStringList({"Stifteigenschaften", "Stifteigenschaften"}));
    // The message is put together from two translated pieces around the typed text, so both need
    // an entry in the word table.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Warnung: x ist keine Zahl."});
}

}  // namespace plot_dialog_cases
