// The engine main window's option menus: switches of the process and of the window with their
// check marks and confirmations, window styles and dimensions, the language, configuration
// templates, the batch-control window's placement, the default font and the rating levels.

#include "engine/keldo_98_main.h"

#include "engine/font_choice.h"
#include "engine/password_files.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/function_list.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computations_list.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/running_work.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "platform/hardware_settings/hardware_settings_dialog.h"
#include "layers/layer_stack_list.h"
#include "platform/internet/ftp_download_halvik.h"
#include "views/batch_control_window.h"
#include "views/views_list.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QScopedValueRollback>

#include <functional>

namespace {
namespace main_window_options_unit {

// A checkable item whose check mark starts as the value and which runs the action when chosen.
QAction* check_item(QMenu& menu, const QString& caption, bool checked, QWidget& owner,
                    const std::function<void()>& action)
{
    // Qt turns the mark of a checkable item before it sends triggered, so the action finds the new
    // mark. setChecked does not send triggered, so setting a mark in code does not run the action.
    // The owner is the context of the connection, which ends with it.
    QAction* item = menu.addAction(caption);
    item->setCheckable(true);
    item->setChecked(checked);
    QObject::connect(item, &QAction::triggered, &owner, action);
    return item;
}

// Inverts the flag and sets the check mark to it.
void flip(bool& flag, QAction& item)
{
    // The flag leads and the mark follows. If they were out of step, say flag on and mark off, a
    // click turns the mark on, the flag goes off, and the mark is set back to off with it.
    flag = !flag;
    item.setChecked(flag);
}

// Passes the text through translate first, which the direct calls of show_message in this unit do
// not do.
void say(const QString& text)
{
    show_message(translate(text));
}

// The level question of the rating operations; 0 after an answer that is no level from 1 to 5,
// which has been said. A cancelled box asks with its default.
int32_t ask_rating_level(const QString& caption)
{
    QString entry = QStringLiteral("1");
    dialogs().input_box(caption, QStringLiteral("Select level (1 ... 5):)"), entry);
    int32_t level = 0;
    // The callers use level - 1 as an index into rating_table, so this test keeps it within 0 to
    // 4. "0", "6" and text that is no whole number all end in the message.
    if (integer_from_string(entry, level) && level >= 1 && level <= 5)
        return level;
    show_message(QStringLiteral("Selected level: ") + entry + QStringLiteral(".  This level does not exist. Please try again!"));
    return 0;
}

// Asks, each time preset with the value, until read takes the entry. A cancelled box gives the preset.
void ask_until_read(const QString& caption, const QString& prompt, const QString& preset,
                    const std::function<bool(const QString&)>& read)
{
    QString entry;
    do {
        // The entry is reset each time round, so a refused text is not offered again. The loop
        // ends when read accepts, so read has to accept the preset, which is what a cancelled box
        // returns.
        entry = preset;
        dialogs().input_box(caption, prompt, entry);
    } while (!read(entry));
}

}  // namespace main_window_options_unit
}  // namespace

using namespace main_window_options_unit;

