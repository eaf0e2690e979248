/*
 * Checks how measured spectra and fit parameters pass between the engine and the files of other
 * programs. The first tests call the outside_files functions directly on text lists and temporary
 * folders, and compare file names, positions and error texts. The later ones drive a whole window
 * through a fixture: a test queues the answers for file and text dialogs, starts an import and
 * then looks at the data, the sample description and the messages. Import dialogs are answered
 * from the fixture's fields merge_, fill_ and answer_, so these and the queued files must be set
 * before the import starts.
 */
#include "engine/demo_configuration.h"
#include "engine/outside_file_dialogs.h"
#include "engine/outside_measurement_files.h"
#include "engine/tests/engine_window_fixture.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/default_values.h"
#include "foundation/modal_dialog.h"
#include "foundation/scan_data.h"
#include "foundation/string_list_file.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/layer_wizards.h"
#include "materials/direct_nk_window.h"
#include "objects/y_field.h"
#include "spectra/ellipsometry.h"
#include "objects/generic_list.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <limits>

namespace {

// Nothing here reports a failed load; a caller notices one only because its comparison with the
// expected lines fails.
QStringList read_lines(const QString& file)
{
    QStringList lines;
    load_string_list(file, lines);
    return lines;
}

TEST(optoplex_csv_files, a_spectrum_line_becomes_one_file_named_by_pane_channel_and_rounded_position)
{
    QTemporaryDir folder;
    const QString root = folder.filePath("optoplex");
    QDir().mkpath(root + "/run1");
    // The line "Result Channel;T" gives the channel, and the "Plate Id" line carries the
    // wavelengths from its seventh field on. A data line holds the plate in its second field, x
    // and y in the fifth and sixth, and then one value per wavelength. The last line,
    // "1;17;c;d;3", ends before y and so must add no second file for plate 17.
    save_string_list({"title", "Result Channel;T", "a;Plate Id;c;d;x;y;400;410",
                      "1;17;c;d;12.4;30.5;88.5;87.25", "1;18;c;d;1;2;50;51", "1;17;c;d;3"},
                     root + "/run1/result.csv");
    // Without its markers a file gives nothing.
    save_string_list({"title", "1;17;c;d;12.4;30.5;88.5;87.25"}, root + "/run1/other.csv");
    // The output folder lies inside the folder that is searched. The second pass of the loop
    // therefore runs with the first pass's .xy file already there, and must still count one file
    // and leave one, under the same name.
    const QString pane = QDir(root).filePath("17");
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(outside_files::extract_optoplex_csv_folders(root, pane, 17), 1);
        // 12.4 becomes 12, and 30.5 becomes 30 rather than 31, because a half goes to the even
        // neighbour.
        EXPECT_EQ(QDir(pane).entryList(QDir::Files), QStringList{"17___T___12___30___0.xy"});
        EXPECT_EQ(read_lines(pane + "/17___T___12___30___0.xy"), (QStringList{"400,88.5", "410,87.25"}));
    }
    // Without a plate number each plate is taken: one file for 17 and one for 18. The short line
    // and the file without markers add nothing to the count.
    EXPECT_EQ(outside_files::extract_optoplex_csv_folders(root, root + "/single files", std::nullopt), 2);
    // Both halves go to the even number: 2.5 down to 2 and 3.5 up to 4.
    EXPECT_EQ(outside_files::optoplex_single_file_name("5", "R", 2.5f, 3.5f), "5___R___2___4___0.xy");

    // A pane id that would lead out of the folder gives no file.
    save_string_list({"title", "Result Channel;T", "a;Plate Id;c;d;x;y;400", "1;../../up;c;d;1;1;0.5",
                      "1;18;c;d;1;2;50"},
                     root + "/run1/result.csv");
    // The file was overwritten above, so plate 17 is gone and only plates "../../up" and 18 are
    // left. The first is dropped without stopping the run, hence a count of 1.
    EXPECT_EQ(outside_files::extract_optoplex_csv_folders(root, root + "/all", std::nullopt), 1);
    EXPECT_EQ(QDir(root + "/all").entryList(QDir::Files), QStringList{"18___T___1___2___0.xy"});
}

// The rounded position has to fit a 32-bit signed integer. When it doesn't, the name comes back
// empty, which stands for "write no file".
TEST(optoplex_csv_files, a_position_that_rounds_to_no_whole_number_names_no_file)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // The rows sit on both sides of the integer limits. Near 2^31 floats are 128 apart below it
    // and 256 apart above it, so 2147483520 is the last float that fits and 2147483648 the first
    // that doesn't. On the negative side -2147483648 still fits, and the next float, -2147483904,
    // is out. Infinities and NaN have no whole number at all.
    const struct {
        float position;
        QString name;
    } rows[] = {{2147483520.0f, "5___R___2147483520___0___0.xy"},
                {-2147483648.0f, "5___R___-2147483648___0___0.xy"},
                {2147483648.0f, ""},
                {-2147483904.0f, ""},
                {3e9f, ""},
                {infinity, ""},
                {-infinity, ""},
                {std::numeric_limits<float>::quiet_NaN(), ""}};
    for (const auto& row : rows) {
        EXPECT_EQ(outside_files::optoplex_single_file_name("5", "R", row.position, 0.0f), row.name) << row.position;
        // The same value is tried as y. The rows hold only the names for x, so here just the empty
        // or non-empty outcome is compared.
        EXPECT_EQ(outside_files::optoplex_single_file_name("5", "R", 0.0f, row.position).isEmpty(), row.name.isEmpty())
            << row.position;
    }

    // A position read beyond a single's range is skipped; the lines beside it are written.
    QTemporaryDir folder;
    // 12.4E3045 is too large even for a double, while -1e40 fits a double but not a float, whose
    // limit is about 3.4e38. One stands in x and the other in y, so both fields are covered.
    const QStringList lines = {"title", "Result Channel;T", "a;Plate Id;c;d;x;y;400",
                               "1;17;c;d;12.4E3045;30.5;88.5", "1;18;c;d;1;-1e40;50", "1;19;c;d;1;2;51"};
    EXPECT_EQ(outside_files::extract_optoplex_csv_lines(lines, folder.path(), std::nullopt), 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"19___T___1___2___0.xy"});
}

// A block is laid out around its "p;p;p;mean" line: the measurement lines stand above it, the
// wavelengths four lines below it, and the values from six lines below it, one line per
// measurement in the same order.
TEST(optoplex_csv_files, a_single_file_gives_one_file_per_measurement_line_of_each_block_but_later_qelm_blocks)
{
    QStringList lines{"head", "Stamp;x", "p;42;first;m1", "p;42;first;m2", "p;p;p;mean", "", "", "",
                      "1,000;1,010", "", "0.5;0.25", "0.6;0.35"};
    // The mean line has index 4, and the padding makes the next block start at index 43, which is
    // 39 lines after it. A different padding would put the QELM block where the extraction doesn't
    // look, and the test would no longer show that such a block is left out.
    while (lines.size() < 4 + 39)
        lines << "";
    lines << "p;42;QELM block;m1" << "p;p;p;MEAN";
    QTemporaryDir folder;
    QString pane;
    QString written;
    // pane and written are filled by the call: the pane id and the folder the files went to. The
    // checks below read from that folder, so the test stops here if the call fails.
    ASSERT_TRUE(outside_files::extract_single_optoplex_csv_lines(lines, folder.path(), pane, written));
    EXPECT_EQ(pane, "42");
    EXPECT_EQ(QDir(written).entryList(QDir::Files),
              (QStringList{"42___first___0___m1___0.xy", "42___first___0___m2___0.xy"}));
    // The comma in "1,000" separates thousands and is dropped, giving 1000. The second measurement
    // takes the second value line, "0.6;0.35", and pairs it column by column with 1000 and 1010.
    EXPECT_EQ(read_lines(written + "/42___first___0___m2___0.xy"), (QStringList{"1000;0.6", "1010;0.35"}));
    EXPECT_EQ(read_lines(written + "/42___first___0___m1___0.xy"), (QStringList{"1000;0.5", "1010;0.25"}));
    EXPECT_FALSE(outside_files::extract_single_optoplex_csv_lines({"head", "no marker"}, folder.path(), pane, written));
    // Nor does a pane id that is no plain folder name, or a measurement named with a folder in it.
    EXPECT_FALSE(outside_files::extract_single_optoplex_csv_lines({"head", "stamp", "p;..;x;m1", "p;p;p;mean"},
                                                                  folder.path(), pane, written));
    // Only the first measurement line is changed; the second still says 42. The remaining file is
    // named 43 all the same, because the pane id comes from the first line. The bad name "../m1"
    // costs its own file only, and m2 keeps its place and is still written. The files of pane 42
    // don't show up in the list, so this pane has a folder of its own.
    lines[2] = "p;43;first;../m1";
    ASSERT_TRUE(outside_files::extract_single_optoplex_csv_lines(lines, folder.path(), pane, written));
    EXPECT_EQ(QDir(written).entryList(QDir::Files), QStringList{"43___first___0___m2___0.xy"});
}

