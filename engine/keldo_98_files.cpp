// The engine main window's configuration files: loading and saving through the object-file code,
// the generation a save writes, the recent files and the database folder.

#include "engine/keldo_98_main.h"

#include "engine/known_configurations.h"

#include "foundation/database_folder.h"
#include "foundation/default_values.h"
#include "foundation/error_messages.h"
#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/running_work.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "objects/model_flags.h"
#include "objects/object_file.h"
#include "objects/whole_replacement.h"
#include "views/views_list.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTimer>
#include <QUrl>

namespace {
namespace keldo_98_files_unit {

// The four file types of the save dialog.
constexpr int this_version = 1;
constexpr int version_2_2 = 2;
constexpr int version_2_0 = 3;
constexpr int user_defined_version = 4;

constexpr float generation_2_2 = 2.20001f;
constexpr float generation_2_0 = 2.00001f;
constexpr float user_generation_step = 1e-5f;

QString recent_files_path()
{
    return file_in_application_directory(QStringLiteral("recent filenames.txt"));
}

// Asks until the text is a number above 0.
float ask_user_generation()
{
    for (;;) {
        QString text = QStringLiteral("2.0");
        if (!dialogs().input_box(QStringLiteral("KELDO version"),
                                 QStringLiteral("Enter KELDO version for saving the configuration: "), text))
            continue;
        float generation = 0.0f;
        if (number_from_string(text, generation) && generation > 0.0f)
            return generation + user_generation_step;
    }
}

}  // namespace keldo_98_files_unit
}  // namespace

bool TKELDO_98_main::load_configuration()
{
    // Refused before reading: the callers give the file dialogs their names back as for a refused file.
    last_file_refused = refused_during_fit() || !refuse_while_work_runs(QStringLiteral("Loading a configuration"));
    if (last_file_refused)
        return false;
    // A file that holds no configuration, or one of a generation younger than this program reads, is
    // refused before anything is put away: the model is neither freed nor rebuilt, the windows that
    // are open stay open and a running automation goes on.
    QString refusal = object_file_kind_refusal(*this, OpenDialog1.file_name, configuration_kind);
    if (refusal.isEmpty())
        refusal = younger_generation_refusal(OpenDialog1.file_name);
    if (!refusal.isEmpty()) {
        last_file_refused = true;
        show_message(refusal);
        return false;
    }
    // The load frees the whole model, and its waits (devices, outside instances) let events in.
    const running_work loading(QStringLiteral("the loading of a configuration"), {this});
    const bool automation_was_on = automation_timer_is_on();
    automation_timer.stop();
    hide_last_object();
    const bool tree_was_shown = !object_treeview->isHidden();
    if (tree_was_shown)
        show_object_tree();
    const QString caption = windowTitle();
    const QString title = windowFilePath();
    const float shown_generation = last_file_object_version;
    const object_snapshot before(*this);
    // The model is put away and read behind the window's last picture: a message about the file
    // shown while it is read (a younger generation, a stream cut short) never shows it read in part.
    setUpdatesEnabled(false);
    loading_configuration = true;
    clean_up();
    object_file_reading reading = object_file_reading::refused;
    try {
        reading = read_object_file(*this, OpenDialog1.file_name, object_file_protocol::form);
    } catch (const std::exception&) {
        reading = object_file_reading::refused_after_reading_began;
    }
    last_file_refused =
        reading == object_file_reading::refused || reading == object_file_reading::refused_after_reading_began;
    if (last_file_refused) {
        // A refused file leaves the configuration, its names, the object tree and the automation
        // as they were.
        clean_up();
        before.restore();
        last_file_object_version = shown_generation;
        loading_configuration = false;
        setWindowTitle(caption);
        setWindowFilePath(title);
        // The stream holds no computed spectra: the model is computed again as it was shown.
        update_data();
        update_plot();
        if (tree_was_shown)
            show_object_tree();
        if (automation_was_on)
            automation_timer.start();
        setUpdatesEnabled(true);
        // update_plot drew the view.
        arrange_main_window(false);
        return false;
    }
    setUpdatesEnabled(true);
    // A file read up to content this program does not know keeps what came before it.
    const bool loaded = reading == object_file_reading::read;
    setWindowTitle(application_name() + u' ' + OpenDialog1.file_name);
    the_df_list->setWindowTitle(QStringLiteral("Materials"));
    loading_configuration = false;
    save_asks_for_file_name = !loaded;
    if (loaded && !do_not_change_database_when_loading_configuration)
        update_database_path();
    if (loaded && automatic_update_after_loading)
        update_data();
    const bool scripts_may_run = scripts_of_loading_may_run();
    if (!after_loading_script.isEmpty() && scripts_may_run)
        views->execute_script_by_name(after_loading_script);
    if (loaded && load_asks_before_scripts && scripts_may_run)
        remember_configuration(OpenDialog1.file_name);
    update_plot();
    // The automation's first step runs at once and may change what the view shows.
    const bool automation_starts = loaded && automation_autostart && scripts_may_run;
    if (automation_starts)
        start_automation_timer();
    fit_label->clear();
    setWindowFilePath(QFileInfo(OpenDialog1.file_name).fileName());
    // update_plot drew the view.
    arrange_main_window(automation_starts);
    return loaded;
}

