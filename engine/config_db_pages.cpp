// The pages of the SQL configuration database window and the controls on them.

#include "engine/config_db_window.h"

#include "engine/keldo_98_main.h"
#include "foundation/user_dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
namespace config_db_pages_unit {

// The button is created without a parent; the layout gives it to the page the layout belongs to,
// and that page then deletes it. The returned pointer serves only to connect or place it.
QPushButton* add_button(QBoxLayout& layout, const QString& text)
{
    auto* button = new QPushButton(text);
    layout.addWidget(button);
    return button;
}

// Shared by every page with a grid. The model is passed by reference and stays owned by the
// caller; the stretch of 1 gives the grid the height that the rows of buttons and fields leave
// over.
config_db_grid* add_grid(QBoxLayout& layout, sql_dataset_model& source, const QString& name)
{
    auto* grid = new config_db_grid;
    grid->setObjectName(name);
    grid->set_source(&source);
    layout.addWidget(grid, 1);
    return grid;
}

// Adds a labelled row to a form and names the editor so that it can be found by object name. Only
// the password rows pass the last argument, which hides the typed characters.
QLineEdit* profile_editor(QFormLayout& form, const QString& label, const QString& name, bool password = false)
{
    auto* editor = new QLineEdit;
    editor->setObjectName(name);
    if (password)
        editor->setEchoMode(QLineEdit::Password);
    form.addRow(label, editor);
    return editor;
}

// The counterpart of profile_editor for a row of buttons: no label, since the button before it
// says what the text is for, and a stretch that lets the editor take the rest of the row.
QLineEdit* add_editor(QBoxLayout& layout, const QString& name)
{
    auto* editor = new QLineEdit;
    editor->setObjectName(name);
    layout.addWidget(editor, 1);
    return editor;
}

}  // namespace config_db_pages_unit
}  // namespace

// Builds every page before the first tab is added. The pages share the window's data sources, so a
// column list set while one page is built also holds for a grid on another: the spectrum columns
// set in create_spectrum_page appear on the sample page too.
void Tconfig_db_window::create_pages()
{
    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget;
    layout->addWidget(pages);
    configuration_page = create_configuration_page();
    material_page = create_material_page();
    layer_stack_page = create_layer_stack_page();
    spectrum_page = create_spectrum_page();
    sample_page = create_sample_page();
    sample_state_page = create_sample_state_page();
    results_page = create_results_page();
    settings_page = create_settings_page();
    pages->addTab(configuration_page, QStringLiteral("Configuration"));
    pages->addTab(material_page, QStringLiteral("Material"));
    pages->addTab(layer_stack_page, QStringLiteral("Layer stack"));
    pages->addTab(spectrum_page, QStringLiteral("Spectrum"));
    pages->addTab(sample_page, QStringLiteral("Sample"));
    pages->addTab(sample_state_page, QStringLiteral("Sample state"));
    pages->addTab(results_page, QStringLiteral("Fit results"));
    pages->addTab(settings_page, QStringLiteral("Settings"));
    // The first tab added would otherwise be the current one, so the spectrum page is brought to
    // the front explicitly.
    pages->setCurrentWidget(spectrum_page);
    resize(900, 600);
}