// Builds the submenus, which options owns. The checkable items are kept in members, because their
// actions and update_option_check_marks set the marks later; this must have run before the latter
// is called.
void TKELDO_98_main::create_option_menus(QMenu& options)
{
    QMenu* acquisition = options.addMenu(QStringLiteral("Acquisition"));
    // The action reads the member when the item is chosen and not now, so it may name the item
    // that this very statement is still creating.
    Saveacquiredspectra1 = check_item(*acquisition, QStringLiteral("Save acquired spectra"), save_acquired_spectra,
                                      *this, [this] { flip(save_acquired_spectra, *Saveacquiredspectra1); });
    Startfitafteracquiring1 =
        check_item(*acquisition, QStringLiteral("Start fit after acquiring new spectra"), start_fit_after_acquire, *this,
                   [this] { flip(start_fit_after_acquire, *Startfitafteracquiring1); });

    QMenu* fit = options.addMenu(QStringLiteral("Fit"));
    fit->addAction(QStringLiteral("Freeze all fit parameters"), this, [this] { fit_parameters->freeze_all(); });
    // The two fit choices are marked as the flags stand, which the fit dialog and the
    // configurations set as well.
    QAction* spectra_only = fit->addAction(QStringLiteral("Fit spectra, do not compute optical functions and integral quantities"));
    QAction* quantities = fit->addAction(QStringLiteral("Optimize integral quantities, ignore measured spectra"));
    // Both marks come from one flag, so exactly one of the two is set. The lambda holds copies of
    // the two pointers and is itself copied into the connections, so it stays usable after this
    // method has returned.
    const auto mark_fit_choice = [this, spectra_only, quantities] {
        spectra_only->setChecked(fit_spectra_ignoring_int_quant_optimization);
        quantities->setChecked(!fit_spectra_ignoring_int_quant_optimization);
    };
    // Only a checkable action shows a mark, so this comes before the first marking.
    for (QAction* choice : {spectra_only, quantities})
        choice->setCheckable(true);
    mark_fit_choice();
    // The marks are renewed each time the menu opens, which catches changes of the flag made
    // elsewhere since.
    connect(fit, &QMenu::aboutToShow, this, mark_fit_choice);
    // Choosing the item that is already marked would make Qt take its mark off. Marking again
    // afterwards puts it back.
    connect(spectra_only, &QAction::triggered, this, [this, mark_fit_choice] {
        Fitspectradonotcomputeopticalfunctionsandintegralquantities1Click();
        mark_fit_choice();
    });
    connect(quantities, &QAction::triggered, this, [this, mark_fit_choice] {
        Optimizeintegralquantitiesignoremeasuredspectra1Click();
        mark_fit_choice();
    });
    fit->addAction(QStringLiteral("Use current model for computation of confidence limits"), this,
                   [this] { Usecurrentmodelforcomputationofconfidencelimits1Click(); });
    fit->addAction(QStringLiteral("Start batch fit"), this, [this] { the_batch_control->batch_fit(); });
    fit->addAction(QStringLiteral("Stop batch fit"), this, [this] { the_batch_control->stop(); });
    fit->addAction(QStringLiteral("Parameter fluctuation settings"), this,
                   [this] { Parameterfluctuationsettings1Click(); });

    QMenu* lists = options.addMenu(QStringLiteral("Lists"));
    // The list opens in a window of its own after the password check has passed; otherwise nothing
    // happens.
    lists->addAction(QStringLiteral("Optical functions"), this, [this] {
        if (check_password(keldo_password))
            the_functions->show_in_new_window();
    });
    lists->addAction(QStringLiteral("Special computations"), this, [this] {
        if (check_password(keldo_password))
            the_special_computations->show_in_new_window();
    });
    lists->addAction(QStringLiteral("Edit translation table for spectrum names"), this,
                     [this] { Edittranslationtableforspectrumnames1Click(); });

    QMenu* views_menu = options.addMenu(QStringLiteral("Views"));
    views_menu->addAction(QStringLiteral("Edit current view"), this, [this] { views->edit_item(); });
    // The same two steps as for the G key: the views move to the grid first, then the plot is
    // drawn with their new places.
    views_menu->addAction(QStringLiteral("Snap to grid points"), this, [this] {
        views->snap_to_grids();
        update_plot();
    });
    views_menu->addAction(QStringLiteral("Snapshot"), this, [this] { history_snapshot(); });
    views_menu->addAction(QStringLiteral("Last snapshot"), this, [this] { back_to_last_snapshot(); });
    views_menu->addAction(QStringLiteral("Snapshot history"), this, [this] { show_configuration_history(); });
    Suppressmaterialnames1 =
        check_item(*views_menu, QStringLiteral("Suppress material names in layer stack views"),
                   suppress_material_information_flag, *this,
                   [this] { flip(suppress_material_information_flag, *Suppressmaterialnames1); });
    Suppressthickness1 =
        check_item(*views_menu, QStringLiteral("Suppress thickness information in layer stack views"),
                   suppress_thickness_information_flag, *this,
                   [this] { flip(suppress_thickness_information_flag, *Suppressthickness1); });

    QMenu* batch = options.addMenu(QStringLiteral("Batch control window"));
    // Right and bottom exclude each other. Both items call synchronize_batch_control, which sets
    // both marks, so neither uses flip.
    Synchronizeright1 = check_item(*batch, QStringLiteral("Synchronize batch control window: Right side"),
                                   synchronize_batch_right, *this, [this] { synchronize_batch_control(false); });
    Synchronizebottom1 = check_item(*batch, QStringLiteral("Synchronize batch control window: Bottom"),
                                    synchronize_batch_bottom, *this, [this] { synchronize_batch_control(true); });
    Batchcontrolalwaysontop1 = check_item(*batch, QStringLiteral("Batch control always on top"),
                                          batch_control_always_on_top, *this,
                                          [this] { Batchcontrolalwaysontop1Click(); });

    QMenu* window = options.addMenu(QStringLiteral("Main window"));
    window->addAction(QStringLiteral("Main window dimensions"), this, [this] { Mainwindowdimensions1Click(); });
    window->addAction(QStringLiteral("Laptop dimensions"), this, [this] { Laptopdimensions1Click(); });
    window->addAction(QStringLiteral("Presentation style"), this, [this] { Presentationstyle1Click(); });
    window->addAction(QStringLiteral("Laptop presentation style"), this, [this] { Laptoppresentationstyle1Click(); });
    // Here the mark leads: Qt has already turned it, and the flag takes its value. Choosing the
    // item sets the flag and does not itself show or hide the tablet panel.
    Tabletmode1 = check_item(*window, QStringLiteral("Tablet mode"), tablet_mode, *this,
                             [this] { tablet_mode = Tabletmode1->isChecked(); });
    window->addAction(QStringLiteral("Language"), this, [this] { Language1Click(); });

    QMenu* loading = options.addMenu(QStringLiteral("Loading"));
    do_not_change_database_when_loading_configuration_check =
        check_item(*loading, QStringLiteral("Do not change database when loading a new configuration"),
                   do_not_change_database_when_loading_configuration, *this,
                   [this] { do_not_change_database_when_loading_configuration_checkClick(); });
    automatic_update_after_loading_check =
        check_item(*loading, QStringLiteral("Automatic update after loading"), automatic_update_after_loading, *this,
                   [this] { automatic_update_after_loading_checkClick(); });
    Showslidersafterloading1 =
        check_item(*loading, QStringLiteral("Show sliders after loading"), show_sliders_after_loading, *this,
                   [this] { flip(show_sliders_after_loading, *Showslidersafterloading1); });
    Showspectraafterloading1 =
        check_item(*loading, QStringLiteral("Show spectra after loading"), show_spectra_after_loading, *this,
                   [this] { flip(show_spectra_after_loading, *Showspectraafterloading1); });
    loading->addAction(QStringLiteral("Default home configuration"), this, [this] { edit_default_home_configuration(); });

    // The mark is the opposite of the flag: the item says that titles are generated, the flag that
    // this is skipped.
    Automatic_graphics_title_generation_check =
        check_item(options, QStringLiteral("Automatic graphics title generation"),
                   !skip_automatic_graphics_title_generation, *this,
                   [this] { Automatic_graphics_title_generation_checkClick(); });
    options.addAction(QStringLiteral("Font"), this, [this] { Font1Click(); });
    options.addAction(QStringLiteral("Username"), this, [this] { edit_username(); });
    // Opens the hardware settings on their page of instrument libraries.
    options.addAction(QStringLiteral("Hardware settings"), this,
                      [this] { edit_hardware_settings(this, hardware_settings_dialog::page::instrument_libraries); });
}

