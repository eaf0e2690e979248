// The smaller items of the main menu: the list windows and boards, help and web pages, the debug
// switch, settings entered in input boxes, the tests and copies for the outside instances, and the
// services that answer numbers and substrate spectra by name.

#include "engine/keldo_98_main.h"

#include "engine/password_files.h"
#include "fitting/batch_control.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/function_list.h"
#include "foundation/ansi_charset.h"
#include "foundation/default_values.h"
#include "foundation/error_messages.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/plot/pen_dialog.h"
#include "foundation/shell.h"
#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/susceptibility.h"
#include "objects/exchange/poi_substrate.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/report_w.h"
#include "views/views_list.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {
namespace main_menu_services_unit {

// An operation on outside instances: an error of an instance is said and the window goes on.
void saying_instance_errors(const std::function<void()>& operation)
{
    // Only errors of outside instances are caught; other exceptions pass on to the caller. What
    // the operation did before the error stays done.
    try {
        operation();
    } catch (const outside_instance_error& error) {
        show_message(error.text());
    }
}

// The operation on the outside instances; without instances it says that there is none.
void on_outside_instances(int32_t count, const std::function<void()>& operation)
{
    // Instances are numbered from 1, so this check also lets an operation use the first one
    // without testing again.
    if (count < 1) {
        show_message(QStringLiteral("There is no outside instance."));
        return;
    }
    saying_instance_errors(operation);
}

}  // namespace main_menu_services_unit
}  // namespace