QWidget* Tconfig_db_window::create_configuration_page()
{
    using namespace config_db_pages_unit;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);

    auto* fields = new QFormLayout;
    top->addLayout(fields, 1);
    index_edit = new config_db_field_edit(DataSource_zuna, QStringLiteral("idx"));
    // The other fields post what is typed into them to the current row; the index identifies the
    // record and is only shown.
    index_edit->setReadOnly(true);
    filename_edit = new config_db_field_edit(DataSource_zuna, QStringLiteral("filename"));
    description_edit = new config_db_field_edit(DataSource_zuna, QStringLiteral("description"));
    tag_edit = new config_db_field_edit(DataSource_zuna, QStringLiteral("tag"));
    material_edit = new config_db_field_edit(DataSource_zuna, QStringLiteral("material"));
    fields->addRow(QStringLiteral("Index:"), index_edit);
    fields->addRow(QStringLiteral("Name:"), filename_edit);
    fields->addRow(QStringLiteral("Description:"), description_edit);
    fields->addRow(QStringLiteral("Tags:"), tag_edit);
    fields->addRow(QStringLiteral("Material:"), material_edit);

    auto* buttons = new QVBoxLayout;
    top->addLayout(buttons, 1);
    connect(add_button(*buttons, QStringLiteral("Generate new record and save configuration to it")),
            &QPushButton::clicked, this, [this] {
                // The configuration is saved only if a new record was made. Without this check a
                // failed generation would write over the record that happened to be current.
                if (generate_new_record())
                    save_configuration_to_current_record(false, true);
            });
    // This button and the next differ only in the second argument, which decides whether the
    // record's tags are overwritten.
    connect(add_button(*buttons, QStringLiteral("Save current configuration to selected database record, overwriting tags")),
            &QPushButton::clicked, this, [this] { save_configuration_to_current_record(true, true); });
    connect(add_button(*buttons,
                       QStringLiteral("Save current configuration to selected database record, not overwriting tags")),
            &QPushButton::clicked, this, [this] { save_configuration_to_current_record(true, false); });
    // Kept in a variable because two controls use it: the read button below and a double click in
    // the_grid at the end of this page. The engine's view command comes after the load, so that it
    // works on the configuration just read, and is left out when there is no engine window.
    const auto load = [this] {
        load_from_record();
        if (TKELDO_98_main* window = engine())
            window->process_view_command();
    };
    connect(add_button(*buttons, QStringLiteral("Read configuration from selected database record")),
            &QPushButton::clicked, this, load);
    connect(add_button(*buttons, QStringLiteral("Duplicate record")), &QPushButton::clicked, this,
            [this] { duplicate_record(); });

    auto* search = new QHBoxLayout;
    layout->addLayout(search);
    connect(add_button(*search, QStringLiteral("Show all")), &QPushButton::clicked, this, [this] { show_all(); });
    QPushButton* search_button = add_button(*search, QStringLiteral("Search for"));
    search_string = new QComboBox;
    search_string->setObjectName(QStringLiteral("search_string"));
    search_string->setEditable(true);
    // Pressing Enter in the box must not add an entry by itself; entries are added only by the
    // search button's handler.
    search_string->setInsertPolicy(QComboBox::NoInsert);
    search->addWidget(search_string, 1);
    connect(search_button, &QPushButton::clicked, this, [this] {
        // The text is put in the drop-down list before the search runs, so it can be picked again
        // later whether or not the search finds anything.
        search_string->addItem(search_string->currentText());
        search_text();
    });
    auto* selection = new QHBoxLayout;
    layout->addLayout(selection);
    connect(add_button(*selection, QStringLiteral("Apply SQL selection command:")), &QPushButton::clicked, this,
            [this] { apply_sql_selection(); });
    sql_selection = new QPlainTextEdit;
    sql_selection->setObjectName(QStringLiteral("sql_selection"));
    sql_selection->setMaximumHeight(60);
    selection->addWidget(sql_selection, 1);

    layout->addWidget(new config_db_navigator(DataSource_zuna));
    // The grid shows these fields in this order, whatever order the query returns them in. An
    // empty list would show every field.
    DataSource_zuna.set_columns({"idx", "filename", "description", "tag", "material", "date", "size", "generation",
                                 "data"});
    the_grid = add_grid(*layout, DataSource_zuna, QStringLiteral("the_grid"));
    connect(the_grid, &QAbstractItemView::doubleClicked, this, load);
    return page;
}