// Brings the marks in line after the flags were changed by something other than their menu items.
// It runs none of the items' actions, as setChecked does not send triggered.
void TKELDO_98_main::update_option_check_marks()
{
    Saveacquiredspectra1->setChecked(save_acquired_spectra);
    Startfitafteracquiring1->setChecked(start_fit_after_acquire);
    Synchronizeright1->setChecked(synchronize_batch_right);
    Synchronizebottom1->setChecked(synchronize_batch_bottom);
    Batchcontrolalwaysontop1->setChecked(batch_control_always_on_top);
    Showslidersafterloading1->setChecked(show_sliders_after_loading);
    Showspectraafterloading1->setChecked(show_spectra_after_loading);
    Suppressmaterialnames1->setChecked(suppress_material_information_flag);
    Suppressthickness1->setChecked(suppress_thickness_information_flag);
    Tabletmode1->setChecked(tablet_mode);
    // This item is not made by create_option_menus; it too must exist before the marks are set.
    Mergesamplenameandindex1->setChecked(merge_sample_name_and_index);
}

// ---- Templates ----

void TKELDO_98_main::Fromdatabasetemplate1Click()
{
    const QString file = database_path + QStringLiteral("/config_templates/template_overview.kq2");
    // The file is looked for before anything is asked or loaded, so a database without templates
    // leaves the current configuration as it is.
    if (!QFileInfo::exists(local_path(file))) {
        show_message(QStringLiteral("No templates found in database!"));
        return;
    }
    start_from_template(file);
}

