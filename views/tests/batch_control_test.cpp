// The batch fit window: sheets, preparations, the loop and its per-sample moves.

#include "views/tests/batch_fixture.h"

namespace {

using namespace batch_fixture;

// ---- Sheets and counts ----

TEST_F(batch_control_test, results_page_follows_the_counts_of_the_configuration)
{
    spectra.new_item(QStringLiteral("R,T,ATR"));
    // The second spectrum has its import of measured data switched off, so it must get no row. R1
    // alone appears on the page although the configuration holds two spectra.
    spectra.spectrum(1)->import_measured_data = false;
    add_fit_steps({QStringLiteral("first"), QStringLiteral("second")});
    add_fit_parameters(3);

    window.prepare_new_batch();

    EXPECT_EQ(window.n(), 1);
    EXPECT_EQ(window.m(), 2);
    EXPECT_EQ(window.k(), 3);
    // The rows follow from the counts 1, 2 and 3. Spectra start at row 6, a blank row separates
    // the fit block, the two steps take rows 13 and 14, the parameters rows 17 to 19, and
    // Functions lands at 1 + 2 + 3 + 15 = 21. The loop tests compute their rows with the same
    // sums, so a shift in the layout breaks them too.
    const std::vector<std::pair<int, QString>> labels{
        {1, "Sample"},         {2, "Name"},
        {3, "Parameter"},      {5, "Spectra"},
        {6, "R1"},             {7, ""},
        {8, "Fit"},            {9, "Pre-fit set"},
        {10, "Fit deviation"}, {12, "Fit parameter sets"},
        {13, "first"},         {14, "second"},
        {16, "Parameters"},    {17, fits.fit_parameter_name(0)},
        {19, fits.fit_parameter_name(2)}, {21, "Functions"}};
    for (const auto& [row, label] : labels)
        EXPECT_EQ(cell(results_sheet, row, 1), label) << row;
    EXPECT_EQ(cell(input_options_sheet, 1, 6), "Data smoothing");
    EXPECT_EQ(cell(input_options_sheet, 2, 1), "R1");
    EXPECT_EQ(cell(input_options_sheet, 2, 3), "2");
    EXPECT_EQ(cell(input_options_sheet, 2, 4), "1");
    EXPECT_EQ(cell(input_options_sheet, 3, 1), "");
    EXPECT_EQ(cell(pre_fit_sheet, 1, 2), "Set 1");
    // On the pre-fit sheet the parameter with index i sits in row 3 + i, so index 2 is in row 5
    // and index 0 in row 3. Set 1 starts out with the value displayed at the time of preparation.
    EXPECT_EQ(cell(pre_fit_sheet, 5, 1), fits.fit_parameter_name(2));
    EXPECT_FLOAT_EQ(float(window.read_cell_number(pre_fit_sheet, 3, 2)), displayed(0));
}

TEST_F(batch_control_test, ellipsometry_takes_two_rows_and_plates_three)
{
    spectra.new_item(QStringLiteral("Ellipsometry spectrum"));
    rename_object(*spectra.item(1), QStringLiteral("E"));
    Plate_measured* plate = add_plate(QStringLiteral("P"));
    ASSERT_NE(plate, nullptr);

    window.prepare_new_batch();

    // R1 takes one row, the ellipsometry spectrum two and the plate three, which makes 6.
    EXPECT_EQ(window.n(), 6);
    const QStringList labels{"R1", "E: Psi", "E: Delta", "P: T", "P: R top", "P: R bottom"};
    // Both sheets list the rows in one order with a fixed shift between them: entry i is in row 6
    // + i of the results and row 2 + i of the options. A row inserted in only one sheet would pair
    // a file name with the wrong folder and format.
    for (int32_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(cell(results_sheet, 6 + i, 1), labels.at(i));
        EXPECT_EQ(cell(input_options_sheet, 2 + i, 1), labels.at(i));
    }
    EXPECT_EQ(cell(input_options_sheet, 3, 3), "1");
    EXPECT_EQ(cell(input_options_sheet, 3, 4), "1");
    EXPECT_EQ(cell(input_options_sheet, 4, 4), "2");
    EXPECT_EQ(cell(input_options_sheet, 4, 5), "std");
    EXPECT_EQ(cell(input_options_sheet, 5, 3), "");
    EXPECT_EQ(window.number_of_spectra(), 6);
    // Spectra are counted from 1 here, so number 3 is the entry that the list of labels holds at
    // index 2.
    EXPECT_EQ(window.name_of_spectrum(3), "E: Delta");
}

TEST_F(batch_control_test, a_new_batch_leaves_other_sheets_alone)
{
    window.create_sheet(input_spectra_sheet);
    window.write_cell_text(input_spectra_sheet, 3, 2, QStringLiteral("0.25"));
    // Another sheet is the active one when the batch is prepared, so the labels must reach the
    // results page whatever is selected.
    window.select_sheet(input_spectra_sheet);

    window.prepare_new_batch();
    window.prepare_new_batch();

    EXPECT_EQ(cell(input_spectra_sheet, 3, 2), "0.25");
    EXPECT_EQ(cell(results_sheet, 1, 1), "Sample");
    int results = 0;
    // Preparing twice must replace the results page, not append a second sheet of the same name.
    // Reading cells by sheet name could not reveal such a duplicate, hence the count over the
    // book.
    for (const workbook_sheet& sheet : window.express_book.sheets)
        results += sheet.name == results_sheet ? 1 : 0;
    EXPECT_EQ(results, 1);
}

TEST_F(batch_control_test, without_an_engine_nothing_is_written)
{
    // This window has no engine attached. Both calls must return without starting a batch, and
    // reading a cell of the results page must give an empty text and not fail.
    Tbatch_control lone;
    lone.prepare_new_batch();
    lone.go();
    EXPECT_EQ(lone.read_cell_text(results_sheet, 1, 1), "");
    EXPECT_FALSE(lone.batch_operation);
}

// ---- Preparations ----

TEST_F(batch_control_test, series_names_are_padded_to_five_digits)
{
    // Five digits are a minimum width, not a limit: 12 gains three zeros, 12345 fits exactly and
    // 123456 is kept whole.
    EXPECT_EQ(series_sample_name(QStringLiteral("Sample"), 12), "Sample00012");
    EXPECT_EQ(series_sample_name(QStringLiteral("Sample"), 12345), "Sample12345");
    EXPECT_EQ(series_sample_name(QStringLiteral("S"), 123456), "S123456");

    // Answers are consumed in the order they are queued. Neither "none" nor "0" is accepted as a
    // number of samples, so the question is repeated until "2" arrives, and "Glass" then becomes
    // the base of the names.
    scripted_dialogs().queue_text(QStringLiteral("none"));
    scripted_dialogs().queue_text(QStringLiteral("0"));
    scripted_dialogs().queue_text(QStringLiteral("2"));
    scripted_dialogs().queue_text(QStringLiteral("Glass"));
    window.prepare_sample_series();
    EXPECT_EQ(cell(results_sheet, 2, 2), "Glass00001");
    EXPECT_EQ(cell(results_sheet, 2, 3), "Glass00002");
    EXPECT_EQ(cell(results_sheet, 2, 4), "");
    // Column 1 holds the labels, so two samples occupy columns 2 and 3 and the last used column is
    // 3.
    window.compute_max_column();
    EXPECT_EQ(window.max_column, 3);
}

TEST_F(batch_control_test, scanned_files_give_sample_columns_and_positions)
{
    int32_t position = 0;
    // The position is the third field between triple underscores. In the second name that field is
    // "x", so the function returns false even though a number follows in the fourth field.
    EXPECT_TRUE(position_from_file_name(QStringLiteral("a___b___42___x"), position));
    EXPECT_EQ(position, 42);
    EXPECT_FALSE(position_from_file_name(QStringLiteral("a___b___x___42"), position));

    QTemporaryDir folder;
    // The three names cover the three outcomes: a column with position 42, a column whose position
    // stays empty because "y" is no number, and no column at all for a name without the
    // separators.
    for (const char* name : {"a___R1___42___x.dat", "a___R1___y___x.dat", "other.dat"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    window.prepare_new_batch();
    // The folder is preset with its trailing slash, and the same text is expected in the path
    // column of the input options, so that the bare file names in the results page can be
    // resolved.
    window.last_scan_folder = folder.path() + u'/';
    window.scan_directory(false, true);

    EXPECT_EQ(cell(results_sheet, 2, 2), "1");
    EXPECT_EQ(cell(results_sheet, 2, 3), "2");
    EXPECT_EQ(cell(results_sheet, 2, 4), "");
    EXPECT_EQ(cell(results_sheet, 6, 2), "a___R1___42___x.dat");
    EXPECT_EQ(cell(results_sheet, 3, 2), "42");
    EXPECT_EQ(cell(results_sheet, 3, 3), "");
    EXPECT_EQ(cell(input_options_sheet, 2, 2), window.last_scan_folder);
    // The sample is looked up by its name in row 2, not by its column: sample "2" is in column 3.
    // The spectrum number counts from 1.
    EXPECT_EQ(window.get_sample_spectrumfile(QStringLiteral("2"), 1), "a___R1___y___x.dat");
}

TEST_F(batch_control_test, multiple_files_fill_the_row_after_its_filled_cells)
{
    window.prepare_new_batch();
    // Only column 2 has a sample name, while row 6 already has files in columns 2 and 3. This
    // separates the two rules: new files go after the last filled cell of the selected row, and
    // names are given only to the columns that are added.
    window.write_cell_text(results_sheet, 2, 2, QStringLiteral("first"));
    window.write_cell_text(results_sheet, 6, 2, QStringLiteral("f1"));
    window.write_cell_text(results_sheet, 6, 3, QStringLiteral("f2"));
    window.write_cell_text(input_options_sheet, 2, 5, QStringLiteral("xy"));
    window.select_sheet(results_sheet);
    // The arguments are column, row, column, row. This selects column 2 of row 6, the row of R1;
    // the column does not decide where the files go.
    window.set_selection(2, 6, 2, 6);
    scripted_dialogs().answers.push_back({dialog_answer::ok, {"/data/a.xy", "/data/b.xy", "/data/c.xy"}, 0});

    window.add_multiple_files(false);

    EXPECT_EQ(cell(results_sheet, 6, 4), "a.xy");
    EXPECT_EQ(cell(results_sheet, 6, 6), "c.xy");
    // Column 3 had a file but no name and stays that way. The three added columns 4 to 6 are
    // numbered from 1.
    EXPECT_EQ(cell(results_sheet, 2, 3), "");
    EXPECT_EQ(cell(results_sheet, 2, 4), "1");
    EXPECT_EQ(cell(results_sheet, 2, 6), "3");
    EXPECT_EQ(cell(input_options_sheet, 2, 2), "/data/");
    // The added names include their extension, as in "a.xy". Had "xy" stayed in the extension
    // column, it would be appended again when the full file name is built.
    EXPECT_EQ(cell(input_options_sheet, 2, 5), "");
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Warning! File path is replaced!"});

    window.select_sheet(results_sheet);
    window.set_selection(2, 6, 2, 6);
    scripted_dialogs().answers.push_back({dialog_answer::ok, {"/other/d.xy"}, 0});
    // In this mode each cell holds a complete path and the path column is set to -3, the mark that
    // tells the name builder to use the cell as it stands. Column 7 is the next free one after
    // a.xy, b.xy and c.xy.
    window.add_multiple_files(true);
    EXPECT_EQ(cell(results_sheet, 6, 7), "/other/d.xy");
    EXPECT_EQ(cell(input_options_sheet, 2, 2), "-3");

    scripted_dialogs().clear();
    // Row 3 is no input row, so the command must refuse with a message and leave the sheet as it
    // is. The queue is cleared first so that the earlier warning does not count.
    window.set_selection(2, 3, 2, 3);
    window.add_multiple_files(false);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Please select a cell in an input row of the sheet \"Results\" first!"});
}

TEST_F(batch_control_test, workbook_spectra_become_cell_references)
{
    Treport_window* book = install_report_window();
    book->create_sheet(acquisition_sheet);
    book->write_cell_text(acquisition_sheet, 2, 2, QStringLiteral("A"));
    book->write_cell_text(acquisition_sheet, 2, 3, QStringLiteral("B"));

    window.generate_batch_control_results_page_using_workbook_spectra();
    // The report window is removed before the checks, since the references must already stand in
    // the batch window's own sheets.
    remove_report_window();

    EXPECT_EQ(cell(input_options_sheet, 2, 2), "workbook");
    EXPECT_EQ(cell(results_sheet, 2, 3), "B");
    // A reference consists of the sheet name, the first data row, the column of x values and a
    // number that selects the y values. Data start in row 5 with x in column 1; the reference
    // ending in 2 belongs to sample B, whose values are in column 3.
    EXPECT_EQ(cell(results_sheet, 6, 2), "Data acquisition results,5,1,1");
    EXPECT_EQ(cell(results_sheet, 6, 3), "Data acquisition results,5,1,2");
    EXPECT_EQ(cell(results_sheet, 6, 4), "");
}

// ---- Input spectra ----

TEST_F(batch_control_test, file_names_follow_the_path_table)
{
    window.prepare_new_batch();
    window.write_cell_text(results_sheet, 6, 2, QStringLiteral("s1"));
    struct row {
        const char* path;
        const char* extension;
        const char* expected;
    };
    // Each row shows one rule: blanks around the extension are trimmed, a separator is added only
    // when it is lacking, no extension means no dot, a relative folder is placed under the
    // configuration folder, an absolute one is kept, and -3 drops both folder and extension.
    for (const row& r : {row{"C:\\data", " xy ", "C:\\data\\s1.xy"}, row{"C:\\data\\", "", "C:\\data\\s1"},
                         row{"sub", "xy", "/configurations/sub/s1.xy"}, row{"/abs", "xy", "/abs/s1.xy"},
                         row{"-3", "xy", "s1"}}) {
        window.write_cell_text(input_options_sheet, 2, 2, QString::fromLatin1(r.path));
        window.write_cell_text(input_options_sheet, 2, 5, QString::fromLatin1(r.extension));
        EXPECT_EQ(window.input_file_name(1, 2, true, true), r.expected) << r.path;
    }
    // The mark of the user's data folder, wherever that folder is.
    window.write_cell_text(input_options_sheet, 2, 2, user_data_folder_mark + QStringLiteral("/series"));
    EXPECT_EQ(window.input_file_name(1, 2, true, true), GetRoamingUserAppDataPath() + QStringLiteral("/series/s1.xy"));
    window.write_cell_text(input_options_sheet, 2, 2, QStringLiteral("-3"));
    // With both flags off, -3 loses its special meaning and is treated like any other relative
    // folder name.
    EXPECT_EQ(window.input_file_name(1, 2, false, false), "/configurations/-3/s1.xy");
}

TEST_F(batch_control_test, sample_files_load_with_two_smoothings_and_missing_ones_are_reported)
{
    QTemporaryDir folder;
    // The file name is in capitals while the cells say "sample1" and "xy". The load must find it
    // on a file system that distinguishes case as well.
    QFile file(folder.filePath(QStringLiteral("SAMPLE1.XY")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Eleven points from 1000 to 1100 with a single spike of 1 at index 2 (x = 1020) and at index
    // 8 (x = 1080); all the others are 0.
    for (int x = 1000; x <= 1100; x += 10)
        file.write(QStringLiteral("%1 %2\n").arg(x).arg(x == 1020 || x == 1080 ? 1 : 0).toLatin1());
    file.close();
    window.prepare_new_batch();
    window.write_cell_text(results_sheet, 2, 2, QStringLiteral("one"));
    window.write_cell_text(results_sheet, 6, 2, QStringLiteral("sample1"));
    window.write_cell_text(results_sheet, 2, 3, QStringLiteral("two"));
    window.write_cell_text(results_sheet, 6, 3, QStringLiteral("missing"));
    window.write_cell_text(input_options_sheet, 2, 2, folder.path());
    window.write_cell_text(input_options_sheet, 2, 5, QStringLiteral("xy"));
    // Each group of three cells, starting at column 6, describes one smoothing: lower limit, upper
    // limit and a third setting. The first range encloses the spike at 1020, the second the one at
    // 1080.
    const QList<int> triplets{1010, 1030, 1, 1070, 1090, 1};
    for (int i = 0; i < triplets.size(); ++i)
        window.write_cell_number(input_options_sheet, 2, 6 + i, triplets.at(i));

    TSpectrum_simulation& spectrum = *spectra.spectrum(0);
    window.loadspectra_at(2);

    EXPECT_EQ(engine.description, "one");
    ASSERT_EQ(spectrum.experiment->y_data.size(), 11u);
    // Smoothing spreads a spike over its neighbours, so its peak falls below 1 but stays above 0.
    // Index 5 lies at 1050, outside both ranges, and must remain exactly 0. The limit 1070 left in
    // the spectrum is that of the second smoothing, the last one applied.
    EXPECT_LT(spectrum.experiment->y_data[2], 1.0f);
    EXPECT_GT(spectrum.experiment->y_data[2], 0.0f);
    EXPECT_LT(spectrum.experiment->y_data[8], 1.0f);
    EXPECT_EQ(spectrum.experiment->y_data[5], 0.0f);
    EXPECT_EQ(spectrum.smooth_wn_min, 1070.0f);
    EXPECT_TRUE(message_board->lines().join(u'\n').isEmpty());

    // Column 3 names a file that does not exist. The message must give the full path, the board
    // must become visible, and the eleven points of the previous sample remain in the spectrum
    // instead of being cleared.
    window.loadspectra_at(3);
    const QString expected =
        QStringLiteral("File ") + folder.path() + QStringLiteral("/missing.xy could not be found. No valid data!");
    EXPECT_TRUE(message_board->lines().contains(expected)) << message_board->lines().join(u'\n').toStdString();
    EXPECT_TRUE(message_board->isVisible());
    EXPECT_EQ(spectrum.experiment->y_data.size(), 11u);
    EXPECT_EQ(window.active_sheet_name(), results_sheet);
}

TEST_F(batch_control_test, ellipsometry_rows_read_their_formats_and_skip_missing_files_quietly)
{
    spectra.new_item(QStringLiteral("Ellipsometry spectrum"));
    auto* ellipsometry = dynamic_cast<TEllipsometry*>(spectra.item(1));
    ASSERT_NE(ellipsometry, nullptr);
    QTemporaryDir folder;
    // The x values fall from 600 to 500 in the file, but the expected lists are in rising order of
    // x. Psi therefore comes out as 1, 2, 3 and not 3, 2, 1, with Delta reordered alongside it.
    write_file(folder.filePath(QStringLiteral("e1.txt")), "header\r\n600,3,30\r\n550,2,20\r\n500,1,10\r\n");
    window.prepare_new_batch();
    for (int32_t r = 1; r <= 3; ++r)
        window.write_cell_text(input_options_sheet, r + 1, 2, folder.path());
    window.write_cell_number(input_options_sheet, 3, 3, 2);
    window.write_cell_text(input_options_sheet, 3, 5, QStringLiteral("txt"));
    window.write_cell_text(results_sheet, 6, 2, QStringLiteral("r1"));
    window.write_cell_text(results_sheet, 7, 2, QStringLiteral("e1"));
    // The file of the Psi row supplies both Psi and Delta. The Delta row names a missing file,
    // which must neither erase the Delta values already read nor add a line to the message board;
    // the one line expected belongs to the missing file of R1.
    window.write_cell_text(results_sheet, 8, 2, QStringLiteral("gone"));

    window.loadspectra_at(2);

    EXPECT_EQ(ellipsometry->psi_exp, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(ellipsometry->delta_exp, (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(message_board->lines().size(), 1) << message_board->lines().join(u'\n').toStdString();
}

TEST_F(batch_control_test, an_empty_source_reads_the_page_of_input_spectra)
{
    window.prepare_new_batch();
    // An empty path means that the spectra come from the page of input spectra instead of from
    // files.
    window.write_cell_text(input_options_sheet, 2, 2, QString());
    window.write_cell_text(results_sheet, 2, 2, QStringLiteral("one"));
    window.loadspectra_at(2);
    window.store_spectra_to_input_spectra_page();
    // The first import belongs to the direct load. Storing loads the sample once more before
    // exporting it, which gives the second import and the export. Column 3 has no sample, so
    // nothing is transferred for it.
    EXPECT_EQ(engine.transfers, (QStringList{"import 2", "import 2", "export 2"}));
    EXPECT_TRUE(window.select_sheet(input_spectra_sheet));
}

TEST_F(batch_control_test, plates_load_their_three_files)
{
    Plate_measured* plate = add_plate(QStringLiteral("P"));
    ASSERT_NE(plate, nullptr);
    QTemporaryDir folder;
    write_file(folder.filePath(QStringLiteral("p1_T.xy")), "400 0.5\n500 0.6\n600 0.7\n700 0.8\n");
    window.prepare_new_batch();
    window.write_cell_text(results_sheet, 2, 2, QStringLiteral("one"));
    // Row 1 is R1 and rows 2 to 4 are the transmittance and the two reflectances of the plate, so
    // the options occupy sheet rows 2 to 5.
    for (int32_t r = 1; r <= 4; ++r) {
        window.write_cell_text(input_options_sheet, r + 1, 2, folder.path());
        window.write_cell_number(input_options_sheet, r + 1, 3, 2);
        window.write_cell_number(input_options_sheet, r + 1, 4, 1);
        window.write_cell_text(input_options_sheet, r + 1, 5, QStringLiteral("xy"));
    }
    window.write_cell_text(results_sheet, 6, 2, QStringLiteral("p1_T"));
    window.write_cell_text(results_sheet, 7, 2, QStringLiteral("p1_T"));
    window.write_cell_text(results_sheet, 8, 2, QStringLiteral("p1_Rtop"));
    window.write_cell_text(results_sheet, 9, 2, QStringLiteral("p1_Rbottom"));

    // A copy is needed because the plate may hold data before the load; only a difference shows
    // that the file was read.
    const std::vector<float> before = plate->my_data->transmittance;
    window.loadspectra_at(2);

    EXPECT_NE(plate->my_data->transmittance, before);
    const QStringList lines = message_board->lines();
    // Unlike the Delta row of an ellipsometry spectrum, a missing plate file is reported, one line
    // for each of the two reflectances. The transmittance must load all the same.
    EXPECT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    for (const char* name : {"/p1_Rtop.xy", "/p1_Rbottom.xy"})
        EXPECT_TRUE(lines.contains(QStringLiteral("File ") + folder.path() + QString::fromLatin1(name) +
                                   QStringLiteral(" could not be found. No valid data!")))
            << name;
}

TEST_F(batch_control_test, whole_file_and_workbook_sources)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("line.csv"));
    // R1 occurs twice. The first occurrence is followed by notes, the second by the line of column
    // titles that begins with "nm", and only the latter introduces data. Blanks and the Windows
    // line ends must not disturb the search.
    write_file(file, "Measurement position,1,2,3\r\n  R1 \r\nnotes\r\nR1\r\nnm,pos 1,pos 2,pos 3\r\n"
                     "400,0.1,1,10\r\n410,0.2,2,20\r\n420,0.3,3,30\r\n");
    name_samples({QStringLiteral("1"), QStringLiteral("2")});
    window.write_cell_text(input_options_sheet, 2, 2, file);
    // With -2 as format the path column names one file for all samples. Sample "2" in column 3
    // receives the values under "pos 2", which are 1, 2, 3.
    window.write_cell_text(input_options_sheet, 2, 3, QStringLiteral("-2"));
    TSpectrum_simulation& spectrum = *spectra.spectrum(0);
    window.loadspectra_at(3);
    EXPECT_EQ(spectrum.experiment->y_data, (std::vector<float>{1, 2, 3}));

    window.write_cell_text(input_options_sheet, 2, 2, folder.filePath(QStringLiteral("gone.csv")));
    window.loadspectra_at(2);
    EXPECT_EQ(spectrum.experiment->y_data, (std::vector<float>{1, 2, 3}));
    EXPECT_FALSE(message_board->lines().filter(QStringLiteral("gone.csv")).isEmpty());

    const QString optoplex = folder.filePath(QStringLiteral("exsitu.csv"));
    // The format -1 expects semicolons, with one line of x values and then one line per sample.
    // The second sample takes the second line of values; the surplus semicolons at the line ends
    // must not add points.
    write_file(optoplex, "run;1;R1\r\nSpectrum\r\n\r\n400;405;410;\r\nunits\r\n10;11;12;;\r\n20;21;22;;\r\n");
    window.write_cell_text(input_options_sheet, 2, 2, optoplex);
    window.write_cell_text(input_options_sheet, 2, 3, QStringLiteral("-1"));
    window.loadspectra_at(3);
    EXPECT_EQ(spectrum.experiment->y_data, (std::vector<float>{20, 21, 22}));

    Treport_window* book = install_report_window();
    book->create_sheet(acquisition_sheet);
    for (int32_t i = 0; i < 4; ++i) {
        book->write_cell_number(acquisition_sheet, 5 + i, 1, 1000 + 100 * i);
        book->write_cell_number(acquisition_sheet, 5 + i, 3, 0.5 * i);
    }
    // The format cell still holds -1 from the step before, so the word "workbook" in the path
    // column has to take precedence over the format.
    window.write_cell_text(input_options_sheet, 2, 2, QStringLiteral("workbook"));
    window.write_cell_text(results_sheet, 6, 3, QStringLiteral("Data acquisition results,5,1,2"));
    window.loadspectra_at(3);
    remove_report_window();
    // The last number of the reference is 2 and the x values are in column 1, so the y values are
    // read from column 3, where 0.5 * i was written.
    EXPECT_EQ(spectrum.experiment->y_data, (std::vector<float>{0, 0.5f, 1, 1.5f}));
}

TEST_F(batch_control_test, acquisition_writes_each_spectrum_to_its_own_row)
{
    spectra.new_item(QStringLiteral("Ellipsometry spectrum"));
    spectra.new_item(QStringLiteral("R,T,ATR"));
    rename_object(*spectra.item(2), QStringLiteral("R2"));
    QTemporaryDir folder;
    window.prepare_new_batch();
    window.write_cell_text(results_sheet, 2, 2, QStringLiteral("one"));
    // The ellipsometry spectrum between R1 and R2 takes rows 2 and 3, so R2 is in row 4 although
    // it is the third object. Counting objects instead of rows would write its file under the
    // wrong name.
    for (const int32_t r : {1, 4}) {
        window.write_cell_text(input_options_sheet, r + 1, 2, folder.path());
        window.write_cell_number(input_options_sheet, r + 1, 3, 4);
        window.write_cell_text(input_options_sheet, r + 1, 5, QStringLiteral("spc"));
    }
    window.write_cell_text(results_sheet, 6, 2, QStringLiteral("first"));
    window.write_cell_text(results_sheet, 9, 2, QStringLiteral("second"));

    // While the engine offers no acquisition the call must leave the folder empty. The second call
    // is the same except for that switch.
    window.acquire_spectra_at(2);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    engine.acquisition = true;
    window.acquire_spectra_at(2);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"first.spc", "second.spc"}));
    // The data are updated once for the whole sample, not once per spectrum.
    EXPECT_EQ(engine.data_updates, 1);
}

TEST_F(batch_control_test, a_series_acquires_every_sample_and_names_its_cells)
{
    engine.acquisition = true;
    scripted_dialogs().queue_text(QStringLiteral("2"));
    scripted_dialogs().queue_text(QStringLiteral("S"));
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(QStringLiteral("-5"));
    scripted_dialogs().queue_text(QStringLiteral("0"));
    window.prepare_new_batch();
    QTemporaryDir folder;
    window.write_cell_text(input_options_sheet, 2, 2, folder.path());
    window.write_cell_number(input_options_sheet, 2, 3, 4);
    window.write_cell_text(input_options_sheet, 2, 5, QStringLiteral("spc"));

    window.acquire_series_of_spectra();

    // A cell name joins the series name and the spectrum name with an underscore. It carries no
    // extension, which is added from the options when the file is written.
    EXPECT_EQ(cell(results_sheet, 6, 2), "S00001_R1");
    EXPECT_EQ(cell(results_sheet, 6, 3), "S00002_R1");
    EXPECT_EQ(cell(results_sheet, 3, 3), "2");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"S00001_R1.spc", "S00002_R1.spc"}));
    EXPECT_FALSE(window.user_prompt);
    const QStringList messages = scripted_dialogs().messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.back(), "All spectra have been measured!");
    // The request to press OK comes once for the whole series, not before each of the two samples.
    EXPECT_EQ(messages.filter(QStringLiteral("Press OK when ready for automatic data acquisition!")).size(), 1);
}