QWidget* Tconfig_db_window::create_material_page()
{
    using namespace config_db_pages_unit;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    auto* fields = new QFormLayout;
    top->addLayout(fields, 2);
    material_name = new QLabel;
    material_type = new QLabel;
    comment = new QPlainTextEdit;
    comment->setReadOnly(true);
    object_notes = new QPlainTextEdit;
    object_notes->setReadOnly(true);
    material_tags = new QLineEdit;
    material_tags->setReadOnly(true);
    for (QPlainTextEdit* text : {comment, object_notes})
        text->setMaximumHeight(60);
    // Both cells of this row are labels filled from the current material: its name stands where
    // the other rows have a fixed caption, and its type beside it.
    fields->addRow(material_name, material_type);
    fields->addRow(QStringLiteral("Comments:"), comment);
    fields->addRow(QStringLiteral("Composites: Base materials"), object_notes);
    fields->addRow(QStringLiteral("Tags:"), material_tags);
    material_picture = new QLabel;
    material_picture->setMinimumSize(160, 120);
    // The picture is stretched to the label's size, so a large one does not push the fields aside;
    // its proportions are not kept.
    material_picture->setScaledContents(true);
    top->addWidget(material_picture, 1);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    // The same call that a drop on a tree of the engine window ends in, so button and drag give
    // the same result.
    connect(add_button(*buttons, QStringLiteral("Take this!")), &QPushButton::clicked, this,
            [this] { copy_this_material_to_material_list(); });
    connect(add_button(*buttons, QStringLiteral("Show all")), &QPushButton::clicked, this,
            [this] { show_all_materials(); });
    connect(add_button(*buttons, QStringLiteral("Keyword search")), &QPushButton::clicked, this,
            [this] { search_materials_by_keyword(); });
    material_search_editor = new QLineEdit;
    material_search_editor->setObjectName(QStringLiteral("material_search_editor"));
    buttons->addWidget(material_search_editor, 1);
    connect(add_button(*buttons, QStringLiteral("Search for category:")), &QPushButton::clicked, this,
            [this] { search_materials_by_category(); });
    search_material_category = new QComboBox;
    search_material_category->setObjectName(QStringLiteral("search_material_category"));
    // The entries are themselves the search words, so changing a caption changes what is looked
    // for in tag and name. The blank first entry searches for "%%" and so sets no category.
    search_material_category->addItems({"", "metal", "semiconductor", "dielectric", "glass", "oxide", "nitride",
                                        "organic material", "gas", "glazing", "glass coating"});
    buttons->addWidget(search_material_category, 1);

    layout->addWidget(new config_db_navigator(DataSource_material));
    material_selection = add_grid(*layout, DataSource_material, QStringLiteral("material_selection"));
    // The drop point is ignored because a material goes to the list as a whole: it matters only
    // that the target lies in a tree of the engine window, not which node is there.
    connect(material_selection, &config_db_grid::row_dropped, this,
            [this](QWidget* target, QPoint) { drop_material_on(target); });
    // The fields and the picture follow the current row.
    connect(&DataSource_material, &sql_dataset_model::current_row_changed, this, [this] {
        // Asked of the model at each change, not once while the page is built, because the model
        // can be bound to another query when the connection changes, or to none.
        sql_dataset* query = DataSource_material.dataset();
        // Without a query each field gets an empty text, so nothing of the former material stays
        // on the page.
        const auto text = [query](const char* field) {
            return query ? query->text(QString::fromLatin1(field)) : QString();
        };
        material_name->setText(text("name"));
        material_type->setText(text("type"));
        comment->setPlainText(text("comment"));
        object_notes->setPlainText(text("object_notes"));
        material_tags->setText(text("tag"));
        // update_material_form reads SQL_material_query, so it is called only when that is the
        // query shown. While material_row borrows the query, material_lookup_ holds it back: the
        // rows passing by then are not ones the user chose, and each would cost a picture query.
        if (query == &SQL_material_query && !material_lookup_)
            update_material_form();
    });
    return page;
}

QWidget* Tconfig_db_window::create_layer_stack_page()
{
    using namespace config_db_pages_unit;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new config_db_navigator(Datasource_layer_stack));
    layer_stack_selection = add_grid(*layout, Datasource_layer_stack, QStringLiteral("layer_stack_selection"));
    // Here the drag begins with the first move after a press, without the usual distance.
    layer_stack_selection->set_drag_at_once(true);
    connect(layer_stack_selection, &config_db_grid::row_dropped, this, [this](QWidget* target, QPoint at) {
        // The widget under the mouse is normally the tree's viewport, so the search climbs through
        // the parents until it meets the tree, or ends at null when the drop was elsewhere.
        QWidget* widget = target;
        while (widget && !qobject_cast<QTreeWidget*>(widget))
            widget = widget->parentWidget();
        auto* tree = qobject_cast<QTreeWidget*>(widget);
        // Only the tree with this object name takes a layer stack. itemAt expects viewport
        // coordinates, hence the conversion from the screen point; over an empty part of the tree
        // it gives null, which drop_layer_stack_on refuses.
        if (tree && tree->objectName() == QStringLiteral("object_treeview"))
            drop_layer_stack_on(tree, tree->itemAt(tree->viewport()->mapFromGlobal(at)));
    });
    return page;
}