// Fills the three menus it is handed and adds the "ZIMPA" menu to the main menu bar. The entries
// come in three kinds: plain ones, ones that need at least one outside instance, and ones that
// only report an instance's error. Which kind an entry needs depends on whether its method deals
// with these cases itself.
void TKELDO_98_main::create_menu_services(QMenu& lists, QMenu& options, QMenu& help)
{
    // Returns the action so that an entry with a check mark can be kept. The window is the context
    // object, so the connection ends with it.
    const auto entry = [this](QMenu& menu, const QString& caption, auto operation) {
        return menu.addAction(caption, this, operation);
    };
    lists.addSeparator();
    entry(lists, QStringLiteral("&Materials"), [this] { Dielectricfunctions1Click(); });
    entry(lists, QStringLiteral("&Spectra"), [this] { Spectra1Click(); });
    entry(lists, QStringLiteral("&Fit parameters"), [this] { Fitparameters1Click(); });
    entry(lists, QStringLiteral("Message board"), [this] { Messageboard2Click(); });
    entry(lists, QStringLiteral("Show first layer stack"), [this] { Showfirstlayerstack1Click(); });
    lists.addSeparator();
    entry(lists, QStringLiteral("Configuration information"), [this] { Report1Click(); });
    entry(lists, QStringLiteral("Object data to workbook"), [this] { object_data_to_workbook(); });
    entry(lists, QStringLiteral("Save simulated spectra as target spectra"),
          [this] { save_simulated_spectra_as_target_spectra(); });
    entry(lists, QStringLiteral("Pens"), [] { set_pen_properties(); });
    // Kept in a member because the click handler sets the check mark from the flag.
    Mergesamplenameandindex1 = entry(lists, QStringLiteral("Merge sample name and index"),
                                     [this] { Mergesamplenameandindex1Click(); });
    Mergesamplenameandindex1->setCheckable(true);
    // Setting the mark from code does not emit triggered, so building the menu does not flip the
    // flag.
    Mergesamplenameandindex1->setChecked(merge_sample_name_and_index);
    entry(lists, QStringLiteral("Clear error messages"), [] { error_messages_clear(); });
    entry(lists, QStringLiteral("Clear fit statistics"), [this] { Clearfitstatistics1Click(); });
    entry(lists, QStringLiteral("Password"), [this] { Password1Click(); });
    entry(lists, QStringLiteral("Export scripts"), [this] { export_scripts(); });

    QMenu* debug = options.addMenu(QStringLiteral("Debug information"));
    entry(*debug, QStringLiteral("On"), [this] { set_debug_information(true); });
    entry(*debug, QStringLiteral("Off"), [this] { set_debug_information(false); });
    entry(options, QStringLiteral("Set minimum value for gamma in OJL models"),
          [this] { SetminimumvalueforgammainOJLmodels1Click(); });
    entry(options, QStringLiteral("Activate hardware components when loading"),
          [this] { Activatehardwarecomponentswhenloading1Click(); });
    entry(options, QStringLiteral("Do not activate hardware components when loading"),
          [this] { Donotactivatehardwarecomponentswhenloading1Click(); });
    entry(options, QStringLiteral("Set script to be executed after loading"), [this] { set_after_loading_script(); });
    QMenu* tec5 = options.addMenu(QStringLiteral("tec5"));
    entry(*tec5, QStringLiteral("Set initialization mode"), [this] { set_tec5_ini_mode(); });
    entry(*tec5, QStringLiteral("Set default ini file"), [this] { set_tec5_default_ini_file(); });
    entry(*tec5, QStringLiteral("Set ini file specific for this configuration"),
          [this] { set_tec5_specific_ini_file(); });

    QMenu* instances = MainMenu1->addMenu(QStringLiteral("ZIMPA"));
    // The number of instances is read at each click, not when the menu is built, so a later change
    // of the number counts at once. The local helper entry is captured by reference only for the
    // building; the stored action holds just the window and the method pointer, by value.
    const auto instance_entry = [this, &entry](QMenu& menu, const QString& caption, auto operation) {
        entry(menu, caption, [this, operation] {
            main_menu_services_unit::on_outside_instances(external_ole_servers_number_of, [this, operation] {
                (this->*operation)();
            });
        });
    };
    QMenu* show = instances->addMenu(QStringLiteral("Show"));
    instance_entry(*show, QStringLiteral("first instance"), &TKELDO_98_main::external_ole_servers_show_first);
    instance_entry(*show, QStringLiteral("all instances"), &TKELDO_98_main::external_ole_servers_show_all);
    instance_entry(*show, QStringLiteral("specific instance"), &TKELDO_98_main::external_ole_servers_show_specific);
    instance_entry(*instances, QStringLiteral("Hide all"), &TKELDO_98_main::external_ole_servers_hide_all);
    // Has no check for a missing instance: "Set number of instances" must work while there are
    // none, since it is how the first ones can be asked for.
    const auto saying_entry = [this, &entry](QMenu& menu, const QString& caption, auto operation) {
        entry(menu, caption, [this, operation] {
            main_menu_services_unit::saying_instance_errors([this, operation] { (this->*operation)(); });
        });
    };
    saying_entry(*instances, QStringLiteral("Set number of instances"), &TKELDO_98_main::edit_number_of_ole_servers);
    saying_entry(*instances, QStringLiteral("Method file"), &TKELDO_98_main::Methodfile1Click);
    saying_entry(*instances, QStringLiteral("Select method and copy to all instances"),
                 &TKELDO_98_main::Methodfile1Click);
    saying_entry(*instances, QStringLiteral("Copy client configuration to all instances"),
                 &TKELDO_98_main::copy_client_configuration_to_all_instances);
    saying_entry(*instances, QStringLiteral("Copy batch control content to all instances"),
                 &TKELDO_98_main::copy_batch_control_to_all_instances);
    // These three need no wrapper. The check catches the error of each instance itself, and both
    // tests pass through on_outside_instances.
    entry(*instances, QStringLiteral("Check if servers are alive"), [this] { check_if_servers_are_alive(); });
    entry(*instances, QStringLiteral("Test batch control"), [this] { test_batch_control(); });
    entry(*instances, QStringLiteral("Test batch control 2"), [this] { test_batch_control_2(); });

    entry(help, QStringLiteral("KELDO &help"), [this] { KELDOonlinehelp2Click(); });
    // The address is read at the click; open_web_page reports one that is still empty.
    entry(help, QStringLiteral("News"), [this] { open_web_page(news_address); });
    entry(help, QStringLiteral("First steps (flash animation, internet connection required)"),
          [this] { open_web_page(first_steps_address); });
    entry(help, QStringLiteral("Video tutorials (internet connection required)"),
          [this] { open_web_page(video_tutorials_address); });
    entry(help, QStringLiteral("FAQ (internet connection required)"), [this] { open_web_page(faq_address); });
}

// ---- List windows and boards ----

