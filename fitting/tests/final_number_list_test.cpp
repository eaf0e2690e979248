// Final numbers: evaluation through the formula parser, index accessors, exports and streams.

#include "fitting/final_number_list.h"

#include "fitting/tests/fitting_fixture.h"
#include "fitting/tests/recording_sheet.h"

#include <QAction>

#include <cmath>

namespace final_number_list_test {

using namespace fitting_test_support;

// The list starts empty and without an owner; a test that needs values sets the_boss itself.
class FinalNumberListTest : public fitting_test {
protected:
    field_test_support::generation_guard generations;
    nv_final_number_list numbers{QStringLiteral("Final numbers")};

    // Appends an item and sets its fields directly, past accept_value, so the new formula is not
    // evaluated here. Tests keep the returned reference while they add more items, which works
    // because items holds pointers.
    final_number& number(const QString& name, const QString& formula, uint32_t decimals)
    {
        numbers.new_user_function();
        final_number& made = *numbers.items.back();
        made.name = name;
        made.formula = formula;
        made.decimals = decimals;
        return made;
    }
};

TEST_F(FinalNumberListTest, evaluation_accessors_and_texts)
{
    const final_number& fresh = number(QStringLiteral("---"), QString(), 2);
    EXPECT_EQ(fresh.the_value, 0.0f);
    final_number& product = number(QStringLiteral("Product"), QStringLiteral("2.5*(1+x)"), 0);
    final_number& fine = number(QStringLiteral("Fine"), QStringLiteral("1/3"), 5);
    final_number& broken = number(QStringLiteral("Broken"), QStringLiteral("1/0"), 2);

    // Nothing is evaluated without the engine main window as owner.
    numbers.update_data();
    EXPECT_EQ(product.the_value, 0.0f);
    numbers.the_boss = &boss;
    numbers.update_data();
    // 2.5*(1+x) giving 2.5 shows that x counts as 0 in a final number.
    EXPECT_EQ(product.the_value, 2.5f);
    // An empty or failing formula gives the parser's 1e3000: +infinity.
    EXPECT_TRUE(std::isinf(fresh.the_value) && fresh.the_value > 0);
    EXPECT_TRUE(std::isinf(broken.the_value));

    // Row 2 is the second item, Product. Its 2.5 becomes 3, so a half is rounded up here and not
    // to the even 2. The trimming lets the cell text carry padding.
    EXPECT_EQ(numbers.cell_name(2, 1).trimmed(), "3");  // 2.5 with no decimal point
    EXPECT_EQ(numbers.cell_name(3, 1).trimmed(), "0.33333");
    EXPECT_EQ(numbers.cell_name(3, 3), "1/3");
    EXPECT_EQ(numbers.cell_name(3, 4), "5");
    EXPECT_EQ(numbers.column_name(3), "Function");
    EXPECT_EQ(numbers.list_view_content(2, 1), "Product");

    // 1-based accessors with their values outside the list.
    EXPECT_EQ(numbers.no_final_numbers(), 4);
    EXPECT_EQ(numbers.final_number_name(2), "Product");
    EXPECT_EQ(numbers.final_number_value(3), fine.the_value);
    EXPECT_EQ(numbers.final_number_decimals(3), 5);
    EXPECT_EQ(numbers.final_number_name(0), "---");
    EXPECT_EQ(numbers.final_number_value(5), 0.0f);
    EXPECT_EQ(numbers.final_number_decimals(0), 0);

    // Grid edits: decimals only as whole numbers.
    numbers.gridSetEditText(4, 2, QStringLiteral("two"));
    EXPECT_EQ(product.decimals, 0u);
    // Column 4 is the decimals: a negative number is refused just as a word is.
    EXPECT_FALSE(product.accept_value(4, QStringLiteral("-1")));
    // gridSetEditText takes the column before the row, the reverse of cell_name: this is the
    // formula in row 2.
    numbers.gridSetEditText(3, 2, QStringLiteral("7"));
    EXPECT_EQ(product.formula, "7");
    // Column 1 shows the computed value and takes no input.
    EXPECT_FALSE(product.accept_value(1, QStringLiteral("1")));
}

TEST_F(FinalNumberListTest, exports_keep_their_argument_order)
{
    // update_data is not called in this test, so the 1.5 and 2 in the first export's cells show
    // that this export evaluates the formulas itself.
    numbers.the_boss = &boss;
    number(QStringLiteral("A"), QStringLiteral("1.5"), 1);
    number(QStringLiteral("B"), QStringLiteral("2"), 3);
    recording_sheet sheet;
    // start row 10, start column 4
    numbers.export_to_workbook_vertical(&sheet, QStringLiteral("R"), 10, 4);
    EXPECT_EQ(sheet.selected, "R");
    // Names go to column 1 and values to the start column, one row per item from row 10. The sheet
    // records a number as value/decimals.
    EXPECT_EQ(sheet.cells, (QStringList{"R!10,1=A", "R!11,1=B", "R!10,4=1.5/1", "R!11,4=2/3"}));

    // Values as last evaluated, and names alone.
    numbers.items[0]->formula = QStringLiteral("9");
    sheet.cells.clear();
    // A's formula is 9 by now, yet its cell still reads 1.5: this export does not evaluate, unlike
    // the first one.
    numbers.export_functions_to_workbook_vertical(&sheet, QStringLiteral("S"), 2, 3);
    numbers.export_names_to_workbook_vertical(&sheet, QStringLiteral("S"), 2, 2);
    EXPECT_EQ(sheet.cells, (QStringList{"S!2,3=1.5/1", "S!3,3=2/3", "S!2,2=A", "S!3,2=B"}));
}

TEST_F(FinalNumberListTest, streams_by_generation)
{
    final_number written;
    written.the_value = 4.0f;
    written.name = QStringLiteral("Tvis");
    written.formula = QStringLiteral("OF(1)*100");
    written.decimals = 4;
    written.color_in_list = 0xFF;
    // generation, colour and formula read back
    for (const auto& [generation, colour, formula] : {std::tuple{5.24f, 0xFFu, "OF(1)*100"},
                                                      std::tuple{2.3f, 0xFFu, ""}, std::tuple{2.26f, 0xC0C0C0u, ""}}) {
        // The three generations lie on different sides of two steps: the formula comes back at
        // 5.24 but not at 2.3, the colour at 2.3 but not at 2.26, where a grey takes its place.
        SCOPED_TRACE(generation);
        final_number read;
        EXPECT_EQ(load(read, stored(written, generation), generation), 0);
        EXPECT_EQ(read.the_value, 4.0f);
        EXPECT_EQ(read.name, "Tvis");
        EXPECT_EQ(read.decimals, 4u);
        EXPECT_EQ(read.color_in_list, colour);
        EXPECT_EQ(read.formula, QString::fromLatin1(formula));
    }
    number(QStringLiteral("A"), QStringLiteral("1"), 1);
    nv_final_number_list read(QStringLiteral("read"));
    EXPECT_EQ(load(read, stored(numbers, 5.24f), 5.24f), 0);
    ASSERT_EQ(read.no_final_numbers(), 1);
    EXPECT_EQ(read.final_number_name(1), "A");
    // The list asks for generation 3.46 although it was stored and read at 5.24.
    EXPECT_EQ(read.required_object_generation, 3.46f);
}

TEST_F(FinalNumberListTest, templates_set_the_formula)
{
    numbers.the_boss = &boss;
    numbers.show();
    ASSERT_NE(numbers.v_object, nullptr);
    QStringList captions;
    for (QAction* action : numbers.v_object->findChildren<QAction*>())
        captions << action->text();
    EXPECT_FALSE(captions.contains("alpha1E4"));
    // A missing caption triggers nothing; the count of items asserted below then stops the test
    // before items[0] is touched.
    for (QAction* action : numbers.v_object->findChildren<QAction*>())
        if (action->text() == "Transmittance at 400 nm")
            action->trigger();
    ASSERT_EQ(numbers.no_final_numbers(), 1);
    EXPECT_EQ(numbers.items[0]->formula, "Layer stack name (Transmittance at 400 nm)");
    EXPECT_EQ(numbers.items[0]->name, "---");
    // The template is evaluated as soon as it is chosen. Its text is still a pattern to fill in,
    // so the value is the infinity of a failing formula.
    EXPECT_TRUE(std::isinf(numbers.items[0]->the_value));
}

}  // namespace final_number_list_test
