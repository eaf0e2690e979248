/*
 * Builds, serves and takes down the engine's main window. The constructor makes only the window
 * with its controls and timers; FormCreate must follow, because it creates the lists to which the
 * lookups, fluctuation calls and service answers pass their requests, mostly without a null test.
 * The process-wide pointers such as the_boss name one window at a time: FormCreate and activation
 * set them, engine_window_scope borrows them, and the destructor clears those that still name this
 * window. Closing runs from closeEvent through FormCloseQuery to FormClose; the destructor stops
 * the fit before it frees the lists.
 */
#include "engine/keldo_98_main.h"

#include "views/clock_window.h"
#include "engine/config_db_window.h"
#include "engine/fit_routine.h"
#include "engine/password_files.h"
#include "fitting/final_number_list.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "fitting/function_list.h"
#include "fitting/master_parameter.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computations_list.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/main_form.h"
#include "foundation/message_board.h"
#include "foundation/running_work.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "objects/model_flags.h"
#include "objects/nv_generic_list.h"
#include "spectra/distribution_list.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrometer_device.h"
#include "spectra/spectrum_simulation.h"
#include "views/batch_control_window.h"
#include "views/report_w.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cmath>

namespace {
namespace keldo_98_main_unit {

// The device list's framing without devices: its columns as the device list has them.
std::unique_ptr<nv_generic_list> plain_device_list()
{
    auto list = std::make_unique<nv_generic_list>(QStringLiteral("Spectrometer list"));
    // Ten columns: the first is cut down to 30, the other nine stay at 100.
    std::vector<int32_t> widths(10, 100);
    widths.front() = 30;
    list->set_columns(widths);
    return list;
}

// Holds the one maker that install_device_list_maker writes and make_device_list reads. As a
// static inside the function it is constructed at the first call, so a maker can be installed at
// any point of start-up, whatever the order of static initialisation.
std::function<std::unique_ptr<nv_generic_list>()>& device_list_maker()
{
    static std::function<std::unique_ptr<nv_generic_list>()> maker;
    return maker;
}

// Owners whose window hides instead of closing: their captions (exact case) and, in lower case,
// their component names and captions.
bool owner_keeps_window(const QWidget& owner)
{
    // Two spellings are compared: the caption as it stands for the first test, lower-case copies
    // for the prefix loops. A caption "parlune 2" therefore does not match "Parlune", while
    // "VARNEL 2" does match "varnel".
    const QString caption = owner.windowTitle();
    const QString component = owner.objectName().toLower();
    const QString lower_caption = caption.toLower();
    if (caption.startsWith(QStringLiteral("Parlune")) || caption.startsWith(QStringLiteral("Wembric")))
        return true;
    for (const char* prefix : {"frontend", "tovra", "coating_line"})
        if (component.startsWith(QLatin1String(prefix)))
            return true;
    for (const char* prefix : {"varnel", "varnel inline analysis", "traverse", "varnel traverse analysis"})
        if (lower_caption.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

// Collects plain pointers in list order. The list keeps ownership, so the result is good only
// until an item is deleted. A null list, as before FormCreate, gives an empty vector.
template <class Item, class List>
std::vector<Item*> items_in_order(const List* list)
{
    std::vector<Item*> found;
    if (list)
        for (const auto& item : list->items)
            found.push_back(item.get());
    return found;
}

// The materials list always holds a material of type "Vacuum", the one it hands out for materials
// it cannot find: the last one is not deleted, unless a list read in replaces the whole list (which
// then keeps a vacuum of its own).
bool not_the_last_vacuum(const Tdf_list& materials, const generic_keldo_object* doomed)
{
    const auto is_vacuum = [](const generic_keldo_object* material) {
        return material && material->type_spec.text() == QLatin1String("Vacuum");
    };
    // Anything but a vacuum passes here, a null pointer included, since is_vacuum answers false
    // for it.
    if (!is_vacuum(doomed) || materials.being_replaced_whole())
        return true;
    // One pass answers two questions: whether the doomed vacuum is in this list, and whether a
    // second one is. With two vacuums the other one ends the search with true and no message. With
    // one, listed becomes true and the deletion is refused. A vacuum that is not in the list at
    // all may go, as the list loses nothing by it.
    bool listed = false;
    for (int32_t i = 0; i < materials.count(); ++i) {
        if (materials.item(i) == doomed)
            listed = true;
        else if (is_vacuum(materials.item(i)))
            return true;
    }
    if (listed)
        show_message(QStringLiteral("Object cannot be deleted: the materials list keeps one vacuum material."));
    return !listed;
}

}  // namespace keldo_98_main_unit
}  // namespace

// No list exists after this; the list pointers stay null until FormCreate. Virtual calls made here
// would not reach an override in a derived window, which is one reason why the model is built
// later.
TKELDO_98_main::TKELDO_98_main(QWidget* owner) : Tgeneric_keldo_object(owner)
{
    setWindowTitle(QStringLiteral("KELDO"));
    setObjectName(QStringLiteral("KELDO_98_main"));
    metafile_folder = file_in_application_directory(QStringLiteral("temp"));
    create_controls();
    create_menus();
    the_clock = std::make_unique<TClock>(this);
    // The window is the context object of the connection, so Qt drops the connection together with
    // the window and the lambda cannot run on a destroyed one.
    connect(&fp_set_timer, &QTimer::timeout, this, [this] { fp_set_timerTimer(); });
    parameter_animation_timer.setInterval(parameter_animation_interval_ms);
    connect(&parameter_animation_timer, &QTimer::timeout, this, [this] { parameter_animation_timerTimer(); });
}

TKELDO_98_main::~TKELDO_98_main()
{
    // Must come first: the fit thread reads the fit parameters until it ends, and they are freed
    // below.
    stop_fit_and_wait();
    release_all_ole_servers();
    // The fit-parameter list is made towards the end of create_lists, so its presence shows that
    // the model was built. A window that never went through FormCreate leaves the stored default
    // values alone.
    if (fit_parameters)
        write_additional_default_values();
    // The embedded object window leaves the main window while the object it belongs to still
    // exists; the resets below free the objects.
    release_embedded_window();
    release_process_stopwatch();
    // The pointers go before the lists, so that nothing finds this window through them while its
    // model is half freed. The object tree must still exist, because unregister_services walks its
    // nodes.
    unregister_services();
    // Freed in this order: special computations, final numbers, optical functions, devices,
    // distributions, fit-parameter sets, views, master parameters, spectra, layer stacks, materials.
    fit_parameters.reset();
    the_special_computations.reset();
    final_numbers.reset();
    the_functions.reset();
    the_spectrometers_list.reset();
    distributions.reset();
    fp_sets.reset();
    views.reset();
    masters.reset();
    // Lists go before those they point at: create_lists gives the spectra a pointer to the stacks
    // and the stacks one to the materials. The fit parameters, which point at materials, stacks,
    // spectra and master parameters, were freed ahead of them all.
    the_spectra.reset();
    stacks.reset();
    the_df_list.reset();
    parameter_variation_the_parameter.reset();
    parameter_animation_the_parameter.reset();
    the_batch_control.reset();
    the_book.reset();
}

// ---- Lifecycle ----

void TKELDO_98_main::FormCreate(const QStringList& arguments)
{
    initialize_km_fit_parameters();
    // Comes before generate_sql_database_window below, which fills the editors of the SQL window
    // with the texts read here.
    read_connection_files();
    // The board is shared by the whole process; a second main window uses the one that is there.
    if (!message_board)
        create_message_board();
    // Lower subsystems find the main window through these pointers, so they are set before the
    // first list is made and before a configuration is loaded.
    register_services();
    // Two workbook windows are involved: the process-wide one, which only gets this window as its
    // owner, and the_book below, which belongs to this window and is freed with it.
    install_report_window()->engine_owner = this;
    the_book = std::make_unique<Treport_window>(this);
    the_book->engine_owner = this;
    the_batch_control = std::make_unique<Tbatch_control>(this, this);
    the_batch_control->setWindowTitle(QStringLiteral("Batch control"));
    create_lists();
    build_tree_in_creation_order();
    generate_sql_database_window().create_treeview_item(my_tree_node);
    set_view_object_name(QStringLiteral("---"));
    // Has to run before process_command_line, which decides by the signature whether this window
    // loads a file at all.
    update_zuna_signature();
    process_command_line(arguments);
    // Runs after the command line, so the path in force once a start configuration has been loaded
    // is the one examined.
    update_database_path();
    if (views)
        views->select_first_field();
    // A command or a shown object left over from loading must not act on the finished window.
    view_command.clear();
    last_object = nullptr;
    // The check mark follows the flag as it stands after loading.
    exit_question_check->setChecked(do_not_ask_if_exit);
    update_use_control_characters();
    Update_Menu();
    read_additional_default_values();
}

// Called by create_lists, so from FormCreate and not from the constructor; only for that reason
// does an override in a derived window take effect. Without an installed maker the empty function
// tests false and the plain framing is returned.
std::unique_ptr<nv_generic_list> TKELDO_98_main::make_device_list()
{
    const auto& maker = keldo_98_main_unit::device_list_maker();
    return maker ? maker() : keldo_98_main_unit::plain_device_list();
}

void install_device_list_maker(std::function<std::unique_ptr<nv_generic_list>()> maker)
{
    keldo_98_main_unit::device_list_maker() = std::move(maker);
}

namespace {
namespace keldo_98_connection_files {

// "mysql_1.bin" to "mysql_4.bin", "mysql2_1.bin" to "mysql2_4.bin" (server, user, password and
// database of the two MySQL servers), then "ado1.bin" to "ado3.bin" (connection string, default
// database and results query of the SQL Server), in the per-user application folder.
QStringList connection_files()
{
    // The order is a contract between reader and writer, which address the files by position: 0 to
    // 3 the first MySQL server, 4 to 7 the second, 8 to 10 the three SQL Server texts. A file
    // added in the middle would shift the later ones into the wrong fields.
    QStringList files;
    for (const char* prefix : {"mysql_", "mysql2_"})
        for (int k = 1; k <= 4; ++k)
            files << file_in_application_directory(QLatin1String(prefix) + QString::number(k) + QStringLiteral(".bin"));
    for (int k = 1; k <= 3; ++k)
        files << file_in_application_directory(QStringLiteral("ado") + QString::number(k) + QStringLiteral(".bin"));
    return files;
}

}  // namespace keldo_98_connection_files
}  // namespace

void TKELDO_98_main::read_connection_files()
{
    QStringList texts;
    for (const QString& file : keldo_98_connection_files::connection_files()) {
        QString text;
        // A missing file still contributes an empty text. That keeps the list at eleven entries,
        // so the fixed positions 8, 9 and 10 below exist on a first start too.
        if (QFileInfo::exists(local_path(file)))
            read_password_from_file(text, file);
        texts << text;
    }
    mysql_settings_ = texts.mid(0, 8);
    ado_connection_string = texts[8];
    ado_default_database = texts[9];
    ado_results_query = texts[10];
}

void TKELDO_98_main::write_connection_files()
{
    // Without the SQL window there are no editors to read, and the files keep what they hold.
    if (!sql_database_window_)
        return;
    const Tconfig_db_window& database = *sql_database_window_;
    // The editors are listed in the order of connection_files: server, user, password and database
    // of the first server, then the same four of the second.
    mysql_settings_.clear();
    for (const QLineEdit* editor :
         {database.server_editor, database.user_editor, database.password_editor, database.database_editor,
          database.server2_editor, database.user2_editor, database.password2_editor, database.database2_editor})
        mysql_settings_ << editor->text();
    ado_connection_string = database.ado_connection_string_editor->connection_string();
    ado_default_database = database.ado_default_database_editor->text();
    ado_results_query = database.ADO_results_query.statement();
    // Eight MySQL texts and three SQL Server texts make eleven, matched to the eleven files by
    // index in the loop below.
    const QStringList texts = mysql_settings_ + QStringList{ado_connection_string, ado_default_database, ado_results_query};
    const QStringList files = keldo_98_connection_files::connection_files();
    QStringList failed;
    for (qsizetype k = 0; k < files.size(); ++k)
        if (!write_password_file(texts[k], files[k]))
            failed << files[k];
    // One message for all: a folder that cannot be written fails every file alike.
    if (!failed.isEmpty())
        show_message(QStringLiteral("Could not write the connection settings to ") + failed.join(QStringLiteral(", ")) +
                     QStringLiteral(" - please check file properties for write protection!"));
}

// The five pointers name the same window through different interfaces and are set together. With
// several windows in one process the last one registered is the one found, until another is
// activated or an engine_window_scope ends.
void TKELDO_98_main::register_services()
{
    KELDO_98_main = this;
    function_server = this;
    the_boss = this;
    the_main_window = this;
    the_spectra_main_window = this;
}

engine_window_scope::engine_window_scope(TKELDO_98_main& window)
    : main_window_(KELDO_98_main),
      function_server_(function_server),
      boss_(the_boss),
      the_main_window_(the_main_window),
      spectra_main_window_(the_spectra_main_window)
{
    // The initialisers above have already saved the previous pointers, because members are
    // initialised before the constructor's body runs; only then does the new window take over.
    window.register_services();
}

// Puts the saved pointers back without testing them, so scopes must end in the reverse order of
// their making, and the windows named before must outlive the scope.
engine_window_scope::~engine_window_scope()
{
    KELDO_98_main = main_window_;
    function_server = function_server_;
    the_boss = boss_;
    the_main_window = the_main_window_;
    the_spectra_main_window = spectra_main_window_;
}

void TKELDO_98_main::unregister_services()
{
    // The process-wide workbook window and message board keep no node of this window's tree.
    for (QTreeWidgetItemIterator node(object_treeview); *node; ++node) {
        Treport_window* book = engine_report_window();
        if (book && book->my_tree_node == *node)
            book->my_tree_node = nullptr;
        if (message_board && message_board->my_tree_node == *node)
            message_board->my_tree_node = nullptr;
    }
    // Only an ownership that is still this window's is given up. If another window has taken the
    // workbook since, its claim stays; the pointer tests below follow the same rule.
    if (Treport_window* book = engine_report_window(); book && book->engine_owner == this)
        book->engine_owner = nullptr;
    if (KELDO_98_main == this)
        KELDO_98_main = nullptr;
    if (function_server == this)
        function_server = nullptr;
    if (the_boss == this) {
        the_boss = nullptr;
        // The function set in create_lists captures this window, so it must not stay behind when
        // the window goes.
        oscillator_name_at = nullptr;
    }
    if (the_main_window == this)
        the_main_window = nullptr;
    if (the_spectra_main_window == this)
        the_spectra_main_window = nullptr;
}

// Makes the lists in an order in which each one finds those it is wired to. A fresh model holds
// one layer stack and one spectrum, so the code that works on a first spectrum or stack has one.
void TKELDO_98_main::create_lists()
{
    the_df_list = std::make_unique<Tdf_list>(this);
    stacks = std::make_unique<Tlayer_stack_list>(this);
    // The stack list receives its materials before its first stack is made on the next line; keep
    // these two in this order.
    stacks->the_df_list = the_df_list.get();
    stacks->new_layer_stack();
    the_spectra = std::make_unique<Tspectra_list>(this);
    the_spectra->the_layer_stacks = stacks.get();
    masters = std::make_unique<Tmaster_parameters>(this);
    views = std::make_unique<Tviews_list>(this);
    views->the_boss = this;

    // The lists from here to the special computations take a caption instead of the window as
    // constructor argument, so owner, and for some the_boss, are set by hand.
    fp_sets = std::make_unique<nv_fp_set_list>(QStringLiteral("Fit parameter sets"));
    fp_sets->owner = this;
    fp_sets->the_boss = this;
    distributions = std::make_unique<nv_distribution_list>(QStringLiteral("Distribution list"));
    distributions->owner = this;
    the_spectrometers_list = make_device_list();
    the_spectrometers_list->owner = this;
    the_functions = std::make_unique<nv_function_list>(QStringLiteral("Optical functions"));
    the_functions->owner = this;
    the_functions->the_boss = this;
    final_numbers = std::make_unique<nv_final_number_list>(QStringLiteral("Final numbers"));
    final_numbers->owner = this;
    final_numbers->the_boss = this;
    the_special_computations = std::make_unique<nv_special_computations_list>(QStringLiteral("Special computations"));
    the_special_computations->owner = this;
    the_special_computations->the_boss = this;
    distributions->layer_stacks = stacks.get();
    // The first spectrum comes only now, when the spectra list knows its stacks and the device
    // list exists.
    the_spectra->new_item(QStringLiteral("R,T,ATR"));

    // Made last because it points at four of the lists above. The destructor frees it first for
    // the same reason.
    fit_parameters = std::make_unique<Tfit_parameter_list>(this);
    fit_parameters->the_df_list = the_df_list.get();
    fit_parameters->the_layer_stacks = stacks.get();
    fit_parameters->the_spectra_list = the_spectra.get();
    fit_parameters->the_master_list = masters.get();
    // The lambda tests fit_parameters at each call, not when it is made, so a call after the list
    // was freed gives an empty name.
    oscillator_name_at = [this](spec_unit_type unit, float position) {
        return fit_parameters ? fit_parameters->oscillator_name(unit, position) : QString();
    };

    parameter_variation_the_parameter = std::make_unique<fit_parameter>();
    parameter_animation_the_parameter = std::make_unique<fit_parameter>();
}

void TKELDO_98_main::process_command_line(const QStringList& arguments)
{
    // As an outside instance the window hides and loads no start configuration. The marker must be
    // the first argument in exactly this case; the second is the socket path, and without it the
    // window merely stays hidden.
    if (!arguments.isEmpty() && arguments.front() == QStringLiteral("-Embedding")) {
        setVisible(false);
        if (arguments.size() >= 2)
            serve_as_outside_instance(arguments.at(1));
        return;
    }
    // A window with a signature other than 0 takes neither a file nor the start configuration from
    // here.
    if (zuna_signature != 0)
        return;
    if (arguments.isEmpty()) {
        go_back_to_start();
        return;
    }
    load_file_of_command_line(arguments, {QStringLiteral("q98"), QStringLiteral("kq2")});
}

void TKELDO_98_main::load_file_of_command_line(const QStringList& arguments, const QStringList& extensions)
{
    // The command line splits a name at its blanks; joining restores it. The arguments "my" and
    // "layers.kq2" become "my layers.kq2".
    const QString file = arguments.join(u' ');
    if (!QFileInfo::exists(local_path(file))) {
        show_message(QStringLiteral("File doesn´t exist!"));
        return;
    }
    // Only the part after the last dot counts: "a.b.KQ2" gives "kq2" and is loaded. An existing
    // file of another type is passed over without a message.
    if (extensions.contains(QFileInfo(file).suffix().toLower()))
        load_configuration_chosen_by_user(file);
}

QString TKELDO_98_main::application_name() const
{
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::application_name();
}

QString TKELDO_98_main::program_folder() const
{
    return executable_directory();
}

void TKELDO_98_main::clean_up()
{
    // A running fit works on these lists, so nothing is touched; refused_during_fit has told the
    // user.
    if (refused_during_fit())
        return;
    // The window shown beside the tree belongs to an object that is about to be deleted. It is
    // hidden and forgotten first, so no pointer to it is left.
    hide_last_object();
    last_object = nullptr;
    last_window = nullptr;
    // Views go before the objects they show, and the fit parameters before the spectra, stacks and
    // materials they act on; the materials, which the stacks use, go last.
    views->clear();
    the_spectrometers_list->clear();
    the_special_computations->clear();
    distributions->clear();
    the_functions->clear();
    final_numbers->clear();
    fp_sets->clear();
    fit_parameters->clear();
    the_spectra->clear();
    stacks->clear();
    the_df_list->clear();
}

// Answers false to keep the window open, and tests in a fixed order: an owner that only hides the
// window, work under way, an owner that closes without a question, and last the user. The two work
// tests have opposite senses: refuse_while_work_runs answers true when closing may go on,
// refused_during_fit when it may not.
bool TKELDO_98_main::FormCloseQuery()
{
    QWidget* owner = parentWidget();
    if (owner && keldo_98_main_unit::owner_keeps_window(*owner)) {
        hide_window();
        return false;
    }
    // Closing frees the model that the work under way holds; a fit or study that has not announced
    // itself keeps the window open too, since the clean-up it refuses would leave the model behind.
    if (!refuse_while_work_runs(QStringLiteral("Closing the program")) || refused_during_fit())
        return false;
    // Reached only when owner_keeps_window declined, so for such an owner whose caption does not
    // ask for hiding. The window then closes without the question to the user.
    if (owner && owner->objectName().toLower().startsWith(QStringLiteral("varnel_inline_analysis")))
        return true;
    return extra_close_query();
}

bool TKELDO_98_main::extra_close_query()
{
    if (do_not_ask_if_exit)
        return true;
    return ask_yes_no(QStringLiteral("Are you sure to close the program? (All changes will be lost!)"));
}

void TKELDO_98_main::closeEvent(QCloseEvent* event)
{
    // FormClose runs only after the query has agreed, and before the event is accepted. An ignored
    // event leaves the window open, also when the query has hidden it for its owner.
    if (FormCloseQuery()) {
        FormClose();
        event->accept();
        main_form_closed(this);
    }
    else
        event->ignore();
}

void TKELDO_98_main::changeEvent(QEvent* event)
{
    // Qt sends this event on losing the activation as well as on gaining it. The isActiveWindow
    // test keeps a window that is just being left from taking the pointers back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        register_services();
    Tgeneric_keldo_object::changeEvent(event);
}

void TKELDO_98_main::hide_window()
{
    hide_last_object();
    QWidget::hide();
}

void TKELDO_98_main::Exit1Click()
{
    // close() sends a close event, so the menu entry goes through the same checks as the window's
    // own close button.
    close();
}

void TKELDO_98_main::exit_question_checkClick()
{
    do_not_ask_if_exit = !do_not_ask_if_exit;
    // The mark is set from the flag and never read back, so the two agree even if the menu entry
    // has switched its own mark on the click.
    exit_question_check->setChecked(do_not_ask_if_exit);
    show_message(translate(do_not_ask_if_exit
            ? QStringLiteral("The program exits without checking back with the user ...")
            : QStringLiteral("The program checks back with the user when \"Exit\" is clicked")));
}

void TKELDO_98_main::change_name(const QString& new_name)
{
    setWindowTitle(new_name);
    // The name goes into the title only; the tree node keeps its fixed caption whatever the window
    // is called.
    if (use_treeview && my_tree_node)
        my_tree_node->setText(0, QStringLiteral("Current objects"));
}

void TKELDO_98_main::refuse(const QString& operation) const
{
    show_message(operation + QStringLiteral(" is not available in this version of the program."));
}

// ---- The model by name ----

generic_keldo_object* TKELDO_98_main::object_from_name(const QString& name)
{
    // Captions are compared without letter case and outer blanks, so " Materials " finds the
    // materials list. The stack list gets the name as written and is asked after the first two
    // captions, so a stack's name comes before the captions tested below it. A name nobody knows
    // gives null.
    const QString key = name.toLower().trimmed();
    if (key == QStringLiteral("materials"))
        return the_df_list.get();
    if (key == QStringLiteral("layer stacks"))
        return stacks.get();
    if (generic_keldo_object* stack = stacks->object_from_name(name))
        return stack;
    if (key == QStringLiteral("spectra"))
        return the_spectra.get();
    if (key == QStringLiteral("fit parameters"))
        return fit_parameters.get();
    if (key == QStringLiteral("master parameters"))
        return masters.get();
    if (key == QStringLiteral("optical functions"))
        return the_functions.get();
    if (key == QStringLiteral("final numbers"))
        return final_numbers.get();
    return nullptr;
}

// The reverse of object_from_name: lower-cased, the captions returned here are the keys tested
// there, so a list's name leads back to the list. An object that is neither one of these lists nor
// known to the stacks gives an empty text.
QString TKELDO_98_main::name_from_object(generic_keldo_object* object)
{
    if (object == the_df_list.get())
        return QStringLiteral("Materials");
    if (object == stacks.get())
        return QStringLiteral("Layer stacks");
    const QString stack_name = stacks->name_from_object(object);
    if (!stack_name.isEmpty())
        return stack_name;
    if (object == the_spectra.get())
        return QStringLiteral("Spectra");
    if (object == fit_parameters.get())
        return QStringLiteral("Fit parameters");
    if (object == masters.get())
        return QStringLiteral("Master parameters");
    if (object == the_functions.get())
        return QStringLiteral("Optical functions");
    if (object == final_numbers.get())
        return QStringLiteral("Final numbers");
    return QString();
}

void TKELDO_98_main::broadcast(const QString& message)
{
    // The views come last, so the model lists have dealt with the message before the views receive
    // it.
    the_df_list->broadcast(message);
    stacks->broadcast(message);
    the_spectra->broadcast(message);
    fit_parameters->broadcast(message);
    views->broadcast(message);
}

std::vector<user_function*> TKELDO_98_main::optical_function_items() const
{
    return keldo_98_main_unit::items_in_order<user_function>(the_functions.get());
}

std::vector<final_number*> TKELDO_98_main::final_number_items() const
{
    return keldo_98_main_unit::items_in_order<final_number>(final_numbers.get());
}

bool TKELDO_98_main::delete_ok(generic_keldo_object* the_object)
{
    // The first refusal ends the chain and the remaining lists are not asked. The vacuum rule
    // stands in front, as it needs no answer from them.
    return keldo_98_main_unit::not_the_last_vacuum(*the_df_list, the_object) && the_df_list->delete_ok(the_object) && stacks->delete_ok(the_object) &&
           the_spectra->delete_ok(the_object) && fit_parameters->delete_ok(the_object) &&
           views->delete_ok(the_object);
}

bool TKELDO_98_main::value_item_delete_ok(const void* item)
{
    return ::value_item_delete_ok(*views, item);
}

bool TKELDO_98_main::fill_field(const QString& field_name, int32_t number_of_points, float minimum, float maximum,
                                spec_unit_type unit, std::vector<float>& values)
{
    // The materials have precedence: the spectra are asked only when no material answered for the
    // field name.
    if (the_df_list->fill_field(field_name, number_of_points, minimum, maximum, unit, values))
        return true;
    return the_spectra->fill_field(field_name, number_of_points, minimum, maximum, unit, values);
}

generic_keldo_object* TKELDO_98_main::layer_controller(const generic_keldo_object* layer) const
{
    for (int32_t i = 0; i < stacks->count(); ++i) {
        Tlayer_controller* stack = stacks->stack(i);
        // The test of stack inside the loop condition passes over a position without a stack.
        // Layers are compared by address, so an equal copy of a layer is not found.
        for (int32_t k = 0; stack && k < stack->count(); ++k)
            if (stack->entry(k) == layer)
                return stack;
    }
    return nullptr;
}

void TKELDO_98_main::execute_command(const QString& text)
{
    if (text == QStringLiteral("show_spectra"))
        show_spectra();
    if (text == QStringLiteral("hide_spectra"))
        hide_spectra();
    if (text == QStringLiteral("show_fit_parameters"))
        fit_parameters->show();
    if (text == QStringLiteral("hide_fit_parameters"))
        fit_parameters->hide();
}

// ---- engine_services ----

long double TKELDO_98_main::int_value(int32_t)
{
    return 0.0L;
}

long double TKELDO_98_main::fit_parameter_value(int32_t n)
{
    // Numbers count from 1, list positions from 0: n = 1 reads item 0. A null item gives 0.
    const fit_parameter* parameter = fit_parameters->item_at(n - 1);
    return parameter ? static_cast<long double>(parameter->best_value) : 0.0L;
}

// ---- engine_main_window_service ----

fit_parameter_list_service& TKELDO_98_main::the_fit_parameters()
{
    return *fit_parameters;
}

void TKELDO_98_main::create_view_element(const QString& kind, generic_keldo_object* source, int32_t x, int32_t y)
{
    views->create_view_element(kind, source, x, y);
}

void TKELDO_98_main::apply_fit_option_to_last_fitparameter(const QString& option)
{
    fit_parameters->apply_fit_option_to_last_fitparameter(option);
}


void TKELDO_98_main::show_fit_label(const QString& text)
{
    fit_label->setText(text);
}


void TKELDO_98_main::set_model_errors()
{
    the_spectra->set_model_errors();
}

// ---- view_owner ----

generic_list* TKELDO_98_main::source_list(view_source_list which)
{
    // There is no default branch, so a compiler that checks switches can point out a source added
    // to the enumeration later. The value none leads to null, which callers have to expect.
    switch (which) {
    case view_source_list::materials:
        return the_df_list.get();
    case view_source_list::spectra:
        return the_spectra.get();
    case view_source_list::distributions:
        return distributions.get();
    case view_source_list::special_computations:
        return the_special_computations.get();
    case view_source_list::devices:
        return the_spectrometers_list.get();
    case view_source_list::layer_stacks:
        return stacks.get();
    case view_source_list::master_parameters:
        return masters.get();
    case view_source_list::fit_parameters:
        return fit_parameters.get();
    case view_source_list::none:
        break;
    }
    return nullptr;
}

void TKELDO_98_main::set_view_object_name(const QString& text)
{
    view_object_name->setText(text);
}

void TKELDO_98_main::set_cursor_position_text(const QString& text)
{
    cursor_position_label->setText(text);
}

// ---- main_window_service ----

generic_list* TKELDO_98_main::object_list(engine_list which)
{
    switch (which) {
    case engine_list::materials:
        return the_df_list.get();
    case engine_list::layer_stacks:
        return stacks.get();
    case engine_list::spectra:
        return the_spectra.get();
    case engine_list::master_parameters:
        return masters.get();
    case engine_list::fit_parameters:
        return fit_parameters.get();
    case engine_list::fit_parameter_sets:
        return fp_sets.get();
    case engine_list::distributions:
        return distributions.get();
    case engine_list::special_computations:
        return the_special_computations.get();
    case engine_list::spectrometers:
        return the_spectrometers_list.get();
    case engine_list::optical_functions:
        return the_functions.get();
    case engine_list::final_numbers:
        return final_numbers.get();
    case engine_list::views:
        return views.get();
    // These two have no list here and give null, like a value outside the enumeration.
    case engine_list::batch_control:
    case engine_list::integral_quantities:
        break;
    }
    return nullptr;
}

bool TKELDO_98_main::owns(const generic_list& list) const
{
    // Compares addresses, so a list of the same kind in another main window is not owned. The
    // casts are needed because a braced list in a range-for must have elements of one type.
    for (const generic_list* own :
         {static_cast<const generic_list*>(the_df_list.get()), static_cast<const generic_list*>(stacks.get()),
          static_cast<const generic_list*>(the_spectra.get()), static_cast<const generic_list*>(masters.get()),
          static_cast<const generic_list*>(views.get()), static_cast<const generic_list*>(fp_sets.get()),
          static_cast<const generic_list*>(distributions.get()),
          static_cast<const generic_list*>(the_spectrometers_list.get()),
          static_cast<const generic_list*>(the_functions.get()), static_cast<const generic_list*>(final_numbers.get()),
          static_cast<const generic_list*>(the_special_computations.get()),
          static_cast<const generic_list*>(fit_parameters.get())})
        if (own == &list)
            return true;
    return false;
}

bool TKELDO_98_main::owns(const generic_keldo_object& object) const
{
    // Only the window itself and the spectra list as a whole count here; a single spectrum answers
    // false.
    return &object == this || &object == the_spectra.get();
}

void TKELDO_98_main::update_objects_depending_on_spectrum(generic_keldo_object* spectrum, generic_keldo_object*)
{
    if (spectrum)
        the_functions->update_functions_depending_on_spectrum(spectrum->name());
}

std::array<generic_list*, 4> TKELDO_98_main::fluctuating_lists() const
{
    return {the_df_list.get(), stacks.get(), the_spectra.get(), masters.get()};
}

int32_t TKELDO_98_main::no_fluctuating_quantities()
{
    // These two counts define the numbering of the fl_ methods below: the stacks' quantities
    // first, then those of the master parameters. Saving, restoring and random values run over all
    // four lists of fluctuating_lists instead.
    return stacks->no_fluctuating_quantities() + masters->no_fluctuating_quantities();
}

void TKELDO_98_main::fl_backup_values()
{
    for (generic_list* list : fluctuating_lists())
        list->fl_backup_values();
}

void TKELDO_98_main::fl_restore_values()
{
    for (generic_list* list : fluctuating_lists())
        list->fl_restore_values();
}

void TKELDO_98_main::fl_random_values()
{
    for (generic_list* list : fluctuating_lists())
        list->fl_random_values();
}

void TKELDO_98_main::fl_hi_value(int32_t i)
{
    // With 3 quantities in the stacks and 2 in the master parameters, i = 3 goes to the stacks as
    // 3 and i = 4 to the master parameters as 1.
    const int32_t in_stacks = stacks->no_fluctuating_quantities();
    if (i <= in_stacks)
        stacks->fl_hi_value(i);
    else
        masters->fl_hi_value(i - in_stacks);
}

void TKELDO_98_main::fl_lo_value(int32_t i)
{
    // The stacks' count is read again at each call, so when it changes, the same i can name
    // another quantity than before.
    const int32_t in_stacks = stacks->no_fluctuating_quantities();
    if (i <= in_stacks)
        stacks->fl_lo_value(i);
    else
        masters->fl_lo_value(i - in_stacks);
}

void TKELDO_98_main::fl_original_value(int32_t i)
{
    const int32_t in_stacks = stacks->no_fluctuating_quantities();
    if (i <= in_stacks)
        stacks->fl_original_value(i);
    else
        masters->fl_original_value(i - in_stacks);
}

void TKELDO_98_main::set_view_label(const QString& label, const QString& text)
{
    views->set_label(label, text);
}

void TKELDO_98_main::create_special_computation_view(int32_t position, int32_t x, int32_t y)
{
    views->create_view_element(QStringLiteral("Special computation view"), nullptr, x, y);
    // The position is given to the last element of the selected page, which is the view just
    // created; nothing may add another element in between. Without a selected page this step is
    // left out.
    if (TView_list* page = views->selected_page())
        page->set_special_computation_of_last(position);
    update_plot();
}

QString TKELDO_98_main::fl_variation_ID(int32_t i)
{
    // The split must stay the same as in fl_hi_value and its relatives, or the name would belong
    // to another quantity than the one varied.
    const int32_t in_stacks = stacks->no_fluctuating_quantities();
    return i <= in_stacks ? stacks->fl_variation_id(i) : masters->fl_variation_id(i - in_stacks);
}

void TKELDO_98_main::set_window_tilt_angle(int32_t)
{
    refuse(QStringLiteral("The window tilt angle"));
}

// ---- spectra_main_window ----

int32_t TKELDO_98_main::spectrometer_position(const spectrometer_device* device) const
{
    // This test is more than a shortcut: the cast below gives null for an item that is no
    // spectrometer_device, and such an item would match a null device. Positions count from 1, so
    // the device at index 2 gives 3, and 0 means not found.
    if (!device)
        return 0;
    for (int32_t i = 0; i < the_spectrometers_list->count(); ++i)
        if (dynamic_cast<const spectrometer_device*>(the_spectrometers_list->item(i)) == device)
            return i + 1;
    return 0;
}

QString TKELDO_98_main::path_for_automatic_spectrum_export()
{
    // The folder is set up at its first use. While no database folder is set, the call leaves the
    // path empty and the fallback below applies.
    if (automatic_spectrum_folder.isEmpty())
        generate_folders_for_automatic_actions();
    if (!automatic_spectrum_folder.isEmpty())
        return local_path(automatic_spectrum_folder);
    // Without a database folder the spectra go beside the program.
    const QString folder = file_in_application_directory(QStringLiteral("automatic_export"));
    create_folder(folder);
    return folder;
}
