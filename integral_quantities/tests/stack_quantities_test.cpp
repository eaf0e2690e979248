/*
 * Checks quantities read from the layers of a stack: absorption in the front pane, sheet
 * resistance of the coatings and sound insulation ratings. The first two are compared with optics
 * by hand and with the layers' own resistance. For sound insulation the stack is turned into a key
 * such as G4/A16/G6, with letters and foil units taken from small tables in the quantity list, and
 * the key is looked up in a table of ratings. The list therefore has to be filled and attached to
 * the quantity before compute().
 */
#include "integral_quantities/front_pane_absorption.h"
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/sheet_resistance.h"
#include "integral_quantities/sound_insulation.h"
#include "integral_quantities/tests/solar_glazing.h"

using namespace glazing_fixture;

class front_pane_test : public solar_glazing_test {
protected:
    void SetUp() override
    {
        solar_glazing_test::SetUp();
        install_even_table(weighting_table::solar_din67507, tables.s_wavenumber_67507, tables.sol_67507);
    }
};

// Runs on glazing_test and not on front_pane_test, whose SetUp would install the very table that
// has to be missing. The preset 0.2 must survive the refusal.
TEST_F(glazing_test, front_pane_absorption_needs_the_din_67507_table)
{
    glazing({pane()});
    auto quantity = bound<front_pane_absorption>();
    quantity->thevalue = 0.2f;
    quantity->compute();
    EXPECT_FALSE(quantity->valid_result);
    EXPECT_FLOAT_EQ(quantity->thevalue, 0.2f);
    EXPECT_EQ(board_lines().filter(QStringLiteral(") is not installed; put it in ")).size(), 1);
}

TEST_F(front_pane_test, a_clear_pane_absorbs_nothing)
{
    glazing({pane()});
    auto quantity = bound<front_pane_absorption>();
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    EXPECT_NEAR(quantity->thevalue, 0.0f, 1e-6);
}

// The front pane of a double glazing absorbs on the first pass and again what the back pane
// reflects into it; a single pane is the whole stack.
TEST_F(front_pane_test, the_front_pane_of_single_and_double_glazings)
{
    glazing({green()});
    auto quantity = bound<front_pane_absorption>();
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    const auto single = solar_glazing::green_glazing(tables.s_wavenumber_67507, tables.sol_67507, 1);
    EXPECT_NEAR(quantity->thevalue, single.alpha_1, 1e-5);

    glazing({green(), gap(QStringLiteral("Air"), 16), green()});
    // The quantity stays bound while the stack is laid anew, so this run must take up the new
    // layers and keep nothing of the single pane.
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    const auto twin = solar_glazing::green_glazing(tables.s_wavenumber_67507, tables.sol_67507, 2);
    EXPECT_NEAR(quantity->thevalue, twin.alpha_1, 1e-5);
    EXPECT_GT(quantity->thevalue, single.alpha_1);
    // The computed front absorption is put into a balance whose other three parts come from the
    // hand calculation, so an error cannot cancel itself.
    EXPECT_NEAR(quantity->thevalue + twin.alpha_2 + twin.rho + twin.tau, 1.0, 1e-5);
}

TEST_F(glazing_test, sheet_resistance_of_the_conducting_layers)
{
    materials.add(QStringLiteral("Silver"), 6e5f);
    glazing({pane()});
    auto quantity = bound<sheet_resistance>();
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    // A stack with no conducting layer is a valid case, reported as the huge value 1e20 and not as
    // 0, which would mean a perfect conductor.
    EXPECT_FLOAT_EQ(quantity->thevalue, 1e20f);

    glazing({coating(QStringLiteral("Silver")), pane(), coating(QStringLiteral("Silver"))});
    const float one = layer_at(*stack, 1).sheet_resistance();
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    // Equal coatings count as parallel resistors: 1 / (1 / one + 1 / one) = one / 2. The tolerance
    // scales with the value.
    EXPECT_NEAR(quantity->thevalue, one / 2, one * 1e-6);

    sheet_resistance unbound;
    unbound.thevalue = 3.0f;
    // With no spectrum bound the old 3.0 is cleared to 0, whereas front pane absorption without
    // its table keeps its value.
    unbound.compute();
    EXPECT_FALSE(unbound.valid_result);
    EXPECT_EQ(unbound.thevalue, 0.0f);
}

