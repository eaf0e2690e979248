/*
 * Exercises integral_quantity through probe_quantity, a class derived from it. Fields are set on a
 * probe and streamed, edited by grid column, parsed from target text or changed in the edit
 * dialog, and the resulting fields, texts and warnings are compared with literal values. A stream
 * holds the spectrum as a position, so spec_list has to be set on writer and reader before that
 * position can stand for a spectrum. The tests share global state: the message board, the file
 * generation, the number format flag and the scripted dialogs that collect warnings.
 */
#include "integral_quantities/integral_quantity.h"

#include "foundation/number_text.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/integral_quantity_dialog.h"
#include "integral_quantities/tests/quantity_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <QLineEdit>

#include <cstring>

namespace integral_quantity_test {

class IntegralQuantityTest : public ::testing::Test {
protected:
    void SetUp() override { create_message_board(); }
    void TearDown() override
    {
        // The generation is a global that outlives the fixture, so it is put back to the program's
        // own value for the next test.
        file_object_version = program_object_version;
        destroy_message_board();
    }

    // Three spectra give the valid positions 0 to 2; 3 is the first position past the end.
    stand_in_spectra spectra{{QStringLiteral("Sim A"), QStringLiteral("Sim B"), QStringLiteral("Sim C")}};
};

// A quantity with every field away from its default.
void fill(integral_quantity& q)
{
    q.thevalue = 0.625f;
    q.target_value = 0.3f;
    q.weight = 2.5f;
    q.spectrum_internal = integral_quantity::spectrum_experiment;
    q.optimization = true;
    q.factor = 100.0f;
    q.decimals = 2;
    q.nickname = QStringLiteral("Tv");
    q.the_unit = QStringLiteral("%");
    q.penalty_shape_function = QStringLiteral("Z*Z");
    q.my_internal_quantity = QStringLiteral("q_i");
    q.target_value_interval_defined = true;
    q.target_value_min = 0.2f;
    q.target_value_max = 0.4f;
}

// Works on the raw bytes, so the number written can be checked apart from how the reader
// interprets it. The stream must hold at least 12 bytes: 8 before the index and 4 for the index
// itself.
int32_t stored_spectrum_index(const QByteArray& bytes)
{
    int32_t index = 0;
    // Copying the bytes avoids reading an int32_t through a pointer that may be misaligned. The
    // value is taken in the byte order of the machine.
    std::memcpy(&index, bytes.constData() + 8, sizeof index);
    return index;
}

TEST_F(IntegralQuantityTest, StreamReadsBackEveryField)
{
    probe_quantity fresh;
    EXPECT_EQ(fresh.quantity(), probe_type);
    // A quantity without a spectrum stores -1.
    EXPECT_EQ(stored_spectrum_index(stored_at(fresh, program_object_version)), -1);

    probe_quantity source;
    fill(source);
    source.spec_list = &spectra.list;
    source.the_spectrum_object = spectra[1];
    // fill() sees just the base class, so the probe's own field is set here; it shows that data of
    // a derived class travels in the same stream.
    source.extra = 77;
    probe_quantity copy;
    // The reader needs the list before it reads: the stream carries position 1, and the list turns
    // it back into the pointer to the second spectrum.
    copy.spec_list = &spectra.list;
    ASSERT_TRUE(read_at(copy, stored_at(source, program_object_version), program_object_version));
    // Floats are compared exactly because the round trip must not round them.
    EXPECT_EQ(copy.thevalue, 0.625f);
    EXPECT_EQ(copy.target_value, 0.3f);
    EXPECT_EQ(copy.weight, 2.5f);
    EXPECT_EQ(copy.the_spectrum_object, spectra[1]);
    EXPECT_EQ(copy.spectrum_internal, integral_quantity::spectrum_experiment);
    EXPECT_TRUE(copy.optimization);
    EXPECT_EQ(copy.factor, 100.0f);
    EXPECT_EQ(copy.decimals, 2);
    EXPECT_EQ(copy.nickname, QStringLiteral("Tv"));
    EXPECT_EQ(copy.the_unit, QStringLiteral("%"));
    EXPECT_EQ(copy.penalty_shape_function, QStringLiteral("Z*Z"));
    // Reading has to leave a built penalty shape behind, not just its text; the test makes no call
    // to build_penalty_shape_func() itself.
    EXPECT_NE(copy.penalty_shape_func, nullptr);
    EXPECT_EQ(copy.my_internal_quantity, QStringLiteral("q_i"));
    EXPECT_TRUE(copy.target_value_interval_defined);
    EXPECT_EQ(copy.target_value_min, 0.2f);
    EXPECT_EQ(copy.target_value_max, 0.4f);
    EXPECT_EQ(copy.extra, 77);
}

// Which optional blocks a stream of each generation holds: the reader starts from a quantity whose
// fields differ from the writer's, so a block left out shows as a kept (or reset) field.
TEST_F(IntegralQuantityTest, GenerationGatesOfTheStream)
{
    struct gate_case {
        float generation;
        bool display_fields;
        bool penalty;
        bool internal_quantity;
        bool interval;
    };
    // The generations come in pairs, one on each side of a gate: 2.13 and 2.14 for the display
    // fields, 3.57 and 3.58 for the penalty shape, 4.6 and 4.61 for the internal quantity, 5.02
    // and 5.03 for the interval. A block, once present, stays in the later generations.
    const gate_case cases[] = {
        {2.13f, false, false, false, false}, {2.14f, true, false, false, false}, {3.57f, true, false, false, false},
        {3.58f, true, true, false, false},   {4.6f, true, true, false, false},   {4.61f, true, true, true, false},
        {5.02f, true, true, true, false},    {5.03f, true, true, true, true},
    };
    probe_quantity source;
    fill(source);
    for (const gate_case& c : cases) {
        SCOPED_TRACE(c.generation);
        probe_quantity reader;
        reader.factor = 7.0f;
        reader.decimals = 9;
        reader.nickname = QStringLiteral("kept");
        reader.the_unit = QStringLiteral("kept unit");
        reader.penalty_shape_function = QStringLiteral("Y");
        reader.my_internal_quantity = QStringLiteral("old");
        reader.target_value_interval_defined = true;
        reader.target_value_min = 5.0f;
        reader.target_value_max = 6.0f;
        // Writing and reading use the same generation, since it decides which blocks are in the
        // stream; a mismatch would shift the fields that follow.
        ASSERT_TRUE(read_at(reader, stored_at(source, c.generation), c.generation));
        // Display fields missing from the stream stay as the reader had them: at 2.13 the factor
        // is still 7, at 2.14 it becomes 100. The penalty text behaves the same way at its own
        // gate.
        EXPECT_EQ(reader.factor, c.display_fields ? 100.0f : 7.0f);
        EXPECT_EQ(reader.decimals, c.display_fields ? 2 : 9);
        EXPECT_EQ(reader.nickname, c.display_fields ? QStringLiteral("Tv") : QStringLiteral("kept"));
        EXPECT_EQ(reader.the_unit, c.display_fields ? QStringLiteral("%") : QStringLiteral("kept unit"));
        EXPECT_EQ(reader.penalty_shape_function, c.penalty ? QStringLiteral("Z*Z") : QStringLiteral("Y"));
        // The internal quantity and the interval are cleared when absent, not kept. At 4.6 "old"
        // becomes an empty string, and at 5.02 the interval 5 to 6 goes to 0 and 0 with its flag
        // off.
        EXPECT_EQ(reader.my_internal_quantity, c.internal_quantity ? QStringLiteral("q_i") : QString());
        EXPECT_EQ(reader.target_value_interval_defined, c.interval);
        EXPECT_EQ(reader.target_value_min, c.interval ? 0.2f : 0.0f);
        EXPECT_EQ(reader.target_value_max, c.interval ? 0.4f : 0.0f);
    }
}

TEST_F(IntegralQuantityTest, SpectrumIndexWrittenAndRead)
{
    probe_quantity q;
    EXPECT_EQ(stored_spectrum_index(stored_at(q, program_object_version)), -1);
    q.the_spectrum_object = spectra[2];
    // The spectrum is set but there is no list to find it in, which is stored as -2 and so stays
    // distinct from -1 for no spectrum.
    EXPECT_EQ(stored_spectrum_index(stored_at(q, program_object_version)), -2);
    q.spec_list = &spectra.list;
    EXPECT_EQ(stored_spectrum_index(stored_at(q, program_object_version)), 2);

    struct read_case {
        int32_t stored;
        generic_keldo_object* expected;
    };
    // Position 1 selects a spectrum and -1 clears the pointer. The others, -2, 3 (one past the
    // last) and -7, match no entry, so the reader keeps the spectrum it already had.
    const read_case cases[] = {{1, spectra[1]}, {-1, nullptr}, {-2, spectra[0]}, {3, spectra[0]}, {-7, spectra[0]}};
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.stored);
        QByteArray bytes = stored_at(q, program_object_version);
        // Overwrites just the index in an otherwise valid stream, which allows values that the
        // writer would not produce for this list.
        std::memcpy(bytes.data() + 8, &c.stored, sizeof c.stored);
        probe_quantity reader;
        reader.spec_list = &spectra.list;
        // Starting from a real spectrum makes "kept" and "cleared" tell apart in the expected
        // pointer.
        reader.the_spectrum_object = spectra[0];
        read_at(reader, bytes, program_object_version);
        EXPECT_EQ(reader.the_spectrum_object, c.expected);
    }
}