void TKELDO_98_main::Fromwebsitetemplate1Click()
{
    // The download has one fixed name in the application directory, so each download goes to the
    // same file.
    const QString file = file_in_application_directory(QStringLiteral("___configuration_download.kq2"));
    if (!http_download(template_site_address() + QStringLiteral("keldo/template_overview.kq2"), file)) {
        show_message(QStringLiteral("Error: Download failed ..."));
        return;
    }
    // A download reported as successful is not enough: the file must also be found on disk before
    // it is handed on.
    if (!QFileInfo::exists(local_path(file))) {
        show_message(QStringLiteral("File ") + file + QStringLiteral(" not found!"));
        return;
    }
    start_from_template(file);
}

// The common end of both template commands. The file must exist, which the callers have checked.
void TKELDO_98_main::start_from_template(const QString& file)
{
    // The order matters: while work is running the command is refused at once, and the user is not
    // asked to confirm a new configuration that could not be started.
    if (!refuse_while_work_runs(QStringLiteral("A new configuration")) || !confirm_new_configuration())
        return;
    // load_configuration has no parameter for the file; the name is handed over through
    // OpenDialog1.
    OpenDialog1.take(file);
    // Turns the question before scripts on for this load and restores the earlier value when the
    // method is left, whether or not the loading succeeds.
    const QScopedValueRollback asking(load_asks_before_scripts, true);
    // The history gets a snapshot after a successful load; a failed one leaves no entry.
    if (load_configuration())
        history_snapshot();
}

// ---- Batch control window ----

void TKELDO_98_main::synchronize_batch_control(bool bottom)
{
    // References let one piece of code serve both sides. With right on, choosing bottom gives
    // bottom on and right off; choosing bottom again turns both off.
    bool& chosen = bottom ? synchronize_batch_bottom : synchronize_batch_right;
    bool& other = bottom ? synchronize_batch_right : synchronize_batch_bottom;
    chosen = !chosen;
    if (chosen)
        other = false;
    // Both marks are set, since switching one side on may have switched the other off.
    Synchronizeright1->setChecked(synchronize_batch_right);
    Synchronizebottom1->setChecked(synchronize_batch_bottom);
    Onresize();
}

void TKELDO_98_main::Batchcontrolalwaysontop1Click()
{
    flip(batch_control_always_on_top, *Batchcontrolalwaysontop1);
    // The visibility has to be read before the flag changes, because afterwards the window is
    // hidden and would look as if it had not been open.
    const bool shown = the_batch_control->isVisible();
    the_batch_control->setWindowFlag(Qt::WindowStaysOnTopHint, batch_control_always_on_top);
    // Changing the flags hides a shown window.
    if (shown)
        the_batch_control->show();
}

// ---- Window styles, dimensions and language ----

void TKELDO_98_main::Mainwindowdimensions1Click()
{
    const QString caption = QStringLiteral("Main window dimensions");
    // Each answer that reads as a whole number above 0 is applied before the next box.
    const auto ask = [&caption](const QString& prompt, int current, const std::function<void(int)>& apply) {
        // Cancelling a box, or entering 0, a negative number or text, leaves that one value as it
        // is, and the next box still comes.
        QString entry = QString::number(current);
        int32_t value = 0;
        if (dialogs().input_box(caption, prompt, entry) && integer_from_string(entry, value) && value > 0)
            apply(value);
    };
    // Each call reads the geometry when its turn comes, so the later values build on the earlier
    // ones. From 800 x 600, a width of 1000 gives 1000 x 600, and a height of 700 then gives 1000
    // x 700, provided no size limits of the window interfere.
    ask(QStringLiteral("Left"), x(), [this](int value) { move(value, y()); });
    ask(QStringLiteral("Top"), y(), [this](int value) { move(x(), value); });
    ask(QStringLiteral("Width"), width(), [this](int value) { resize(value, height()); });
    ask(QStringLiteral("Height"), height(), [this](int value) { resize(width(), value); });
}

void TKELDO_98_main::Language1Click()
{
    QString entry = QString::number(language);
    if (!dialogs().input_box(QStringLiteral("Appearance"), QStringLiteral("Language: "), entry))
        return;
    int32_t value = 0;
    // The language is stored in 8 bits, hence the upper limit: 256 would become 0 in the
    // conversion below. Entries outside 1 to 255 are reported and the language stays.
    if (!integer_from_string(entry, value) || value < 1 || value > 255) {
        show_message(QStringLiteral("Language: ") + entry + QStringLiteral(".  This value is not accepted. Please try again!"));
        return;
    }
    language = uint8_t(value);
    // Translates the window at once, together with its lists if they exist already.
    translate_controls();
}