// Qt takes a path starting with ':' for a resource, an absolute path: joined to a folder, such a
// name read from a file would stand alone and be written into the current folder.
TEST(optoplex_csv_files, names_read_as_resource_paths_write_nothing_outside_the_folder)
{
    QTemporaryDir current;
    QTemporaryDir folder;
    // The current folder belongs to the whole process, so it is kept here and set back at the end,
    // before the temporary folder is removed.
    const QString was_current = QDir::currentPath();
    // An empty temporary folder becomes the current one, so that a file written there by mistake
    // is the only thing the listing near the end could find.
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    QStringList single{"head", "Stamp;x", "p;:42;first;m1", "p;p;p;mean", "", "", "", "1,000", "", "0.5"};
    QString pane;
    QString written;
    EXPECT_FALSE(outside_files::extract_single_optoplex_csv_lines(single, folder.path(), pane, written));
    // Inside a name a colon is a plain character.
    single[2] = "p;42;:first;m1";
    EXPECT_TRUE(outside_files::extract_single_optoplex_csv_lines(single, folder.path(), pane, written));
    EXPECT_EQ(QDir(written).entryList(QDir::Files), QStringList{"42___:first___0___m1___0.xy"});
    // Plate ":17" is refused and plate 18 is written, so the count is 1.
    const QStringList plate = {"title", "Result Channel;T", "a;Plate Id;c;d;x;y;400", "1;:17;c;d;0;18;50",
                               "1;18;c;d;1;2;51"};
    EXPECT_EQ(outside_files::extract_optoplex_csv_lines(plate, folder.path(), std::nullopt), 1);
    // The file written for pane 42 is missing from this list because the single-file extraction
    // put it into a folder of its own.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"18___T___1___2___0.xy"});
    EXPECT_EQ(QDir(current.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    QDir::setCurrent(was_current);
}

// The position is the last two columns, and only lines beginning with "E" count: "7 8" from the uR
// line isn't offered. Tabs and spaces both separate columns, so the 600 line belongs to "10 20" as
// well and that position has three lines: 500, 600 and 700.
TEST(woollam_files, a_position_on_many_lines_is_offered_once_in_first_occurrence_order)
{
    const QStringList lines{"E 500 1 2 3 4 5 10 20", "uR 500 1 2 3 7 8", "E\t600\t1\t2\t3\t4\t5\t10\t20",
                            "E 500 1 2 3 4 5 11 20", "E 700 1 2 3 4 5 10 20"};
    EXPECT_EQ(outside_files::woollam_positions(lines), (QStringList{"10 20", "11 20"}));
    EXPECT_EQ(outside_files::woollam_ellipsometry_lines(lines, "10 20").size(), 3);
}

// The plate is the text between the underscore and the dot, or everything before the dot when
// there is no underscore. Without a dot the result is empty, even if an underscore is present, as
// in "Plate7_x".
TEST(position_resolved_files, plate_numbers_of_optoplex_file_names)
{
    const std::pair<QString, QString> cases[] = {
        {"run3_Plate12.csv", "Plate12"}, {"run3.csv", "run3"}, {"run3", ""}, {"Plate7_x", ""}};
    for (const auto& [name, plate] : cases)
        EXPECT_EQ(outside_files::plate_number(name), plate) << name.toStdString();
}

// A position is offered by its text only if its transmittance Y lies below the first limit, 98,
// and its reflectance Y above the second, 2. Otherwise "---" takes its place, so that an index in
// the list still leads to the right column of the file.
TEST(position_resolved_files, von_ardenne_positions_and_their_glass_detection)
{
    QStringList lines = outside_files::von_ardenne_exsitu_header();
    outside_files::von_ardenne_positions found = outside_files::find_von_ardenne_positions(lines, false, 98, 2);
    // Columns are counted from 1: the name and two empty fields come first, so the first position
    // is in column 4.
    EXPECT_EQ(found.first_column, 4);
    // The colour lines of a written file hold 0.0, not above the reflectance limit.
    EXPECT_EQ(found.texts, QStringList{"---"});
    EXPECT_TRUE(found.errors.isEmpty());

    lines[7] = "Measurement position x [mm],,,10,20,30,,50";
    lines[22] = "Y,,,5,5,5,5,5";
    lines[28] = "Y,,,50,98,97.9,50,50";
    found = outside_files::find_von_ardenne_positions(lines, false, 98, 2);
    EXPECT_EQ(found.texts, (QStringList{"10", "---", "30", "---", "50"}));
    // Now the reflectance limit decides: 2 isn't above 2, so the first position drops out. The
    // second passes with 2.1 but still fails on its transmittance of 98.
    lines[22] = "Y,,,2,2.1,5,5,5";
    EXPECT_EQ(outside_files::find_von_ardenne_positions(lines, false, 98, 2).texts,
              (QStringList{"---", "---", "30", "---", "50"}));
    lines[10] = "Sub-ID,,,1,2";
    // With true the positions come from the "Sub-ID" line and the reflectance is ignored: the
    // first passes with transmittance 50 although its reflectance is still 2. The second fails
    // with 98 as before.
    EXPECT_EQ(outside_files::find_von_ardenne_positions(lines, true, 98, 2).texts, (QStringList{"1", "---"}));

    // Each file gets one step further than the one before it: no position row, a row without a
    // number, no transmittance, no reflectance, and finally a reflectance caption without its Y
    // line. A missing caption is reported together with its missing Y line, so those cases give
    // two errors.
    const std::pair<QStringList, QStringList> broken[] = {
        {{"nothing"}, {"Error: row with measurement positions could not be found!"}},
        {{"Measurement position x [mm],a,b"}, {"Error: column with first position could not be found!"}},
        {{"Measurement position,,,1"},
         {"Error: line \"transmittance\" not found!", "Error: line with transmittance Y values not found!"}},
        {{"Measurement position,,,1", "Transmittance", "Y,,,1"},
         {"Error: line \"Reflectance\" not found!", "Error: line with reflectance Y values not found!"}},
        {{"Measurement position,,,1", "Transmittance", "Y,,,1", "Reflectance coating"},
         {"Error: line with reflectance Y values not found!"}},
    };
    for (const auto& [file, errors] : broken)
        EXPECT_EQ(outside_files::find_von_ardenne_positions(file, false, 98, 2).errors, errors);
}

// Reading starts after the line with the stamp, in either case of letters, and takes the fourth
// field of the lines that follow. It ends at the first one that is no integer, so the 9 after "x"
// isn't reached. Without a stamp line there are no positions.
TEST(position_resolved_files, optoplex_positions_follow_the_stamp_line_while_they_are_integers)
{
    EXPECT_EQ(outside_files::optoplex_exsitu_positions({"x", "STAMPED;a", "a;b;c;3", "a;b;c;7", "a;b;c;x", "a;b;c;9"}),
              (QStringList{"3", "7"}));
    EXPECT_TRUE(outside_files::optoplex_exsitu_positions({"a;b;c;3"}).isEmpty());
}

// Values are written as JSON strings with enough digits to give back the same float. On reading,
// no result means that the text is no JSON object, while an object without a usable number gives
// an empty list, as for "x". A caller can tell the two apart.
TEST(json_exchange, values_read_back_by_exact_name_and_no_json_object_changes_nothing)
{
    const QByteArray json = outside_files::fit_parameters_to_json({{"d", 123.456f}, {"n", -1e-7f}});
    EXPECT_TRUE(json.contains("\"d\": \"123.456\""));
    const auto members = outside_files::fit_parameters_from_json(json);
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 2u);
    EXPECT_EQ(static_cast<float>((*members)[0].second), 123.456f);
    EXPECT_EQ(static_cast<float>((*members)[1].second), -1e-7f);
    EXPECT_FALSE(outside_files::fit_parameters_from_json("[1, 2]"));
    EXPECT_FALSE(outside_files::fit_parameters_from_json("no json"));
    EXPECT_TRUE(outside_files::fit_parameters_from_json("{\"a\": \"x\"}")->empty());
}

// Sets up a window with the demo configuration and answers modal dialogs without a user. The
// window comes from the base fixture, so the base's SetUp runs first and its TearDown last.
class outside_measurements_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        // For each modal dialog the order is: note the positions offered, set the merge box, run
        // the test's own fill_, then close with answer_. Since fill_ runs after the merge box is
        // set, it can override it. The lambda holds this, so TearDown must put the previous runner
        // back before the fixture goes away.
        previous_runner_ = install_modal_runner([this](QDialog& dialog) {
            shown_ = &dialog;
            if (auto* import = dynamic_cast<Tvonardenne_exsitu_import_dialog*>(&dialog)) {
                // The texts are appended and not cleared between dialogs. A test that imports
                // twice has to compare offered_ after the first import, or it will see both lists
                // joined.
                for (int i = 0; i < import->position_selector->count(); ++i)
                    offered_ << import->position_selector->itemText(i);
                import->merge_selection->setChecked(merge_);
            }
            if (fill_)
                fill_(dialog);
            dialog.done(answer_);
            return answer_;
        });
        // These defaults are process-wide, and an accepted import writes the dialog's entries to
        // them. Without the restore in TearDown, one test's limits or position index would carry
        // over to the next.
        saved_merge_ = vonardenne_exsitu_default_merge;
        saved_index_ = vonardenne_exsitu_default_position_index;
        saved_limits_ = {vonardenne_exsitu_YT_maximum, vonardenne_exsitu_YR_minimum};
    }
    void TearDown() override
    {
        install_modal_runner(previous_runner_);
        vonardenne_exsitu_default_merge = saved_merge_;
        vonardenne_exsitu_default_position_index = saved_index_;
        vonardenne_exsitu_YT_maximum = saved_limits_.first;
        vonardenne_exsitu_YR_minimum = saved_limits_.second;
        engine_window_test::TearDown();
    }
    TSpectrum_simulation& spectrum(int i) const { return *window->the_spectra->spectrum(i); }
    // The Von Ardenne file the engine writes of its spectra named "Reflectance coating" and
    // "Transmittance"; with passing, its colour lines let the one position pass the glass detection.
    QString exported_von_ardenne_file(const QString& name, bool passing)
    {
        rename_object(spectrum(0), "Reflectance coating");
        rename_object(spectrum(1), "Transmittance");
        const QString file = path(name);
        // The export takes its file name from the queued answer, so the name has to be queued
        // before the call.
        scripted_dialogs().queue_file(file);
        window->export_simulated_spectra_to_von_ardenne_exsitu_file();
        if (passing) {
            QStringList lines = read_lines(file);
            // The header's colour lines are replaced by a reflectance Y of 5, above the limit of
            // 2, and a transmittance Y of 50, below 98. The value stands in the fourth field, the
            // column of the file's one position.
            lines[22] = "Y,,,5";
            lines[28] = "Y,,,50";
            save_string_list(lines, file);
        }
        return file;
    }
    // The measured value of the spectrum at the wavelength (nm).
    float measured_at(int i, float nm) const { return spectrum(i).experiment->interpol(1e7f / nm); }

    modal_runner previous_runner_;
    // The last dialog the runner met, null if there was none. It may point to a dialog that is
    // already gone, so compare it with null and don't use it further.
    QDialog* shown_ = nullptr;
    int answer_ = QDialog::Accepted;
    // State of the merge box in import dialogs. When set, the sample description gets the position
    // added, as in "pane17, Pos. 1650"; otherwise it is the plain name.
    bool merge_ = false;
    bool saved_merge_ = false;
    int32_t saved_index_ = 0;
    // The transmittance maximum comes first, the reflectance minimum second.
    std::pair<float, float> saved_limits_;
    QStringList offered_;
    // Fills the dialog further before it is answered.
    std::function<void(QDialog&)> fill_;
};