TEST_F(batch_control_test, template_is_saved_and_loaded_in_the_user_folder)
{
    // The user folder may not exist yet on the test machine, and the template can only be saved
    // into an existing one.
    QDir().mkpath(application_directory());
    window.prepare_new_batch();
    window.write_cell_text(results_sheet, 2, 2, QStringLiteral("kept"));
    window.save_template();
    EXPECT_TRUE(QFile::exists(application_directory() + QStringLiteral("batch_control_template.xlsx")));
    // Changing the cell between saving and loading shows that the value "kept" really comes back
    // from the file.
    window.write_cell_text(results_sheet, 2, 2, QStringLiteral("changed"));
    window.load_template();
    EXPECT_EQ(cell(results_sheet, 2, 2), "kept");
}

TEST_F(batch_control_test, menus_carry_the_batch_commands)
{
    for (const char* caption :
         {"Go!", "New batch fit", "New batch fit, keeping measured spectra", "New results page",
          "Series of acquired spectra", "New results page for Optoplex NGQ file",
          "New results page for Von Ardenne exsitu file", "New results page for Optoplex 5.1 spectra",
          "New batch fit for cumulative Zeiss *.csv file (single spectrum analysis)",
          "New batch fit for cumulative Zeiss *.dat file (single spectrum analysis)",
          "New results page based on measured spectra in workbook",
          "Load data acquistion file to workbook and generate results page", "Fit current sample",
          "...missing samples", "... samples above fit deviation threshold", "Add multiple files",
          "Add multiple files, entering full path in each column", "Scan directory", "Create start value page",
          "Create page for input spectra", "Load fit parameters into KELDO", "Load spectra into KELDO",
          "Restore KELDO (spectra and parameters)", "Enter fit parameters into table", "Loop through results",
          "Re-compute functions", "Acquire a series of spectra", "Write all spectra to page of input spectra",
          "Store spectra to 'input spectra' page", "Save current content as template", "Load template"})
        EXPECT_NE(window.action(QString::fromLatin1(caption)), nullptr) << caption;

    window.action(QStringLiteral("New batch fit"))->trigger();
    EXPECT_EQ(cell(results_sheet, 6, 1), "R1");
    window.write_cell_text(results_sheet, 2, 2, QStringLiteral("one"));
    window.select_sheet(results_sheet);
    // Column 2 of row 1 is selected; the commands for a single sample take the column of the
    // selection as their sample.
    window.set_selection(2, 1, 2, 1);
    window.sp_to_kq2_button->click();
    EXPECT_EQ(engine.transfers, QStringList{"import 2"});
    EXPECT_EQ(engine.description, "one");

    // Column 1 holds the labels: neither read as values nor overwritten.
    window.select_sheet(results_sheet);
    window.set_selection(1, 8, 1, 8);
    window.kq2_to_wb_button->click();
    window.fit_current_sample();
    EXPECT_EQ(cell(results_sheet, 9, 1), "Pre-fit set");
    EXPECT_TRUE(engine.fitted.isEmpty());
    EXPECT_EQ(scripted_dialogs().messages(), QStringList(2, "Please select a cell in a sample column first!"));

    // "Use ZIMPA" toggles the parallel mode; without outside instances "Go ZIMPA!" ends at once.
    window.action(QStringLiteral("Use ZIMPA"))->trigger();
    EXPECT_TRUE(window.use_zimpa);
    window.action(QStringLiteral("Use ZIMPA"))->trigger();
    EXPECT_FALSE(window.use_zimpa);
    window.action(QStringLiteral("Go ZIMPA!"))->trigger();
    EXPECT_FALSE(window.batch_operation);
    EXPECT_FALSE(window.thetimer.isActive());
    // The first two entries are the refusals from column 1 above, so only the later messages are
    // compared.
    EXPECT_EQ(scripted_dialogs().messages().mid(2),
              QStringList{"Batch control: there are no outside engine instances to fit with."});
}