void TKELDO_98_main::show_after_password(Tgeneric_keldo_object& list)
{
    // The one gate for the materials, spectra and fit parameter lists: nothing is shown unless the
    // password check succeeds.
    if (check_password(keldo_password))
        list.show_in_new_window();
}

void TKELDO_98_main::Dielectricfunctions1Click()
{
    show_after_password(*the_df_list);
}

void TKELDO_98_main::Spectra1Click()
{
    show_after_password(*the_spectra);
}

void TKELDO_98_main::Fitparameters1Click()
{
    show_after_password(*fit_parameters);
}

void TKELDO_98_main::Messageboard2Click()
{
    // Asked before the board is created, so a refused password leaves no new board behind.
    if (!check_password(keldo_password))
        return;
    create_message_board();
    message_board->show_in_new_window();
}

void TKELDO_98_main::Showfirstlayerstack1Click()
{
    // The list counts from 0, unlike the stack numbers that scripts use.
    if (Tlayer_controller* first = stacks->stack(0))
        first->show_in_new_window();
    else
        show_message(QStringLiteral("Error: No layer stack found."));
}

// The object report of the window, then every material, layer stack, spectrum and view page under
// its list's name, one a line in the first column of the engine-wide workbook's sheet "Object info",
// which is shown.
void TKELDO_98_main::Report1Click()
{
    Treport_window* book = engine_report_window();
    // The sheet must be selected before clear_sheet, which takes no name and works on the active
    // sheet.
    if (!book || !select_object_info_sheet(book))
        return;
    book->clear_sheet();
    QStringList lines{QStringLiteral("_____ KELDO object report _____"), QString(), QStringLiteral("Name: ") + name(),
                      QStringLiteral("Type: ") + type_spec.text()};
    // The four lists have different types, so the element type is spelled out as a pointer to
    // their common base. Their order here is the order of the report.
    for (generic_list* list : std::initializer_list<generic_list*>{the_df_list.get(), stacks.get(),
                                                                    the_spectra.get(), views.get()}) {
        // An empty line and the list's own name head each section, also when the list holds
        // nothing.
        lines << QString() << list->list_object().name() + u':';
        for (int32_t i = 0; i < list->count(); ++i)
            if (const generic_keldo_object* item = list->item(i))
                lines << QStringLiteral("   ") + item->name();
    }
    const QString sheet = book->active_sheet_name();
    for (qsizetype row = 0; row < lines.size(); ++row)
        book->write_cell_text(sheet, int(row) + 1, 1, lines[row]);
    book->show();
}

void TKELDO_98_main::save_simulated_spectra_as_target_spectra()
{
    // Gaps in the list are skipped, and the plot is redrawn once after the last spectrum instead
    // of once for each.
    for (int32_t i = 0; i < the_spectra->count(); ++i)
        if (TSpectrum_simulation* spectrum = the_spectra->spectrum(i))
            spectrum->save_simulated_spectrum_as_target_spectrum();
    update_plot();
}

void TKELDO_98_main::Mergesamplenameandindex1Click()
{
    // The flag is what counts and the check mark follows it. Qt has already toggled the mark when
    // the click arrives; setting it again from the flag keeps both equal when the method is called
    // without a click. The pointer is tested so that the flag can also change without a menu
    // entry.
    merge_sample_name_and_index = !merge_sample_name_and_index;
    if (Mergesamplenameandindex1)
        Mergesamplenameandindex1->setChecked(merge_sample_name_and_index);
}

void TKELDO_98_main::Clearfitstatistics1Click()
{
    fit_label->clear();
}

void TKELDO_98_main::Password1Click()
{
    // The configuration keeps the password in one-byte characters: one with characters it would
    // turn into '?' could never open the lock again.
    QString changed = keldo_password;
    // The change is made on a copy, so a password refused below leaves the present one in force.
    change_password(changed, true);
    // Converting to one-byte characters and back must give the same text; a single character that
    // does not survive makes the two differ.
    if (from_ansi(to_ansi(changed)) != changed) {
        show_message(QStringLiteral("The password holds characters the configuration cannot store (it takes "
                                    "Western European letters, digits and signs only). Password is not changed!"));
        return;
    }
    // No more than the first 30 characters are kept.
    keldo_password = changed.left(30);
}

// ---- Help and web pages ----

