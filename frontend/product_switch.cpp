// The product switch, the cloning of the current product and the Panes tab text.

#include "coating_line/coating_line_globals.h"
#include "coating_line/intake_resume.h"
#include "coating_line/product_folders.h"
#include "coating_line/results_tab.h"
#include "engine/password_files.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/safe_copy.h"
#include "foundation/sprachen.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "frontend/tovra_main.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <stdexcept>

namespace {
namespace product_switch_unit {

// The closing slash matters: copy_product appends names and ___temp/ directly to this path.
QString products_folder()
{
    return tovra_file(QStringLiteral("database/products/"));
}

QString products_list_file()
{
    return tovra_file(QStringLiteral("database/products/products.ini"));
}

QString current_product_folder()
{
    return tovra_file(QStringLiteral("database/current_product/"));
}

// A new word table from the product's file of that name; false, with the table left as it was,
// when the product has no such file.
bool load_product_word_table(const QString& name, std::unique_ptr<sprachen>& table)
{
    const QString file = product_file(name);
    if (!exist(file))
        return false;
    table = std::make_unique<sprachen>();
    table->load_from_file(file);
    return true;
}

}  // namespace product_switch_unit
}  // namespace

// Lists the steps of a switch in the order change_product runs them. The steps take no arguments
// and hand results on through members: set_product sets the name that rebuild_coating_line reads,
// the rebuilt line supplies the heads for update_vn_selection, and connect_database makes the
// intake that resume_result_intake needs. create_current_product_folder has to come before
// generate_new_file, which writes into that folder. Moving a step means checking what it reads and
// which step sets it.
const std::vector<Tfrontend_tovra::product_switch_step>& Tfrontend_tovra::product_switch_steps()
{
    using w = Tfrontend_tovra;
    static const std::vector<product_switch_step> steps = {
        {"show_results_tab", &w::show_results_tab},
        {"go_offline", &w::go_offline},
        {"clear_filtered_results", &w::clear_filtered_results},
        // Until here the old product is current: what these save goes to its folder.
        {"save_statistics_all_vn", &w::save_statistics_all_vn},
        {"post_pending_edits", &w::post_pending_edits},
        {"save_product_settings", &w::save_product_settings},
        {"shut_down_sql_mirror", &w::shut_down_sql_mirror},
        {"set_product", &w::set_product},
        {"announce_product_change", &w::announce_product_change},
        {"rebuild_coating_line", &w::rebuild_coating_line},
        {"read_decimal_lookup", &w::read_decimal_lookup},
        {"show_coating_line_info", &w::show_coating_line_info},
        {"center_panes", &w::center_panes},
        {"reset_product_id", &w::reset_product_id},
        {"read_ini_file", &w::read_ini_file},
        {"generate_first_pane", &w::generate_first_pane},
        {"connect_database", &w::connect_database},
        {"load_product_settings", &w::load_product_settings},
        {"set_results_path", &w::set_results_path},
        {"update_vn_selection", &w::update_vn_selection},
        {"create_current_product_folder", &w::create_current_product_folder},
        {"empty_current_product_folder", &w::empty_current_product_folder},
        {"generate_new_file", &w::generate_new_file},
        {"show_product_label", &w::show_product_label},
        {"initialize_statistics", &w::initialize_statistics},
        {"read_sql_access_files", &w::read_sql_access_files},
        {"read_sql_export_items", &w::read_sql_export_items},
        {"remove_main_menu", &w::remove_main_menu},
        {"enable_profiles_tab", &w::enable_profiles_tab},
        {"read_lyrics", &w::read_lyrics},
        {"initiate_sql_connection", &w::initiate_sql_connection},
        {"set_sql_export_basename", &w::set_sql_export_basename},
        {"get_prediction_and_inspection_settings", &w::get_prediction_and_inspection_settings},
        // Last, once the mirror and the historian are connected: the records filed again reach them.
        {"resume_result_intake", &w::resume_result_intake},
    };
    return steps;
}

