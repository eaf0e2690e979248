/*
 * Checks a single fit parameter, both unbound and bound to a master parameter: its mode texts,
 * typed edits, limits, binary storage, random test values and option texts. A typed value passes
 * through the factor into best_value and on to the bound master, so the edit tests look at both
 * ends. Storage tests write and read under a given program generation, which decides the byte
 * layout. Dialogs and messages are answered by scripted handlers, which have to be in place before
 * the call that opens them.
 */
#include "fitting/fit_parameter.h"

#include "fitting/fitparameter_options_dialog.h"
#include "fitting/tests/fitting_fixture.h"
#include "foundation/modal_dialog.h"
#include "foundation/stream_string.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace fit_parameter_test {

using namespace fitting_test_support;

class FitParameterTest : public fitting_test {};

TEST_F(FitParameterTest, fresh_parameter_and_its_modes)
{
    fit_parameter fresh;
    EXPECT_EQ(fresh.name(), QStringLiteral("Noname"));
    EXPECT_EQ(fresh.var_mode_text(), QStringLiteral("Downhill simplex"));
    EXPECT_EQ(std::tuple(fresh.best_value, fresh.decimals, fresh.factor, fresh.honey_mode_mobility),
              std::tuple(0.5f, 2, 1.0f, 0.02f));
    EXPECT_EQ(fresh.mode, target_unbound);
    EXPECT_EQ(fresh.draw_color(1), missing_target_colour);
    EXPECT_EQ(fresh.subobject_fitparameter_string(), QStringLiteral("test"));
    fresh.send_best_value();  // without target: nothing to write

    // The modes form a ring: stepping up from honey mode lands on frozen, and stepping down from
    // there leads back.
    fresh.var_mode = var_honey;
    fresh.increase_var_mode();
    EXPECT_EQ(fresh.var_mode, var_frozen);
    fresh.decrease_var_mode();
    EXPECT_EQ(fresh.var_mode, var_honey);

    struct row {
        int32_t mode;
        const char* grid;
        const char* tiny;
        color_ref colour;
    };
    // A number that has no mode, 15 here, is shown as the number itself, padded to three
    // characters, in the long and the short text alike.
    const row rows[] = {{-1, "Frozen", "F", 0x808080},        {0, "Downhill simplex", "D", 0x0000FF},
                        {2, "Grid (10 points)", "10", 0x006464}, {8, "Start at high limit", "Hi", 0xC8C800},
                        {9, "Grid (n points)", "UG", 0x00DCDC},  {10, "Honey mode", "HM", 0x9696FF},
                        {15, " 15", " 15", 0x00FFFF}};
    for (const row& r : rows) {
        fresh.var_mode = r.mode;
        EXPECT_EQ(fresh.var_mode_text(), QString::fromLatin1(r.grid));
        EXPECT_EQ(fresh.var_mode_text_tiny(), QString::fromLatin1(r.tiny));
        EXPECT_EQ(fresh.var_mode_color(), r.colour);
    }
    fresh.var_mode = var_formula;
    fresh.formula = QStringLiteral("A*2");
    // In formula mode the grid shows the formula itself. The text function for the dialog knows
    // just the mode number, so it returns an empty text for this mode.
    EXPECT_EQ(fresh.var_mode_text(), QStringLiteral("A*2"));
    EXPECT_EQ(fitparameter_var_mode_text_for_dialog(var_formula), QString());
    EXPECT_EQ(fitparameter_var_mode_text_for_dialog(7), QStringLiteral("Start at interval center"));
}