TEST_F(IntegralQuantityTest, SavingBelowTheRequiredGenerationWarnsAndWritesAnyway)
{
    probe_quantity q;
    // Saving at 2.5 lies below this limit and gives one warning, yet the object is still written.
    q.required_object_generation = 2.88f;
    q.spec_list = &spectra.list;
    q.the_spectrum_object = spectra[0];
    q.spectrum_internal = integral_quantity::spectrum_simulation;
    q.weight = 3.0f;
    const QByteArray bytes = stored_at(q, 2.5f);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    // The text starts with the full name, including its trailing blank, and prints the generation
    // with four decimals.
    EXPECT_EQ(scripted_dialogs().messages().first(),
              QStringLiteral("Probe quantity (Sim A, Simulation) \n\rIntegral quantity reports error!!\n\r"
                             "Object generation of file is too low to save the object.\n\r"
                             "Required object generation: 2.8800"));
    probe_quantity reader;
    ASSERT_TRUE(read_at(reader, bytes, 2.5f));
    EXPECT_EQ(reader.weight, 3.0f);

    // Without clearing, the first warning would still be in the list and the next check would
    // fail.
    scripted_dialogs().clear();
    // A generation equal to the required one is enough; just lower ones warn.
    stored_at(q, 2.88f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(IntegralQuantityTest, TargetDefinitions)
{
    // A lone number sets the target and leaves the interval ends alone; two numbers around "..."
    // set the ends and leave the target at 9. Ends are not sorted, so "0.4... 0.2" gives a minimum
    // of 0.4. Blanks may trail an interval but not a lone number, and refused text changes none of
    // the fields.
    struct target_case {
        QString text;
        bool accepted;
        bool interval;
        float target;
        float minimum;
        float maximum;
    };
    // Every case starts from target 9 and the interval 7 ... 8, not in use.
    const target_case cases[] = {
        {QStringLiteral("  0.3"), true, false, 0.3f, 7.0f, 8.0f},
        {QStringLiteral("0.2 ... 0.4"), true, true, 9.0f, 0.2f, 0.4f},
        {QStringLiteral("0.4... 0.2"), true, true, 9.0f, 0.4f, 0.2f},
        {QStringLiteral("  -1e-3 ...0.5  "), true, true, 9.0f, -0.001f, 0.5f},
        {QStringLiteral("0.5 "), false, false, 9.0f, 7.0f, 8.0f},
        {QStringLiteral("0.2 .. 0.4"), false, false, 9.0f, 7.0f, 8.0f},
        {QStringLiteral("abc"), false, false, 9.0f, 7.0f, 8.0f},
        {QStringLiteral("0.2 ... x"), false, false, 9.0f, 7.0f, 8.0f},
        {QString(), false, false, 9.0f, 7.0f, 8.0f},
    };
    for (const target_case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        probe_quantity q;
        q.target_value = 9.0f;
        q.target_value_min = 7.0f;
        q.target_value_max = 8.0f;
        EXPECT_EQ(q.process_target_definition(c.text), c.accepted);
        EXPECT_EQ(q.target_value_interval_defined, c.interval);
        EXPECT_EQ(q.target_value, c.target);
        EXPECT_EQ(q.target_value_min, c.minimum);
        EXPECT_EQ(q.target_value_max, c.maximum);
    }
}

TEST_F(IntegralQuantityTest, TargetDefinitionReadsBackUnchanged)
{
    probe_quantity q;
    q.target_value = 0.3f;
    // With four decimals the definition is padded to 8 characters and the target string to 10.
    // With an interval in use both give the same text.
    EXPECT_EQ(q.target_value_definition(), QStringLiteral("  0.3000"));
    EXPECT_EQ(q.target_value_string(), QStringLiteral("    0.3000"));
    q.decimals = 2;
    q.target_value_interval_defined = true;
    q.target_value_min = 0.6f;
    // A maximum below the minimum shows that neither writing nor parsing reorders the ends.
    q.target_value_max = -12.5f;
    const QString interval = q.target_value_definition();
    EXPECT_EQ(interval, QStringLiteral("  0.60 ... -12.50"));
    EXPECT_EQ(q.target_value_string(), interval);
    // The flag is switched off so that parsing has to set it again.
    q.target_value_interval_defined = false;
    ASSERT_TRUE(q.process_target_definition(interval));
    EXPECT_TRUE(q.target_value_interval_defined);
    EXPECT_EQ(q.target_value_min, 0.6f);
    EXPECT_EQ(q.target_value_max, -12.5f);
    q.target_value_interval_defined = false;
    // With the flag off the definition is the lone target, here with two decimals, and parsing it
    // must leave the interval unused.
    ASSERT_TRUE(q.process_target_definition(q.target_value_definition()));
    EXPECT_FALSE(q.target_value_interval_defined);
    EXPECT_EQ(q.target_value, 0.3f);
}

TEST_F(IntegralQuantityTest, GridEditsByColumn)
{
    probe_quantity q;
    q.spec_list = &spectra.list;
    // The column number selects the field: 2 the name, 3 the spectrum, 4 the simulation or
    // experiment side, 5 optimization, 7 the weight. Columns 3 to 5 act as buttons and don't use
    // the text.
    EXPECT_TRUE(q.accept_value(2, QStringLiteral("front")));
    EXPECT_EQ(q.name(), QStringLiteral("front"));

    EXPECT_TRUE(q.accept_value(3, QStringLiteral("ignored")));
    EXPECT_EQ(q.the_spectrum_object, spectra[0]);
    // From the last spectrum the next step wraps round to the first.
    q.the_spectrum_object = spectra[2];
    EXPECT_TRUE(q.accept_value(3, QString()));
    EXPECT_EQ(q.the_spectrum_object, spectra[0]);

    QStringList switched;
    for (int press = 0; press < 3; ++press) {
        EXPECT_TRUE(q.accept_value(4, QString()));
        switched << (q.spectrum_internal == integral_quantity::spectrum_experiment ? "Experiment" : "Simulation");
    }
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(switched, (QStringList{"Simulation", "Experiment", "Simulation"}));

    EXPECT_TRUE(q.accept_value(5, QString()));
    EXPECT_TRUE(q.optimization);
    EXPECT_TRUE(q.accept_value(7, QStringLiteral("  2.5")));
    EXPECT_EQ(q.weight, 2.5f);
    // The whole text must convert, with a point as decimal separator; refused text leaves the
    // earlier weight of 2.5 in place.
    for (const QString& refused : {QStringLiteral("2.5x"), QStringLiteral("2,5"), QString()}) {
        EXPECT_FALSE(q.accept_value(7, refused));
        EXPECT_EQ(q.weight, 2.5f);
    }
    for (const int32_t column : {0, 1, 8})
        EXPECT_FALSE(q.accept_value(column, QStringLiteral("1")));
}

TEST_F(IntegralQuantityTest, NextSpectrumWithoutSpectra)
{
    stand_in_spectra none{{}};
    probe_quantity q;
    q.spec_list = &none.list;
    // The current spectrum is not in the empty list, so stepping on must end at null and not hold
    // on to it.
    q.the_spectrum_object = spectra[1];
    EXPECT_TRUE(q.accept_value(3, QString()));
    EXPECT_EQ(q.the_spectrum_object, nullptr);
}

TEST_F(IntegralQuantityTest, ValueTextsAndNames)
{
    // The expected texts use a decimal point, so the global number format is switched off here and
    // restored at the end.
    const bool country_specific = use_country_specific_number_format;
    use_country_specific_number_format = false;
    probe_quantity q;
    q.factor = 100.0f;
    q.thevalue = 0.81234f;
    q.decimals = 2;
    q.the_unit = QStringLiteral("%");
    // The value is shown times the factor: 0.81234 * 100 gives 81.23 with two decimals, padded to
    // 10 characters, then two blanks and the unit.
    EXPECT_EQ(q.value_string(), QStringLiteral("     81.23  %"));
    EXPECT_EQ(q.value_string_no_unit(), QStringLiteral("     81.23"));
    EXPECT_EQ(q.full_name(), probe_type);
    EXPECT_EQ(q.name_plus_unit(), QStringLiteral("Probe quantity [%]"));

    q.the_spectrum_object = spectra[1];
    // Indexed by spectrum_internal + 1, so -1 gives the name without a side. The two names with a
    // side end in a blank, the first does not.
    const QString names[] = {QStringLiteral("Probe quantity (Sim B)"), QStringLiteral("Probe quantity (Sim B, Simulation) "),
                             QStringLiteral("Probe quantity (Sim B, Experiment) ")};
    for (int32_t internal = -1; internal <= 1; ++internal) {
        q.spectrum_internal = internal;
        EXPECT_EQ(q.full_name(), names[internal + 1]);
    }
    q.nickname = QStringLiteral("Tv");
    EXPECT_EQ(q.name_plus_unit(), QStringLiteral("Tv [%]"));
    EXPECT_EQ(q.name_using_default_spectrum_name(), QStringLiteral("Sim B,Tv"));
    q.spec_list = &spectra.list;
    EXPECT_EQ(q.name_using_default_spectrum_name(), QStringLiteral("Sim B,Tv"));
    {
        // Being in a list is not enough for the "Default" prefix; it appears once a main window
        // holds that list. The inner block limits the window's lifetime to this check.
        const main_window_double owner(&spectra.list);
        EXPECT_EQ(q.name_using_default_spectrum_name(), QStringLiteral("Default Sim B,Tv"));
    }
    use_country_specific_number_format = country_specific;
}

TEST_F(IntegralQuantityTest, BaseComputeDrawsBelowOneAndKeepsValidity)
{
    probe_quantity probe;
    integral_quantity& q = probe;
    q.valid_result = true;
    // The extremes start at the opposite ends of the range so that the draws replace them.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        // The qualified call runs the base version even where a derived class overrides compute().
        q.integral_quantity::compute();
        lowest = std::min(lowest, q.thevalue);
        highest = std::max(highest, q.thevalue);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(highest, 1.0f);
    // A spread above 0.5 over 2000 draws rules out a constant or a narrowly bunched result.
    EXPECT_GT(highest - lowest, 0.5f);
    EXPECT_TRUE(q.valid_result);
    EXPECT_EQ(q.get_internal_quantity(QStringLiteral("anything")), 0.0f);
    EXPECT_TRUE(q.gives_numerical_value());
}

TEST_F(IntegralQuantityTest, FailingPenaltyShapeCountsAsAbsent)
{
    probe_quantity q;
    q.thevalue = 0.5f;
    q.target_value = 0.3f;
    q.weight = 2.0f;
    // This shape can be built but fails when evaluated. The contribution then falls back to weight
    // times squared distance, 2 * (0.5 - 0.3)^2 = 0.08, and one line goes to the message board.
    q.penalty_shape_function = QStringLiteral("1/(Z-Z)");
    q.build_penalty_shape_func();
    ASSERT_NE(q.penalty_shape_func, nullptr);
    const int lines_before = message_board->lines().size();
    EXPECT_NEAR(double(q.fit_contribution()), 0.08, 1e-6);
    EXPECT_EQ(message_board->lines().size(), lines_before + 1);

    // This text cannot be built at all, so the pointer from the earlier shape must be replaced by
    // null; the contribution is the same 0.08.
    q.penalty_shape_function = QStringLiteral("((");
    q.build_penalty_shape_func();
    EXPECT_EQ(q.penalty_shape_func, nullptr);
    EXPECT_NEAR(double(q.fit_contribution()), 0.08, 1e-6);
}

TEST_F(IntegralQuantityTest, EffectiveEmissivity)
{
    // The effective value lies above the normal one at the low end (0.01 gives 0.0126) and below
    // it at the high end (0.89 gives 0.8366), so the cases cover both sides of the crossing.
    const std::pair<float, float> cases[] = {{0.01f, 0.0126f}, {0.03f, 0.0366f}, {0.05f, 0.059f},
                                             {0.1f, 0.114f},   {0.15f, 0.168f},   {0.89f, 0.8366f},
                                             {1.0f, 0.92778f}};
    for (const auto& [normal, effective] : cases) {
        SCOPED_TRACE(normal);
        EXPECT_NEAR(effective_emissivity(normal), effective, 5e-6f);
    }
}

// ---- The edit dialog ----

class IntegralQuantityDialogTest : public IntegralQuantityTest {
protected:
    // Static, so that the queued lambdas can call it without capturing the test. Factor and
    // decimals arrive as text, which lets a test type something that does not convert. The editors
    // are found by object name, so renaming one in the dialog breaks these tests.
    static void type_values(QDialog& dialog, const QString& factor, const QString& decimals)
    {
        type_into(dialog.findChild<QLineEdit*>(QStringLiteral("nickname_editor")), QStringLiteral("Rv"));
        type_into(dialog.findChild<QLineEdit*>(QStringLiteral("internal_quantity_editor")), QStringLiteral("q_e"));
        type_into(dialog.findChild<QLineEdit*>(QStringLiteral("unit_editor")), QStringLiteral("%"));
        type_into(dialog.findChild<QLineEdit*>(QStringLiteral("scaling_factor_editor")), factor);
        type_into(dialog.findChild<QLineEdit*>(QStringLiteral("decimals_editor")), decimals);
        click(static_cast<TBasic_dialog&>(dialog).OK_button);
    }

    // Steps must be queued before edit() is called, because they act on the dialog while edit() is
    // running.
    scripted_modal_runner runner;
};

TEST_F(IntegralQuantityDialogTest, OkTakesTheValues)
{
    probe_quantity q;
    q.factor = 0.1f;
    QString shown_factor;
    runner.queue([&shown_factor](QDialog& dialog) {
        // Read before typing, since type_values() overwrites the editor.
        shown_factor = dialog.findChild<QLineEdit*>(QStringLiteral("scaling_factor_editor"))->text();
        type_values(dialog, QStringLiteral("100"), QStringLiteral("2"));
    });
    q.edit();
    EXPECT_EQ(runner.shown, QStringList{QStringLiteral("Change integral quantity parameters")});
    // The float 0.1f is shown with 15 significant digits, which makes its rounding error visible.
    EXPECT_EQ(shown_factor, QStringLiteral("0.100000001490116"));
    EXPECT_FALSE(q.edit_cancelled);
    EXPECT_EQ(q.nickname, QStringLiteral("Rv"));
    EXPECT_EQ(q.my_internal_quantity, QStringLiteral("q_e"));
    EXPECT_EQ(q.the_unit, QStringLiteral("%"));
    EXPECT_EQ(q.factor, 100.0f);
    EXPECT_EQ(q.decimals, 2);
}

TEST_F(IntegralQuantityDialogTest, UnconvertibleFieldsKeepTheDialogOpenUntilCancel)
{
    probe_quantity q;
    q.nickname = QStringLiteral("before");
    // Both fields fail on this OK, and each gives its own warning: checking does not stop at the
    // first bad field.
    runner.queue([](QDialog& dialog) { type_values(dialog, QStringLiteral("1,5"), QStringLiteral("256")); });
    // The factor converts now, but -1 is refused for the decimals, so the dialog stays open for a
    // third step.
    runner.queue([](QDialog& dialog) { type_values(dialog, QStringLiteral("2"), QStringLiteral("-1")); });
    runner.queue([](QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).Cancel_button); });
    q.edit();
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Warning: 1,5 could not be converted to a number."),
                           QStringLiteral("Warning: 256 could not be converted to a number."),
                           QStringLiteral("Warning: -1 could not be converted to a number.")}));
    // All three steps being used shows that neither failed OK closed the dialog.
    EXPECT_TRUE(runner.all_steps_taken());
    EXPECT_TRUE(q.edit_cancelled);
    // Nothing typed reaches the quantity, not even the valid nickname "Rv" or the factor 2 from
    // the second attempt.
    EXPECT_EQ(q.nickname, QStringLiteral("before"));
    EXPECT_EQ(q.factor, 1.0f);
    EXPECT_EQ(q.decimals, 4);
}

}  // namespace integral_quantity_test