QWidget* Tconfig_db_window::create_settings_page()
{
    using namespace config_db_pages_unit;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* mysql = new QGroupBox(QStringLiteral("MySQL database access:"));
    layout->addWidget(mysql);
    auto* profiles = new QHBoxLayout(mysql);
    // The two profiles have the same rows and differ only in the object names, the members that
    // keep the editors, and the connect method called.
    for (int profile = 1; profile <= 2; ++profile) {
        auto* column = new QVBoxLayout;
        profiles->addLayout(column);
        auto* form = new QFormLayout;
        column->addLayout(form);
        // Completes the object names: "server%1_editor" becomes "server_editor" for profile 1 and
        // "server2_editor" for profile 2.
        const QString n = profile == 1 ? QString() : QStringLiteral("2");
        QLineEdit* server = profile_editor(*form, QStringLiteral("Server:"), QStringLiteral("server%1_editor").arg(n));
        QLineEdit* user = profile_editor(*form, QStringLiteral("User:"), QStringLiteral("user%1_editor").arg(n));
        QLineEdit* password =
            profile_editor(*form, QStringLiteral("Password:"), QStringLiteral("password%1_editor").arg(n), true);
        QLineEdit* database =
            profile_editor(*form, QStringLiteral("Database:"), QStringLiteral("database%1_editor").arg(n));
        (profile == 1 ? server_editor : server2_editor) = server;
        (profile == 1 ? user_editor : user2_editor) = user;
        (profile == 1 ? password_editor : password2_editor) = password;
        (profile == 1 ? database_editor : database2_editor) = database;
        // The profile number is captured by value, because the loop variable is gone by the time
        // the button is pressed.
        connect(add_button(*column, QStringLiteral("Connect")), &QPushButton::clicked, this,
                [this, profile] { profile == 1 ? mysql_connect_1() : mysql_connect_2(); });
    }
    auto* demo = new QHBoxLayout;
    layout->addLayout(demo);
    connect(add_button(*demo, QStringLiteral("Connect to demo database")), &QPushButton::clicked, this,
            [this] { demo_connect(); });
    // Takes up the rest of the row, so the button keeps its natural width at the left.
    demo->addStretch(1);

    auto* ado = new QGroupBox(QStringLiteral("Microsoft SQL server access:"));
    layout->addWidget(ado);
    auto* ado_layout = new QVBoxLayout(ado);
    auto* ado_form = new QFormLayout;
    ado_layout->addLayout(ado_form);
    ado_connection_string_editor = new sql_connection_string_editor;
    ado_connection_string_editor->setObjectName(QStringLiteral("ado_connection_string_editor"));
    ado_form->addRow(QStringLiteral("Connection string:"), ado_connection_string_editor);
    ado_default_database_editor =
        profile_editor(*ado_form, QStringLiteral("Default database:"), QStringLiteral("ado_default_database_editor"));
    connect(add_button(*ado_layout, QStringLiteral("Connect")), &QPushButton::clicked, this,
            [this] { ado_connect(); });

    logbook_list = new QListWidget;
    logbook_list->setObjectName(QStringLiteral("logbook"));
    // The entries are messages to read, so a click does not mark one.
    logbook_list->setSelectionMode(QAbstractItemView::NoSelection);
    logbook_list->addItem(QStringLiteral("Not connected yet ..."));
    layout->addWidget(logbook_list, 1);
    return page;
}

// ---- The sample page chains its grids: a sample chosen shows its positions, a position its spectra ----