TEST_F(outside_measurements_test, a_written_von_ardenne_file_holds_one_block_per_spectrum_and_imports_again)
{
    rename_object(spectrum(0), "Reflectance coating");
    rename_object(spectrum(1), "Transmittance");
    const QString file = path("pane17.csv");
    scripted_dialogs().queue_file(file);
    window->export_simulated_spectra_to_von_ardenne_exsitu_file();
    const QStringList lines = read_lines(file);
    // The header takes 33 lines. A block takes 124: the name, a caption line, 121 value lines and
    // one more, so the second block starts at 33 + 124 = 157.
    ASSERT_EQ(lines.size(), 33 + 2 * 124);
    EXPECT_EQ(lines[2], QStringLiteral("Observer angle,10°,,"));
    // Checked on the raw bytes, because the text read back can't show how it was stored: the
    // degree sign is one byte, 0xB0, and lines end with CR and LF.
    EXPECT_TRUE(file_bytes(file).contains("Observer angle,10\xB0,,\r\n"));
    EXPECT_EQ(lines[33], "Reflectance coating");
    EXPECT_EQ(lines[33 + 124], "Transmittance");
    // Values start two lines below the name, at 380 nm, with four decimals. That rounding is why
    // the imported curve is compared below with a tolerance of 1e-4.
    EXPECT_EQ(lines[35], "380,,," + QString::number(double(spectrum(0).interpol(10000000.0f / 380.0f)), 'f', 4));
    EXPECT_EQ(lines.count("Reflectance glass"), 1);  // the colour block of the header only

    // Cancel keeps every measurement.
    std::vector<float> before = spectrum(1).experiment->y_data;
    answer_ = QDialog::Rejected;
    scripted_dialogs().queue_file(file);
    EXPECT_FALSE(window->Import_all_spectra_from_ardenne_exsitu_file(false));
    // The exported colour lines hold 0.0, which fails the glass detection. The position is listed
    // as "---" but can still be chosen and imported, as the accepted import below shows.
    EXPECT_EQ(offered_, QStringList{"---"});
    EXPECT_EQ(spectrum(1).experiment->y_data, before);

    answer_ = QDialog::Accepted;
    merge_ = true;
    scripted_dialogs().queue_file(file);
    EXPECT_TRUE(window->Import_all_spectra_from_ardenne_exsitu_file(false));
    EXPECT_EQ(window->sample_description(), "pane17, Pos. ---");
    EXPECT_EQ(window->von_ardenne_first_position_column, 4);
    EXPECT_EQ(window->von_ardenne_import_path, QFileInfo(file).absolutePath());
    EXPECT_EQ(spectrum(1).experiment->no_points, 121);
    EXPECT_NEAR(spectrum(1).experiment->interpol(10000000.0f / 500.0f), spectrum(1).interpol(10000000.0f / 500.0f),
                1e-4);
}