// ---- The loop ----

class batch_loop_test : public batch_control_test {
protected:
    // Replaces the real fit by a predictable one. The fit numbered i sets parameter 0 to i, and
    // the deviation is half of parameter 0, so samples s1, s2 and s3 end with 0.5, 1.0 and 1.5.
    // Steps and parameters are added before the samples are named because the rows of the page
    // depend on their number.
    void SetUp() override
    {
        batch_control_test::SetUp();
        add_fit_steps({QStringLiteral("step")});
        add_fit_parameters(2);
        engine.on_fit = [this] {
            // This relies on the engine entering the sample in its list before the callback runs;
            // otherwise the first fit would give 0 instead of 1.
            fits.set_fit_parameter_value_by_index(0, float(engine.fitted.size()));
            steps.items[0]->reason_to_stop = QStringLiteral("KELDO");
        };
        engine.deviation = [this] { return 0.5f * fits.fit_parameter_value(0); };
        name_samples({QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")});
        window.write_cell_text(input_options_sheet, 2, 2, QStringLiteral("workbook"));
        deviation_row = window.n() + 9;
    }
    // Row of the fit deviation on the results page, which is 10 for the single spectrum of this
    // fixture.
    int32_t deviation_row = 0;
};

TEST_F(batch_loop_test, go_fits_every_sample_and_writes_its_results)
{
    engine.view_page = true;
    QAction* clock = window.action(QStringLiteral("Clock"));
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->isVisible());
    // Before a batch has started the clock command is hidden, and triggering it must not create a
    // clock.
    clock->trigger();
    EXPECT_EQ(window.my_clock, nullptr);
    window.go();
    ASSERT_NE(window.my_clock, nullptr);
    EXPECT_TRUE(window.my_clock->running());
    EXPECT_TRUE(window.batch_operation);
    EXPECT_TRUE(window.thetimer.isActive());
    EXPECT_EQ(window.sample_ID_label->text(), "Fitting s1");
    EXPECT_FALSE(engine.view_page);
    // A second call during a running batch must not start another fit or begin again at the first
    // sample.
    window.go();
    EXPECT_EQ(engine.fitted.size(), 1);

    // Each sample takes three timer ticks, so three samples need nine. The test for the current
    // sample counts three ticks for its single fit.
    EXPECT_EQ(run_ticks(), 9);
    EXPECT_EQ(engine.fitted, (QStringList{"s1", "s2", "s3"}));
    EXPECT_FALSE(window.batch_operation);
    EXPECT_EQ(window.sample_ID_label->text(), "");
    EXPECT_FALSE(window.my_clock->running());
    clock->trigger();
    EXPECT_TRUE(window.my_clock->isVisible());
    const int32_t n = window.n();
    EXPECT_EQ(cell(results_sheet, n + 8, 2), "Set 1");
    // Column 3 is s2, the second fit, whose deviation is 0.5 * 2, shown with seven decimals.
    EXPECT_EQ(window.read_cell_text_with_format(results_sheet, n + 9, 3), "1.0000000");
    EXPECT_EQ(cell(results_sheet, n + 12, 4), "KELDO");
    EXPECT_EQ(cell(results_sheet, n + 15, 4), "3");
    EXPECT_FLOAT_EQ(window.get_fitparameter_value(QStringLiteral("s2"), 1), 2.0f);
    EXPECT_FLOAT_EQ(window.get_sample_deviation(QStringLiteral("s3")), 1.5f);
    EXPECT_EQ(window.get_reason_to_stop(QStringLiteral("s1"), 1), "KELDO");
    EXPECT_EQ(window.number_of_fitparameters(), 2);
}

TEST_F(batch_loop_test, skip_rules_choose_the_samples_to_fit)
{
    struct run {
        const char* name;
        std::vector<const char*> deviations;
        QStringList fitted;
    };
    // A blank deviation marks a sample as not fitted, so it is fitted under both rules. With the
    // threshold 0.01 the value 0.02 is fitted again and 0.005 is skipped. A text such as "n/a"
    // counts as filled, so only s2 is left in the last run.
    for (const run& r :
         {run{"missing", {"", "0.3", ""}, {"s1", "s3"}}, run{"threshold", {"0.02", "0.005", ""}, {"s1", "s3"}},
          run{"all done", {"0.1", "0.2", "0.3"}, {}}, run{"text", {"n/a", "", "x"}, {"s2"}}}) {
        for (int32_t i = 0; i < 3; ++i)
            window.write_cell_text(results_sheet, deviation_row, i + 2, QString::fromLatin1(r.deviations[size_t(i)]));
        engine.fitted.clear();
        if (QString::fromLatin1(r.name) == "threshold") {
            // The decimal comma is rejected with a message, which the queued OK confirms, and the
            // question is then asked again.
            scripted_dialogs().queue_text(QStringLiteral("0,01"));
            scripted_dialogs().queue_button(dialog_answer::ok);
            scripted_dialogs().queue_text(QStringLiteral("0.01"));
            window.fit_all_samples_above_fit_deviation_threshold();
            EXPECT_EQ(scripted_dialogs().messages(),
                      QStringList{"0,01 could not be converted to a number. Try again!"});
        } else {
            window.fit_missing_samples();
        }
        run_ticks();
        EXPECT_EQ(engine.fitted, r.fitted) << r.name;
        EXPECT_FALSE(window.batch_operation) << r.name;
    }
}

TEST_F(batch_loop_test, fit_current_sample_fits_once_and_stops)
{
    window.select_sheet(results_sheet);
    window.set_selection(3, 2, 3, 2);
    window.fit_current_sample();
    EXPECT_EQ(run_ticks(), 3);
    EXPECT_EQ(engine.fitted, QStringList{"s2"});
    EXPECT_FALSE(window.batch_operation);
    EXPECT_FALSE(window.thetimer.isActive());
    EXPECT_EQ(cell(results_sheet, window.n() + 8, 3), "Set 1");
    EXPECT_EQ(cell(results_sheet, window.n() + 8, 2), "");
}

TEST_F(batch_loop_test, pre_fit_keeps_the_first_of_equal_sets_then_takes_start_values)
{
    window.write_cell_text(pre_fit_sheet, 1, 2, QStringLiteral("A"));
    window.write_cell_text(pre_fit_sheet, 1, 3, QStringLiteral("B"));
    window.write_cell_text(pre_fit_sheet, 1, 4, QStringLiteral("C"));
    // Set A has parameter 0 at 4, B and C have it at 2, which gives deviations of 2, 1 and 1.
    // Parameter 1 is 20, 30 and 40 and has no influence on the deviation; it only tells which of
    // the equal sets was taken.
    for (int32_t c = 2; c <= 4; ++c) {
        window.write_cell_number(pre_fit_sheet, 3, c, c == 2 ? 4 : 2);
        window.write_cell_number(pre_fit_sheet, 4, c, 10 * c);
    }
    window.current_sample = QStringLiteral("s2");
    window.pre_fit();
    EXPECT_EQ(window.pre_fit_set, "B");
    EXPECT_FLOAT_EQ(displayed(1), 30.0f);

    window.show_start_value_page();
    EXPECT_EQ(window.active_sheet_name(), start_values_sheet);
    EXPECT_EQ(cell(start_values_sheet, 2, 3), "s2");
    const int32_t row = window.n() + window.m() + 13;
    EXPECT_EQ(cell(start_values_sheet, row, 1), "Parameters");
    // Row 15 carries the heading, so row + 2 is parameter 1, and column 3 is the current sample
    // s2. Its start value replaces the 30 from set B, while parameter 0, for which no start value
    // is written here, keeps the 2 of that set.
    window.write_cell_number(start_values_sheet, row + 2, 3, 7.5);
    window.pre_fit();
    EXPECT_FLOAT_EQ(displayed(0), 2.0f);
    EXPECT_FLOAT_EQ(displayed(1), 7.5f);
}

TEST_F(batch_loop_test, results_below_the_parameters_need_the_functions_label)
{
    functions.new_user_function();
    finals.new_item(QString());
    // With one spectrum, one step and two parameters this is row 19, the row of the "Functions"
    // label.
    const int32_t functions_row = window.n() + window.m() + window.k() + 15;
    window.write_cell_text(results_sheet, functions_row + 1, 1, QStringLiteral("R1(x)"));
    window.write_cell_text(results_sheet, functions_row + 2, 1, QStringLiteral("unknown(x)"));
    engine.function_values[QStringLiteral("R1(x)")] = 0.25f;

    window.Enterfitparameters_in(2);
    EXPECT_EQ(cell(results_sheet, functions_row + 1, 2), "0.25");
    // A label the engine has no value for leaves its cell empty. The rows with "---" further down
    // are written by the call itself.
    EXPECT_EQ(cell(results_sheet, functions_row + 2, 2), "");
    EXPECT_EQ(cell(results_sheet, functions_row + 4, 1), "---");
    EXPECT_EQ(cell(results_sheet, functions_row + 4, 2), "0");
    EXPECT_EQ(cell(results_sheet, functions_row + 8, 1), "---");

    // The label guards everything below the parameters. Without it, column 3 keeps its text and
    // gets no value in the later rows either.
    window.write_cell_text(results_sheet, functions_row, 1, QString());
    window.write_cell_text(results_sheet, functions_row + 1, 3, QStringLiteral("kept"));
    window.Enterfitparameters_in(3);
    EXPECT_EQ(cell(results_sheet, functions_row + 1, 3), "kept");
    EXPECT_EQ(cell(results_sheet, functions_row + 4, 3), "");
}

TEST_F(batch_loop_test, an_empty_parameter_cell_changes_nothing)
{
    const int32_t row = window.n() + window.m() + 14;
    // Only parameter 0 has a value, the cell of parameter 1 below it is empty. Parameter 0 must
    // stay at 1 and not become 6, so no value may be applied before all cells have been read.
    window.write_cell_number(results_sheet, row, 2, 6);
    fits.set_fit_parameter_value_by_index(0, 1.0f);
    window.Loadfitparameters_from(2);
    EXPECT_FLOAT_EQ(displayed(0), 1.0f);
    EXPECT_TRUE(message_board->lines().contains("Error: One of the fit parameters could not be read (cell empty)!"));

    window.write_cell_number(results_sheet, row + 1, 2, 8);
    window.Loadfitparameters_from(2);
    EXPECT_FLOAT_EQ(displayed(0), 6.0f);
    EXPECT_FLOAT_EQ(displayed(1), 8.0f);
}

TEST_F(batch_loop_test, loop_through_results_stops_at_no_and_recompute_writes_every_column)
{
    const int32_t row = window.n() + window.m() + 14;
    for (int32_t c = 2; c <= 4; ++c) {
        window.write_cell_number(results_sheet, row, c, c);
        // Parameter 1 needs a number as well, since one empty cell would make the whole column
        // fail to load.
        window.write_cell_number(results_sheet, row + 1, c, 0);
    }
    // Yes continues after s1 and No stops at s2, so column 3 with parameter 0 at 3 stays loaded.
    // The caption of each question is the sample name.
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_button(dialog_answer::no);
    window.loop_through_results();
    EXPECT_EQ(engine.description, "s2");
    EXPECT_FLOAT_EQ(displayed(0), 3.0f);
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[1].caption, "s2");