QList<script_of_configuration> TKELDO_98_main::scripts_run_by_loading()
{
    QList<script_of_configuration> scripts;
    if (!after_loading_script.isEmpty())
        scripts.append({QStringLiteral("the after-loading script \"") + after_loading_script + u'"',
                        views->script_lines(after_loading_script)});
    if (automation_autostart) {
        scripts.append({QStringLiteral("the automation, which starts by itself and runs the view elements' "
                                       "automation steps and the trigger devices"),
                        {}});
        scripts.append(trigger_scripts());
    }
    return scripts;
}

bool TKELDO_98_main::scripts_of_loading_may_run()
{
    if (!load_asks_before_scripts)
        return !scripts_refused;
    const QList<script_of_configuration> scripts = scripts_run_by_loading();
    scripts_refused = !scripts.isEmpty() && !known_configuration(OpenDialog1.file_name) &&
                      !run_scripts_of(OpenDialog1.file_name, scripts);
    return !scripts_refused;
}

bool TKELDO_98_main::load_old_configuration(const QString& file_name)
{
    if (refused_during_fit())
        return false;
    if (!QFileInfo::exists(local_path(file_name))) {
        error_messages_add(3, 1,
            QStringLiteral("File ") + file_name + QStringLiteral(" could not be found!") +
                QStringLiteral("   Very likely the file has been moved or deleted since the time it was saved."));
        error_messages_show_messages();
        return false;
    }
    const object_file_dialog open_before = OpenDialog1;
    const object_file_dialog save_before = ObjectSaveDialog;
    OpenDialog1.take(file_name);
    ObjectSaveDialog.take(file_name);
    // A file of this program's own choosing replaces the configuration whose scripts were refused.
    const bool refused_before = scripts_refused;
    if (!load_asks_before_scripts)
        scripts_refused = false;
    const bool loaded = load_configuration();
    if (loaded)
        history_snapshot();
    if (last_file_refused) {
        OpenDialog1 = open_before;
        ObjectSaveDialog = save_before;
        scripts_refused = refused_before;
    }
    return loaded;
}

bool TKELDO_98_main::load_configuration_chosen_by_user(const QString& file_name)
{
    const QScopedValueRollback asking(load_asks_before_scripts, true);
    return load_old_configuration(file_name);
}

namespace {

// The one local file of a drag; empty for anything else.
QString dropped_file(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return {};
    return data->urls().front().toLocalFile();
}

}  // namespace

