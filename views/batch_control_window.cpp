/*
 * Builds the controls of the batch fit window and ties them to the operations inherited from the
 * batch base class. Tool buttons go through on_sample_column, which resolves the current column
 * and drops the request if it is no sample column; the menu entries with the same effect click
 * those buttons instead of repeating the work. In the other direction, the batch reaches the
 * window through the overridden hooks for the sample label, visibility, stopwatch and Word report.
 * The tool panel has to exist before the menus are built.
 */
#include "views/batch_control_window.h"

#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "views/clock_window.h"
#include "views/docx_report.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

// Base classes are constructed in the order of their declaration, so the workbook part is complete
// when the batch part receives a reference to it. Swapping the two bases in the class would hand
// over an object not yet constructed.
Tbatch_control::Tbatch_control(QWidget* owner, batch_engine* engine)
    : Treport_window(owner), batch_control(static_cast<Treport_window&>(*this), engine)
{
    setWindowTitle(QStringLiteral("KELDO batch fit control"));
    // The panel comes first for two reasons: the menus connect entries to its button pointers,
    // which are null until then, and both insert themselves at the top of the layout, so the later
    // one, the menu bar, ends up above the panel.
    build_tool_panel();
    build_menus();
}

void Tbatch_control::build_menus()
{
    menu_bar = new QMenuBar(this);
    // The cast relies on the workbook window having installed a vertical box layout in its
    // constructor.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, menu_bar);

    QMenu* file = menu_bar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Go!"), [this] { go(); });
    file->addAction(QStringLiteral("Go ZIMPA!"), [this] { go_zimpa(); });
    // use_zimpa is the real state and the check mark just mirrors it. Triggering the entry flips
    // the flag, and the mark is set from the flag each time the menu is about to open, so changes
    // made elsewhere show up too.
    QAction* zimpa = file->addAction(QStringLiteral("Use ZIMPA"), [this] { use_zimpa = !use_zimpa; });
    zimpa->setCheckable(true);
    connect(file, &QMenu::aboutToShow, zimpa, [this, zimpa] { zimpa->setChecked(use_zimpa); });
    // The entry is created but kept invisible. Its handler tests the clock because none exists
    // until the stopwatch has been started once.
    QAction* clock = file->addAction(QStringLiteral("Clock"), [this] {
        if (my_clock)
            my_clock->show();
    });
    clock->setVisible(false);

    QMenu* prepare = menu_bar->addMenu(QStringLiteral("Prepare"));
    prepare->addAction(QStringLiteral("New batch fit"), [this] { prepare_new_batch(); });
    prepare->addAction(QStringLiteral("New batch fit, keeping measured spectra"),
                       [this] { prepare_new_batch_fit_keeping_spectra(); });
    prepare->addAction(QStringLiteral("New results page"), [this] { prepare_results_page(); });
    prepare->addAction(QStringLiteral("Series of acquired spectra"), [this] { prepare_sample_series(); });
    prepare->addAction(QStringLiteral("New results page for Optoplex NGQ file"),
                       [this] { prepare_optoplex_ngq_batch_fit(); });
    prepare->addAction(QStringLiteral("New results page for Von Ardenne exsitu file"),
                       [this] { prepare_von_ardenne_exsitu_batch_fit(); });
    prepare->addAction(QStringLiteral("New results page for Optoplex 5.1 spectra"),
                       [this] { new_batch_fit_for_optoplex_51_files(); });
    prepare->addAction(QStringLiteral("New batch fit for cumulative Zeiss *.csv file (single spectrum analysis)"),
                       [this] { prepare_batch_fit_for_cumulative_Zeiss_csv_file(); });
    prepare->addAction(QStringLiteral("New batch fit for cumulative Zeiss *.dat file (single spectrum analysis)"),
                       [this] { prepare_batch_fit_for_cumulative_Zeiss_dat_file(); });
    prepare->addAction(QStringLiteral("New results page based on measured spectra in workbook"),
                       [this] { generate_batch_control_results_page_using_workbook_spectra(); });
    prepare->addAction(QStringLiteral("Load data acquistion file to workbook and generate results page"),
                       [this] { load_data_acquisition_file_and_generate_results_page(); });

    QMenu* fit = menu_bar->addMenu(QStringLiteral("Fit"));
    fit->addAction(QStringLiteral("Fit current sample"), [this] { fit_current_sample(); });
    QMenu* fit_all = fit->addMenu(QStringLiteral("Fit all ..."));
    fit_all->addAction(QStringLiteral("...missing samples"), [this] { fit_missing_samples(); });
    fit_all->addAction(QStringLiteral("... samples above fit deviation threshold"),
                       [this] { fit_all_samples_above_fit_deviation_threshold(); });

    QMenu* actions = menu_bar->addMenu(QStringLiteral("Actions"));
    actions->addAction(QStringLiteral("Add multiple files"), [this] { add_multiple_files(false); });
    actions->addAction(QStringLiteral("Add multiple files, entering full path in each column"),
                       [this] { add_multiple_files(true); });
    actions->addAction(QStringLiteral("Scan directory"), [this] { scan_directory(true, false); });
    actions->addAction(QStringLiteral("Create start value page"), [this] { show_start_value_page(); });
    actions->addAction(QStringLiteral("Create page for input spectra"), [this] { create_input_spectra_page(); });
    actions->addSeparator();
    // Clicking the button keeps a single implementation for both ways in. As QToolButton::click
    // does nothing on a disabled button, disabling the button blocks this menu entry as well.
    actions->addAction(QStringLiteral("Load fit parameters into KELDO"), fp_to_kq2_button, &QToolButton::click);
    actions->addAction(QStringLiteral("Load spectra into KELDO"), sp_to_kq2_button, &QToolButton::click);
    actions->addAction(QStringLiteral("Restore KELDO (spectra and parameters)"), fp_sp_to_kq2_button,
                       &QToolButton::click);
    actions->addAction(QStringLiteral("Enter fit parameters into table"), kq2_to_wb_button, &QToolButton::click);
    actions->addAction(QStringLiteral("Loop through results"), [this] { loop_through_results(); });
    actions->addAction(QStringLiteral("Re-compute functions"), [this] { recompute_functions(); });
    actions->addSeparator();
    actions->addAction(QStringLiteral("Acquire a series of spectra"), [this] { acquire_series_of_spectra(); });
    // This entry needs a column and is skipped on a column that holds no sample, whereas the next
    // one passes no column and leaves the choice to the operation it calls.
    actions->addAction(QStringLiteral("Write all spectra to page of input spectra"),
                       [this] {
                           on_sample_column(
                               [this](int32_t column) { store_spectra_to_input_spectra_page_column(column); });
                       });
    actions->addAction(QStringLiteral("Store spectra to 'input spectra' page"),
                       [this] { store_spectra_to_input_spectra_page(); });
    actions->addSeparator();
    actions->addAction(QStringLiteral("Statistics"), [this] { statistics(); });
    actions->addAction(QStringLiteral("Find best fit"), [this] { find_best_fit(); });
    actions->addAction(QStringLiteral("Find worst fit"), [this] { find_worst_fit(); });
    actions->addAction(QStringLiteral("Store results as reference"), [this] { store_results_as_reference(); });
    actions->addAction(QStringLiteral("Generate Word report"), [this] { generate_word_report(); });
    actions->addAction(QStringLiteral("Loop through results and generate PDF file"),
                       [this] { batch_loop_through_results_and_generate_PDF(); });
    actions->addSeparator();
    actions->addAction(QStringLiteral("Save current content as template"), [this] { save_template(); });
    actions->addAction(QStringLiteral("Load template"), [this] { load_template(); });
}