TEST_F(outside_measurements_test, a_file_without_positions_leaves_every_spectrum_as_it_was)
{
    rename_object(spectrum(1), "Transmittance");
    save_string_list({"Recipe name,VA default,,"}, path("broken.csv"));
    const std::vector<float> before = spectrum(1).experiment->y_data;
    scripted_dialogs().queue_file(path("broken.csv"));
    EXPECT_FALSE(window->Import_all_spectra_from_ardenne_exsitu_file(false));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: row with measurement positions could not be found!"});
    EXPECT_EQ(spectrum(1).experiment->y_data, before);
    // The error comes before the import dialog is built, so the runner met none.
    EXPECT_EQ(shown_, nullptr);

    // A cancelled file dialog ends the import without anything else, not even a recomputation.
    std::fill(spectrum(1).y_data.begin(), spectrum(1).y_data.end(), 0.0f);
    // The simulated curve has just been set to zero by hand. A recomputation would overwrite the
    // zeros, so finding them unchanged shows that none took place.
    scripted_dialogs().queue_cancel();
    EXPECT_FALSE(window->Import_all_spectra_from_ardenne_exsitu_file(false));
    EXPECT_EQ(spectrum(1).y_data, std::vector<float>(spectrum(1).y_data.size(), 0.0f));
    // The one message is still that of the broken file: this import says nothing when its file
    // dialog is cancelled, unlike the Optoplex import.
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
}

TEST_F(outside_measurements_test, an_optoplex_import_takes_the_plate_number_and_remembers_its_own_folder)
{
    QDir().mkpath(path("ngq"));
    const QString file = path("ngq/run3_Plate12.csv");
    save_string_list({"stamp;x", "a;b;c;1", "a;b;c;2"}, file);
    // A marker text, to show that the Optoplex import leaves the folder of the Von Ardenne import
    // alone.
    window->von_ardenne_import_path = "kept";
    // The file holds no spectrum of the model's names: its positions are offered and its folder is
    // remembered, but the sample keeps its name.
    const QString sample = window->sample_description();
    scripted_dialogs().queue_file(file);
    EXPECT_FALSE(window->optoplex_ngq_import());
    EXPECT_EQ(offered_, (QStringList{"1", "2"}));
    EXPECT_EQ(window->sample_description(), sample);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error: No spectrum was read from " + file + "."});
    EXPECT_EQ(window->optoplex_ngq_import_path, QFileInfo(file).absolutePath());
    EXPECT_EQ(window->von_ardenne_import_path, "kept");
    EXPECT_EQ(window->von_ardenne_positions, (std::vector<int32_t>{1, 2}));
    // The earlier messages and answers are dropped, so that the next comparison sees only what the
    // cancelled import says.
    scripted_dialogs().clear();
    scripted_dialogs().queue_cancel();
    EXPECT_FALSE(window->optoplex_ngq_import());
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"No file selected - no import action!"});
}

TEST_F(outside_measurements_test, the_pane_extraction_of_the_batch_window_fills_the_pane_folder)
{
    QDir().mkpath(path("optoplex/run"));
    save_string_list({"t", "Result Channel;R", "a;Plate Id;c;d;x;y;400", "1;5;c;d;1;1;0.5"},
                     path("optoplex/run/a.csv"));
    // The folder to search is asked for as a text, not through a file dialog, so it goes into the
    // text queue.
    scripted_dialogs().queue_text(path("optoplex"));
    QString folder;
    ASSERT_TRUE(window->extract_optoplex_51_pane(5, folder));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"5___R___1___1___0.xy"});
    scripted_dialogs().queue_cancel();
    EXPECT_FALSE(window->extract_optoplex_51_pane(5, folder));
}

// Only the R file is chosen. The file of the other spectrum is found by putting its own name in
// front of the common part, "_pane4.csv", and that part also supplies the sample description
// "pane4".
TEST_F(outside_measurements_test, sentech_sets_and_window_text_files_fill_the_spectra_of_their_names)
{
    save_string_list({"400 0.1", "500 0.2", "600 0.3"}, path("R_pane4.csv"));
    save_string_list({"400 0.7", "500 0.8", "600 0.9"}, path("T_pane4.csv"));
    scripted_dialogs().queue_file(path("R_pane4.csv"));
    window->ImportallspectrafromSentechSpectraRayfiles1Click();
    EXPECT_EQ(window->sample_description(), "pane4");
    EXPECT_NEAR(spectrum(0).experiment->interpol(10000000.0f / 500.0f), 0.2f, 1e-4);
    EXPECT_NEAR(spectrum(1).experiment->interpol(10000000.0f / 500.0f), 0.8f, 1e-4);

    // The name is matched with its case: for a spectrum called "r" the chosen R_pane5.csv isn't
    // taken, and its data stays.
    rename_object(spectrum(0), "r");
    const std::vector<float> before = spectrum(0).experiment->y_data;
    save_string_list({"400 0.5", "500 0.5", "600 0.5"}, path("R_pane5.csv"));
    scripted_dialogs().queue_file(path("R_pane5.csv"));
    window->ImportallspectrafromSentechSpectraRayfiles1Click();
    EXPECT_EQ(spectrum(0).experiment->y_data, before);
}

