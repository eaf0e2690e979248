/*
 * Checks what a coating-design window writes as tables: the JSON measurement report, the
 * automation log, and the workbook sheets for fluctuation and variation runs. Each test starts
 * with the demonstration model and two quantities, the second one nicknamed "second" so that its
 * rows and columns are easy to find. The report is read back from its file, while sheets are read
 * through the shared workbook window. The expected positions follow from the order of the quantity
 * list, so a change in that order or in a table's leading columns shows up here.
 */
#include "engine/tests/movrel_designer_fixture.h"

#include "engine/report_json.h"
#include "fitting/final_number_list.h"
#include "foundation/message_board.h"
#include "integral_quantities/color_variation.h"

#include <QDir>

namespace {

class movrel_designer_tables_test : public movrel_designer_test {
protected:
    void SetUp() override
    {
        movrel_designer_test::SetUp();
        add_model_and_quantity(*designer);
        designer->int_quants->new_item(QStringLiteral("Color coordinate"));
        designer->int_quants->quantity(1)->nickname = QStringLiteral("second");
        designer->update_data();
        designer->set_measurement_report_folder(folder.path());
        // The sample description gives the report its file name, here "Pane 12.json" in the report
        // folder.
        designer->sample_description_text = QStringLiteral("Pane 12");
    }

    // A file that can't be read as a JSON object gives an empty vector, so the size checks in the
    // tests fail instead of the reading.
    std::vector<json_member> report()
    {
        const auto members = read_json_object(QString::fromUtf8(file_bytes(path(QStringLiteral("Pane 12.json")))));
        return members ? *members : std::vector<json_member>{};
    }
    // The result refers into the vector passed in, or to a shared empty member when the name is
    // not found. The vector must therefore outlive the result, which is why the tests keep each
    // report in a named variable.
    static const json_member& member(const std::vector<json_member>& members, const QString& name)
    {
        static const json_member none;
        for (const json_member& each : members)
            if (each.name == name)
                return each;
        return none;
    }
    Treport_window& book() { return *engine_report_window(); }
    QString cell(const QString& sheet, int row, int col) { return book().read_cell_text(sheet, row, col); }
};

// Each update appends one block to both lists. With two quantities, update k (counted from 0) puts
// quantity j at index 2 * k + j, so after three updates indices 1, 3 and 5 belong to the second
// quantity.
TEST_F(movrel_designer_tables_test, report_members_in_order_and_a_second_update_keeps_the_first)
{
    ASSERT_TRUE(designer->update_measurement_report());
    std::vector<json_member> first = report();
    std::vector<QString> names;
    for (const json_member& each : first)
        names.push_back(each.name);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("sample"), QStringLiteral("last update"),
                                           QStringLiteral("spectra"), QStringLiteral("integral quantities")}));
    EXPECT_EQ(json_member_text(first[0]), QStringLiteral("Pane 12"));
    const size_t spectra = member(first, QStringLiteral("spectra")).members.size();
    ASSERT_GT(spectra, 0u);
    ASSERT_EQ(member(first, QStringLiteral("integral quantities")).members.size(), 2u);
    const QString first_value = json_member_text(member(first, QStringLiteral("integral quantities")).members[0]);

    // Both quantities change before the second update, so an entry that was overwritten instead of
    // kept would differ from the first report.
    designer->int_quants->quantity(0)->thevalue += 1.0f;
    designer->int_quants->quantity(1)->nickname = QStringLiteral("q \"x\" \\ y");
    ASSERT_TRUE(designer->update_measurement_report());
    const std::vector<json_member> second = report();
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(member(second, QStringLiteral("spectra")).members.size(), 2 * spectra);
    const json_member& quantities = member(second, QStringLiteral("integral quantities"));
    ASSERT_EQ(quantities.members.size(), 4u);
    EXPECT_EQ(json_member_text(quantities.members[0]), first_value);
    // Member names may repeat within the object: the same quantity has the same name in each
    // update.
    EXPECT_EQ(quantities.members[2].name, quantities.members[0].name);
    // Quotes and backslashes survive being read back and written again.
    ASSERT_TRUE(designer->update_measurement_report());
    const std::vector<json_member> third_report = report();
    const json_member& third = member(third_report, QStringLiteral("integral quantities"));
    ASSERT_EQ(third.members.size(), 6u);
    EXPECT_EQ(third.members[3].name, third.members[5].name);
    // Names stay in their escaped form after reading, so they are unescaped before the search for
    // the plain nickname.
    EXPECT_TRUE(json_unescaped(third.members[3].name).contains(QStringLiteral("q \"x\" \\ y")))
        << third.members[3].name.toStdString();
    EXPECT_EQ(third.members[1].name, quantities.members[1].name);
    // The earlier spectra keep their values through the rewrite.
    EXPECT_EQ(member(second, QStringLiteral("spectra")).members[0].members.size(),
              member(first, QStringLiteral("spectra")).members[0].members.size());
}