    window.recompute_functions();
    EXPECT_EQ(engine.description, "s3");
    // Recomputing loads each column in turn, ending with s3. Column 3 has parameter 0 at 3, which
    // gives 0.5 * 3 = 1.5.
    EXPECT_FLOAT_EQ(window.get_sample_deviation(QStringLiteral("s2")), 1.5f);
}

// ---- Cumulative Zeiss files ----

TEST_F(batch_control_test, zeiss_csv_file_gives_one_sample_per_line)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("cumulative.csv"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The x values start in the sixth column of the title line. The empty line between the two
    // data lines must be skipped and not produce a sample.
    file.write("header;line\nTimestamp;Name;x;y;a;400;500\n1;first;1;2;3;0.5;0.6\n\n2;second;4;5;6;0.7;0.8\n");
    file.close();
    scripted_dialogs().queue_file(name);

    window.prepare_batch_fit_for_cumulative_Zeiss_csv_file();

    EXPECT_EQ(cell(input_spectra_sheet, 3, 1), "400");
    EXPECT_EQ(cell(input_spectra_sheet, 4, 1), "500");
    EXPECT_EQ(cell(input_spectra_sheet, 4, 3), "0.8");
    EXPECT_EQ(cell(results_sheet, 1, 3), "2");
    EXPECT_EQ(cell(results_sheet, 2, 2), "first");
    // The parameter row takes the fifth field of the line, which is 6 for the second sample. The
    // path cell checked below stays empty, so a later load reads the page of input spectra that
    // was just filled.
    EXPECT_EQ(cell(results_sheet, 3, 3), "6");
    EXPECT_EQ(cell(results_sheet, 2, 4), "");
    EXPECT_EQ(cell(input_options_sheet, 2, 2), "");
}

