/*
 * Checks how a master parameter fluctuates around its backed-up value and how the list of them
 * serves the grid, the fit parameters, the formulas, the stream, the fluctuation dialog and the
 * tree. The tests work on the fixture's list, where A with value 2 and 3 decimals is item 0 and B
 * with value 5 and 1 decimal is item 1, or clear it and fill it anew. High, low and random values
 * are measured from the backup, so a backup has to precede them. Grid rows and the numbers of
 * fluctuating quantities count from 1, the items from 0.
 */
#include "fitting/master_parameters.h"

#include "fitting/tests/fitting_fixture.h"
#include "foundation/fluctuation_dialog.h"
#include "foundation/modal_dialog.h"
#include "foundation/numerics/equation.h"

#include <QComboBox>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>

namespace master_parameters_test {

using namespace fitting_test_support;

class MasterParametersTest : public fitting_test {};

// A master parameter of the value with that fluctuation, its value backed up.
std::unique_ptr<master_parameter> fluctuating(float value, float range, int32_t distribution, int32_t range_type)
{
    auto m = std::make_unique<master_parameter>();
    m->the_value = value;
    m->fl_variation_range = range;
    m->fl_type = distribution;
    m->fl_range_type = range_type;
    // Taken after the value is set: the high, low and random values start from the backup, so an
    // earlier one would centre the fluctuation elsewhere.
    m->fl_backup_values();
    return m;
}

TEST_F(MasterParametersTest, fluctuation_moves_around_the_backup_and_never_below_zero)
{
    // Range type 0 reads the range as a percentage: 10 % of 5 is 0.5, giving 5.5 and 4.5. The low
    // value follows the high one directly and is still 4.5, not 4.95, because it is counted from
    // the backup and not from the current value.
    const auto percent = fluctuating(5.0f, 10.0f, 0, 0);
    percent->fl_hi_value();
    EXPECT_FLOAT_EQ(percent->the_value, 5.5f);
    percent->fl_lo_value();
    EXPECT_FLOAT_EQ(percent->the_value, 4.5f);
    percent->fl_original_value();
    EXPECT_EQ(percent->the_value, 5.0f);
    float lowest = 10.0f;
    float highest = 0.0f;
    // A thousand equally distributed draws over a width of 1 practically surely reach the outer
    // tenth at both ends, so the limits 4.6 and 5.4 show that the whole range is used. The upper
    // end itself is excluded, the lower one is not.
    for (int k = 0; k < 1000; ++k) {
        percent->fl_random_values();
        lowest = std::min(lowest, percent->the_value);
        highest = std::max(highest, percent->the_value);
    }
    EXPECT_GE(lowest, 4.5f);
    EXPECT_LT(highest, 5.5f);
    EXPECT_LT(lowest, 4.6f);
    EXPECT_GT(highest, 5.4f);
    percent->fl_restore_values();
    EXPECT_EQ(percent->the_value, 5.0f);

    // Range type 1 takes the range as an absolute amount: 2 - 3 would be -1 and is raised to 0,
    // while 2 + 3 gives 5.
    const auto absolute = fluctuating(2.0f, 3.0f, 0, 1);
    absolute->fl_lo_value();
    EXPECT_EQ(absolute->the_value, 0.0f);
    absolute->fl_hi_value();
    EXPECT_EQ(absolute->the_value, 5.0f);

    // Gaussian draws that fall below 0 become 0; unknown distributions keep the value.
    const auto gauss = fluctuating(0.5f, 1.0f, 1, 1);
    // The range is twice the value, so some of the 200 draws are expected below 0; the sum counts
    // those that were raised to exactly 0.
    int zeros = 0;
    for (int k = 0; k < 200; ++k) {
        gauss->fl_random_values();
        ASSERT_GE(gauss->the_value, 0.0f);
        zeros += gauss->the_value == 0.0f;
    }
    EXPECT_GT(zeros, 0);
    const auto unknown = fluctuating(3.0f, 50.0f, 7, 0);
    unknown->fl_random_values();
    EXPECT_EQ(unknown->the_value, 3.0f);
}

TEST_F(MasterParametersTest, list_operations_count_only_fluctuating_parameters)
{
    // The fixture's A and B are removed first so that M0 to M3 take the indices 0 to 3.
    masters.clear();
    // A range of 0 marks a parameter as not fluctuating. M1 and M3 remain, so in the calls below
    // number 1 is item 1 and number 2 is item 3.
    const float ranges[] = {0.0f, 1.0f, 0.0f, 2.0f};
    for (int k = 0; k < 4; ++k) {
        master_parameter& m = masters.create_master_parameter(QStringLiteral("M") + QString::number(k), 10.0f, 2);
        m.fl_variation_range = ranges[k];
        m.fl_range_type = 1;
    }
    EXPECT_EQ(masters.no_fluctuating_quantities(), 2);
    masters.fl_backup_values();
    // Number 2 is M3 with range 2, hence 10 + 2 = 12, and M1 must not move with it.
    masters.fl_hi_value(2);
    EXPECT_EQ(masters.items[3]->the_value, 12.0f);
    EXPECT_EQ(masters.items[1]->the_value, 10.0f);
    masters.fl_lo_value(1);
    EXPECT_EQ(masters.items[1]->the_value, 9.0f);
    // There is no third fluctuating quantity: the call changes nothing, and M1 still shows 9.00 in
    // the text further down.
    masters.fl_hi_value(3);
    masters.fl_original_value(2);
    EXPECT_EQ(masters.items[3]->the_value, 10.0f);
    EXPECT_EQ(masters.fl_variation_id(2), QStringLiteral("M3"));
    EXPECT_EQ(masters.fl_variation_id(3), QString());

    // The text reports the current value, 9.00 for M1 after its low value, and not the backup of
    // 10. M0 and M2 do not appear.
    QString info;
    masters.fl_give_info(info);
    EXPECT_EQ(info, QStringLiteral("\n\rMaster parameter M1  Current value: 9.00   Fluctuation range:   1.00   Equal "
                                   "distribution\n\rMaster parameter M3  Current value: 10.00   Fluctuation range:   "
                                   "2.00   Equal distribution\n\r"));
    masters.items[1]->fl_range_type = 0;
    masters.items[1]->fl_type = 1;
    EXPECT_TRUE(masters.items[1]->fluctuation_info_string().endsWith(QStringLiteral("  1.00%   Gaussian distribution")));

    // The formula tables count from 1: entry 4 is item 3 (M3) and entry 2 is item 1, whose current
    // value is 9. The count is set back to 0 at the end so that it does not outlast the test.
    set_no_masters(masters.no_items());
    masters.prepare_formula_parameters();
    EXPECT_EQ(master_name[4], QStringLiteral("M3"));
    EXPECT_EQ(master_value[2], 9.0f);
    set_no_masters(0);
}

TEST_F(MasterParametersTest, fit_interface_grid_and_edits)
{
    master_parameter& a = *masters.items[0];
    int32_t digits = 0;
    float value = 0.0f;
    // Index 2 addresses the fluctuation range, given with 2 decimals; 1 and -1 address the value
    // itself, given with the parameter's own 3 decimals.
    a.fl_variation_range = 7.5f;
    a.get_fit_parameter(2, digits, value);
    EXPECT_EQ(std::pair(digits, value), std::pair(2, 7.5f));
    a.get_fit_parameter(-1, digits, value);
    EXPECT_EQ(std::pair(digits, value), std::pair(3, 2.0f));
    a.set_fit_parameter(2, 4.0f);
    a.set_fit_parameter(1, 9.0f);
    EXPECT_EQ(std::pair(a.fl_variation_range, a.the_value), std::pair(4.0f, 9.0f));
    EXPECT_EQ(a.get_name(2), QStringLiteral("A (fluctuation)"));
    EXPECT_EQ(a.get_name(-1), QStringLiteral("A"));

    EXPECT_EQ(masters.windowTitle(), QStringLiteral("Master parameters"));
    EXPECT_EQ(masters.type_spec.text(), QStringLiteral("Fit parameter list"));
    // Here the row comes first and the column second: (2, 3) is the decimals of B. The edit calls
    // below take the column first, so (1, 2) there is the value of B.
    EXPECT_EQ(masters.cell_name(1, 1), QStringLiteral("     9.000"));
    EXPECT_EQ(masters.cell_name(2, 3), QStringLiteral("         1"));
    EXPECT_EQ(masters.column_name(3), QStringLiteral("Decimals"));
    EXPECT_EQ(masters.cell_color(1, 1), 0xFFFFFFu);

    struct edit {
        int32_t column;
        const char* text;
        bool taken;
    };
    // Column 1 is the value, 2 the name, 3 the decimals. A decimal comma and plain letters are
    // refused, and the name is cut to 30 characters, which is what the 31-byte name field of the
    // stream can hold beside its length byte.
    const edit edits[] = {{1, "1.25", true}, {1, "1,5", false}, {3, "4", true}, {3, "x", false},
                          {2, "a name that is longer than thirty characters", true}, {4, "1", false}};
    masters.data_changed = false;
    for (const edit& e : edits)
        EXPECT_EQ(a.accept_value(e.column, QString::fromLatin1(e.text)), e.taken) << e.text;
    EXPECT_EQ(a.the_value, 1.25f);
    EXPECT_EQ(a.decimals, 4);
    EXPECT_EQ(a.name, QStringLiteral("a name that is longer than thi"));
    // The flag is still false after the accepted edits above, so accept_value does not raise it.
    // The grid entry does, and not for a text that was refused.
    masters.gridSetEditText(1, 2, QStringLiteral("abc"));
    EXPECT_FALSE(masters.data_changed);
    EXPECT_EQ(masters.items[1]->the_value, 5.0f);
    masters.gridSetEditText(1, 2, QStringLiteral("6"));
    EXPECT_TRUE(masters.data_changed);

    // A row dropped on the fit-parameter grid becomes a fit parameter of its value.
    masters.grid_row = 2;
    // Row 2 is item 1, so the new fit parameter takes over B's name, its edited value 6 and its 1
    // decimal.
    masters.gridEndDrag(&fits, 0, 0);
    ASSERT_EQ(fits.no_items(), 1);
    EXPECT_EQ(last().mode, target_master);
    EXPECT_EQ(last().master, masters.items[1].get());
    EXPECT_EQ(last().name(), QStringLiteral("B"));
    EXPECT_EQ(last().best_value, 6.0f);
    EXPECT_EQ(last().decimals, 1);
}

TEST_F(MasterParametersTest, stream_keeps_every_field_and_old_generations_leave_fluctuation_out)
{
    master_parameter& a = *masters.items[0];
    // The fields get values other than 0, so that a field left out of the stream would show up in
    // the comparison.
    a.color_in_list = 0x123456;
    a.fl_variation_range = 3.5f;
    a.fl_type = 1;
    a.fl_range_type = 1;
    const QByteArray current = stored(masters, current_program_object_version);
    Tmaster_parameters copy;
    EXPECT_EQ(load(copy, current, current_program_object_version), 0);
    ASSERT_EQ(copy.no_items(), 2);
    EXPECT_TRUE(copy.data_changed);
    const master_parameter& b = *copy.items[0];
    EXPECT_EQ(std::tuple(b.name, b.the_value, b.decimals, b.color_in_list),
              std::tuple(QStringLiteral("A"), 2.0f, 3, color_ref(0x123456)));
    EXPECT_EQ(std::tuple(b.fl_variation_range, b.fl_type, b.fl_range_type), std::tuple(3.5f, 1, 1));

    // One item: 4 + 31 + 4 bytes, then 4 for the colour above 2.25 and 12 for the fluctuation above 2.68.
    const QByteArray item_current = stored(a, current_program_object_version);
    EXPECT_EQ(item_current.size(), 55);
    // After the first 4 bytes comes the name: a length byte of 1, the letter A, then zeros up to
    // 31 bytes.
    EXPECT_EQ(item_current.mid(4, 31), QByteArray("\x01" "A").leftJustified(31, '\0'));
    const QByteArray old = stored(a, 2.5f);
    EXPECT_EQ(old.size(), 43);
    master_parameter read;
    EXPECT_EQ(load(read, old, 2.5f), 0);
    EXPECT_EQ(std::tuple(read.fl_variation_range, read.fl_type, read.fl_range_type), std::tuple(0.0f, 0, 0));
    EXPECT_EQ(read.color_in_list, 0x123456u);
    // The limit is exclusive: generation 2.25 itself has no colour yet, which leaves 4 + 31 + 4 =
    // 39 bytes, while 2.5 has 43.
    EXPECT_EQ(stored(a, 2.25f).size(), 39);

    // A stream cut short leaves the list as it was.
    EXPECT_THROW(load(copy, current.left(current.size() - 3), current_program_object_version), stream_read_error);
    EXPECT_EQ(copy.no_items(), 2);
}

TEST_F(MasterParametersTest, fluctuation_dialog_fills_and_takes_its_controls)
{
    master_parameter& a = *masters.items[0];
    a.fl_variation_range = 12.5f;
    QStringList shown;
    struct answer {
        int type;
        int unit;
        const char* range;
        int result;
    };
    // The answers build on one another. A range that is no number becomes 0 instead of keeping
    // 2.5, and the cancelled third dialog leaves the type, unit and range of the second.
    const answer answers[] = {{1, 1, "2.5", QDialog::Accepted}, {0, 0, "abc", QDialog::Accepted},
                              {1, 1, "7", QDialog::Rejected}};
    const std::tuple<int32_t, int32_t, float> expected[] = {{1, 1, 2.5f}, {0, 0, 0.0f}, {0, 0, 0.0f}};
    for (size_t k = 0; k < 3; ++k) {
        const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
            auto& d = dynamic_cast<Tfluctuation_dial&>(dialog);
            // Read on the first showing, before the controls are overwritten, so these are the
            // texts the dialog was filled with: the value with A's 3 decimals, the range with 2.
            if (shown.isEmpty())
                shown << d.title_label->text() << d.current_value_label->text() << d.range_editor->text()
                      << d.range_unit_selector->itemText(1);
            d.type_selector->setCurrentIndex(answers[k].type);
            d.range_unit_selector->setCurrentIndex(answers[k].unit);
            d.range_editor->setText(QString::fromLatin1(answers[k].range));
            return answers[k].result;
        });
        EXPECT_EQ(a.edit_fluctuation(), answers[k].result == QDialog::Accepted);
        install_modal_runner(previous);
        EXPECT_EQ(std::tuple(a.fl_type, a.fl_range_type, a.fl_variation_range), expected[k]);
    }
    EXPECT_EQ(shown, (QStringList{"A", "2.000", " 12.50", ""}));
}