void TKELDO_98_main::Laptopdimensions1Click()
{
    // move counts the window's border, resize does not: with a border, the window takes up more of
    // the screen than 1024 x 768.
    move(1, 1);
    resize(1024, 768);
}

// Goes one way: a second call leaves the window in presentation style, while
// flip_presentation_state switches back.
void TKELDO_98_main::Presentationstyle1Click()
{
    // The mark is set directly. StatusbarClick would invert it and so bring back a status bar that
    // was already off.
    Statusbar->setChecked(false);
    Menuvisibleatstart->setChecked(false);
    menu_visible = false;
    Panel2->hide();
    // Read before the border is removed, since that hides a shown window. A window not yet shown
    // stays so.
    const bool shown = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, true);
    if (shown)
        show();
    place_components();
    Onresize();
}

void TKELDO_98_main::Laptoppresentationstyle1Click()
{
    // The style comes first. Without a border the window then covers exactly 1024 x 768 pixels.
    Presentationstyle1Click();
    Laptopdimensions1Click();
}

void TKELDO_98_main::Parameterfluctuationsettings1Click()
{
    // One string goes through the layer stacks and then the master parameters, and is shown once
    // at the end.
    QString info = QStringLiteral("Parameter fluctuation settings\n\r\n\r");
    stacks->fl_give_info(info);
    masters->fl_give_info(info);
    show_message(info);
}

void TKELDO_98_main::Edittranslationtableforspectrumnames1Click()
{
    // The reference makes the edit act on the table in use and not on a copy. It is saved after
    // every edit, whatever the user did in it.
    sprachen& table = devuriraded_nickname_table();
    table.edit();
    table.save_to_file(devuriraded_translation_file());
}

// ---- Fit options ----

void TKELDO_98_main::Fitspectradonotcomputeopticalfunctionsandintegralquantities1Click()
{
    // The three flags belong together and are set as one choice; the method below sets all three
    // the other way. The menu marks look at the first alone, so changing one of them singly would
    // leave the marks telling half the truth.
    fit_spectra_ignoring_int_quant_optimization = true;
    exclude_optical_functions_from_fit = true;
    exclude_int_quants_from_fit = true;
}

void TKELDO_98_main::Optimizeintegralquantitiesignoremeasuredspectra1Click()
{
    fit_spectra_ignoring_int_quant_optimization = false;
    exclude_optical_functions_from_fit = false;
    exclude_int_quants_from_fit = false;
}

void TKELDO_98_main::Usecurrentmodelforcomputationofconfidencelimits1Click()
{
    // The errors are set first, then the data are updated, and the plot is drawn last from the
    // result.
    set_model_errors();
    update_data();
    update_plot();
}

// ---- Loading and drawing switches ----

void TKELDO_98_main::do_not_change_database_when_loading_configuration_checkClick()
{
    // The flag is inverted before the message is chosen, so the message tells the new state.
    flip(do_not_change_database_when_loading_configuration, *do_not_change_database_when_loading_configuration_check);
    say(do_not_change_database_when_loading_configuration
            ? QStringLiteral("Database is not changed when a new configuration is loaded")
            : QStringLiteral("Database is eventually changed when a new configuration is loaded"));
}

void TKELDO_98_main::automatic_update_after_loading_checkClick()
{
    flip(automatic_update_after_loading, *automatic_update_after_loading_check);
}

void TKELDO_98_main::Automatic_graphics_title_generation_checkClick()
{
    // flip would not do here: it would set the mark to the skip flag itself, which is the opposite
    // of what the item says.
    skip_automatic_graphics_title_generation = !skip_automatic_graphics_title_generation;
    Automatic_graphics_title_generation_check->setChecked(!skip_automatic_graphics_title_generation);
    say(skip_automatic_graphics_title_generation ? QStringLiteral("Automatic graphics title generation switched off!")
                                                 : QStringLiteral("Automatic graphics title generation switched on!"));
}

void TKELDO_98_main::Font1Click()
{
    // The choice works on a copy, so a cancelled one leaves the font unchanged.
    QString name = font_string;
    if (choose_font_name(QStringLiteral("Font"), name))
        set_default_font(name);
}

void TKELDO_98_main::set_default_font(const QString& name)
{
    // The name is kept twice: font_string is the preset of the next choice, font_info carries the
    // face name. Changing the font through this method keeps the two equal.
    font_string = name;
    font_info.face_name = name;
}