TEST_F(batch_control_test, zeiss_dat_file_gives_one_sample_per_cycle)
{
    QTemporaryDir folder;
    const auto write = [&](const QString& name, int type) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("TYP=%1\r\nNCYCL=3\r\nNPOINT=3\r\nFIRSTX=1\r\nLASTX=3\r\nXYDATA\r\n").arg(type).toLatin1());
        QBuffer data;
        data.open(QIODevice::WriteOnly);
        // The x values are stored out of order, followed by ten filler bytes and then three cycles
        // of y in the same order. After sorting by x, cycle c must read 10c, 20c, 30c.
        for (float x : {3.0f, 1.0f, 2.0f})
            write_single(data, x);
        data.write(QByteArray(10, '\0'));
        for (int c = 1; c <= 3; ++c)
            for (float y : {30.0f, 10.0f, 20.0f})
                write_single(data, y * c);
        file.write(data.data());
        // The file is closed when the lambda returns, which flushes the data before the dialog
        // hands out its name.
        return file.fileName();
    };
    scripted_dialogs().queue_file(write(QStringLiteral("typed.dat"), 4));
    window.prepare_batch_fit_for_cumulative_Zeiss_dat_file();
    EXPECT_EQ(cell(results_sheet, 2, 2), "1");
    EXPECT_EQ(cell(results_sheet, 2, 4), "3");
    EXPECT_EQ(cell(results_sheet, 2, 5), "");
    EXPECT_EQ(cell(input_spectra_sheet, 3, 1), "1");
    EXPECT_EQ(cell(input_spectra_sheet, 5, 1), "3");
    // Column 4 is cycle 3 at the smallest x, 10 * 3 = 30; the next check is cycle 1 at the largest
    // x, also 30.
    EXPECT_EQ(cell(input_spectra_sheet, 3, 4), "30");
    EXPECT_EQ(cell(input_spectra_sheet, 5, 2), "30");

    scripted_dialogs().clear();
    window.write_cell_text(results_sheet, 2, 2, QStringLiteral("kept"));
    // Type 3 must be refused for lack of x values, and the refusal must come before the results
    // page is replaced, so "kept" survives.
    scripted_dialogs().queue_file(write(QStringLiteral("untyped.dat"), 3));
    window.prepare_batch_fit_for_cumulative_Zeiss_dat_file();
    EXPECT_EQ(cell(results_sheet, 2, 2), "kept");
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    const QString refusal = scripted_dialogs().messages().front();
    EXPECT_TRUE(refusal.contains("no x values")) << refusal.toStdString();

    // These files hold a single spectrum per sample. With a second spectrum in the configuration
    // the command only adds one more dialog entry; no file name is queued for it.
    spectra.new_item(QStringLiteral("R,T,ATR"));
    window.prepare_batch_fit_for_cumulative_Zeiss_dat_file();
    EXPECT_EQ(scripted_dialogs().log.size(), 2u);
}

}  // namespace