class sound_insulation_test : public glazing_test {
protected:
    void SetUp() override
    {
        glazing_test::SetUp();
        materials.add_index(QStringLiteral("PVB"), 1.48);
        // The foil rows hold name, key letter and unit thickness in micrometres. A unit of 0 and
        // one that is no number are there for the foils that must drop out of the key.
        table(list.sound_insulation_foils, 3, {{"PVB", "F", "380"}, {"Odd foil", "X", "0"}, {"Bad foil", "Y", "abc"}});
        table(list.sound_insulation_gases, 3, {{"Air", "A", ""}});
        // Column 0 is the key; the columns after it are Rw, the rating text, RA, RAtr, C and Ctr,
        // so Ctr sits in column 6.
        table(list.sound_insulation_stacks, 7,
              {{"G6/A16/G4", "37", "37 -1 -3", "36", "34", "-1", "-3"},
               {"G4/F/F/G4", "38", "38 (-1; -4)", "37", "35", "-1", "-4"},
               {"G4/G4", "35", "35 -1", "34", "33", "-1", "-2"}});
    }

    // The table with the columns and the rows (key first).
    static void table(sprachen& words, int32_t columns, std::initializer_list<std::initializer_list<const char*>> rows)
    {
        // The columns are added before the rows are filled, because a row writes its texts by
        // column index. A row may be shorter than the table but not longer, and needs at least its
        // key.
        while (words.anzahl_sprachen < columns)
            words.new_language(QStringLiteral("Column ") + QString::number(words.anzahl_sprachen));
        for (const auto& row : rows) {
            words.new_word(QString::fromUtf8(*row.begin()));
            vokabel& entry = words.meine_liste.back();
            int32_t column = 0;
            for (const char* text : row)
                entry[column++] = QString::fromUtf8(text);
        }
    }

    // Lays the stack, binds a quantity to it, attaches the list and computes, in that order. The
    // next call lays another stack, so afterwards the results stored in the quantity may be
    // compared but a new compute() would see the later layers.
    template <class Kind>
    std::unique_ptr<Kind> sound_of(const std::vector<ply>& plies)
    {
        glazing(plies);
        auto quantity = bound<Kind>();
        quantity->my_int_quant_list = &list;
        quantity->compute();
        return quantity;
    }

    // Thicknesses are stored in centimetres: 4 mm becomes 0.4 here, and a foil of 760 micrometres
    // becomes 0.076 below.
    static ply pane_of(float mm) { return {QStringLiteral("Thick layer"), QStringLiteral("Glass"), mm * 0.1f}; }
    static ply foil_of(const QString& material, float micrometres)
    {
        return {QStringLiteral("Thick layer"), material, micrometres * 1e-4f};
    }

    Tint_quant_list list;
};

TEST_F(sound_insulation_test, the_key_is_found_also_in_reverse_order)
{
    auto rw = sound_of<sound_insulation_rw>({pane_of(4), gap(QStringLiteral("Air"), 16), pane_of(6)});
    // The material and thickness pairs keep the order of the layers, in micrometres; the lookup
    // under the reversed key G6/A16/G4 must not turn them round.
    EXPECT_EQ(rw->the_stack, (QStringList{QStringLiteral("Glass"), QStringLiteral("4000"), QStringLiteral("Air"),
                                          QStringLiteral("16000"), QStringLiteral("Glass"), QStringLiteral("6000")}));
    ASSERT_TRUE(rw->valid_result);
    EXPECT_EQ(rw->thevalue, 37.0f);
    EXPECT_EQ(rw->result_string, QStringLiteral("37 (-1; -3)"));
    // The same stack is read through the other four columns, with distinct expected values so that
    // a shifted column shows.
    const struct {
        std::unique_ptr<sound_insulation> quantity;
        float expected;
    } columns[] = {
        {sound_of<sound_insulation_ra>({pane_of(4), gap(QStringLiteral("Air"), 16), pane_of(6)}), 36.0f},
        {sound_of<sound_insulation_ratr>({pane_of(4), gap(QStringLiteral("Air"), 16), pane_of(6)}), 34.0f},
        {sound_of<sound_insulation_c>({pane_of(4), gap(QStringLiteral("Air"), 16), pane_of(6)}), -1.0f},
        {sound_of<sound_insulation_ctr>({pane_of(4), gap(QStringLiteral("Air"), 16), pane_of(6)}), -3.0f},
    };
    for (const auto& c : columns) {
        EXPECT_TRUE(c.quantity->valid_result);
        EXPECT_EQ(c.quantity->thevalue, c.expected);
    }
}