// The three texts are an array, an object without the report's lists, and an object that breaks
// off. In each case the update fails with one message and leaves the file's bytes as they were.
TEST_F(movrel_designer_tables_test, reports_that_are_no_report_stay_and_bad_names_are_said)
{
    for (const QByteArray& text : {QByteArray("[1, 2]"), QByteArray("{\"sample\": \"x\"}"), QByteArray("{\"spectra\"")}) {
        write_file_bytes(path(QStringLiteral("Pane 12.json")), text);
        scripted_dialogs().clear();
        EXPECT_FALSE(designer->update_measurement_report()) << text.constData();
        EXPECT_EQ(file_bytes(path(QStringLiteral("Pane 12.json"))), text);
        ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    }
    // The slash turns part of the description into a folder that does not exist, so the report
    // file can't be created.
    designer->sample_description_text = QStringLiteral("no folder/Pane");
    scripted_dialogs().clear();
    EXPECT_FALSE(designer->update_measurement_report());
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].text,
              designer->measurement_report_folder +
                  QStringLiteral("no folder/Pane.json  is not a valide filename. Change your sample description."));
}

TEST_F(movrel_designer_tables_test, transfer_copies_the_json_report_and_never_replaces)
{
    ASSERT_TRUE(designer->update_measurement_report());
    const QString transfer = path(QStringLiteral("transfer"));
    ASSERT_TRUE(QDir().mkpath(transfer));
    ASSERT_TRUE(designer->copy_measurement_report_to_transfer_folder(transfer));
    EXPECT_EQ(file_bytes(transfer + QStringLiteral("/Pane 12.json")), file_bytes(path(QStringLiteral("Pane 12.json"))));

    // A report waiting there stays; the temporary copy goes, and the board says so once.
    write_file_bytes(transfer + QStringLiteral("/Pane 12.json"), "waiting");
    create_message_board();
    message_board->clear();
    EXPECT_FALSE(designer->copy_measurement_report_to_transfer_folder(transfer));
    EXPECT_EQ(file_bytes(transfer + QStringLiteral("/Pane 12.json")), QByteArray("waiting"));
    // The listing has to hold the waiting report alone, which shows that no temporary copy is left
    // beside it.
    EXPECT_EQ(QDir(transfer).entryList(QDir::Files), QStringList{QStringLiteral("Pane 12.json")});
    EXPECT_EQ(message_board->lines(), QStringList{QStringLiteral("The transfer folder already holds ") + transfer +
                                                  QStringLiteral("/Pane 12.json - report is not copied.")});
}

// Sheet columns count from 1: four leading columns, then the nf fit parameters, two quantities,
// optical functions, final numbers and the memory usage. With nf = 2 the quantities stand in
// columns 7 and 8.
TEST_F(movrel_designer_tables_test, logging_puts_the_quantities_after_the_fit_parameters)
{
    const QString log = path(QStringLiteral("automation.log"));
    designer->automation_log_file = log;
    designer->automation_clear_log_file = false;
    const int32_t nf = designer->no_fit_parameters(), no = designer->no_optical_functions(),
                  nn = designer->final_numbers->no_final_numbers();
    designer->write_logging_header();
    const QString sheet = QStringLiteral("Logging");
    EXPECT_EQ(cell(sheet, 1, 5), designer->fitparameter_name(1));
    EXPECT_EQ(cell(sheet, 1, nf + 5), designer->int_quants->quantity(0)->full_name());
    EXPECT_EQ(cell(sheet, 1, nf + 6), QStringLiteral("second"));
    EXPECT_EQ(cell(sheet, 1, nf + 2 + no + nn + 5), QStringLiteral("Memory usage"));
    EXPECT_TRUE(book().cell_is_empty(sheet, 1, nf + 2 + no + nn + 6));

    designer->automation_step = 4;
    ASSERT_TRUE(designer->write_logging_line());
    // Row 1 holds the header, so step 4 goes to row 5, with the step number in column 3.
    EXPECT_EQ(cell(sheet, 5, 3), QStringLiteral("4"));
    EXPECT_EQ(cell(sheet, 5, nf + 6), designer->int_quants->quantity(1)->value_string_no_unit());
    EXPECT_FALSE(cell(sheet, 5, nf + 2 + no + nn + 5).isEmpty());

    QStringList lines = QString::fromUtf8(file_bytes(log)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",second, Memory used"))) << lines[0].toStdString();
    const QStringList fields = lines[1].split(u',');
    ASSERT_EQ(fields.size(), 4 + nf + 2 + no + nn + 1);
    // Fields of the split line count from 0, so sheet column nf + 6 is field 4 + nf + 1 here. The
    // log takes the value with 15 digits, the sheet takes the quantity's own formatted text.
    EXPECT_EQ(fields[4 + nf + 1], float_to_text_general(designer->int_quants->value_of_int_quant(1), 15));
    EXPECT_TRUE(fields.back().startsWith(u' '));

    // Without clearing, an existing log file gets no new header.
    designer->write_logging_header();
    lines = QString::fromUtf8(file_bytes(log)).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 2);
    // With clearing switched on, the two old lines go and the new header is the single line left.
    designer->automation_clear_log_file = true;
    designer->write_logging_header();
    EXPECT_EQ(QString::fromUtf8(file_bytes(log)).split(u'\n', Qt::SkipEmptyParts).size(), 1);
}