void TKELDO_98_main::KELDOonlinehelp2Click()
{
    open_help_file(QStringLiteral("keldo3.chm"));
}

void TKELDO_98_main::open_help_file(const QString& name)
{
    // The name is relative to the program folder; the separator is added only where it is needed.
    const QString file = check_path_for_backslash(program_folder()) + name;
    if (!help_file_present(file))
        return;
    if (!shell_open(file))
        show_message(QStringLiteral("Help file ") + file + QStringLiteral(" could not be opened."));
}

void TKELDO_98_main::open_web_page(const QString& address)
{
    // An address of nothing but blanks counts as not set and is not handed to the system.
    if (address.trimmed().isEmpty()) {
        show_message(QStringLiteral("No web address set."));
        return;
    }
    if (!shell_open(address))
        show_message(QStringLiteral("Web page ") + address + QStringLiteral(" could not be opened."));
}

void TKELDO_98_main::set_debug_information(bool on)
{
    // Both flags are switched together, so reading and the message board agree on whether debug
    // information is wanted.
    debug_info_in_message_board = on;
    read_debug_info = on;
}

// ---- Settings in input boxes ----

void TKELDO_98_main::SetminimumvalueforgammainOJLmodels1Click()
{
    // The box opens with the present minimum, written with one decimal. The same variable takes
    // the reply, so after an error the rejected text is offered again for correction.
    QString answer = single_to_string(ojl_model_minimum_gamma, 0, 1);
    while (true) {
        // A cancelled box keeps the minimum instead of asking without end.
        if (!dialogs().input_box(QStringLiteral("OJL models"), QStringLiteral("Set minimum of gamma [1/cm]: "),
                                 answer))
            return;
        float value = 0.0f;
        // The minimum is changed only after both tests: "abc" fails the conversion, while "0" and
        // "-5" fail the comparison, and all of them lead to the message and another round.
        if (number_from_string(answer, value) && value > 0.0f) {
            ojl_model_minimum_gamma = value;
            return;
        }
        show_message(QStringLiteral("Error! ") + answer +
                     QStringLiteral(" could not be converted to a valid number for the minimum of gamma.") + u'\n' +
                     QStringLiteral("The value must be positive.   Try again!"));
    }
}

// ---- Outside instances ----

void TKELDO_98_main::Methodfile1Click()
{
    // The method is selected first because the load that follows is given no file name.
    select_fit_method_of_ole_servers();
    external_ole_servers_load_default_method();
}

// Saves the present configuration to a temporary file and has the instances load that file as
// their method. The normal save routine is used for this, so the name in the save dialog, the
// number of instances and the window title are put back afterwards, and the user's own file name
// stays the one for the next save.
void TKELDO_98_main::copy_client_configuration_to_all_instances()
{
    const QString file_name = temporary_filename_in_user_folder();
    const QString former_name = ObjectSaveDialog.file_name;
    const int32_t instances = external_ole_servers_number_of;
    // The copy must not ask for instances of its own.
    external_ole_servers_number_of = 0;
    ObjectSaveDialog.file_name = file_name;
    // The result is only noted here. Returning at once on failure would leave the temporary name
    // in the dialog and the number of instances at zero.
    const bool saved = save_configuration();
    // Must be restored before the method is loaded below; with zero the load would find no
    // instance to serve.
    external_ole_servers_number_of = instances;
    ObjectSaveDialog.file_name = former_name;
    // Rebuilt from the former name, because saving can have put the temporary one into the title.
    setWindowTitle(application_name() + u' ' + former_name);
    if (!saved)
        return;
    // Set before the load, which takes no argument. It stays set afterwards, so a later load of
    // the default method uses the temporary file again.
    external_ole_servers_method = file_name;
    external_ole_servers_load_default_method();
}

// Asks each instance for its own index, shows the answers as a table and returns the same text for
// a caller that wants it. With no instances the table is just its heading.
QString TKELDO_98_main::check_if_servers_are_alive()
{
    QString text = QStringLiteral("Index   Server respone");
    // Runs from 1 up to and including the number of instances; index 0 is not asked.
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i) {
        QString answer;
        try {
            answer = external_ole_servers[size_t(i)]->read(QStringLiteral("my_zimpa_index")).toString();
        } catch (const outside_instance_error&) {
            answer = QStringLiteral("not answering");
        }
        text += u'\n' + QString::number(i) + QStringLiteral("      ") + answer;
    }
    show_message(text);
    return text;
}