// The fit-parameter window's "File" items: an export, an edited file read back, and the model
// recomputed with the value read.
TEST_F(outside_measurements_test, the_fit_parameter_window_exchanges_values_through_the_json_file)
{
    json_exchange_file = path("exchange.json");
    Tfit_parameter_list& parameters = *window->fit_parameters;
    // Looks up the menu item by its caption and triggers it, so the test runs through the menu's
    // own connection. A caption that isn't found is recorded as a failure and would not pass
    // unnoticed.
    const auto trigger = [&parameters](const QString& caption) {
        for (QAction* action : parameters.File1->actions())
            if (action->text() == caption)
                return action->trigger();
        ADD_FAILURE() << caption.toStdString();
    };
    trigger(QStringLiteral("Export to JSON file"));
    QJsonObject values = QJsonDocument::fromJson(file_bytes(path("exchange.json"))).object();
    const QString thickness = parameters.fit_parameter_name(0);
    ASSERT_TRUE(values.contains(thickness)) << QJsonDocument(values).toJson().toStdString();
    // Written as a string, the form the export itself uses for numbers.
    values[thickness] = QStringLiteral("95");
    write_file_bytes(path("exchange.json"), QJsonDocument(values).toJson());

    const std::vector<float> before = spectrum(0).y_data;
    trigger(QStringLiteral("Import values from JSON file"));
    EXPECT_EQ(parameters.fit_parameter_value(0), 95.0f);
    // The simulated curve has to differ as well: the import must recompute the model and not just
    // store the number.
    EXPECT_NE(spectrum(0).y_data, before);

    // A file that does not read says so and changes nothing.
    json_exchange_file = path("missing.json");
    trigger(QStringLiteral("Import values from JSON file"));
    EXPECT_EQ(parameters.fit_parameter_value(0), 95.0f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: file " + path("missing.json") + " could not be read!"});
    // The exchange file name is a process-wide variable and isn't restored by TearDown, so the
    // test clears it itself.
    json_exchange_file.clear();
}

TEST_F(outside_measurements_test, json_exchange_keeps_values_and_a_renamed_parameter_keeps_its_own)
{
    json_exchange_file = path("exchange.json");
    Tfit_parameter_list& parameters = *window->fit_parameters;
    ASSERT_GE(parameters.no_fit_parameters(), 2);
    std::vector<float> values;
    for (int32_t i = 0; i < parameters.no_fit_parameters(); ++i)
        values.push_back(parameters.fit_parameter_value(i));
    ASSERT_TRUE(window->json_export_fit_parameters());
    // Changes the values after the export so that the import has something to undo; a value of 100
    // becomes 201.
    parameters.set_fit_parameter_value_by_index(0, values[0] * 2 + 1);
    parameters.set_fit_parameter_value_by_index(1, values[1] * 2 + 1);
    // The file still holds this parameter under its old name. The import looks for "renamed",
    // finds nothing and must leave the changed value in place, while the first parameter returns
    // to its exported one.
    parameters.items[1]->short_name = "renamed";
    ASSERT_TRUE(window->json_import_fit_parameters());
    EXPECT_EQ(parameters.fit_parameter_value(0), values[0]);
    EXPECT_EQ(parameters.fit_parameter_value(1), values[1] * 2 + 1);

    write_file_bytes(path("exchange.json"), "[1]");
    EXPECT_FALSE(window->json_import_fit_parameters());
    json_exchange_file = path("missing.json");
    EXPECT_FALSE(window->json_import_fit_parameters());
    EXPECT_EQ(parameters.fit_parameter_value(0), values[0]);
    json_exchange_file.clear();
}

// Each snapshot adds a line to the history, oldest first. The second one describes the present
// state, so going back means loading the first, with its incidence angle and its configuration
// name.
TEST_F(outside_measurements_test, going_back_loads_the_first_snapshot_and_saving_goes_to_its_configuration)
{
    window->configuration_history_list.clear();
    EXPECT_FALSE(window->back_to_last_snapshot());
    window->OpenDialog1.file_name = path("first.q98");
    ASSERT_TRUE(window->history_snapshot());
    const float first = spectrum(0).incidence_angle;
    spectrum(0).incidence_angle = first + 10;
    window->OpenDialog1.file_name = path("second.q98");
    ASSERT_TRUE(window->history_snapshot());
    ASSERT_EQ(window->configuration_history_list.size(), 2);
    EXPECT_TRUE(window->back_to_last_snapshot());
    EXPECT_EQ(window->the_spectra->spectrum(0)->incidence_angle, first);
    const QString line = window->configuration_history_list.first();
    EXPECT_TRUE(window->windowTitle().endsWith(' ' + line));
    EXPECT_EQ(window->ObjectSaveDialog.file_name, path("first.q98"));
    // The line's first word is the snapshot's number. None has this one, so the load fails and
    // names it in the message.
    EXPECT_FALSE(window->load_history_file("99999  x   y"));
    EXPECT_TRUE(scripted_dialogs().messages().last().endsWith("99999 not found."));
}

}  // namespace

namespace {

TEST_F(outside_measurements_test, devuriraded_names_are_kept_per_engine_name_in_the_translation_file)
{
    const QString file = local_path(TKELDO_98_main::devuriraded_translation_file());
    // A file left by an earlier run would add rows to the table and spoil the counts below.
    QFile::remove(file);
    window->set_thin_process_spectrum_nickname("Transmission", "T");
    window->set_thin_process_spectrum_nickname("Reflection", "R");
    // "T" is already held for "Transmission". The row is rewritten for "Trans" instead of a second
    // one being added, so the table has three rows: the captions, T and R.
    window->set_thin_process_spectrum_nickname("Trans", "T");
    const sprachen* table = window->devuriraded_spectrum_nicknames();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->meine_liste[0], (QStringList{"Optoplex name", "ZUNA name"}));
    EXPECT_EQ(table->nickname("T", 1), "Trans");
    EXPECT_EQ(table->meine_liste.size(), 3u);

    // A new window reads the file; a DevuRiraded name held already keeps its one row.
    auto read = make_window();
    // Here it is the engine name that is held already, with "R". Its row takes the new name "R2"
    // and the count stays at three, so neither column can hold the same name twice.
    read->set_thin_process_spectrum_nickname("Reflection", "R2");
    EXPECT_EQ(read->devuriraded_spectrum_nicknames()->meine_liste.size(), 3u);
    EXPECT_EQ(read->devuriraded_spectrum_nicknames()->nickname("R2", 1), "Reflection");
    EXPECT_EQ(read->devuriraded_spectrum_nicknames()->nickname("T", 1), "Trans");
    QFile::remove(file);
}

}  // namespace

namespace {

TEST_F(outside_measurements_test, a_von_ardenne_position_passing_the_glass_detection_is_offered_and_merged)
{
    const QString file = exported_von_ardenne_file("pane17.csv", true);
    QStringList limits;
    // Notes the limits as the dialog first shows them, six characters wide with two decimals, and
    // then enters one valid number and one text that is no number.
    fill_ = [&](QDialog& dialog) {
        auto& import = dynamic_cast<Tvonardenne_exsitu_import_dialog&>(dialog);
        limits << import.YT_editor->text() << import.YR_editor->text();
        import.YT_editor->setText("95.5");
        import.YR_editor->setText("two");
    };
    merge_ = true;
    scripted_dialogs().queue_file(file);
    ASSERT_TRUE(window->Import_all_spectra_from_ardenne_exsitu_file(false));
    EXPECT_EQ(offered_, QStringList{"1650"});
    EXPECT_EQ(limits, (QStringList{" 98.00", "  2.00"}));
    EXPECT_EQ(window->sample_description(), "pane17, Pos. 1650");
    EXPECT_EQ(window->von_ardenne_positions, std::vector<int32_t>{1650});
    EXPECT_EQ(window->von_ardenne_last_file, file);
    EXPECT_TRUE(vonardenne_exsitu_default_merge);
    // A limit that reads as a number replaces its own; the other stays.
    EXPECT_EQ(vonardenne_exsitu_YT_maximum, 95.5f);
    EXPECT_EQ(vonardenne_exsitu_YR_minimum, 2.0f);
}

TEST_F(outside_measurements_test, the_pane_wizard_import_fills_the_wizard_of_the_first_stack_and_leaves_the_spectra)
{
    // The colour lines are left as exported, so the position is offered as "---"; that doesn't
    // stop the values from being read.
    const QString file = exported_von_ardenne_file("pane.csv", false);
    const std::vector<float> reflectance = spectrum(0).experiment->y_data;
    const std::vector<float> transmittance = spectrum(1).experiment->y_data;
    scripted_dialogs().queue_file(file);
    ASSERT_TRUE(window->Import_all_spectra_from_ardenne_exsitu_file(true));
    Tlayer_controller& stack = *window->stacks->stack(0);
    ASSERT_NE(stack.the_pane_wizard, nullptr);
    Tpane_wizard& wizard = *stack.the_pane_wizard;
    EXPECT_EQ(wizard.parentWidget(), window.get());
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.current_step, 1);
    // Pairs each curve in the wizard with the spectrum it was exported from: reflection with
    // spectrum 0 and transmission with spectrum 1.
    for (const auto& [read, simulated] : {std::pair{static_cast<Tgeneric_y_field*>(wizard.my_permivo->refl), 0},
                                          std::pair{static_cast<Tgeneric_y_field*>(wizard.my_permivo->trans), 1}}) {
        EXPECT_EQ(read->no_points, 121);
        EXPECT_FLOAT_EQ(read->min, 380.0f);
        EXPECT_NEAR(read->interpol(1e7f / 500.0f), spectrum(simulated).interpol(1e7f / 500.0f), 1e-4);
    }
    // With true the import fills the wizard instead of the spectra list, so the measured data
    // there stays as it was.
    EXPECT_EQ(spectrum(0).experiment->y_data, reflectance);
    EXPECT_EQ(spectrum(1).experiment->y_data, transmittance);
    // Hidden here so that the visibility check after the second import shows that the import
    // itself brings the wizard up again.
    wizard.hide();

