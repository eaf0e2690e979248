// The bulk analysis on a real folder tree: results files, jobs and the report.

#include "engine/tests/engine_window_fixture.h"
#include "foundation/bulk_analysis.h"
#include "foundation/default_values.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/scripted_user_dialogs.h"

#include <QDir>

namespace {

// Points the global settings of the bulk analysis at a temporary folder tree for one test and puts
// them back afterwards. With sample S and method M, measured spectra lie in S/ and jobs and
// results in S/M/.
class bulk_analysis_test : public engine_window_test {
protected:
    // The base class goes first because it provides the engine window. The globals must be set
    // before a test calls the analysis, and mkpath creates S and S/M in one go. The message board
    // is cleared so that a test sees just its own lines.
    void SetUp() override
    {
        engine_window_test::SetUp();
        saved_path = bulk_analysis_path;
        bulk_analysis_path = root.path() + u'/';
        bulk_analysis_sample = QStringLiteral("S");
        bulk_analysis_method = QStringLiteral("M");
        bulk_analysis_file_processing_mode = 2;
        QDir().mkpath(method_folder());
        create_message_board();
        message_board->clear();
    }
    // The path is restored after the reset, so whatever the reset leaves in it is overwritten by
    // the value found at the start. The engine window is released last.
    void TearDown() override
    {
        reset_bulk_analysis_globals();
        bulk_analysis_path = saved_path;
        engine_window_test::TearDown();
    }
    QString sample_folder() const { return root.path() + QStringLiteral("/S/"); }
    QString method_folder() const { return root.path() + QStringLiteral("/S/M/"); }
    // The result of the load is dropped, so a file that cannot be read does not fail here. Tests
    // that need content assert that the list is not empty before they take its first line.
    static QStringList lines_of(const QString& path)
    {
        QStringList lines;
        load_string_list(path, lines);
        return lines;
    }
    // ASSERT_TRUE needs a function returning void, and a failure leaves just this helper: it is
    // recorded, but the calling test runs on.
    static void write(const QString& path, const QStringList& lines) { ASSERT_TRUE(save_string_list(lines, path)); }
    // A Perkin-Elmer ASCII spectrum of three points in the sample folder.
    void write_measured_spectrum(const QString& name) const
    {
        write(sample_folder() + name,
              {QStringLiteral("#DATA"), QStringLiteral("400\t1"), QStringLiteral("401\t2"), QStringLiteral("402\t3")});
    }

    QTemporaryDir root;
    QString saved_path;
};

TEST_F(bulk_analysis_test, results_file_modified_and_kept_when_it_cannot_take_its_name)
{
    // A result rated as invalid is not written unless this flag is set, as the next test shows.
    // Setting it here makes the file appear whatever the rating of the window is.
    window->ignore_invalid_data_warning = true;
    const QString a = method_folder() + QStringLiteral("a.res");
    window->bulk_analysis_write_results_file(a, false);
    const QStringList first = lines_of(a);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.front(), QStringLiteral("fit deviation: \t") + single_to_string(window->fit_deviation(), 10, 6));

    // The first result is replaced by a recognizable text. Writing the modified result must move
    // that text to a.rem and put a fresh a.res in its place, which equals the first one because
    // the window has not changed in between.
    write(a, {QStringLiteral("old")});
    window->bulk_analysis_interactive_last_result_file = a;
    window->bulk_analysis_write_modified_results_file();
    EXPECT_EQ(lines_of(method_folder() + QStringLiteral("a.rem")), QStringList{QStringLiteral("old")});
    EXPECT_EQ(lines_of(a), first);