void Tbatch_control::build_tool_panel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);
    // Creates a button, connects it and appends it to the row, so buttons appear from left to
    // right in the order of the calls below. The returned pointer is kept in a member because the
    // menus and other code refer to the buttons.
    const auto button = [&](const QString& caption, auto&& effect) {
        auto* tool = new QToolButton(panel);
        tool->setText(caption);
        connect(tool, &QToolButton::clicked, this, effect);
        row->addWidget(tool);
        return tool;
    };
    fp_to_kq2_button = button(QStringLiteral("FP --> KQ2"), [this] {
        on_sample_column([this](int32_t column) { Loadfitparameters_from(column); });
    });
    sp_to_kq2_button = button(QStringLiteral("SP --> KQ2"), [this] {
        on_sample_column([this](int32_t column) {
            // The spectra have to be loaded before the data are updated, and the data before the
            // plot, or the plot would show the previous state. The engine can be used without a
            // test because on_sample_column has already checked it.
            loadspectra_at(column);
            engine->batch_update_data();
            engine->batch_update_plot();
        });
    });
    fp_sp_to_kq2_button = button(QStringLiteral("FP+SP --> KQ2"), [this] {
        on_sample_column([this](int32_t column) {
            loadspectra_at(column);
            Loadfitparameters_from(column);
        });
    });
    kq2_to_wb_button = button(QStringLiteral("KQ2 --> WB"), [this] {
        on_sample_column([this](int32_t column) {
            // The values are entered first and the grid is refreshed afterwards, so the refresh
            // covers the new entries.
            Enterfitparameters_in(column);
            grid_update();
        });
    });
    acquire_button = button(QStringLiteral("Acquire"), [this] {
        on_sample_column([this](int32_t column) { acquire_spectra_at(column); });
    });
    sample_ID_label = new QLabel(panel);
    // The stretch factor of 1 gives the label all spare width, while the buttons keep their
    // natural size.
    row->addWidget(sample_ID_label, 1);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, panel);
}