    // A second import goes into the same wizard.
    scripted_dialogs().queue_file(file);
    ASSERT_TRUE(window->Import_all_spectra_from_ardenne_exsitu_file(true));
    EXPECT_EQ(stack.the_pane_wizard, &wizard);
    EXPECT_TRUE(wizard.isVisible());

    // This removes the layer stacks, so the references stack and wizard are not to be used from
    // here on.
    window->clean_up();
    scripted_dialogs().queue_file(file);
    EXPECT_FALSE(window->Import_all_spectra_from_ardenne_exsitu_file(true));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: No layer stack found. Pane wizard could not be started."});
}

TEST_F(outside_measurements_test, a_pane_wizard_block_that_cannot_be_read_opens_no_wizard)
{
    const QString file = exported_von_ardenne_file("pane.csv", false);
    // The reflectance block without its values.
    QStringList lines = read_lines(file);
    // The last match is the spectrum's own block even if the header has a line with the same text.
    const qsizetype block = lines.lastIndexOf("Reflectance coating");
    ASSERT_GT(block, 0);
    // Two lines below the name is the first value line. Empty, it ends the block before any point
    // is read, although the other 120 value lines are still there.
    lines[block + 2].clear();
    ASSERT_TRUE(save_string_list(lines, file));
    scripted_dialogs().queue_file(file);
    EXPECT_FALSE(window->Import_all_spectra_from_ardenne_exsitu_file(true));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Warning: not enough data points!",
                           "Reflectance coating could not be read from " + file + " - the pane wizard is not opened."}));
    const Tpane_wizard* wizard = window->stacks->stack(0)->the_pane_wizard;
    EXPECT_TRUE(!wizard || !wizard->isVisible());
}

TEST_F(outside_measurements_test, an_insitu_file_takes_its_positions_from_the_sub_id_line_and_only_transmittance_counts)
{
    rename_object(spectrum(1), "Transmittance");
    const QString file = path("insitu.csv");
    QStringList lines{"Recipe name,VA default,,", "Sub-ID,,,7,8,9", "", "Transmittance", "Y,,,50,98,10", "",
                      "Transmittance", "Wave length [nm]"};
    // Three wavelengths, with a different value column for each position. The third position holds
    // nm / 2000, so 450 nm gives 0.225, which the neighbouring columns (0.45 and 0.9) could not
    // produce.
    for (int nm = 400; nm <= 500; nm += 50)
        lines << QStringLiteral("%1,,,%2,%3,%4").arg(nm).arg(nm / 1000.0).arg(0.9).arg(nm / 2000.0);
    save_string_list(lines, file);
    fill_ = [](QDialog& dialog) { dynamic_cast<Tvonardenne_exsitu_import_dialog&>(dialog).position_selector->setCurrentIndex(2); };
    scripted_dialogs().queue_file(file);
    ASSERT_TRUE(window->Import_all_spectra_from_ardenne_insitu_file());
    // The middle position has a transmittance Y of 98, which isn't below the limit. It keeps its
    // place as "---", so index 2 still selects position 9. No reflectance lines exist in this
    // file, and none are asked for.
    EXPECT_EQ(offered_, (QStringList{"7", "---", "9"}));
    EXPECT_EQ(window->von_ardenne_first_position_column, 4);
    EXPECT_EQ(vonardenne_exsitu_default_position_index, 2);
    EXPECT_EQ(spectrum(1).experiment->no_points, 3);
    EXPECT_NEAR(measured_at(1, 450.0f), 0.225f, 1e-5);
    EXPECT_EQ(window->sample_description(), "insitu");
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('|').toStdString();

    // A "Measurement position" row, which the ex-situ import would accept, doesn't count here: the
    // in-situ import needs the "Sub-ID" line.
    save_string_list({"Recipe name", "Measurement position,,,1"}, file);
    scripted_dialogs().queue_file(file);
    EXPECT_FALSE(window->Import_all_spectra_from_ardenne_insitu_file());
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: row with measurement positions could not be found!"});
}

