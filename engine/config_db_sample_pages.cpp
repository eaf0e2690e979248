// The sample, sample-state, spectrum and fit-results pages of the SQL configuration database
// window. The sample page chains its grids: a sample chosen shows its positions, a position its
// spectra.

#include "engine/config_db_window.h"

#include "engine/keldo_98_main.h"
#include "foundation/user_dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace config_db_sample_pages_unit {

// The button is made without a parent; the layout hands it to the widget that the layout belongs
// to, which then owns and deletes it. The returned pointer serves for connecting the click.
QPushButton* add_button(QBoxLayout& layout, const QString& text)
{
    auto* button = new QPushButton(text);
    layout.addWidget(button);
    return button;
}

// The grid keeps a pointer to the source, so the model has to outlive it. The stretch factor of 1
// gives the grid the space that buttons and fields leave over.
config_db_grid* add_grid(QBoxLayout& layout, sql_dataset_model& source, const QString& name)
{
    auto* grid = new config_db_grid;
    grid->setObjectName(name);
    grid->set_source(&source);
    layout.addWidget(grid, 1);
    return grid;
}

// The editor is returned so that the window can keep it and read the keyword when a search is
// started.
QLineEdit* add_editor(QBoxLayout& layout, const QString& name)
{
    auto* editor = new QLineEdit;
    editor->setObjectName(name);
    layout.addWidget(editor, 1);
    return editor;
}

}  // namespace config_db_sample_pages_unit
}  // namespace

using namespace config_db_sample_pages_unit;

// Builds two equal columns, samples on the left, positions with their spectra on the right. It
// also creates editors and labels that other methods use without a null check, so the page must
// exist before a sample is shown, saved or read back from the results.
QWidget* Tconfig_db_window::create_sample_page()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);

    auto* samples = new QVBoxLayout;
    layout->addLayout(samples, 1);
    samples->addWidget(new config_db_navigator(DataSource_sample));
    auto* sample_search = new QHBoxLayout;
    samples->addLayout(sample_search);
    // Passing this as context ends the connection when the window is destroyed, so the lambda
    // cannot run on a deleted window. The other connections here do the same.
    connect(add_button(*sample_search, QStringLiteral("Show all")), &QPushButton::clicked, this,
            [this] { show_all_samples(); });
    connect(add_button(*sample_search, QStringLiteral("Search for keyword:")), &QPushButton::clicked, this,
            [this] { search_sample_by_keyword(); });
    sample_keyword_editor = add_editor(*sample_search, QStringLiteral("sample_keyword_editor"));
    sample_grid = add_grid(*samples, DataSource_sample, QStringLiteral("sample_grid"));
    // A double click makes the chosen sample's positions load, and update_sample_selection then
    // goes on to the spectra of the position that is current afterwards.
    connect(sample_grid, &QAbstractItemView::doubleClicked, this, [this] { update_sample_selection(); });

    auto* positions = new QVBoxLayout;
    layout->addLayout(positions, 1);
    positions->addWidget(new config_db_navigator(DataSource_sample_position));
    auto* position_buttons = new QHBoxLayout;
    positions->addLayout(position_buttons);
    connect(add_button(*position_buttons, QStringLiteral("Show all")), &QPushButton::clicked, this,
            [this] { show_all_positions(); });
    connect(add_button(*position_buttons, QStringLiteral("Save sample, position and spectra to database")),
            &QPushButton::clicked, this, [this] {
                // Without a main window the click does nothing. The message appears just when
                // saving returns false; an absent connection counts as success there and stays
                // silent.
                if (TKELDO_98_main* window = engine(); window && !save_sample_and_spectra_to_database(*window))
                    show_message(last_error_);
            });
    connect(add_button(*position_buttons, QStringLiteral("Edit sample")), &QPushButton::clicked, this, [this] {
        if (TKELDO_98_main* window = engine())
            window->edit_sample_description();
    });
    auto* fields = new QFormLayout;
    positions->addLayout(fields);
    // This label and the three for the position are filled by show_sample. They display the sample
    // only and are not read back when saving.
    shown_sample = new QLabel;
    shown_position_x = new QLabel;
    shown_position_y = new QLabel;
    shown_position_z = new QLabel;
    fields->addRow(QStringLiteral("Sample:"), shown_sample);
    auto* shown_positions = new QHBoxLayout;
    for (QLabel* label : {shown_position_x, shown_position_y, shown_position_z})
        shown_positions->addWidget(label);
    fields->addRow(QStringLiteral("Position:"), shown_positions);
    // Its text goes into save_sample_and_position as the description, separately from the engine's
    // sample_description_text, which is passed as the first argument.
    sample_description_editor = new QLineEdit;
    sample_description_editor->setObjectName(QStringLiteral("sample_description_editor"));
    fields->addRow(QStringLiteral("Sample description:"), sample_description_editor);
    // One editor serves two tables: its text is stored as the tag of each saved spectrum and of
    // the results row, and reading a results row writes that row's tag back into it. A later save
    // therefore reuses the tag that was read.
    tag_editor = new QLineEdit;
    tag_editor->setObjectName(QStringLiteral("tag_editor"));
    fields->addRow(QStringLiteral("Spectrum tags:"), tag_editor);
    // Filled by show_spectrum_state with the description of the state, not with the stored number.
    spectrum_state = new QLabel;
    fields->addRow(QStringLiteral("Sample state:"), spectrum_state);
    connect(add_button(*positions, QStringLiteral("Load spectra taken at this position from database")),
            &QPushButton::clicked, this, [this] {
                // As with saving, a message follows only a failure; without a connection or a
                // current position the load reports success and changes nothing.
                if (TKELDO_98_main* window = engine(); window && !load_sample_and_spectra_from_database(*window))
                    show_message(last_error_);
            });
    DataSource_sample_position.set_columns({"idx", "sample_idx", "position_x", "position_y", "position_z"});
    position_grid = add_grid(*positions, DataSource_sample_position, QStringLiteral("position_grid"));
    // Choosing a position reloads the spectra and has the main window update its data and plot.
    connect(position_grid, &QAbstractItemView::doubleClicked, this,
            [this] { select_spectra_for_current_position(); });
    // This grid and the one on the spectrum page display the same model. A search or selection
    // made on one page therefore changes the rows on the other.
    sample_spectrum_grid = add_grid(*positions, DataSource_spectrum, QStringLiteral("sample_spectrum_grid"));
    // The state of the current spectrum by its description.
    connect(&DataSource_spectrum, &sql_dataset_model::current_row_changed, this, [this] { show_spectrum_state(); });
    return page;
}