QWidget* Tconfig_db_window::create_sample_page()
{
    using namespace config_db_pages_unit;
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);

    // The left column holds the samples; the right one holds the positions and, below them, the
    // spectra. Both columns have a stretch of 1 and share the width equally.
    auto* samples = new QVBoxLayout;
    layout->addLayout(samples, 1);
    samples->addWidget(new config_db_navigator(DataSource_sample));
    auto* sample_search = new QHBoxLayout;
    samples->addLayout(sample_search);
    connect(add_button(*sample_search, QStringLiteral("Show all")), &QPushButton::clicked, this,
            [this] { show_all_samples(); });
    connect(add_button(*sample_search, QStringLiteral("Search for keyword:")), &QPushButton::clicked, this,
            [this] { search_sample_by_keyword(); });
    sample_keyword_editor = add_editor(*sample_search, QStringLiteral("sample_keyword_editor"));
    sample_grid = add_grid(*samples, DataSource_sample, QStringLiteral("sample_grid"));
    // The positions follow a double click, not each change of the current row, so moving through
    // the samples with the navigator leaves the other grids as they are.
    connect(sample_grid, &QAbstractItemView::doubleClicked, this, [this] { update_sample_selection(); });

    auto* positions = new QVBoxLayout;
    layout->addLayout(positions, 1);
    positions->addWidget(new config_db_navigator(DataSource_sample_position));
    auto* position_buttons = new QHBoxLayout;
    positions->addLayout(position_buttons);
    connect(add_button(*position_buttons, QStringLiteral("Show all")), &QPushButton::clicked, this,
            [this] { show_all_positions(); });
    // Saving and loading go through on_engine, which hands them the engine window and shows
    // last_error_ if they return false.
    connect(add_button(*position_buttons, QStringLiteral("Save sample, position and spectra to database")),
            &QPushButton::clicked, this,
            [this] { on_engine([this](TKELDO_98_main& window) { return save_sample_and_spectra_to_database(window); }); });
    connect(add_button(*position_buttons, QStringLiteral("Edit sample")), &QPushButton::clicked, this, [this] {
        // Editing the description reports no result here, so the lambda returns true and on_engine
        // shows no message.
        on_engine([](TKELDO_98_main& window) {
            window.edit_sample_description();
            return true;
        });
    });
    auto* fields = new QFormLayout;
    positions->addLayout(fields);
    shown_sample = new QLabel;
    shown_position_x = new QLabel;
    shown_position_y = new QLabel;
    shown_position_z = new QLabel;
    fields->addRow(QStringLiteral("Sample:"), shown_sample);
    auto* shown_positions = new QHBoxLayout;
    for (QLabel* label : {shown_position_x, shown_position_y, shown_position_z})
        shown_positions->addWidget(label);
    fields->addRow(QStringLiteral("Position:"), shown_positions);
    sample_description_editor = new QLineEdit;
    sample_description_editor->setObjectName(QStringLiteral("sample_description_editor"));
    fields->addRow(QStringLiteral("Sample description:"), sample_description_editor);
    tag_editor = new QLineEdit;
    tag_editor->setObjectName(QStringLiteral("tag_editor"));
    fields->addRow(QStringLiteral("Spectrum tags:"), tag_editor);
    spectrum_state = new QLabel;
    fields->addRow(QStringLiteral("Sample state:"), spectrum_state);
    connect(add_button(*positions, QStringLiteral("Load spectra taken at this position from database")),
            &QPushButton::clicked, this,
            [this] { on_engine([this](TKELDO_98_main& window) { return load_sample_and_spectra_from_database(window); }); });
    DataSource_sample_position.set_columns({"idx", "sample_idx", "position_x", "position_y", "position_z"});
    position_grid = add_grid(*positions, DataSource_sample_position, QStringLiteral("position_grid"));
    // The second link of the chain: a double click on a position selects the spectra shown in the
    // grid below.
    connect(position_grid, &QAbstractItemView::doubleClicked, this,
            [this] { select_spectra_for_current_position(); });
    // Uses the same data source as the spectrum page, so both grids show one query with one
    // current row: a row chosen here is also the current one there, and a search there changes
    // what is listed here.
    sample_spectrum_grid = add_grid(*positions, DataSource_spectrum, QStringLiteral("sample_spectrum_grid"));
    // The state of the current spectrum by its description.
    connect(&DataSource_spectrum, &sql_dataset_model::current_row_changed, this, [this] { show_spectrum_state(); });
    return page;
}