TEST_F(outside_measurements_test, an_iic_file_is_read_in_its_own_layout_under_the_ngq_caption_and_folder)
{
    rename_object(spectrum(1), "T");
    QDir().mkpath(path("iic"));
    const QString file = path("iic/run3_Plate12.csv");
    // The spectrum named "T" is matched with the block "x;y;T block". For position 2 the IIC
    // layout reads the line "0.1;0.2;0.3", and the NGQ layout the line above it, "0.5;0.6;0.7".
    save_string_list({"stamp;x", "a;b;c;1", "a;b;c;2", "x;y;T block", "spectrum;1", "header", "0.5;0.6;0.7",
                      "0.1;0.2;0.3", "0.9;0.9;0.9"},
                     file);
    QString caption;
    fill_ = [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        dynamic_cast<Tvonardenne_exsitu_import_dialog&>(dialog).position_selector->setCurrentIndex(1);
    };
    merge_ = true;
    const std::vector<float> reflectance = spectrum(0).experiment->y_data;
    scripted_dialogs().queue_file(file);
    ASSERT_TRUE(window->optoplex_IIC_exsitu_import());
    EXPECT_EQ(caption, "Optoplex NGQ import");
    EXPECT_EQ(offered_, (QStringList{"1", "2"}));
    EXPECT_EQ(window->optoplex_ngq_import_path, QFileInfo(file).absolutePath());
    EXPECT_EQ(window->sample_description(), "Plate12, Pos. 2");
    // The values of the second position, two lines below the block's start, from 380 nm in 5 nm steps.
    EXPECT_EQ(spectrum(1).experiment->y_data, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_FLOAT_EQ(spectrum(1).experiment->min, 380.0f);
    // Three values in steps of 5 nm from 380 end at 390.
    EXPECT_FLOAT_EQ(spectrum(1).experiment->max, 390.0f);
    // No block names "R".
    EXPECT_EQ(spectrum(0).experiment->y_data, reflectance);

    // The ex-situ layout of the same file reads one line higher.
    scripted_dialogs().queue_file(file);
    // fill_ is still set, so the second position is chosen again and only the layout differs
    // between the two imports.
    ASSERT_TRUE(window->optoplex_ngq_import());
    EXPECT_EQ(spectrum(1).experiment->y_data, (std::vector<float>{0.5f, 0.6f, 0.7f}));
}

TEST_F(outside_measurements_test, a_scan_file_fills_each_spectrum_from_its_index_at_the_chosen_position)
{
    scan_data scan;
    // Two positions, two spectra, and room for three points in each.
    ASSERT_TRUE(scan.set_size(2, 2, 3));
    scan.positions = {10, 20};
    scan.sheet_resistance = {5.0f, 6.0f};
    scan.x_min = {400.0f, 500.0f};
    scan.x_max = {600.0f, 700.0f};
    scan.no_points = {3, 2};
    for (int32_t p = 0; p < 2; ++p)
        for (int32_t k = 0; k < 2; ++k)
            for (int32_t j = 0; j < 3; ++j)
                scan.spectral_data[size_t(scan.the_index(p, k, j))] = float(100 * p + 10 * k + j);
    // The value tells where it came from: 100 times the position index, plus 10 times the
    // spectrum, plus the point. Position index 1 of spectrum 1 therefore holds 110, 111 and 112,
    // and the import must take only the first two, since that spectrum has two points.
    QDir().mkpath(path("scans"));
    const QString file = path("scans/line4.scn");
    ASSERT_TRUE(scan.savetofile(file));
    spectrum(0).experiment->spectral_unit = spec_unit_type::nanometer;
    spectrum(1).experiment->spectral_unit = spec_unit_type::nanometer;
    QString caption;
    fill_ = [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        dynamic_cast<Tvonardenne_exsitu_import_dialog&>(dialog).position_selector->setCurrentIndex(1);
    };
    merge_ = true;
    scripted_dialogs().queue_file(file);
    window->Importallspectrafromascanfile1Click();
    EXPECT_EQ(caption, "Import from scan file");
    EXPECT_EQ(offered_, (QStringList{"10", "20"}));
    EXPECT_EQ(window->scan_import_path, QFileInfo(file).absolutePath());
    EXPECT_EQ(window->sample_description(), "line4, Pos. 20");
    EXPECT_EQ(vonardenne_exsitu_default_samplename, "line4");
    EXPECT_EQ(spectrum(0).experiment->y_data, (std::vector<float>{100, 101, 102}));
    EXPECT_FLOAT_EQ(spectrum(0).experiment->min, 400.0f);
    EXPECT_EQ(spectrum(1).experiment->y_data, (std::vector<float>{110, 111}));
    EXPECT_FLOAT_EQ(spectrum(1).experiment->max, 700.0f);

    // A spectrum whose point count lies beyond the file's values keeps its data.
    scan.no_points = {3, 4};
    // The second spectrum now claims four points while the file keeps three values for each.
    // Reading on would run into values that aren't its own, so the spectrum is left alone.
    ASSERT_TRUE(scan.savetofile(file));
    scripted_dialogs().queue_file(file);
    window->Importallspectrafromascanfile1Click();
    EXPECT_EQ(spectrum(1).experiment->y_data, (std::vector<float>{110, 111}));

    scripted_dialogs().queue_cancel();
    window->Importallspectrafromascanfile1Click();
    // The list holds only the text about the cancelled dialog, so the spectrum skipped above was
    // passed over without a message.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"No file selected - no import action!"});
}

TEST_F(outside_measurements_test, wvase32_and_tohospec_files_fill_the_spectra_by_type_and_angle)
{
    // The WVASE32 import looks for the type and angle each spectrum names.
    spectrum(0).prepare_wvase32_import();
    spectrum(1).prepare_wvase32_import();
    QStringList lines{"13.12.2026", "nm"};
    // Writes a line for each spectrum at each wavelength: type, wavelength, angle, value and a
    // zero. The divisor is 2000 for the first spectrum and 1000 for the second, so at 500 nm they
    // give 0.25 and 0.5, and a mix-up of the two would show.
    for (int nm = 400; nm <= 600; nm += 100)
        for (int i = 0; i < 2; ++i)
            lines << QStringLiteral("%1\t%2\t%3\t%4\t0")
                         .arg(spectrum(i).experiment->wvase32_spectrum_type)
                         .arg(nm)
                         .arg(double(spectrum(i).experiment->wvase32_search_angle), 0, 'f', 1)
                         .arg(nm / (2000.0 - 1000.0 * i));
    QDir().mkpath(path("wvase"));
    const QString file = path("wvase/both.dat");
    save_string_list(lines, file);
    scripted_dialogs().queue_text("S1");
    scripted_dialogs().queue_file(file);
    window->ImportallspectrafromoneWVASE32ASCIIfile1Click();
    EXPECT_EQ(window->sample_description(), "S1");
    EXPECT_EQ(window->wvase32_import_path, QFileInfo(file).absolutePath());
    EXPECT_NEAR(measured_at(0, 500.0f), 0.25f, 1e-5);
    EXPECT_NEAR(measured_at(1, 500.0f), 0.5f, 1e-5);

    // TohoSpec files are read as "uR" at the angle of the first such line, for every spectrum.
    save_string_list({"nm", "uR 400 12.0 0.1 0", "uR 500 12.0 0.2 0", "uR 600 12.0 0.3 0", "uT 500 0.0 0.9 0"},
                     path("toho.txt"));
    scripted_dialogs().queue_text("S2");
    scripted_dialogs().queue_file(path("toho.txt"));
    window->Import_all_spectra_from_tohospec3100_ascii_file();
    EXPECT_EQ(window->tohospec_import_path, QFileInfo(path("toho.txt")).absolutePath());
    EXPECT_EQ(window->wvase32_import_path, QFileInfo(file).absolutePath());
    EXPECT_NEAR(measured_at(0, 500.0f), 0.2f, 1e-5);
    EXPECT_NEAR(measured_at(1, 500.0f), 0.2f, 1e-5);

    // Cancelling the file keeps the data, but the sample description is taken.
    scripted_dialogs().clear();
    scripted_dialogs().queue_text("S3");
    scripted_dialogs().queue_cancel();
    window->ImportallspectrafromoneWVASE32ASCIIfile1Click();
    // The sample description is asked for before the file, so it has changed already when the file
    // dialog is cancelled.
    EXPECT_EQ(window->sample_description(), "S3");
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"No file selected - no import action!"});
    EXPECT_NEAR(measured_at(1, 500.0f), 0.2f, 1e-5);
}