TEST_F(sound_insulation_test, foils_count_in_whole_units)
{
    // 760 / 380 = 2 units, so the foil gives two terms and the key is G4/F/F/G4.
    auto laminate = sound_of<sound_insulation_rw>({pane_of(4), foil_of(QStringLiteral("PVB"), 760), pane_of(4)});
    ASSERT_TRUE(laminate->valid_result);
    EXPECT_EQ(laminate->thevalue, 38.0f);
    EXPECT_EQ(laminate->result_string, QStringLiteral("38 (-1; -4)"));
    // 500 um is no whole number of 380 um foils; units of 0 or no number give no term either.
    for (const char* foil : {"PVB", "Odd foil", "Bad foil"}) {
        SCOPED_TRACE(foil);
        materials.add_index(QString::fromUtf8(foil), 1.48);
        // 500 / 380 is about 1.3, so the foil adds no term and the key falls back to G4/G4, rated
        // 35. The result stays valid.
        auto odd = sound_of<sound_insulation_rw>({pane_of(4), foil_of(QString::fromUtf8(foil), 500), pane_of(4)});
        ASSERT_TRUE(odd->valid_result);
        EXPECT_EQ(odd->thevalue, 35.0f);
        EXPECT_EQ(odd->result_string, QStringLiteral("35 -1"));
    }
}

TEST_F(sound_insulation_test, no_rating_gives_the_warning_text)
{
    // Ctr of a table with five value columns (no column 6).
    sprachen five;
    // Six columns end at index 5, while Ctr is looked up at index 6. The key itself is found, so
    // the failure comes from the missing column alone.
    table(five, 6, {{"G6/A16/G4", "37", "37 -1 -3", "36", "34", "-1"}});
    list.sound_insulation_stacks = five;
    auto ctr = sound_of<sound_insulation_ctr>({pane_of(4), gap(QStringLiteral("Air"), 16), pane_of(6)});
    EXPECT_FALSE(ctr->valid_result);
    EXPECT_EQ(ctr->thevalue, 0.0f);
    EXPECT_EQ(ctr->result_string, QStringLiteral("---"));

    // A list reference that is no quantity list.
    glazing({pane_of(4)});
    sound_insulation_rw other;
    other.the_spectrum_object = &spectrum;
    Tgeneric_list not_quantities;
    other.my_int_quant_list = &not_quantities;
    // A text other than the default shows that the result string is taken from warning_text and is
    // not a fixed "---".
    other.warning_text = QStringLiteral("not rated");
    other.compute();
    EXPECT_FALSE(other.valid_result);
    EXPECT_EQ(other.result_string, QStringLiteral("not rated"));

    // Without a spectrum the text stays.
    sound_insulation_rw unbound;
    unbound.result_string = QStringLiteral("kept");
    unbound.compute();
    EXPECT_FALSE(unbound.valid_result);
    EXPECT_EQ(unbound.result_string, QStringLiteral("kept"));
}

TEST(sound_insulation_texts, keys_and_ratings)
{
    EXPECT_EQ(reversed_sound_insulation_key(QStringLiteral("G4/A16/G6")), QStringLiteral("G6/A16/G4"));
    // The terms between the slashes change places but are not themselves reversed: A16 must not
    // become 61A.
    EXPECT_EQ(reversed_sound_insulation_key(QStringLiteral("G4/F/F/G6")), QStringLiteral("G6/F/F/G4"));
    EXPECT_EQ(reversed_sound_insulation_key(QStringLiteral("G4")), QStringLiteral("G4"));
    EXPECT_EQ(formatted_sound_rating(QStringLiteral(" 37 -1 -3 ")), QStringLiteral("37 (-1; -3)"));
    // A rating already in the bracketed form passes through unchanged, so formatting twice does no
    // harm; the next case shows that two numbers are too few for brackets.
    EXPECT_EQ(formatted_sound_rating(QStringLiteral("37 (-1; -3)")), QStringLiteral("37 (-1; -3)"));
    EXPECT_EQ(formatted_sound_rating(QStringLiteral("37 -1")), QStringLiteral("37 -1"));
    sound_insulation_rw made;
    EXPECT_EQ(made.warning_text, QStringLiteral("---"));
    EXPECT_TRUE(made.result_string.isEmpty());
    EXPECT_EQ(made.type_spec.text(), QStringLiteral("Sound insulation Rw"));
}