TEST_F(FitParameterTest, grid_edits_apply_the_factor_and_refuse_bad_text)
{
    fit_parameter& fp = add(target_master, 0, -1, 1);
    // The cell shows the stored value times the factor, and an edit is divided by it again: 0.002
    // * 1000 shows as 2, and typing 3 stores 0.003 here and in the master.
    fp.factor = 1000.0f;
    fp.best_value = 0.002f;
    fp.decimals = 0;
    EXPECT_EQ(fits.cell_name(1, 1), QStringLiteral("2"));
    EXPECT_TRUE(fp.accept_value(1, QStringLiteral("3")));
    EXPECT_EQ(fp.best_value, 3.0f / 1000.0f);
    EXPECT_EQ(masters.items[0]->the_value, 0.003f);
    EXPECT_TRUE(masters.items[0]->data_changed);

    struct edit {
        int32_t column;
        const char* text;
        bool taken;
    };
    // The rows build on one another. The limits 1 and 4 are typed while the factor is still 1000,
    // so they are stored as 0.001 and 0.004 and stay so when the factor becomes 2. Decimals must
    // be a whole number, names are cut to 30 characters, and text for the formula column is
    // accepted but dropped outside formula mode.
    const edit edits[] = {{1, "1,5", false}, {4, "1", true},   {5, "4", true},   {5, "x", false},
                          {6, "0", false},   {6, "1e-9", false}, {6, "2", true}, {7, "3", true},
                          {7, "3.5", false}, {2, "a short name that is longer than thirty", true},
                          {3, "ignored", true}, {8, "1", false}};
    for (const edit& e : edits)
        EXPECT_EQ(fp.accept_value(e.column, QString::fromLatin1(e.text)), e.taken) << e.column << e.text;
    EXPECT_EQ(std::tuple(fp.range_min, fp.range_max, fp.factor, fp.decimals),
              std::tuple(0.001f, 0.004f, 2.0f, 3));
    EXPECT_EQ(fp.short_name, QStringLiteral("a short name that is longer th"));
    EXPECT_EQ(fp.name(), fp.short_name);
    EXPECT_TRUE(fp.formula.isEmpty());
    fp.var_mode = var_formula;
    EXPECT_TRUE(fp.accept_value(3, QStringLiteral("B+1")));
    EXPECT_EQ(fp.formula, QStringLiteral("B+1"));

    // The grid refuses a factor of zero: the cell keeps its value and the list stays unchanged.
    fits.data_changed = false;
    // The grid call takes column before row, while cell_name takes row before column; both address
    // the factor in row 1.
    fits.gridSetEditText(6, 1, QStringLiteral("0"));
    EXPECT_FALSE(fits.data_changed);
    EXPECT_EQ(fits.cell_name(1, 6), QStringLiteral("2.0000"));

    // With the switch on, values are exchanged in displayed units: 8 is divided by the factor 2
    // and the master gets 4. With it off, 8 is written unchanged.
    apply_factor_in_fit_parameter_transfers = true;
    EXPECT_EQ(fp.best_value_applying_factor(), fp.best_value * 2.0f);
    fp.set_best_value_applying_factor(8.0f);
    EXPECT_EQ(masters.items[0]->the_value, 4.0f);
    apply_factor_in_fit_parameter_transfers = false;
    fp.set_best_value_applying_factor(8.0f);
    EXPECT_EQ(masters.items[0]->the_value, 8.0f);
}