void TKELDO_98_main::test_batch_control()
{
    // Works on the first instance alone; the helper has made sure that there is one before index 1
    // is used.
    main_menu_services_unit::on_outside_instances(external_ole_servers_number_of, [this] {
        external_ole_servers[1]->invoke(QStringLiteral("batch_fit_single_sample"), {5});
    });
}

void TKELDO_98_main::test_batch_control_2()
{
    // Takes the fit parameter values of the first instance over into this program and enters them
    // in row 6 of the batch control here. The steps build on each other: values and spectra must
    // be in place before the data are updated, and the parameters are entered at the end.
    main_menu_services_unit::on_outside_instances(external_ole_servers_number_of, [this] {
        // The instance is read before anything is changed here, so an error at this point leaves
        // parameters and spectra as they were.
        const QString values =
            external_ole_servers[1]->read(QStringLiteral("fit_parameter_values_as_text")).toString();
        fit_parameters->fpv_import_from_text(values);
        the_batch_control->loadspectra_at(6);
        update_data();
        update_plot();
        the_batch_control->Enterfitparameters_in(6);
    });
}

// ---- Services ----

float TKELDO_98_main::get_number_from_search_string(const QString& text)
{
    // A text that is not found gives 0, which looks the same as a real zero;
    // number_from_search_string tells the two apart.
    float value = 0.0f;
    number_from_search_string(text, value);
    return value;
}

// Looks the text up in three places and stops at the first hit: the fit deviation, then the fit
// parameters, then the functions. A fit parameter therefore hides a function that answers to the
// same text.
bool TKELDO_98_main::number_from_search_string(const QString& text, float& value)
{
    // Compared in lower case, so "Fit Deviation" is found as well.
    if (text.toLower() == QStringLiteral("fit deviation")) {
        value = fit_deviation();
        return true;
    }
    bool found = false;
    // The lookup reports success through found; its number alone proves nothing, since 0 can be a
    // valid value.
    value = fit_parameters->get_number_from_search_string(text, found);
    if (!found)
        value = the_functions->get_number_from_search_string(text, found);
    // Whatever the last lookup returned is replaced, so the caller gets exactly 0 together with
    // false.
    if (!found)
        value = 0.0f;
    return found;
}

// Samples two measured spectra at n evenly spaced positions into a new substrate object, which the
// caller owns. The result is null when either index gives no spectrum or one of them has no
// measured data.
std::unique_ptr<poi_substrate> TKELDO_98_main::generate_substrate_poi(int32_t n, spec_unit_type unit,
                                                                     int32_t transmittance_index,
                                                                     int32_t reflectance_index, float thickness_cm,
                                                                     float maximum, float minimum)
{
    const TSpectrum_simulation* transmittance = the_spectra->spectrum(transmittance_index);
    const TSpectrum_simulation* reflectance = the_spectra->spectrum(reflectance_index);
    if (!transmittance || !reflectance || !transmittance->experiment || !reflectance->experiment)
        return nullptr;
    auto substrate = std::make_unique<poi_substrate>();
    // The limits go in as minimum, then maximum, the reverse of this method's own parameter order.
    substrate->set_spectral_range(minimum, maximum, n, uint8_t(unit));
    substrate->thickness_cm = thickness_cm;
    // The substrate's own number of points bounds the loop, while the step is taken from n: with n
    // = 5 from 400 to 800 the step is 100, and i = 2 lies at 600.
    for (int32_t i = 0; i < substrate->no_points; ++i) {
        // A single point lies at the minimum.
        const float x = substrate->no_points > 1 ? minimum + float(i) * (maximum - minimum) / float(n - 1) : minimum;
        // The spacing is even in the requested unit, but the measured data are looked up by
        // wavenumber, so each position is converted first. Both spectra are read at the same
        // wavenumber, which keeps r and t of one index together.
        const float wavenumber = wavenumber_from_spectral_position(unit, x);
        substrate->r[size_t(i)] = reflectance->experiment->interpol(wavenumber);
        substrate->t[size_t(i)] = transmittance->experiment->interpol(wavenumber);
    }
    return substrate;
}