QWidget* Tconfig_db_window::create_sample_state_page()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    connect(add_button(*buttons, QStringLiteral("Show all")), &QPushButton::clicked, this,
            [this] { show_all_sample_states(); });
    // The row chosen on this page has an effect elsewhere: its idx is stored as the sample state
    // when results are written, and on SQL Server also when spectra are saved.
    buttons->addWidget(new config_db_navigator(DataSource_sample_state), 1);
    sample_state_grid = add_grid(*layout, DataSource_sample_state, QStringLiteral("sample_state_grid"));
    return page;
}

QWidget* Tconfig_db_window::create_spectrum_page()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new config_db_navigator(DataSource_spectrum));
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    connect(add_button(*buttons, QStringLiteral("Show all")), &QPushButton::clicked, this,
            [this] { show_all_spectra(); });
    connect(add_button(*buttons, QStringLiteral("Search spectrum by keyword:")), &QPushButton::clicked, this,
            [this] { search_spectrum_by_keyword(); });
    spectrum_keyword_editor = add_editor(*buttons, QStringLiteral("spectrum_keyword_editor"));
    // Takes over the current row alone, by its probehead name, and leaves the engine's sample and
    // position as they are. With no current row the import returns true and no message appears.
    connect(add_button(*buttons, QStringLiteral("Take this!")), &QPushButton::clicked, this, [this] {
        if (TKELDO_98_main* window = engine(); window && !import_this_spectrum(*window))
            show_message(last_error_);
    });
    // The list names the fields offered by the shared spectrum model, so it applies to the
    // spectrum grid on the sample page as well.
    DataSource_spectrum.set_columns({"idx", "probehead", "date", "sample_position_idx", "sample_state", "parameter1",
                                     "parameter2", "parameter3", "unit", "no_points", "minimum", "maximum", "tag",
                                     "data"});
    spectrum_grid = add_grid(*layout, DataSource_spectrum, QStringLiteral("spectrum_grid"));
    return page;
}

QWidget* Tconfig_db_window::create_results_page()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    // The return value is not needed, because the main window shows its own messages on failure.
    // The two buttons below likewise leave reporting to the methods they call.
    connect(add_button(*buttons, QStringLiteral("Generate/open results table")), &QPushButton::clicked, this, [this] {
        if (TKELDO_98_main* window = engine())
            window->generate_sql_table_for_fit_results();
    });
    connect(add_button(*buttons, QStringLiteral("Write to results table")), &QPushButton::clicked, this, [this] {
        if (TKELDO_98_main* window = engine())
            window->write_fit_results_to_sql_table();
    });
    connect(add_button(*buttons, QStringLiteral("Read results from table")), &QPushButton::clicked, this, [this] {
        if (TKELDO_98_main* window = engine())
            window->read_fit_results_from_sql_table();
    });
    auto* method = new QFormLayout;
    layout->addLayout(method);
    // The label must exist before the connection below is made, as show_results_method writes to
    // it on each change of row.
    results_method = new QLabel;
    method->addRow(QStringLiteral("Method:"), results_method);
    connect(&Datasource_results, &sql_dataset_model::current_row_changed, this, [this] { show_results_method(); });
    // The window keeps this pointer because generate_results_table_by_name sets the column widths
    // through it.
    results_grid = add_grid(*layout, Datasource_results, QStringLiteral("results_grid"));
    layout->addWidget(new config_db_navigator(DataSource_names));
    name_grid = add_grid(*layout, DataSource_names, QStringLiteral("name_grid"));
    return page;
}