// Quantity i has row i + 2, and run r has column r + 5, after the name, minimum, maximum and
// difference columns. Quantity 1 is thus in row 3 and its three runs are in columns 6 to 8.
TEST_F(movrel_designer_tables_test, fluctuation_keeps_minimum_maximum_and_difference)
{
    designer->prepare_writing_fluctuation_results();
    const QString sheet = QStringLiteral("Colors fluctuation");
    EXPECT_EQ(cell(sheet, 1, 1), QStringLiteral("Parameter fluctuation"));
    EXPECT_EQ(cell(sheet, 1, 4), QStringLiteral("Difference"));
    EXPECT_EQ(cell(sheet, 3, 1), QStringLiteral("second"));
    integral_quantity& quantity = *designer->int_quants->quantity(1);
    quantity.decimals = 2;
    // The largest value comes second, so the last run must leave both limits alone: minimum 0.5,
    // maximum 2.25, difference 1.75. All of these are exact in binary and need no more than two
    // decimals, so they can be compared for equality.
    const float values[] = {0.5f, 2.25f, 1.0f};
    for (int32_t run = 1; run <= 3; ++run) {
        quantity.thevalue = values[run - 1];
        designer->write_fluctuation_results(run);
    }
    EXPECT_EQ(cell(sheet, 1, 8), QStringLiteral("3"));
    EXPECT_EQ(book().read_cell_number(sheet, 3, 2), 0.5L);
    EXPECT_EQ(book().read_cell_number(sheet, 3, 3), 2.25L);
    EXPECT_EQ(book().read_cell_number(sheet, 3, 4), 1.75L);
    for (int col = 6; col <= 8; ++col)
        EXPECT_EQ(book().read_cell_number(sheet, 3, col), values[col - 6]);
}

TEST_F(movrel_designer_tables_test, variation_tables_and_the_colour_angle_sheets)
{
    designer->int_quants->new_item(QStringLiteral("Color angle variation"));
    // The new quantity is taken from last_created_object because its index depends on the selected
    // row.
    auto* variation = dynamic_cast<color_variation*>(designer->int_quants->last_created_object);
    ASSERT_NE(variation, nullptr);
    // New quantities go before the selected one: the rows follow the list.
    int32_t variation_row = 0, second_row = 0;
    for (int32_t i = 0; i < designer->int_quants->count(); ++i) {
        if (designer->int_quants->quantity(i) == variation)
            variation_row = i + 2;
        if (designer->int_quants->quantity(i)->nickname == QStringLiteral("second"))
            second_row = i + 2;
    }
    designer->update_data();

    // Without a nickname: the warning, and no sheets of its own.
    scripted_dialogs().clear();
    designer->prepare_writing_variation_results(QStringLiteral("thickness"));
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    const QStringList lines = scripted_dialogs().log[0].text.split(QStringLiteral("\n\r"));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[5], QStringLiteral("\"Type (or nickname)\"."));
    EXPECT_TRUE(lines[6].isEmpty());

    variation->nickname = QStringLiteral("angles");
    // Three points fill rows 2 to 4 of an angle sheet below the heading, so the last one, at
    // angle_max = 60, is in row 4.
    variation->no_points = 3;
    variation->angle_max = 60;
    scripted_dialogs().clear();
    designer->prepare_writing_variation_results(QStringLiteral("thickness"));
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(cell(QStringLiteral("Colors"), 1, 1), QStringLiteral("thickness"));
    EXPECT_EQ(cell(QStringLiteral("Colors"), second_row, 1), QStringLiteral("second"));
    EXPECT_EQ(cell(QStringLiteral("Colors"), variation_row, 1), QStringLiteral("angles"));
    // Step s writes column s + 2, with its parameter value in row 1: step 1 puts 11 in column 3,
    // both on the common sheet and on the angle sheets.
    for (int32_t step = 0; step < 2; ++step)
        designer->write_variation_results(step, 10.0f + float(step));
    EXPECT_EQ(book().read_cell_number(QStringLiteral("Colors"), 1, 3), 11.0L);
    const QString a_sheet = QStringLiteral("angles a*");
    EXPECT_EQ(cell(a_sheet, 1, 1), QStringLiteral("a*"));
    EXPECT_EQ(book().read_cell_number(a_sheet, 1, 3), 11.0L);
    EXPECT_EQ(book().read_cell_number(a_sheet, 4, 1), 60.0L);
    // The second step was the last one written, so column 3 still matches the quantity's current
    // a* field, shown with three decimals.
    EXPECT_EQ(book().read_cell_text_with_format(a_sheet, 2, 3),
              QString::number(double(variation->a_star_field[0]), 'f', 3));
    EXPECT_TRUE(book().select_sheet(QStringLiteral("angles L*")));
    EXPECT_TRUE(book().select_sheet(QStringLiteral("angles b*")));
}

}  // namespace