// Runs the steps one after another on the window itself; the first exception ends the run, and the
// steps already done are not undone. A refused name, or a line still in use, returns before the
// first step.
void Tfrontend_tovra::change_product(const QString& product_name)
{
    const QString refusal = product_name_refusal(product_name);
    if (!refusal.isEmpty()) {
        show_message(refusal);
        return;
    }
    // The switch builds the line anew: work that holds it (an analysis method's SQL step) ends first.
    if (!refuse_while_held(the_coating_line.get(), QStringLiteral("Loading the product ") + product_name))
        return;
    // The new name waits here until set_product copies it to product; the saving steps before that
    // still need the old name.
    switching_to_ = product_name;
    // Becomes true only after the last step has returned; an exception in a step leaves it false.
    product_switch_complete_ = false;
    try {
        for (const product_switch_step& step : product_switch_steps())
            run_product_switch_step(step);
        product_switch_complete_ = true;
    } catch (const std::exception& error) {
        // generate_new_file encodes its message with toLocal8Bit, so the text is decoded the same
        // way here; another encoding would garble letters outside ASCII.
        memo(QString::fromLocal8Bit(error.what()));
        go_offline();
    }
}

void Tfrontend_tovra::run_product_switch_step(const product_switch_step& step)
{
    (this->*step.run)();
}

void Tfrontend_tovra::show_results_tab()
{
    PageControl->setCurrentWidget(results);
}

void Tfrontend_tovra::clear_filtered_results()
{
    store.filtered_poi_results.clear();
}

void Tfrontend_tovra::save_statistics_all_vn()
{
    if (the_coating_line)
        statistics.save_statistics_all_vn(*the_coating_line, store.poi_results);
}

void Tfrontend_tovra::post_pending_edits() {}


void Tfrontend_tovra::set_product()
{
    // The intake works in the old product's exchange folder and journal.
    intake.reset();
    // From here on product names the new product; rebuild_coating_line, generate_new_file and
    // set_sql_export_basename read it.
    product = switching_to_;
}

void Tfrontend_tovra::announce_product_change()
{
    memo(QString(39, u'_'));
    memo(QString());
    memo(make_time_string() + QStringLiteral(": Product change"));
    memo(QStringLiteral("New product: ") + product);
}

void Tfrontend_tovra::rebuild_coating_line()
{
    // The existing line object is filled anew rather than replaced, so pointers to the object
    // itself stay valid. The ring buffers are activated only after initialize has been given the
    // new product.
    the_coating_line->initialize(product);
    the_coating_line->activate_ring_buffers();
}

void Tfrontend_tovra::read_decimal_lookup()
{
    // Emptied before the file is looked for: a product without tovra_decimals.ini must not keep
    // the previous product's decimals.
    decimals_lookup = dictionary_type();
    const QString file = product_file(QStringLiteral("tovra_decimals.ini"));
    if (exist(file))
        decimals_lookup.load_from_file(file);
}

void Tfrontend_tovra::show_coating_line_info()
{
    QStringList lines;
    the_coating_line->give_info(lines);
    memo(QString());
    for (const QString& line : lines)
        memo(line);
    memo(QString());
}

void Tfrontend_tovra::center_panes()
{
    // The middle of the line's height: a top of 100 and a height of 600 give 400.
    the_pane_list->center_panes = the_coating_line->top + the_coating_line->height * 0.5f;
}

void Tfrontend_tovra::reset_product_id()
{
    product_id = 1;
}

void Tfrontend_tovra::generate_first_pane()
{
    the_pane_list->generate_new_object(QString::number(product_id), *the_coating_line);
}