// A value is taken within the limits (the ends included); one outside them, or no number, is
// refused with the limits named and the value kept. Equal limits set none.
TEST_F(FitParameterTest, a_typed_value_outside_the_limits_is_refused_with_the_limits_named)
{
    fit_parameter& fp = add(target_master, 0, -1, 1);
    fp.short_name = QStringLiteral("d");
    fp.factor = 1.0f;
    fp.decimals = 1;
    struct limit_case {
        float low, high;
        const char* typed;
        float value_after;
        const char* message;
    };
    // A null message marks an accepted value. Limits may be stored in either order: 120 and 50
    // still admit 120, and the message names the lower one first. The typed text is quoted as
    // entered, the limits with the parameter's one decimal.
    const limit_case limits[] = {
        {50, 120, "90", 90, nullptr},
        {50, 120, "50", 50, nullptr},
        {120, 50, "120", 120, nullptr},
        {50, 120, "0", 70, "d: 0 lies outside the limits 50.0 to 120.0. The value stays as it was."},
        {120, 50, "120.5", 70, "d: 120.5 lies outside the limits 50.0 to 120.0. The value stays as it was."},
        {50, 120, "abc", 70, "d: \"abc\" is no number. The value stays as it was."},
        {0, 0, "-3", -3, nullptr},
    };
    for (const limit_case& c : limits) {
        SCOPED_TRACE(c.typed);
        scripted_dialogs().clear();
        fp.range_min = c.low;
        fp.range_max = c.high;
        fp.best_value = 70.0f;
        EXPECT_EQ(fp.accept_value(1, QString::fromLatin1(c.typed)), c.message == nullptr);
        EXPECT_EQ(fp.best_value, c.value_after);
        EXPECT_EQ(scripted_dialogs().messages(),
                  c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
    }
}

TEST_F(FitParameterTest, stream_by_generation)
{
    fit_parameter fp;
    fp.best_value = 1.5f;
    fp.range_min = 1.0f;
    fp.range_max = 2.0f;
    fp.var_mode = var_formula;
    fp.decimals = 4;
    fp.formula = QStringLiteral("A*3");
    fp.short_name = QStringLiteral("thick");
    fp.factor = 10.0f;
    fp.honey_mode_mobility = 0.5f;

    // Unbound in formula mode: the old-form formula twice; then name, factor, formula, mobility.
    const QByteArray current = stored(fp, current_program_object_version);
    QBuffer formula_bytes;
    formula_bytes.open(QIODevice::WriteOnly);
    {
        const program_generation_scope scope(current_program_object_version);
        save_string_to_stream(fp.formula, formula_bytes);
    }
    const qsizetype f = formula_bytes.data().size();
    // Three floats and two 32-bit integers fill the first 20 bytes. The name takes 31 bytes
    // whatever its length, and factor and mobility take four each, so the total is 59 + 3f.
    ASSERT_EQ(current.size(), 20 + 2 * f + 31 + 4 + f + 4);
    // The length 8 is passed explicitly because the text contains zero bytes, which would
    // otherwise end it early.
    EXPECT_EQ(current.mid(12, 8), QByteArray("\x01\0\0\0\x04\0\0\0", 8));  // var_mode before decimals
    EXPECT_EQ(current.mid(20, f), formula_bytes.data());
    EXPECT_EQ(current.mid(20 + f, f), formula_bytes.data());
    fit_parameter read;
    EXPECT_EQ(load(read, current, current_program_object_version), 0);
    EXPECT_EQ(std::tuple(read.best_value, read.range_min, read.range_max, read.var_mode, read.decimals),
              std::tuple(1.5f, 1.0f, 2.0f, 1, 4));
    EXPECT_EQ(std::tuple(read.formula, read.short_name, read.factor, read.honey_mode_mobility),
              std::tuple(QStringLiteral("A*3"), QStringLiteral("thick"), 10.0f, 0.5f));

    // Generation 1.6: the formula in 256-byte blocks, nothing else after it.
    const QByteArray old = stored(fp, 1.6f);
    EXPECT_EQ(old.size(), 20 + 2 * 256);
    fit_parameter old_read;
    old_read.factor = 1.0f;
    EXPECT_EQ(load(old_read, old, 1.6f), 0);
    EXPECT_EQ(old_read.formula, QStringLiteral("A*3"));
    // Fields absent from the old layout keep the values the object had before loading.
    EXPECT_EQ(std::tuple(old_read.factor, old_read.honey_mode_mobility, old_read.short_name),
              std::tuple(1.0f, 0.02f, QString()));

    // A bound parameter outside formula mode writes no formula before the name.
    fit_parameter& bound = add(target_master, 1, -1, 1);
    bound.short_name = QStringLiteral("b");
    // This generation ends after the factor: neither the closing formula nor the mobility is
    // written, which gives 55 bytes.
    EXPECT_EQ(stored(bound, 3.0f).size(), 20 + 31 + 4);

    // A stored factor too small to divide by is read as 1, with a board line.
    QByteArray tiny = current;
    // The factor follows the 20 leading bytes, two formulas and the 31-byte name. Four zero bytes
    // there read as 0.0.
    const int factor_at = int(20 + 2 * f + 31);
    tiny.replace(factor_at, 4, QByteArray(4, '\0'));
    fit_parameter tiny_read;
    load(tiny_read, tiny, current_program_object_version);
    EXPECT_EQ(tiny_read.factor, 1.0f);
    EXPECT_EQ(message_board->lines().filter(QStringLiteral("factor 1 taken")).size(), 1);

    EXPECT_THROW(load(read, current.left(30), current_program_object_version), stream_read_error);
}

TEST_F(FitParameterTest, test_values_follow_the_mode_numbers)
{
    fit_parameter fp;
    fp.best_value = 100.0f;
    fp.range_min = 0.0f;
    fp.range_max = 1000.0f;
    struct band {
        int32_t mode;
        float time;
        float low;
        float high;
    };
    // Modes 0, 10 and -1 return the best value itself, so their band has no width. Mode 4 narrows
    // with time: the full range up to 300, then the band of mode 3, and from 600 that of mode 2.
    const band bands[] = {{0, 0, 100, 100},       {10, 0, 100, 100},      {-1, 0, 100, 100},
                          {1, 0, 0, 1000},        {2, 0, 99.5f, 100.5f},  {3, 0, 95, 105},
                          {4, 299.9f, 0, 1000},   {4, 300, 95, 105},      {4, 600, 99.5f, 100.5f},
                          {5, 0, 99.95f, 100.05f}, {9, 0, 99.95f, 100.05f}};
    for (const band& b : bands) {
        fp.var_mode = b.mode;
        float lowest = 1e9f;
        float highest = -1e9f;
        for (int k = 0; k < 300; ++k) {
            const float v = fp.test_value(b.time);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_GE(lowest, b.low) << b.mode << " " << b.time;
        EXPECT_LE(highest, b.high) << b.mode << " " << b.time;
        // The draws spread over most of their band.
        EXPECT_GE(highest - lowest, 0.8f * (b.high - b.low)) << b.mode << " " << b.time;
    }
}

TEST_F(FitParameterTest, fit_option_texts_and_dialog)
{
    // Limits are left out when both are "0" after trimming. They are compared as text, not as
    // numbers, so "0.0" still brings up the brackets, and equal limits such as 1 and 1 are shown
    // too.
    const std::pair<const char*, const char*> texts[] = {
        {"2,0,0", "Grid 10 pts"}, {"2,1,1", "Grid 10 pts [1,1]"}, {"0,0,5", "Downhill [0,5]"},
        {"", ""}, {"9, 0 , 0 ", "Grid n pts)"}, {"4,0.0,0", "Grid 50 pts [0.0,0]"}, {"12,0,0", " 12"}, {"1,0,0", ""}};
    for (const auto& [option, text] : texts)
        EXPECT_EQ(fitparameter_var_mode_text_for_views(QString::fromLatin1(option)), QString::fromLatin1(text))
            << option;

    struct answer {
        int mode_index;
        bool limits;
        int result;
        const char* option;
    };
    // Each case starts from the option the previous one left. The list index is the mode plus one,
    // so index 4 writes mode 3; index 0 empties the option. Without ticked limits both are written
    // as 0, whatever the editors hold, and a rejected dialog leaves "10,1,7" alone.
    const answer answers[] = {{0, true, QDialog::Accepted, ""},
                              {4, false, QDialog::Accepted, "3,0,0"},
                              {11, true, QDialog::Accepted, "10,1,7"},
                              {3, true, QDialog::Rejected, "10,1,7"}};
    QString option = QStringLiteral("2,1,7");
    QStringList first_fill;
    for (const answer& a : answers) {
        // The handler refers to locals of this loop, so the previous runner is put back before the
        // pass ends.
        const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
            auto& d = dynamic_cast<TFitparameter_options_dialog&>(dialog);
            // Read in the first pass alone and before the controls are changed, so it records what
            // the dialog made of "2,1,7".
            if (first_fill.isEmpty())
                first_fill << d.windowTitle() << d.mode_box->currentText() << d.minimum_editor->text()
                           << d.maximum_editor->text() << (d.use_limits->isChecked() ? "ticked" : "clear")
                           << QString::number(d.mode_box->count());
            d.mode_box->setCurrentIndex(a.mode_index);
            d.use_limits->setChecked(a.limits);
            d.minimum_editor->setText(QStringLiteral("1"));
            d.maximum_editor->setText(QStringLiteral("7"));
            return a.result;
        });
        EXPECT_EQ(edit_fitparameter_options(option), a.result == QDialog::Accepted);
        install_modal_runner(previous);
        EXPECT_EQ(option, QString::fromLatin1(a.option));
    }
    EXPECT_EQ(first_fill, (QStringList{"Fit parameter", "Grid (10 points)", "1", "7", "ticked", "12"}));
}

}  // namespace fit_parameter_test
