/*
 * Runs measuring heads against real files in a product folder: settings, spectra, scans,
 * corrections and statistics. Tests that load measurements write info.txt and the object list,
 * initialize the line and then activate its ring buffers. A measurement goes from a file, found by
 * pane, spectrum and position, into measured_data and the spectrum's ring buffer, and at the
 * prediction position into prediction_buffer too. Questions and messages pass through scripted
 * dialogs and the message board, so answers must be queued before the call that asks, and the
 * tests read the texts back afterwards.
 */
#include "coating_line/coating_line.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/tests/product_folders_fixture.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "foundation/scan_data.h"
#include "objects/y_field.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace {

// Writes the input files the tests share. The helpers only prepare the disk, except
// start_line_on_vn1, which also brings a line up to the point where it can load measurements.
class measuring_head_test : public product_folders_test {
protected:
    // Head settings with spectra R (option 2) and T (option 4).
    void write_head(const QString& head, const QString& extension = "dat", const QString& buffer_size = "1")
    {
        // The list alternates keys and values, one per line. BKcolor_R is 9 on purpose: the
        // settings test uses it to show that the stored colour does not reach the head.
        folders.write_in_product(head + "/info.txt",
                                 {"Left", "3", "Top", "4", "Height", "5", "Width", "6", "BKcolor_R", "9",
                                  "Number of spectra", "2", "Spectrum 1", "R", "Spectrum option 1", "2", "Spectrum 2",
                                  "T", "Spectrum option 2", "4", "Remote path", "", "Default extension", extension,
                                  "Buffer size", buffer_size, "Maximum number of positions", "3"});
        folders.make_head_folders(head);
    }
    // The line started on head VN1 (two-spectrum ring buffers) as the program starts it.
    void start_line_on_vn1(coating_line& line)
    {
        write_head("VN1", "dat", "2");
        // The object list has to be on disk before initialize(), as the line learns from it which
        // heads exist.
        folders.write_objects({"VN1"});
        line.initialize(product);
        line.activate_ring_buffers();
    }
    QString analyzed(const QString& head, const QString& name) const
    {
        return folders.measurement_folder(head, "analyzed") + name;
    }
    // Writes three points at 400, 600 and 800 with the values first, first + 1 and first + 2. A
    // test can thus tell from the first value which file was loaded: 20 means 20, 21, 22.
    void write_xy(const QString& path, float first)
    {
        QStringList lines;
        for (int i = 0; i < 3; ++i)
            lines << QStringLiteral("%1 %2").arg(400 + 200 * i).arg(double(first + float(i)));
        folders.write_bytes(path, lines.join("\r\n").toUtf8() + "\r\n");
    }
    void write_spc(const QString& path, const std::vector<float>& values, float min = 400.0f, float max = 800.0f)
    {
        nv_y_field field(QStringLiteral("spc"));
        field.set_range(min, max, int32_t(values.size()), spec_unit_type::nanometer);
        field.y_data = values;
        // The head's folder may not exist yet, and the export needs it.
        QDir().mkpath(QFileInfo(path).path());
        field.export_spc(path);
    }
};