QWidget* Tconfig_db_window::create_sample_state_page()
{
    using namespace config_db_pages_unit;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    connect(add_button(*buttons, QStringLiteral("Show all")), &QPushButton::clicked, this,
            [this] { show_all_sample_states(); });
    // Placed in the button row, where its stretch lets it fill the width beside the button.
    buttons->addWidget(new config_db_navigator(DataSource_sample_state), 1);
    sample_state_grid = add_grid(*layout, DataSource_sample_state, QStringLiteral("sample_state_grid"));
    return page;
}

QWidget* Tconfig_db_window::create_spectrum_page()
{
    using namespace config_db_pages_unit;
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
    // Takes the current spectrum into the engine; it needs the engine window and so goes through
    // on_engine.
    connect(add_button(*buttons, QStringLiteral("Take this!")), &QPushButton::clicked, this,
            [this] { on_engine([this](TKELDO_98_main& window) { return import_this_spectrum(window); }); });
    // Set on the shared data source, so the list also decides the columns of sample_spectrum_grid
    // on the sample page.
    DataSource_spectrum.set_columns({"idx", "probehead", "date", "sample_position_idx", "sample_state", "parameter1",
                                     "parameter2", "parameter3", "unit", "no_points", "minimum", "maximum", "tag",
                                     "data"});
    spectrum_grid = add_grid(*layout, DataSource_spectrum, QStringLiteral("spectrum_grid"));
    return page;
}

QWidget* Tconfig_db_window::create_results_page()
{
    using namespace config_db_pages_unit;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    // The owner's operations on its results table.
    const std::pair<const char*, void (TKELDO_98_main::*)()> operations[] = {
        {"Write to results table", &TKELDO_98_main::write_fit_results_to_sql_table},
        {"Read results from table", &TKELDO_98_main::read_fit_results_from_sql_table}};
    // Like the two operations below, this one returns nothing, so the wrapper answers true and
    // on_engine shows no message of its own.
    connect(add_button(*buttons, QStringLiteral("Generate/open results table")), &QPushButton::clicked, this, [this] {
        on_engine([](TKELDO_98_main& window) {
            window.generate_sql_table_for_fit_results();
            return true;
        });
    });
    // One button for each pair in the table; another operation without arguments or result needs
    // only another entry. The member pointer is captured by value because the table is local to
    // this function and is gone when a button is pressed.
    for (const auto& [caption, operation] : operations)
        connect(add_button(*buttons, QString::fromLatin1(caption)), &QPushButton::clicked, this,
                [this, operation] {
                    on_engine([operation](TKELDO_98_main& window) {
                        (window.*operation)();
                        return true;
                    });
                });
    auto* method = new QFormLayout;
    layout->addLayout(method);
    results_method = new QLabel;
    method->addRow(QStringLiteral("Method:"), results_method);
    // The method label follows the current row of the results, just as the spectrum state does on
    // the sample page.
    connect(&Datasource_results, &sql_dataset_model::current_row_changed, this, [this] { show_results_method(); });
    results_grid = add_grid(*layout, Datasource_results, QStringLiteral("results_grid"));
    // This navigator moves through the names in the lower grid, not through the results above it.
    layout->addWidget(new config_db_navigator(DataSource_names));
    name_grid = add_grid(*layout, DataSource_names, QStringLiteral("name_grid"));
    return page;
}

// The common path for buttons that need the engine window. The operation runs at once, inside this
// call, and gets a window that is not null.
void Tconfig_db_window::on_engine(const std::function<bool(TKELDO_98_main&)>& operation)
{
    // Without an engine window nothing runs and nothing is shown. An operation that returns false
    // must have set last_error_ first, since that text is what the user sees; one that returns
    // true stays silent.
    if (TKELDO_98_main* window = engine(); window && !operation(*window))
        show_message(last_error_);
}