void TKELDO_98_main::dragEnterEvent(QDragEnterEvent* event)
{
    if (!dropped_file(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TKELDO_98_main::dragMoveEvent(QDragMoveEvent* event)
{
    if (!dropped_file(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TKELDO_98_main::dropEvent(QDropEvent* event)
{
    const QString file = dropped_file(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has returned: the load may ask questions and run the event loop, which the
    // drag's source must not wait for.
    QTimer::singleShot(0, this, [this, file] { load_configuration_chosen_by_user(file); });
}

QString TKELDO_98_main::start_file() const
{
    return check_path_for_backslash(program_folder()) + QStringLiteral("start.kq2");
}

bool TKELDO_98_main::confirm_new_configuration()
{
    return ask_yes_no(QStringLiteral("Are you sure to start with a new configuration? (Current configuration will be lost!)"));
}

bool TKELDO_98_main::ask_and_load(const QString& file)
{
    return refuse_while_work_runs(QStringLiteral("A new configuration")) && QFileInfo::exists(local_path(file)) &&
           confirm_new_configuration() && load_old_configuration(file);
}

void TKELDO_98_main::Startconfiguration1Click()
{
    ask_and_load(start_file());
}

void TKELDO_98_main::go_back_to_start()
{
    if (QFileInfo::exists(local_path(start_file())))
        load_old_configuration(start_file());
}

void TKELDO_98_main::go_home()
{
    if (QFileInfo::exists(local_path(default_home_configuration)))
        load_old_configuration(default_home_configuration);
}

bool TKELDO_98_main::save_configuration()
{
    using namespace keldo_98_files_unit;
    const QString file = ObjectSaveDialog.file_name;
    float generation = program_object_version;
    if (QFileInfo(file).suffix().toUpper() == QStringLiteral("Q98")) {
        generation = 1.0f;
    } else {
        switch (ObjectSaveDialog.filter_index) {
        case this_version:
            break;
        case version_2_2:
            generation = generation_2_2;
            break;
        case version_2_0:
            generation = generation_2_0;
            break;
        case user_defined_version:
            generation = ask_user_generation();
            break;
        default:
            return false;
        }
    }
    const program_generation_scope restored_afterwards(generation);
    // Generations before 1.63 hold the first layer stack on its own: without one the file would
    // be cut short, so nothing is written.
    if (!generation_at_least(generation, 1.63L) && stacks->count() == 0) {
        show_message(QStringLiteral("Error exporting old file: No default layer stack found"));
        return false;
    }
    const bool saved = save_object_file(*this, file, object_file_protocol::form);
    setWindowTitle(QStringLiteral("KELDO ") + file);
    return saved;
}

void TKELDO_98_main::Save1Click()
{
    if (save_asks_for_file_name) {
        SaveAs1Click();
        return;
    }
    if (cloud_configuration()) {
        upload_cloud_configuration(ftp_last_website, ftp_last_user, ftp_last_filename, ftp_last_password);
        return;
    }
    if (!save_configuration())
        return;
    save_asks_for_file_name = false;
    setWindowTitle(application_name() + u' ' + ObjectSaveDialog.file_name);
    insert_old_filename(ObjectSaveDialog.file_name);
    if (!scripts_refused)
        remember_configuration(ObjectSaveDialog.file_name);
    history_snapshot();
}

bool TKELDO_98_main::SaveAs1Click()
{
    save_workbook = true;
    save_batch_window = true;
    ObjectSaveDialog.initial_dir = QFileInfo(OpenDialog1.file_name).absolutePath();
    if (!ObjectSaveDialog.execute_save())
        return false;
    OpenDialog1.take(ObjectSaveDialog.file_name);
    if (!save_configuration())
        return false;
    save_asks_for_file_name = false;
    setWindowTitle(application_name() + u' ' + ObjectSaveDialog.file_name);
    insert_old_filename(ObjectSaveDialog.file_name);
    if (!scripts_refused)
        remember_configuration(ObjectSaveDialog.file_name);
    history_snapshot();
    return true;
}

void TKELDO_98_main::Open1Click()
{
    if (!refuse_while_work_runs(QStringLiteral("Opening a configuration")))
        return;
    const object_file_dialog open_before = OpenDialog1;
    const object_file_dialog save_before = ObjectSaveDialog;
    const int32_t database_index_before = database_configuration_idx;
    database_configuration_idx = -1;
    bool loaded = false;
    if (OpenDialog1.execute_open()) {
        ObjectSaveDialog.take(OpenDialog1.file_name);
        const QScopedValueRollback asking(load_asks_before_scripts, true);
        loaded = load_configuration();
        if (last_file_refused) {
            OpenDialog1 = open_before;
            ObjectSaveDialog = save_before;
            database_configuration_idx = database_index_before;
            return;
        }
    }
    update_plot();
    update_database_path();
    if (loaded)
        history_snapshot();
}

void TKELDO_98_main::insert_old_filename(const QString& file_name)
{
    for (const QString& listed : filenames)
        if (listed.toUpper() == file_name.toUpper())
            return;
    while (filenames.size() >= number_of_filenames_in_menu && !filenames.isEmpty())
        filenames.removeFirst();
    filenames.append(file_name);
    create_folder(application_directory());
    save_string_list(filenames, keldo_98_files_unit::recent_files_path());
    Update_Menu();
}

void TKELDO_98_main::Update_Menu()
{
    QStringList listed;
    if (!load_string_list(keldo_98_files_unit::recent_files_path(), listed))
        return;
    filenames = listed.mid(0, number_of_filenames_in_menu);
    for (size_t k = 0; k < recent_file_items.size(); ++k) {
        const auto position = qsizetype(k);
        const bool listed = position < filenames.size();
        recent_file_items[k]->setText(u'&' + QString::number(position + 1) + u' ' +
                                      (listed ? filenames[position] : QStringLiteral("---")));
        // An entry without a file has nothing to open.
        recent_file_items[k]->setEnabled(listed);
    }
}

namespace {
namespace keldo_98_files_unit {

const QString position_update_key = QStringLiteral("position update of main window after loading");

// The texts of the window kept in the file: the metafile folder, the web pages of the help menu
// and the file names of the tool programs.
struct text_setting {
    const char* key;
    QString TKELDO_98_main::* text;
};
const text_setting text_settings[] = {
    {"folder of the main view's metafiles", &TKELDO_98_main::metafile_folder},
    {"address of the news page", &TKELDO_98_main::news_address},
    {"address of the first steps page", &TKELDO_98_main::first_steps_address},
    {"address of the video tutorials page", &TKELDO_98_main::video_tutorials_address},
    {"address of the FAQ page", &TKELDO_98_main::faq_address},
    {"address of the download page", &TKELDO_98_main::download_page_address},
    {"address of the online manual", &TKELDO_98_main::keldo_manual_address},
    {"address of the coating-design online manual", &TKELDO_98_main::zuna_manual_address},
    {"address of the reading list", &TKELDO_98_main::reading_list_address},
    {"program of the tool Collect", &TKELDO_98_main::collect_program},
    {"program of the tool Convert", &TKELDO_98_main::convert_program},
    {"program of the tool Permivo", &TKELDO_98_main::permivo_program},
};

QString additional_default_values_path()
{
    return file_in_application_directory(QStringLiteral("additional_default_values.ini"));
}

}  // namespace keldo_98_files_unit
}  // namespace

void TKELDO_98_main::read_additional_default_values()
{
    using namespace keldo_98_files_unit;
    QStringList lines;
    if (!QFileInfo::exists(local_path(additional_default_values_path())) ||
        !load_string_list(additional_default_values_path(), lines))
        return;
    position_update = get_integer_from_strings(position_update_key, lines, 1) == 1;
    for (const text_setting& setting : text_settings)
        get_string_from_strings(QLatin1String(setting.key), lines, this->*setting.text, this->*setting.text);
    Ignoremainwindowsettings->setChecked(!position_update);
}

void TKELDO_98_main::write_additional_default_values()
{
    using namespace keldo_98_files_unit;
    QStringList lines{position_update_key, position_update ? QStringLiteral("1") : QStringLiteral("0")};
    for (const text_setting& setting : text_settings)
        write_string_to_strings(QLatin1String(setting.key), lines, this->*setting.text);
    create_folder(application_directory());
    save_string_list(lines, additional_default_values_path());
}

void TKELDO_98_main::update_database_path()
{
    if (!is_database_folder(database_path))
        database_path = standard_database_folder(program_folder());
    the_df_list->update_database_path();
    stacks->update_database_path();
}