    // A folder in the way of the name: the result stays under its temporary name.
    ASSERT_TRUE(QDir().mkdir(method_folder() + QStringLiteral("b.res")));
    window->bulk_analysis_write_results_file(method_folder() + QStringLiteral("b.res"), false);
    // The temporary name is not known beforehand, so the folder is searched for it. Exactly one
    // file must be found, and the message must name both the wanted and the actual file, or the
    // user could not find the result.
    const QStringList kept = QDir(method_folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(lines_of(method_folder() + kept.front()), first);
    ASSERT_FALSE(message_board->lines().isEmpty());
    EXPECT_TRUE(message_board->lines().back().contains(QStringLiteral("b.res")));
    EXPECT_TRUE(message_board->lines().back().contains(kept.front()));
}

TEST_F(bulk_analysis_test, an_invalid_result_is_written_only_when_asked_and_then_marked)
{
    // A job is an empty .fit file in the method folder. Its base name leads to the measured
    // spectrum a.asc in the sample folder and to the results a.res and a.inv.
    write(method_folder() + QStringLiteral("a.fit"), {});
    write_measured_spectrum(QStringLiteral("a.asc"));
    window->rating_text = QStringLiteral("Invalid data");
    window->bulk_analysis_write_results_file(method_folder() + QStringLiteral("x.res"), false);
    EXPECT_FALSE(QFile::exists(method_folder() + QStringLiteral("x.res")));

    // With the flag set the invalid result is written, and a.inv beside it carries the mark. The
    // report relies on this marker file to leave such a sample out of its average.
    window->ignore_invalid_data_warning = true;
    window->bulk_analysis_fit_first_sample();
    EXPECT_FALSE(QFile::exists(method_folder() + QStringLiteral("a.fit")));
    EXPECT_EQ(window->sample_description(), QStringLiteral("a"));
    EXPECT_TRUE(QFile::exists(method_folder() + QStringLiteral("a.res")));
    EXPECT_TRUE(QFile::exists(method_folder() + QStringLiteral("a.inv")));
    EXPECT_TRUE(QDir(method_folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
    EXPECT_FALSE(window->bulk_analysis_busy);
}

TEST_F(bulk_analysis_test, one_job_is_fitted_once)
{
    window->ignore_invalid_data_warning = true;
    write(method_folder() + QStringLiteral("a.fit"), {});
    write_measured_spectrum(QStringLiteral("a.asc"));
    window->bulk_analysis_fit_first_sample();
    // A probe for the second call: a fit would set the description to the job's name, a, so the
    // text survives only if nothing was fitted.
    window->set_sample_description(QStringLiteral("untouched"));
    // The job is gone: a second engine only cleans up.
    window->bulk_analysis_fit_first_sample();
    EXPECT_EQ(window->sample_description(), QStringLiteral("untouched"));
    // The result is expected in the method folder and as a copy in the sample folder. The first
    // line is 26 characters long: 16 for the label with its tab and 10 for the number, which is
    // padded to that width.
    for (const QString& folder : {method_folder(), sample_folder()}) {
        const QStringList first = lines_of(folder + QStringLiteral("a.res"));
        ASSERT_FALSE(first.isEmpty()) << folder.toStdString();
        EXPECT_TRUE(first.front().startsWith(QStringLiteral("fit deviation: \t")));
        EXPECT_EQ(first.front().size(), 16 + 10);
    }
    EXPECT_TRUE(QDir(method_folder()).entryList({QStringLiteral("*.tmp"), QStringLiteral("*.fit")}, QDir::Files).isEmpty());
    EXPECT_EQ(window->bulk_analysis_datasets_to_be_analyzed(QStringLiteral("S"), QStringLiteral("M")), 0);
}

TEST_F(bulk_analysis_test, a_job_whose_spectrum_is_refused_is_claimed_but_not_fitted)
{
    TSpectrum_simulation* first = window->spectra_list()->spectrum(0);
    ASSERT_TRUE(first && first->experiment);
    auto& measured = *first->experiment;
    // Known values are put into the experiment first. A reader that changed the range or the data
    // before refusing the file would be noticed by the comparisons below.
    measured.set_range(500, 600, 3, spec_unit_type::nanometer);
    measured.y_data = {7, 8, 9};
    write(method_folder() + QStringLiteral("a.fit"), {});
    // One pair is not a spectrum.
    write(sample_folder() + QStringLiteral("a.asc"), {QStringLiteral("#DATA"), QStringLiteral("400\t1")});
    scripted_dialogs().clear();
    window->bulk_analysis_fit_first_sample();
    // The refusal is told in two places: the reader opens one dialog, while the analysis writes
    // its line to the message board.
    EXPECT_EQ(scripted_dialogs().messages().size(), 1) << "the reader's own message";
    EXPECT_TRUE(message_board->lines().contains(
        QStringLiteral("Bulk analysis: the measured spectrum of a.fit could not be read - the job is not fitted.")))
        << message_board->lines().join(u'\n').toStdString();
    EXPECT_EQ(measured.min, 500.0f);
    EXPECT_EQ(measured.max, 600.0f);
    EXPECT_EQ(measured.y_data, (std::vector<float>{7, 8, 9}));
    for (const QString& folder : {method_folder(), sample_folder()})
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("a.res"))) << folder.toStdString();
    // The job file is gone although there is no result, so an unreadable spectrum is not tried
    // again and again.
    EXPECT_TRUE(QDir(method_folder()).entryList({QStringLiteral("*.tmp"), QStringLiteral("*.fit")}, QDir::Files).isEmpty());
}

TEST_F(bulk_analysis_test, report_of_valid_invalid_modified_and_inconsistent_files)
{
    // Builds a three-line results file. The second parameter changes the label of the thickness
    // line, which makes s_0004 differ from the first file; s_0012 differs by having its last line
    // cut off.
    const auto results = [](const QString& thickness, const QString& name = QStringLiteral("Thickness [micron]")) {
        return QStringList{QStringLiteral("fit deviation: \t  0.001000"), name + QStringLiteral(": \t") + thickness,
                           QStringLiteral("substrate_mobility: \t      7.5")};
    };
    write(method_folder() + QStringLiteral("s_0001.res"), results(QStringLiteral("      1.00")));
    write(method_folder() + QStringLiteral("s_0002.res"), results(QStringLiteral("      3.00")));
    write(method_folder() + QStringLiteral("s_0002.rem"), {});
    write(method_folder() + QStringLiteral("s_0003.res"), results(QStringLiteral("    100.00")));
    write(method_folder() + QStringLiteral("s_0003.inv"), {});
    write(method_folder() + QStringLiteral("s_0004.res"), results(QStringLiteral("     50.00"), QStringLiteral("Other")));
    write(method_folder() + QStringLiteral("s_0012.res"), results(QStringLiteral("     60.00")).mid(0, 2));
    window->bulk_analysis_write_report();

    // Two files are inconsistent, yet the user is told once.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Inconsistent file structure")});
    // The average uses 1.00 and 3.00 only: the mean is 2.00 and the deviation, divided by n - 1,
    // is the root of 2, shown as 1.41. The 100.00 is left out as invalid but still listed.
    // Inconsistent files keep their position with empty cells, and the carrier column is empty
    // because no file has such a line.
    const QStringList customer{
        QStringLiteral("S"),
        QString(),
        QStringLiteral("Average thickness [micron]:\t      2.00"),
        QStringLiteral("Standard deviation [micron]:\t      1.41"),
        QString(),
        QStringLiteral("Position\tThickness [micron]\tFit deviation\tCarrier conc.\tMobility"),
        QStringLiteral("1\t      1.00\t  0.001000\t\t       7.5"),
        QStringLiteral("2\t      3.00\t  0.001000\t\t       7.5"),
        QStringLiteral("3\t    100.00\t  0.001000\t\t       7.5\t\tInvalid data"),
        QStringLiteral("4\t\t\t\t"),
        QStringLiteral("12\t\t\t\t"),
        QString(),
    };
    // The full table marks the modified file and says nothing about the invalid one; the customer
    // table does the reverse.
    const QStringList full{
        QStringLiteral("File\tfit deviation:\tThickness [micron]:\tsubstrate_mobility:"),
        QStringLiteral("s_0001.res\t  0.001000\t      1.00\t       7.5"),
        QStringLiteral("s_0002.res\t  0.001000\t      3.00\t       7.5\tmodified by interactive fit"),
        QStringLiteral("s_0003.res\t  0.001000\t    100.00\t       7.5"),
        QStringLiteral("s_0004.res\t\t\t"),
        QStringLiteral("s_0012.res\t\t\t"),
    };
    EXPECT_EQ(lines_of(method_folder() + QStringLiteral("S.txt")), customer + full);
    EXPECT_EQ(lines_of(method_folder() + QStringLiteral("results_KELDOv5.24_S.txt")), customer);

    Treport_window& book = *window->the_book;
    const QString sheet = QStringLiteral("Bulk analysis report");
    EXPECT_EQ(book.read_cell_number(sheet, 3, 2), 2.0L);
    EXPECT_EQ(book.read_cell_text(sheet, 9, 7), QStringLiteral("Invalid data"));
    EXPECT_EQ(book.read_cell_text(sheet, 42, 6), QStringLiteral("modified by interactive fit"));
    EXPECT_EQ(book.read_cell_text(sheet, 45, 1), QStringLiteral("s_0012.res"));
}

TEST_F(bulk_analysis_test, pane_table_and_names)
{
    bulk_analysis_file_processing_mode = 1000;
    // The last three parts between the triple underscores become x, y and z. A name without them
    // gets -100000 for each coordinate, so every row has the same number of columns.
    write(method_folder() + QStringLiteral("pane___t___1___2___3.res"), {QStringLiteral("fit deviation: \t  0.5")});
    write(method_folder() + QStringLiteral("plain.res"), {QStringLiteral("fit deviation: \t  0.7")});
    window->bulk_analysis_write_report();
    EXPECT_EQ(lines_of(method_folder() + QStringLiteral("S.csv")),
              (QStringList{QStringLiteral("File\tx\ty\tz\tfit deviation:"),
                           QStringLiteral("pane___t___1___2___3.res\t1\t2\t3\t       0.5"),
                           QStringLiteral("plain.res\t-100000\t-100000\t-100000\t       0.7")}));
    // Leading zeros are dropped from the position, 0012 to 12. In a sample name the part up to the
    // underscore is dropped, X_ABC to ABC, and single-digit date parts are padded, so month 3
    // becomes 03.
    EXPECT_EQ(bulk_analysis_position_index(QStringLiteral("sample_0012.res")), QStringLiteral("12"));
    EXPECT_EQ(bulk_analysis_custom_sample_name(QStringLiteral("X_ABC"), QStringLiteral("P7"), 2021, 3, 4, 5, 6, 7),
              QStringLiteral("20210304050607_ABC___P7"));
    EXPECT_EQ(bulk_analysis_custom_sample_name(QStringLiteral("ABC"), QStringLiteral("P"), 2021, 11, 12, 13, 14, 15),
              QStringLiteral("20211112131415_ABC___P"));
}

TEST_F(bulk_analysis_test, the_script_commands_reach_the_analysis)
{
    // The second command is spelled with a capital S and changes nothing: the method is still the
    // M from SetUp.
    window->execute_script({QStringLiteral("bulk analysis command, set sample, T"),
                            QStringLiteral("bulk analysis command, Set method, X"),
                            QStringLiteral("bulk analysis command, set file processing mode, 1000")});
    EXPECT_EQ(bulk_analysis_sample, QStringLiteral("T"));
    EXPECT_EQ(bulk_analysis_method, QStringLiteral("M"));
    EXPECT_EQ(bulk_analysis_file_processing_mode, 1000);
}

}  // namespace