TEST_F(outside_measurements_test, a_window_text_file_fills_transmission_and_both_reflectances_by_name)
{
    rename_object(spectrum(0), "Reflectance BACK");
    rename_object(spectrum(1), "Transmission");
    // An ellipsometry spectrum with a matching name is added to show that it passes through the
    // import without a message.
    window->the_spectra->new_item(QStringLiteral("Ellipsometry spectrum"));
    rename_object(spectrum(2), "transmission");
    QDir().mkpath(path("window"));
    const QString file = path("window/glazing.DAT");
    // The columns are wavelength in micrometres, transmission, front reflectance and back
    // reflectance. At 0.500, which is 500 nm, the transmission is 0.72, the front 0.12 and the
    // back 0.22.
    save_string_list({"{ WINDOW optical data }", "0.400 0.71 0.11 0.21", "0.500 0.72 0.12 0.22",
                      "0.600 0.73 0.13 0.23"},
                     file);
    scripted_dialogs().queue_file(file);
    window->import_all_spectra_from_window_text_file();
    // This import keeps the file's extension in the sample description.
    EXPECT_EQ(window->sample_description(), "glazing.DAT");
    EXPECT_EQ(window->sentech_import_path, QFileInfo(file).absolutePath());
    EXPECT_NEAR(measured_at(1, 500.0f), 0.72f, 1e-5);
    EXPECT_NEAR(measured_at(0, 500.0f), 0.22f, 1e-5);
    EXPECT_FLOAT_EQ(spectrum(1).experiment->min, 400.0f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('|').toStdString();
}

TEST_F(outside_measurements_test, a_window_text_file_fills_the_pane_wizard_of_the_named_stack)
{
    QDir().mkpath(path("window"));
    const QString file = path("window/pane.DAT");
    save_string_list({"{ WINDOW optical data }", "0.400 0.71 0.11 0.21", "0.500 0.72 0.12 0.22",
                      "0.600 0.73 0.13 0.23"},
                     file);
    const std::vector<float> measured = spectrum(0).experiment->y_data;
    scripted_dialogs().queue_file(file);
    // The script counts stacks from 1, so 1 means stack(0). The last number, 0, selects the front
    // reflectance, which gives 0.12 at 500 nm.
    window->process_script_line(QStringLiteral("Import pane wizard spectra from window text file, 1, 0"));
    EXPECT_EQ(window->sentech_import_path, QFileInfo(file).absolutePath());
    Tlayer_controller& stack = *window->stacks->stack(0);
    ASSERT_NE(stack.the_pane_wizard, nullptr);
    const Tpane_wizard& wizard = *stack.the_pane_wizard;
    EXPECT_NEAR(wizard.my_permivo->refl->interpol(1e7f / 500.0f), 0.12f, 1e-5);
    EXPECT_NEAR(wizard.my_permivo->trans->interpol(1e7f / 500.0f), 0.72f, 1e-5);
    EXPECT_EQ(spectrum(0).experiment->y_data, measured);

    // A stack the configuration does not have.
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(file);
    window->process_script_line(QStringLiteral("import pane wizard spectra from window text file, 7, 1"));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: No layer stack found. Pane wizard could not be started."});
    // A cancelled dialog imports nothing.
    scripted_dialogs().clear();
    // The queues were just cleared, and a file dialog without a queued answer counts as cancelled.
    window->import_pane_wizard_spectra_from_window_text_file(0, 0);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(outside_measurements_test, a_woollam_file_offers_each_position_once_and_imports_its_ellipsometry_lines)
{
    window->the_spectra->new_item(QStringLiteral("Ellipsometry spectrum"));
    auto& ellipsometry = dynamic_cast<TEllipsometry&>(spectrum(2));
    // Set to the angle in the file's third column, 70.
    ellipsometry.incidence_angle = 70.0f;
    QDir().mkpath(path("woollam"));
    const QString file = path("woollam/wafer1.dat");
    save_string_list({"wafer1", "E 400 70 30 100 0 0 10 20", "uR 400 0.1 0 0 10 20", "E 500 70 31 101 0 0 10 20",
                      "E 400 70 40 120 0 0 11 20", "E 600 70 32 102 0 0 10 20", "E 500 70 41 121 0 0 11 20"},
                     file);
    // Starts as true, so the check further down also fails if the dialog, and with it fill_,
    // didn't run.
    bool glass_detection_shown = true;
    QString caption;
    fill_ = [&](QDialog& dialog) {
        auto& import = dynamic_cast<Tvonardenne_exsitu_import_dialog&>(dialog);
        caption = import.windowTitle();
        // Asks for isHidden and not for isVisible: the runner doesn't show the dialog, so
        // isVisible would be false for each widget and prove nothing.
        glass_detection_shown = !import.YT_editor->isHidden() || !import.YR_editor->isHidden() ||
                                !import.glass_detection_label->isHidden();
        EXPECT_EQ(import.sample_edit->text(), "wafer1");
        EXPECT_EQ(import.Label1->text(), file);
    };
    merge_ = true;
    scripted_dialogs().queue_file(file);
    window->import_all_spectra_from_woollam_dat_file();
    EXPECT_EQ(caption, "Woollam import");
    EXPECT_FALSE(glass_detection_shown);
    EXPECT_EQ(offered_, (QStringList{"10 20", "11 20"}));
    EXPECT_EQ(window->sample_description(), "wafer1 (10 20)");
    EXPECT_EQ(window->von_ardenne_import_path, QFileInfo(file).absolutePath());
    // Four of the five E lines would fit by wavelength, but only the three at "10 20" count: 400,
    // 500 and 600.
    EXPECT_EQ(ellipsometry.psi_exp.size(), 3u);
}

// The selected cell marks the wavelength column, and the spectra take the columns to its right in
// their order: spectrum 0 column 3 and spectrum 1 column 4.
TEST_F(outside_measurements_test, workbook_blocks_side_by_side_fill_each_spectrum_from_its_own_column)
{
    Treport_window& book = *engine_report_window();
    const QString sheet = book.active_sheet_name();
    for (int row = 1; row <= 3; ++row) {
        book.write_cell_number(sheet, row, 2, 400 + 100 * row);
        book.write_cell_number(sheet, row, 3, row / 10.0);
        book.write_cell_number(sheet, row, 4, row / 100.0);
    }
    book.set_selection(2, 1, 2, 1);
    // The block import fills the spectrum even with this switch off.
    spectrum(0).import_measured_data = false;
    window->Importallspectrafromworkbookblock1Click();
    EXPECT_EQ(spectrum(0).experiment->y_data, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(spectrum(1).experiment->y_data, (std::vector<float>{0.01f, 0.02f, 0.03f}));
    EXPECT_FLOAT_EQ(spectrum(1).experiment->min, 500.0f);
}

TEST_F(outside_measurements_test, workbook_column_blocks_start_below_the_first_empty_row_after_each_spectrum)
{
    window->the_spectra->new_item(QStringLiteral("R,T,ATR"));
    ASSERT_EQ(window->the_spectra->count(), 3);
    Treport_window& book = *engine_report_window();
    const QString sheet = book.active_sheet_name();
    // Blocks of 201, 301 and 101 pairs in columns 3 and 4, from rows 1, 203 and 505 (counted from
    // 1), an empty row after each.
    const int sizes[] = {201, 301, 101};
    int row = 1;
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < sizes[k]; ++j) {
            book.write_cell_number(sheet, row + j, 3, 400 + j);
            // The value is constant within a block, so a start or end that is off by a row shows
            // up as a wrong first or last value or as a wrong count.
            book.write_cell_number(sheet, row + j, 4, k + 1);
        }
        row += sizes[k] + 1;
    }
    // Only the column of the selection matters: row 7 lies inside the first block, yet reading has
    // to start at row 1 to find all 201 pairs.
    book.set_selection(3, 7, 3, 7);
    window->Importallspectrafromworkbookcolumn1Click();
    for (int k = 0; k < 3; ++k) {
        const Tgeneric_y_field& measured = *spectrum(k).experiment;
        EXPECT_EQ(measured.no_points, sizes[k]) << k;
        EXPECT_FLOAT_EQ(measured.min, 400.0f) << k;
        EXPECT_EQ(measured.y_data.front(), float(k + 1)) << k;
        EXPECT_EQ(measured.y_data.back(), float(k + 1)) << k;
    }
}

TEST_F(outside_measurements_test, a_double_click_in_the_history_window_loads_that_snapshot)
{
    window->configuration_history_list.clear();
    window->OpenDialog1.file_name = path("first.q98");
    ASSERT_TRUE(window->history_snapshot());
    const float first = spectrum(0).incidence_angle;
    spectrum(0).incidence_angle = first + 10;
    window->OpenDialog1.file_name = path("second.q98");
    ASSERT_TRUE(window->history_snapshot());
    QStringList shown;
    int selected = -1;
    QString caption;
    fill_ = [&](QDialog& dialog) {
        auto& history = dynamic_cast<Tconfiguration_history&>(dialog);
        caption = history.windowTitle();
        // Shown, the dialog is wide enough for each whole line.
        history.show();
        // Lets Qt carry out the layout; before that, the viewport's width isn't the final one and
        // couldn't be compared with the text widths.
        QApplication::processEvents();
        for (int i = 0; i < history.history_list->count(); ++i) {
            shown << history.history_list->item(i)->text();
            EXPECT_LE(history.history_list->fontMetrics().horizontalAdvance(shown.back()),
                      history.history_list->viewport()->width())
                << shown.back().toStdString();
        }
        selected = history.history_list->currentRow();
        history.history_list->setCurrentRow(0);
        // Sends the signal a real double click would send, without depending on mouse events.
        emit history.history_list->itemDoubleClicked(history.history_list->item(0));
    };
    // The menu item "Snapshot history" shows the dialog.
    QAction* history_item = nullptr;
    // Found by caption among the actions below the main menu, so this also checks that the item is
    // connected to the dialog.
    for (QAction* action : window->MainMenu1->findChildren<QAction*>())
        if (action->text() == QStringLiteral("Snapshot history"))
            history_item = action;
    ASSERT_NE(history_item, nullptr);
    history_item->trigger();
    EXPECT_EQ(caption, "History");
    EXPECT_EQ(shown, window->configuration_history_list);
    // The dialog opens with the latest snapshot selected, row 1 of two.
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(window->the_spectra->spectrum(0)->incidence_angle, first);
    EXPECT_EQ(window->ObjectSaveDialog.file_name, path("first.q98"));
}

}  // namespace