// Connects the store and the statistics to the rebuilt line, then creates a new intake in place of
// the one set_product released. The order matters, because the intake is built on the store and
// the line. It receives bare pointers to the line and the pane list, which give it no ownership of
// them.
void Tfrontend_tovra::connect_database()
{
    store.connect_database(*the_coating_line);
    statistics.re_build_statistics_database(*the_coating_line);
    intake = std::make_unique<result_intake>(store, the_coating_line.get(), the_pane_list.get());
    // This and the record limit are set after construction, so they have to be in place before
    // resume_result_intake uses the intake at the end of the switch.
    intake->steps = this;
    intake->max_number_of_imported_records = max_number_of_imported_records;
}

void Tfrontend_tovra::set_results_path()
{
    results_path = result_intake::results_path();
}

void Tfrontend_tovra::update_vn_selection()
{
    QComboBox* box = results->vn_selection;
    {
        // Clearing and refilling a combo box changes its current index and would emit signals for
        // half-built states. They stay blocked until the scope ends.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItem(QStringLiteral("All"));
        for (const varnel* head : the_coating_line->heads())
            box->addItem(head->name);
        QStringList channels;
        // These channels are optional and go only into the results selection, after the heads; the
        // statistics selection below lists the heads alone.
        const QString channels_file = product_file(QStringLiteral("tovra_sr_scanner_channels.ini"));
        if (exist(channels_file) && load_string_list(channels_file, channels))
            box->addItems(channels);
        box->setCurrentText(QStringLiteral("All"));
    }
    {
        const QSignalBlocker blocker(vn_selection_statistics);
        vn_selection_statistics->clear();
        vn_selection_statistics->addItem(QStringLiteral("All"));
        for (const varnel* head : the_coating_line->heads())
            vn_selection_statistics->addItem(head->name);
        vn_selection_statistics->setCurrentText(QStringLiteral("All"));
    }
    // Called explicitly because the blocked boxes announced nothing; it runs once, when both are
    // filled and set back to All.
    results->update_database_display();
}

void Tfrontend_tovra::create_current_product_folder()
{
    const QString folder = product_switch_unit::current_product_folder();
    if (QFileInfo(local_path(folder)).isDir())
        return;
    QDir().mkpath(local_path(folder));
    show_message(folder + QStringLiteral(" created"));
}

void Tfrontend_tovra::empty_current_product_folder()
{
    delete_all_Files_in_folder(product_switch_unit::current_product_folder(), QStringLiteral("*.*"));
}

// Marks the current product by a file whose name and single line are both the product name: for
// product A12, database/current_product/A12 holds the line A12. A failed write throws, which ends
// the switch in change_product and puts the text in the memo.
void Tfrontend_tovra::generate_new_file()
{
    const QString file = product_switch_unit::current_product_folder() + product;
    if (!save_string_list({product}, file))
        throw std::runtime_error(
            (QStringLiteral("Error: the current-product file ") + file + QStringLiteral(" could not be written."))
                .toLocal8Bit()
                .toStdString());
}

void Tfrontend_tovra::show_product_label()
{
    product_label->setText(QStringLiteral("Current product: ") + product);
}

void Tfrontend_tovra::initialize_statistics()
{
    the_coating_line->initialize_statistics();
}

void Tfrontend_tovra::resume_result_intake()
{
    finish_interrupted_new_database();
    // The leading :: in the call picks the free function; the bare name would find this member,
    // which takes no arguments. analysis_method_index was read by load_product_settings earlier in
    // the switch.
    if (intake)
        ::resume_result_intake(*intake, store, statistics, *the_coating_line, analysis_method_index);
}


void Tfrontend_tovra::read_sql_export_items()
{
    // Without the file sql_export_items still holds the earlier table, so sql_export_customized
    // has to be tested before the table is used.
    sql_export_customized =
        product_switch_unit::load_product_word_table(QStringLiteral("sql_export_items.bin"), sql_export_items);
}

void Tfrontend_tovra::remove_main_menu()
{
    if (operator_page_only)
        menuBar()->hide();
}

void Tfrontend_tovra::enable_profiles_tab()
{
    // A profiles_no_groups of 0 greys the tab out without removing it. Both states are set on each
    // switch, because the previous product's state would otherwise stay.
    PageControl->setTabEnabled(PageControl->indexOf(profiles), profiles_settings.profiles_no_groups > 0);
}