TEST_F(MasterParametersTest, tree_nodes_follow_the_parameters)
{
    use_treeview = true;
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Engine")});
    masters.create_treeview_item(root);
    ASSERT_NE(masters.my_tree_node, nullptr);
    const auto children = [this] {
        QStringList texts;
        for (int k = 0; k < masters.my_tree_node->childCount(); ++k)
            texts << masters.my_tree_node->child(k)->text(0);
        return texts;
    };
    EXPECT_EQ(children(), (QStringList{"A", "B"}));
    // Adding a parameter and renaming one both have to reach the tree at once, without the nodes
    // being created again by hand.
    masters.new_master_parameter();
    masters.items[1]->accept_value(2, QStringLiteral("Beta"));
    EXPECT_EQ(children(), (QStringList{"A", "Beta", "Noname"}));
    masters.grid_row = 1;
    masters.delete_item();
    EXPECT_EQ(children(), (QStringList{"Beta", "Noname"}));
    // The list is loaded over itself. Two nodes afterwards, not four, show that the nodes of the
    // former items go when the new ones come.
    load(masters, stored(masters, current_program_object_version), current_program_object_version);
    EXPECT_EQ(children(), (QStringList{"Beta", "Noname"}));
    masters.clear();
    EXPECT_EQ(masters.my_tree_node->childCount(), 0);
    use_treeview = false;
}

}  // namespace master_parameters_test