// Common guard of the column commands. It returns silently without an engine or when
// current_sample_column gives 0, so the passed function can rely on an engine and a nonzero
// column.
void Tbatch_control::on_sample_column(const std::function<void(int32_t)>& act)
{
    if (!engine)
        return;
    if (const int32_t column = current_sample_column())
        act(column);
}

QAction* Tbatch_control::action(const QString& caption) const
{
    // Searches submenus too, since findChildren descends through all levels. Captions are compared
    // exactly, including dots and spaces: "...missing samples" has no space after the dots, but
    // "... samples above fit deviation threshold" has one. Renaming a menu entry therefore breaks
    // lookups by its old caption.
    for (QAction* candidate : menu_bar->findChildren<QAction*>())
        if (candidate->text() == caption)
            return candidate;
    return nullptr;
}

void Tbatch_control::sample_ID_changed()
{
    // The hook has no argument, so sample_ID must hold the new value before it is called.
    sample_ID_label->setText(sample_ID);
}

void Tbatch_control::show_batch_window()
{
    show();
    // Showing a window that is already visible doesn't bring it to the front, so it is raised as
    // well.
    raise();
}

void Tbatch_control::hide_batch_window()
{
    hide();
}

void Tbatch_control::start_stopwatch()
{
    // One clock is made and reused by later starts. It is a child of this window and deleted with
    // it; the window flag makes it a separate top-level window in spite of its parent.
    if (!my_clock) {
        my_clock = new TClock(this);
        my_clock->setWindowFlag(Qt::Window);
    }
    my_clock->start();
}

void Tbatch_control::stop_stopwatch()
{
    // Stopping before any start is allowed and does nothing.
    if (my_clock)
        my_clock->stop();
}

float Tbatch_control::evaluate_function(const QString& text)
{
    // Trimming and lower case make " Average" match "average". The unchanged text goes to the
    // workbook, which needs the arguments too; a name outside the list is not passed on at all.
    const QString name = item_from_string_comma(text, 1).trimmed().toLower();
    for (const char* block_function : {"average", "stddev", "range", "minimum", "maximum", "result average"})
        if (name == QLatin1String(block_function))
            return Treport_window::evaluate_function(text);
    return 42.0f;
}

bool Tbatch_control::write_word_report(const QString& template_file, const QString& destination,
                                       const std::vector<QByteArray>& pictures)
{
    QString error;
    // A failure is reported to the user here, and the false result lets the batch know that no
    // report was written.
    if (write_docx_with_pictures(template_file, destination, pictures, error))
        return true;
    show_message(error);
    return false;
}