void Tfrontend_tovra::read_lyrics()
{
    // As with the export items, false can go together with a table left from the previous product,
    // so translate_all runs only after a load.
    translate_it = product_switch_unit::load_product_word_table(QStringLiteral("lyrics.bin"), translations);
    if (translate_it)
        translate_all();
}


void Tfrontend_tovra::set_sql_export_basename()
{
    sql_export_basename = customer_historian::basename_for(product);
}

void Tfrontend_tovra::show_pane_info()
{
    pane_info->clear();
    QStringList lines;
    the_pane_list->give_info(lines);
    for (const QString& line : lines)
        pane_info->appendPlainText(line);
}

// ---- Cloning ----

void Tfrontend_tovra::Cloneselectedproduct1Click()
{
    if (check_password(tovra_password))
        clone_current_product();
}

void Tfrontend_tovra::clone_current_product()
{
    // Cancel leaves the proposal, the current name, which the duplicate check refuses.
    QString name = product;
    dialogs().input_box(QStringLiteral("New product"), QStringLiteral("Enter new product name: "), name);
    const QString refusal = product_name_refusal(name);
    if (!refusal.isEmpty()) {
        show_message(refusal);
        return;
    }
    if (product_is_listed(name)) {
        show_message(QStringLiteral("Sorry - this product exists already! Try again ..."));
        return;
    }
    // The list names the product only once its folder is complete.
    if (!copy_product(name) || !update_product_list(name))
        return;
    change_product(name);
    clean_new_product();
}

// Compares without regard to case, because Windows treats folder names that differ only in case as
// the same folder: with Line7 present, LINE7 counts as taken.
bool Tfrontend_tovra::product_is_listed(const QString& name) const
{
    QStringList list;
    load_string_list(product_switch_unit::products_list_file(), list);
    for (const QString& line : list)
        if (line.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    // A folder of that name that the list does not name would be merged into.
    QStringList folders;
    number_of_subfolders(product_switch_unit::products_folder(), folders);
    for (const QString& folder : folders)
        if (folder.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Tfrontend_tovra::update_product_list(const QString& name)
{
    const QString file = product_switch_unit::products_list_file();
    QStringList list;
    load_string_list(file, list);
    list << name;
    if (save_string_list(list, file))
        return true;
    show_message(QStringLiteral("Error: the product list ") + file + QStringLiteral(" could not be written."));
    return false;
}

// Copies by way of a side folder so that a half-finished copy does not appear under the new name.
// For product A cloned to B, CopyDir yields ___temp/A, the first move renames it to ___temp/B and
// the second puts it among the products as B. The && chain stops at the first failure, and the
// result tells the caller whether the whole chain succeeded.
bool Tfrontend_tovra::copy_product(const QString& name)
{
    const QString products = local_path(product_switch_unit::products_folder());
    const QString temporary = products + QStringLiteral("___temp/");
    // No slash at the end: QFileInfo::fileName returns an empty string for a path that ends in
    // one, and the first move below needs the folder's name.
    const QString source = local_path(tovra_file(QStringLiteral("database/products/") + product));
    // A folder left by an interrupted clone goes first.
    DeleteDirectory(temporary);
    const bool copied = QDir().mkpath(temporary) && CopyDir(source, temporary) &&
                        move_file_without_replacing(temporary + QFileInfo(source).fileName(), temporary + name) &&
                        move_file_without_replacing(temporary + name, products + name);
    // Runs after success and failure alike; after success the copy has already been moved out.
    DeleteDirectory(temporary);
    if (!copied)
        show_message(QStringLiteral("Error: the product ") + product + QStringLiteral(" could not be copied to ") +
                     name + QStringLiteral("."));
    return copied;
}

void Tfrontend_tovra::clean_new_product()
{
    clean_folders_click();
    menu_entry(QStringLiteral("Actions/Clear database"))->trigger();
}