void TKELDO_98_main::edit_username()
{
    // The box writes straight into the member, so its result needs no further step. The entry is
    // taken without a check.
    dialogs().input_box(QStringLiteral("Username"), QStringLiteral("Enter name of current user"), username_text);
}

void TKELDO_98_main::edit_default_home_configuration()
{
    // The path is stored as entered; whether such a file exists is not tested here, and nothing is
    // loaded.
    dialogs().input_box(QStringLiteral("Home configuration"), QStringLiteral("Enter path to home configuration: "),
                        default_home_configuration);
}

// ---- Rating levels ----

void TKELDO_98_main::Changeleveldescription1Click()
{
    const int32_t level = ask_rating_level(QStringLiteral("Change rating description"));
    // 0 means that the wrong level was already reported, so there is nothing more to say.
    if (level == 0)
        return;
    // Levels count from 1 and the table from 0, so level 3 edits entry 2. The box changes the text
    // in place.
    dialogs().input_box(QStringLiteral("Change rating description"),
                        QStringLiteral("Change description of rating level ") + QString::number(level),
                        rating_table[size_t(level - 1)].text);
}

void TKELDO_98_main::Changelevelthreshold1Click()
{
    const int32_t level = ask_rating_level(QStringLiteral("Change rating description"));
    if (level == 0)
        return;
    // A reference, so the assignment at the end changes the table itself. Until then the table
    // keeps its value, whatever is typed.
    float& threshold = rating_table[size_t(level - 1)].threshold;
    QString entry = single_to_string(threshold, 0, 7);
    dialogs().input_box(QStringLiteral("Change rating threshold"),
                        QStringLiteral("Change deviation threshold of rating level ") + QString::number(level), entry);
    float value = 0.0f;
    // The comparison is reached only for a readable number. "0", "-1" or text leaves the threshold
    // as it was and is reported; there is no second box, so the user has to choose the command
    // again.
    if (number_from_string(entry, value) && value > 0.0f)
        threshold = value;
    else
        show_message(QStringLiteral("Selected level threshold: ") + entry +
                     QStringLiteral(".  This value is not allowed. Please try again!"));
}

void TKELDO_98_main::Showsettings1Click()
{
    const QString line_break = QStringLiteral("\n\r");
    QString text = QStringLiteral("Rating settings:") + line_break + line_break +
                   QStringLiteral("Level  Threshold    Description");
    // Shows one line for each entry of the table, with the level counted from 1 as in the
    // questions above.
    for (size_t k = 0; k < rating_table.size(); ++k)
        text += line_break + QString::number(k + 1) + QStringLiteral("     ") +
                single_to_string(rating_table[k].threshold, 12, 7) + QStringLiteral("  ") + rating_table[k].text;
    // The parentheses are needed: + binds more tightly than the conditional operator, which would
    // otherwise take the joined text as its condition.
    text += line_break + line_break +
            (show_rating_flag ? QStringLiteral("Rating information is displayed")
                              : QStringLiteral("Rating information is not displayed"));
    show_message(text);
}

// ---- Fit timing ----

void TKELDO_98_main::imerintervalforcheckingfitparametersetchange1Click()
{
    int32_t value = 0;
    // The box comes back until a whole number is entered. The answer goes into a local variable
    // first, because a readable number may still be unfit as an interval.
    ask_until_read(QStringLiteral("Fit parameter sets"), QStringLiteral("Enter time interval for checking fit activity: "),
                   QString::number(fp_set_interval_ms), [&value](const QString& entry) {
                       return integer_from_string(entry, value);
                   });
    // A timer interval below 0 is no interval: such an entry leaves the interval as it was.
    if (value < 0)
        return;
    // The member, which is the preset of the next question, and the timer are set together so that
    // they agree. 0 is accepted; a QTimer with that interval fires whenever the event loop has
    // nothing else to do.
    fp_set_interval_ms = value;
    fp_set_timer.setInterval(value);
}

void TKELDO_98_main::imethreshold1Click()
{
    ask_until_read(QStringLiteral("Fit procedure"), QStringLiteral("Enter time threshold in s (0 for no limitation): "),
                   single_to_string(time_threshold, 0, 5),
                   [this](const QString& entry) {
                       // The number is read into a local variable, so an unreadable entry does not
                       // touch the threshold while the box is asked again.
                       float value = 0.0f;
                       const bool read = number_from_string(entry, value);
                       if (read)
                           time_threshold = value;
                       // The result decides whether ask_until_read asks once more.
                       return read;
                   });
}