TEST_F(measuring_head_test, settings_read_and_written)
{
    write_head("VN1");
    write_spc(folders.product_folder() + "VN1/reference___R.spc", {1, 2, 3});
    xy_plotparameter_object plot;
    plot.title = "stored";
    save_plotpara_object_to_file(folders.product_folder() + "VN1/plotpara___T.2d", plot);
    // Pos_z 1 is left out on purpose; the missing entry must read as 0 and not shift the 32 that
    // belongs to the second position.
    folders.write_in_product("VN1/measuring_head_positions.txt",
                             {"Number of positions", "2", "Pos_x 1", "10", "Pos_y 1", "20", "Pos_x 2", "11", "Pos_y 2",
                              "21", "Pos_z 2", "32"});

    varnel head;
    head.name = "VN1";
    head.initialize(product);
    EXPECT_EQ(head.left, 3.0f);
    EXPECT_EQ(head.width, 6.0f);
    EXPECT_EQ(head.bk_color, rgb_color(255, 0, 0)) << "colours are not read";
    ASSERT_EQ(head.the_spectra.size(), 2u);
    EXPECT_EQ(head.the_spectra[0]->name, "R");
    EXPECT_EQ(head.the_spectra[0]->option, 2);
    EXPECT_EQ(head.the_spectra[0]->reference_data, (std::vector<float>{1, 2, 3}));
    // Only R has a reference file. For T the head must come up with an empty reference instead of
    // failing.
    EXPECT_EQ(head.the_spectra[1]->no_points_reference_data, 0);
    EXPECT_EQ(head.the_spectra[1]->plotpara.title, "stored");
    EXPECT_EQ(head.max_no_positions, 3);
    EXPECT_EQ(head.no_positions, 2);
    EXPECT_EQ(head.position_x, (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(head.position_z, (std::vector<int32_t>{0, 32}));

    head.remote_path = "/remote/";
    // With an empty argument the settings go back to the head's own info.txt. Colours are written
    // although they are not read, so the 9 in the file is replaced by the head's 255.
    head.save_settings("");
    EXPECT_EQ(temporary_base_folder::read_lines(folders.product_folder() + "VN1/info.txt").join('|'),
              QStringList({"Left", "3", "Top", "4", "Height", "5", "Width", "6", "BKcolor_R", "255", "BKcolor_G",
                           "0", "BKcolor_B", "0", "Edgecolor_R", "0", "Edgecolor_G", "0", "Edgecolor_B", "0",
                           "Number of spectra", "2", "Spectrum 1", "R", "Spectrum option 1", "2", "Spectrum 2", "T",
                           "Spectrum option 2", "4", "Remote path", "/remote/", "Default extension", "dat",
                           "Buffer size", "1", "Maximum number of positions", "3"})
                  .join('|'));

    // Without spectra the remote path and extension are not read.
    folders.write_in_product("VN1/info.txt", {"Number of spectra", "0", "Remote path", "/other/", "Default extension",
                                              "scn"});
    // A second initialize() on the same head drops the old spectra and sets the maximum back to
    // -1, as the new file names none. The remote path and extension stay as they were before the
    // call.
    head.initialize(product);
    EXPECT_TRUE(head.the_spectra.empty());
    EXPECT_EQ(head.remote_path, "/remote/");
    EXPECT_EQ(head.default_extension, "dat");
    EXPECT_EQ(head.max_no_positions, -1);

    // A head without info.txt reports the missing file and still ends up with one position.
    varnel missing;
    missing.name = "VN9";
    missing.initialize(product);
    EXPECT_TRUE(messages().contains("File " + folders.product_folder() + "VN9/info.txt not found!"));
    EXPECT_EQ(missing.no_positions, 1);
}

// Non-empty parts are joined by three underscores and empty ones are skipped without a
// placeholder. A name therefore doesn't tell which coordinate was left out: "7___R___0___5" comes
// from x 0, no y and z 5.
TEST_F(measuring_head_test, measurement_file_names)
{
    varnel head;
    head.name = "VN1";
    EXPECT_EQ(head.results_filename("12345", "", "250", ""), analyzed("VN1", "12345___250.txt"));
    EXPECT_EQ(head.results_filename("12345", "", "", ""), analyzed("VN1", "12345.txt"));
    EXPECT_EQ(head.spectrum_filename("7", "R", "0", "", "5"), analyzed("VN1", "7___R___0___5.xy"));
}

// Writes ever shorter file names for one pane and loads after each step. The shortest name wins:
// pane and spectrum alone come before the name with x, y and z, so a file for the whole pane hides
// the files of its positions.
TEST_F(measuring_head_test, spectra_of_a_measurement_in_search_order)
{
    coating_line line;
    start_line_on_vn1(line);
    varnel& head = *line.head("VN1");
    a_tovra_spectrum& r = *head.the_spectra[0];

    write_xy(analyzed("VN1", "77___R___0___250___5.dat"), 50);
    // The first four values after the head name are pane, x, y and z; the rest name the prediction
    // head and position. They agree here, so the data also goes to prediction_buffer. Head names
    // are matched here without regard to case.
    line.load_measured_data("vn1", "77", "0", "250", "5", "VN1", "0", "250", "5");
    EXPECT_EQ(r.measured_data, (std::vector<float>{50, 51, 52}));
    EXPECT_EQ(r.prediction_buffer, r.measured_data) << "at the prediction position";
    write_xy(analyzed("VN1", "77___R___0___250.dat"), 40);
    line.load_measured_data("VN1", "77", "0", "250", "5", "VN1", "0", "0", "0");
    EXPECT_EQ(r.measured_data, (std::vector<float>{40, 41, 42}));
    write_xy(analyzed("VN1", "77___R___0.dat"), 30);
    write_xy(analyzed("VN1", "77___R.dat"), 20);
    // Both shorter files exist now, and 77___R.dat (20) is taken before 77___R___0.dat (30). The
    // position differs from the prediction position 0, 0, 0, so prediction_buffer keeps the 50 of
    // the first load.
    line.load_measured_data("VN1", "77", "0", "250", "5", "VN1", "0", "0", "0");
    EXPECT_EQ(r.measured_data, (std::vector<float>{20, 21, 22}));
    EXPECT_EQ(r.prediction_buffer, (std::vector<float>{50, 51, 52}));
    EXPECT_EQ(head.current_pane_id(), "77");
    EXPECT_FALSE(line.is_new_pane("VN1", "77"));
    EXPECT_TRUE(line.is_new_pane("VN1", "78"));
    EXPECT_FALSE(line.is_new_pane("vn1", "78")) << "other heads than by result: exact names";

    const a_ring_buffer& buffer = *r.my_ring_buffer;
    EXPECT_EQ(buffer.no_spectra, 2);
    // Three loads went into two slots, so the first (50) has been overwritten. current_index
    // points at the latest spectrum, and the other slot holds the one before.
    EXPECT_EQ(buffer.the_spectra[size_t(buffer.current_index)].the_data, (std::vector<float>{20, 21, 22}));
    EXPECT_EQ(buffer.the_spectra[size_t(1 - buffer.current_index)].the_data, (std::vector<float>{40, 41, 42}));
    EXPECT_EQ(head.the_spectra[1]->my_ring_buffer->the_spectra[0].the_data, std::vector<float>(10, 0.3f))
        << "a spectrum without file keeps and stores its previous data";

    EXPECT_EQ(line.get_results_file("vN1", "77", "0", "", ""), analyzed("VN1", "77___0.txt"));
    // A head that isn't in the line yields an empty name, not an error.
    EXPECT_EQ(line.get_results_file("VN2", "77", "0", "", ""), QString());
}

// A file that exists but can't be read must leave data, range and file name together as they were.
// Otherwise the head would show the values of pane 77 under the name of pane 78.
TEST_F(measuring_head_test, a_spectrum_file_the_reader_refuses_keeps_the_last_spectrum_and_says_so)
{
    coating_line line;
    start_line_on_vn1(line);
    varnel& head = *line.head("VN1");
    a_tovra_spectrum& r = *head.the_spectra[0];
    write_xy(analyzed("VN1", "77___R.dat"), 20);
    line.load_measured_data("VN1", "77", "0", "250", "5", "VN1", "0", "0", "0");
    ASSERT_EQ(r.measured_data, (std::vector<float>{20, 21, 22}));

    const QString refused = analyzed("VN1", "78___R.dat");
    folders.write_bytes(refused, "no numbers\r\n");
    // Clears what the first load left behind, so that the count of one message below belongs to
    // the refused file alone.
    scripted_dialogs().clear();
    message_board->clear();
    line.load_measured_data("VN1", "78", "0", "250", "5", "VN1", "0", "0", "0");
    EXPECT_EQ(r.measured_data, (std::vector<float>{20, 21, 22}));
    EXPECT_EQ(r.min_measured, 400.0f);
    EXPECT_EQ(r.max_measured, 800.0f);
    EXPECT_EQ(r.filename, analyzed("VN1", "77___R.dat"));
    EXPECT_EQ(scripted_dialogs().messages().size(), 1) << "the reader's own message";
    EXPECT_TRUE(board_lines().contains("VN1: " + refused + " could not be read - spectrum not updated."))
        << board_lines().join('\n').toStdString();
    EXPECT_EQ(r.my_ring_buffer->the_spectra[size_t(r.my_ring_buffer->current_index)].pane_id, "77")
        << "the refused file takes no slot of the ring buffer";
}

// The extension "scn" switches the head to scans: one file holds the spectra of all positions of a
// pane. The first result of a pane loads it, and later results only pick their position from the
// data already held.
TEST_F(measuring_head_test, scan_mode_loads_the_scan_with_the_first_result_of_a_pane)
{
    write_head("MK1", "scn", "1");
    folders.write_objects({"MK1"});
    coating_line line;
    line.initialize(product);
    line.activate_ring_buffers();
    varnel& head = *line.head("MK1");

    line.load_measured_data("MK1", "P1", "0", "200", "-100000", "MK1", "", "", "");
    EXPECT_EQ(head.the_spectra[0]->measured_data, std::vector<float>(10, 0.3f)) << "no scan yet: nothing changes";
    EXPECT_TRUE(board_lines().join('\n').contains("no scan file loaded yet for pane P1"));

    scan_data scan;
    // Three positions, two spectra and room for four points each. With every value equal to its
    // index, position p, spectrum s and point i hold 8 * p + 4 * s + i.
    scan.set_size(3, 2, 4);
    scan.positions = {100, 200, 300};
    // T uses three of its four places, so the last value of each T block must not turn up in
    // measured_data.
    scan.no_points = {4, 3};
    scan.x_min = {400, 500};
    scan.x_max = {700, 600};
    for (size_t i = 0; i < scan.spectral_data.size(); ++i)
        scan.spectral_data[i] = float(i);
    const QString in_progress = folders.measurement_folder("MK1", "in progress") + "P2.scn";
    ASSERT_TRUE(scan.savetofile(in_progress));
    ASSERT_TRUE(scan.savetofile(analyzed("MK1", "P2.scn")));

    // The scan is taken over and both copies of the file are removed. Position 100 is the first
    // one, so R gets 0 to 3 and T starts at 4.
    line.load_measured_data("MK1", "P2", "0", "100", "-100000", "MK1", "0", "200", "-100000");
    EXPECT_FALSE(QFile::exists(in_progress));
    EXPECT_FALSE(QFile::exists(analyzed("MK1", "P2.scn")));
    const a_tovra_spectrum& r = *head.the_spectra[0];
    const a_tovra_spectrum& t = *head.the_spectra[1];
    EXPECT_EQ(r.measured_data, (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(t.measured_data, (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(t.min_measured, 500.0f);
    EXPECT_EQ(t.max_measured, 600.0f);
    // The configured buffer size of 1 gives way to the number of positions. All three slots are
    // filled by this first result, not one by one as further results come in.
    ASSERT_EQ(r.my_ring_buffer->no_spectra, 3) << "one slot per scan position";
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(r.my_ring_buffer->the_spectra[size_t(p)].pos_y, QString::number(100 * (p + 1)));
        EXPECT_EQ(r.my_ring_buffer->the_spectra[size_t(p)].the_data[0], float(8 * p));
    }

    // The files are gone, so this must come from the scan in memory. Position 200 is index 1,
    // hence R starts at 8; it is also the prediction position, so prediction_buffer follows.
    line.load_measured_data("MK1", "P2", "0", "200", "-100000", "MK1", "0", "200", "-100000");
    EXPECT_EQ(r.measured_data, (std::vector<float>{8, 9, 10, 11}));
    EXPECT_EQ(r.prediction_buffer, r.measured_data);
    // Index 2 and spectrum 1 give 8 * 2 + 4 = 20 as the first value of T. Being a later position
    // of the same pane, it adds no slot.
    line.load_measured_data("MK1", "P2", "0", "300", "-100000", "MK1", "0", "200", "-100000");
    EXPECT_EQ(t.measured_data, (std::vector<float>{20, 21, 22}));
    EXPECT_EQ(r.my_ring_buffer->no_spectra, 3);
    EXPECT_EQ(head.last_pane, "P2");
}

// Values arrive as text under a parameter name. Those that can't be used are reported or passed
// over and must not count, or they would distort the average.
TEST_F(measuring_head_test, statistics_of_a_head)
{
    varnel head;
    head.add_statistics_parameter("Rs");
    head.add_statistics_parameter("Quality_number");
    // This parameter is kept as minus the decimal logarithm of the value: 0.01 gives 2. That is
    // why 0 is refused further down.
    head.update_statistics("Quality_number", "0.01");
    EXPECT_FLOAT_EQ(head.statistics_parameter_average(1), 2.0f);
    head.update_statistics("Quality_number", "abc");
    head.update_statistics("Quality_number", "0");
    // Parameter names are compared exactly, so the lower-case spelling adds no value and the count
    // stays at 1.
    head.update_statistics("quality_number", "1");
    EXPECT_EQ(head.the_statistics_parameters[1]->statistics_no_values, 1);
    const QStringList board = board_lines();
    EXPECT_TRUE(board.contains("Error in update statistics: abc could not be converted to a number!"));
    EXPECT_TRUE(board.join('\n').contains("Quality_number 0 is not positive"));

    for (const char* v : {"1", "3", "2"})
        head.update_statistics("Rs", v);
    // Three values are in, but a maximum of -1 never counts as reached. Once it is 3, the check
    // succeeds.
    EXPECT_FALSE(head.finalize_statistics_check()) << "maximum -1";
    head.max_no_positions = 3;
    EXPECT_TRUE(head.finalize_statistics_check());
    EXPECT_TRUE(head.finalize_statistics());
    EXPECT_EQ(head.statistics_parameter_average(0), 2.0f);
    // The deviations from the mean 2 are -1, 1 and 0, so the squares sum to 2. Divided by n - 1 =
    // 2 this gives exactly 1; dividing by n would give about 0.82.
    EXPECT_EQ(head.statistics_parameter_stddev(0), 1.0f);
    EXPECT_EQ(head.statistics_parameter_min(0), 1.0f);
    EXPECT_EQ(head.statistics_parameter_max(0), 3.0f);
    // An index outside the list gives an empty name or 0 instead of reading past the end.
    EXPECT_EQ(head.name_of_statistics_parameter(2), QString());
    EXPECT_EQ(head.statistics_parameter_max(-1), 0.0f);
    head.reset_statistics();
    EXPECT_FALSE(head.finalize_statistics());
}

// Reaches heads through the line's calls by name. VN1 stands before the device DD1 in the object
// list and VN2 after it, yet both get the device's parameter Rs, followed by Quality_number.
TEST_F(measuring_head_test, coating_line_reaches_heads_by_name_and_spectrum_index)
{
    folders.write_in_product("DD1/info.txt", {"Number of parameters", "1", "Parameter 1", "Rs", "1", "2", "3"});
    write_head("VN1");
    write_head("VN2");
    folders.write_objects({"VN1", "DD1", "VN2"});
    coating_line line;
    line.initialize(product);
    line.initialize_statistics();
    EXPECT_EQ(line.no_statistics_parameters("VN2"), 2);
    EXPECT_EQ(line.statistics_parameter_name("VN2", 1), "Quality_number");
    // These lookups need the exact name; an unknown head simply has no parameters.
    EXPECT_EQ(line.no_statistics_parameters("vn2"), 0);
    line.update_statistics("VN1", "Rs", "5");
    line.update_statistics("VN1", "Rs", "7");
    EXPECT_TRUE(line.finalize_statistics("VN1"));
    EXPECT_EQ(line.statistics_parameter_average("VN1", 0), 6.0f);
    EXPECT_EQ(line.max_no_positions("VN1"), 3);
    EXPECT_EQ(line.current_pane_id("VN1"), "---");
    EXPECT_EQ(line.get_reference_filename("VN2", "T"), folders.product_folder() + "VN2/reference___T.spc");
    EXPECT_EQ(line.get_correction_filename("VN3", "T"), QString());
    EXPECT_NE(line.get_graphics_by_name("VN2", "T"), nullptr);
    EXPECT_EQ(line.get_graphics_by_name("VN2", "t"), nullptr);

    // Two heads with two spectra each are counted through as one list, numbered from 1.
    EXPECT_EQ(line.no_spectra(), 4);
    scripted_dialogs().queue_text("13");
    line.edit_option_by_name("VN2", "R");
    EXPECT_EQ(line.head("VN2")->the_spectra[0]->option, 13);
    EXPECT_EQ(scripted_dialogs().log.back().caption, "R");
    EXPECT_EQ(scripted_dialogs().log.back().text, "Enter file input option: ");
    // 0 and 5 lie just outside that list, so no dialog may open and the log keeps the single entry
    // of the option question.
    line.edit_graphics(0);
    line.edit_graphics(5);
    EXPECT_EQ(scripted_dialogs().log.size(), 1u) << "indexes outside 1..4 do nothing";

    line.save_graphics_by_name("VN2", "T");
    EXPECT_TRUE(QFile::exists(folders.product_folder() + "VN2/plotpara___T.2d"));
}

TEST_F(measuring_head_test, correction_from_a_target_and_a_sample)
{
    write_head("VN1");
    varnel head;
    head.name = "VN1";
    head.initialize(product);
    const QString target = folders.base() + "target.spc";
    write_spc(target, {10, 20, 30}, 400.0f, 800.0f);
    // The sample name carries "_1" after the spectrum name. Only R gets such a file, so no
    // correction may be written for T.
    write_xy(analyzed("VN1", "S1___R_1.xy"), 2);  // 2, 3, 4 at 400, 600, 800

    head.update_correction_data(target, "S1", "xy");
    nv_y_field correction(QStringLiteral("c"));
    correction.import_spc(head.get_correction_filename("R"));
    EXPECT_EQ(correction.no_points, 3);
    ASSERT_EQ(correction.y_data.size(), 3u);
    EXPECT_FLOAT_EQ(correction.y_data[0], 5.0f);
    EXPECT_FLOAT_EQ(correction.y_data[1], 20.0f / 3.0f);
    EXPECT_FLOAT_EQ(correction.y_data[2], 7.5f);
    EXPECT_FALSE(QFile::exists(head.get_correction_filename("T"))) << "no sample file of T";

    head.load_correction_data();
    EXPECT_FLOAT_EQ(head.the_spectra[0]->correction_data[2], 7.5f);
    // Without a correction file the factors stay at 1, which leaves a spectrum unchanged when
    // multiplied.
    EXPECT_EQ(head.the_spectra[1]->correction_data, (std::vector<float>{1.0f, 1.0f}));
    head.reset_correction_data();
    EXPECT_FALSE(QFile::exists(head.get_correction_filename("R")));
}

// Each setter asks again after bad input until the answer is valid or the question is cancelled.
// An empty queue acts as a cancel, which the later steps use to show that the old value stays.
TEST_F(measuring_head_test, settings_asked_from_the_user)
{
    varnel head;
    head.name = "VN1";
    head.the_spectra.push_back(std::make_unique<a_tovra_spectrum>());
    // The buffers must exist before the size is set, because the new size is expected in them at
    // once and not only in ring_buffer_size.
    head.activate_ring_buffers();
    // Every message box takes an answer from the queue as well.
    for (const char* answer : {"abc", "0"}) {
        scripted_dialogs().queue_text(answer);
        scripted_dialogs().queue_button(dialog_answer::ok);
    }
    scripted_dialogs().queue_text("3");
    head.set_ring_buffer_size();
    EXPECT_EQ(head.ring_buffer_size, 3);
    EXPECT_EQ(head.the_spectra[0]->my_ring_buffer->no_spectra, 3);
    EXPECT_EQ(messages(), (QStringList{"abc cannot be converted to a valid number for the size of the spectrum "
                                       "buffer.\n\rThe number must be an integer and larger than 0. Please try again!",
                                       "0 cannot be converted to a valid number for the size of the spectrum "
                                       "buffer.\n\rThe number must be an integer and larger than 0. Please try again!"}));
    EXPECT_EQ(scripted_dialogs().log.front().caption, "VN1");
    EXPECT_EQ(scripted_dialogs().log.front().text, "Set size of spectrum buffer: ");

    scripted_dialogs().clear();
    scripted_dialogs().queue_text("x");
    scripted_dialogs().queue_button(dialog_answer::ok);
    // Unlike the buffer size, the maximum may be negative; -1 is accepted at the first try.
    scripted_dialogs().queue_text("-1");
    head.max_no_positions = 5;
    head.set_maximum_number_of_positions();
    EXPECT_EQ(head.max_no_positions, -1);
    EXPECT_EQ(messages(), QStringList{"x cannot be converted to a valid number for the maximum number of "
                                      "positions.\n\rThe number must be an integer. Please try again!"});

    scripted_dialogs().clear();
    scripted_dialogs().queue_text("a.b");
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text("scn");
    head.set_default_extension();
    EXPECT_EQ(head.default_extension, "scn");
    EXPECT_EQ(messages(), QStringList{"The default extension must not contain a period!\n\rYour input: a.b"});
    scripted_dialogs().queue_text("x.y");
    scripted_dialogs().queue_button(dialog_answer::ok);
    head.set_default_extension();
    EXPECT_EQ(head.default_extension, "scn") << "cancelled while wrong: the previous extension";

    head.remote_path = "/kept/";
    head.set_remote_path();
    EXPECT_EQ(head.remote_path, "/kept/") << "a cancelled choice keeps the path";
    const QString remote = folders.base() + "remote";
    QDir().mkpath(remote);
    scripted_dialogs().queue_file(remote);
    head.set_remote_path();
    // The chosen folder gets a trailing slash, since file names are appended directly to the path.
    EXPECT_EQ(head.remote_path, remote + "/");
    EXPECT_EQ(scripted_dialogs().log.back().caption, "VN1: Select remote path for spectra");
    head.delete_remote_path();
    EXPECT_TRUE(head.remote_path.isEmpty());
}

// Copies the spectra of a pane back for another analysis, then empties the folders. Where the
// copies go depends on remote_path and the global ignore_remote_path.
TEST_F(measuring_head_test, files_for_re_analysis_and_cleaning)
{
    write_head("VN1");
    varnel head;
    head.name = "VN1";
    head.initialize(product);
    for (const char* name : {"P1___R.dat", "P1___T___5.dat", "P1.txt", "P2___R.dat"})
        folders.write_bytes(analyzed("VN1", name), "x");
    // An open file may still be in the middle of being written, so re_run_pane has to leave it
    // out. It must stay open until the call returns.
    QFile held(analyzed("VN1", "P1___T___5.dat"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    head.re_run_pane("P1");
    held.close();
    QStringList copied = QDir(folders.measurement_folder("VN1", "new")).entryList(QDir::Files);
    EXPECT_EQ(copied, QStringList{"P1___R.dat"}) << "closed files of the pane only";
    EXPECT_EQ(messages(), QStringList{"VN1 files copied for pane P1"});

    const QString remote = folders.base() + "remote/";
    QDir().mkpath(remote);
    head.remote_path = remote;
    head.re_run_pane("P2");
    EXPECT_TRUE(QFile::exists(remote + "P2___R.dat"));
    // From here on the copies go to the head's own "new" folder although a remote path is set.
    // Cleaning doesn't follow this switch: the remote folder is expected to be empty afterwards as
    // well.
    ignore_remote_path = true;
    head.re_run_pane("P2");
    EXPECT_TRUE(QFile::exists(folders.measurement_folder("VN1", "new") + "P2___R.dat"));

    folders.write_bytes(folders.product_folder() + "measurements/new_results/1.txt", "x");
    folders.write_bytes(folders.measurement_folder("VN1", "in progress") + "P3.scn", "x");
    head.clean_folders();
    for (const QString& folder :
         {folders.measurement_folder("VN1", "analyzed"), folders.measurement_folder("VN1", "new"),
          folders.measurement_folder("VN1", "in progress"), folders.product_folder() + "measurements/new_results/",
          remote})
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << folder.toStdString();

    // Cleaning deletes files, so a remote path that is a root or doesn't exist must be turned down
    // with a message. The Windows root is refused on every platform.
    for (const QString& dangerous : {QStringLiteral("/"), QStringLiteral("C:\\"), folders.base() + "gone/"}) {
        head.remote_path = dangerous;
        message_board->clear();
        head.clean_folders();
        EXPECT_TRUE(board_lines().join('\n').contains("is a root folder or missing")) << dangerous.toStdString();
    }
    head.remote_path.clear();
    message_board->clear();
    head.clean_folders();
    EXPECT_TRUE(board_lines().join('\n').contains("VN1: no remote path set"));
}

}  // namespace
