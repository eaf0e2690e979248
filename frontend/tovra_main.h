#pragma once

// The operator main window: the application's main form and the owner of the operator program's
// whole state. Its creation does the program's start-up, its one-second tick drives the result
// intake, the drawing, the detection of product switches and the viewer export, the online panel
// starts and stops its two timers, and closing stores everything.

#include "coating_line/frontend_demo_production.h"
#include "coating_line/pane_statistics.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_store.h"
#include "coating_line/customer_historian.h"
#include "coating_line/sql_mirror.h"
#include "frontend/history_tab.h"
#include "frontend/latest_value.h"
#include "frontend/module_processes.h"
#include "frontend/operator_page_data.h"
#include "frontend/profile_plot.h"
#include "frontend/profile_settings.h"
#include "frontend/spectra_settings.h"
#include "frontend/statistics_graphs_settings.h"

#include <QDate>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QTableView;
class QTableWidget;
class statistics_table_model;
class sprachen;
class QLabel;
class QMouseEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class results_tab;
class line_image;
class Tspectra_dialog;
class Texternal_image;
class TOperator_dialog;
class Thistory_dialog;
class Tprofiles_dialog;
class Tstatistics_graphs_dialog;

class Tfrontend_tovra : public Tfrontend_demo_production, public result_intake_steps {
public:
    explicit Tfrontend_tovra(const QString& executable_file = QString(), QWidget* parent = nullptr);
    ~Tfrontend_tovra() override;

    // ---- Tool bar ----
    QWidget* toolbar_panel;
    QLabel* online_panel2;
    QPushButton* Button4;
    QLabel* product_label;
    QCheckBox* watch_modules;
    QCheckBox* global_profile_averaging_checkbox;
    QLineEdit* global_profile_averaging_min_editor;
    QLineEdit* global_profile_averaging_max_editor;
    QCheckBox* autoscale_checkbox;
    QLabel* Permanent_target_panel;
    QLabel* temporary_target_panel;

    // ---- Pages after "Messages", in order ----
    results_tab* results;
    QWidget* profiles;
    QWidget* spectra;
    QWidget* operator_pages[6];
    QWidget* TabSheet1;
    QWidget* Statistics;
    QWidget* Statistics_graphs;
    QWidget* TabSheet2;
    QWidget* Panes;
    QPlainTextEdit* pane_info;
    QWidget* Predict;

    QTimer* alive_check_timer;

    // ---- Fields ----
    bool start_up = false;
    // The supervisor password; this one until "tovra_pswd.bin" gives another.
    static constexpr const char* built_in_password = "7k8w2p9d4x";
    QString tovra_password;
    // The operator vocabulary of the product (nickname column: the program's texts, column 1: the
    // operator's wording) and whether it is in use.
    std::unique_ptr<sprachen> translations;
    bool translate_it = false;
    bool sql_export_customized = false;
    std::unique_ptr<sprachen> sql_export_items;
    QString sql_export_basename;
    // The SQL mirror of the results and the customer historian export through its connection.
    sql_mirror mirror;
    customer_historian historian;
    // 0: permanent targets; 1 to 3: the temporary target set in use.
    int32_t temporary_target_selection = 0;
    int32_t analysis_method_index = 1;
    bool global_profile_averaging = false;
    int32_t global_profile_averaging_min = 0;
    int32_t global_profile_averaging_max = 5000;
    QString tovra_ole_server;
    results_store store;
    std::unique_ptr<result_intake> intake;
    // The statistics of the panes, both statistics tables and the statistical specifications.
    pane_statistics statistics;
    int32_t automatic_database_backup = 0;
    int32_t database_backup_format = 2;
    int32_t maximum_number_of_database_records = 10000;
    bool operator_page_only = false;
    int32_t index_start_display = 0;
    // Monitors in use, the main window's included.
    int32_t number_of_monitors = 1;
    // The separate display windows 0 .. number_of_monitors - 2, children of the window.
    std::vector<Texternal_image*> external_images;
    int32_t show_profiles_reverse = 0;
    int32_t show_history_reverse = 0;
    int32_t automatic_tick_selection = 0;
    int32_t always_global_averaging = 0;
    bool archive_using_date_of_measurement = false;
    int32_t watch_modules_flag = 0;
    int32_t tovra_viewer_export_timer_counter = 0;
    int32_t tovra_viewer_timer_events_skipped = 4;
    int32_t tovra_viewer_number_of_exported_records = 100;
    QString tovra_viewer_path;
    int32_t selected_spectrum = -1;
    int32_t show_spectra_mode = 1;
    spectra_groups spectra_settings;
    int32_t spectra_current_group = 0;
    // The module list of "tovra_autostart.ini"; absent without the file.
    std::optional<QStringList> autostart_list;
    module_processes modules;
    // Magnifier symbols of the history and profile graphs, white transparent; empty unless both
    // "magnifying_glass_plus.bmp" and "magnifying_glass_minus.bmp" lie beside the program.
    QImage zoom_in;
    QImage zoom_out;

    // The window's creation: the whole start-up of the operator program.
    void FormCreate();

    // ---- Base form operations ----
    void update_graph() override;
    void read_ini_file() override;
    void write_ini_file() override;
    // Saves the old product, loads the named one and names it in the current-product folder, in
    // the steps of product_switch_steps; it leaves the window offline. A name that cannot name a
    // product folder is refused with a message; a current-product file that cannot be written ends
    // the switch there, with the error on the message memo.
    void change_product(const QString& product_name) override;
    // The main window keeps no settings of the base form.
    void load_demo_production_settings() override {}
    void save_demo_production_settings() override {}

    // ---- Products ----
    struct product_switch_step {
        const char* name;
        void (Tfrontend_tovra::*run)();
    };
    // The steps of change_product, in their order.
    static const std::vector<product_switch_step>& product_switch_steps();
    // "Clone selected product": after the password check, the current product copied under a new
    // name, listed, switched to and offered for cleaning.
    void Cloneselectedproduct1Click();
    void clone_current_product();
    // The Panes tab's memo: one line per pane.
    void show_pane_info();
    // The Results tab's head selection: "All", the line's heads, the product's extra channels.
    void update_vn_selection();
    // decimals_lookup := the product's "tovra_decimals.ini", or empty.
    void read_decimal_lookup();
    // The file named like the product, holding its name, in the current-product folder; raises
    // std::runtime_error when it cannot be written.
    void generate_new_file();

    // ---- Per-product settings ----
    // Every display's settings of the current product, then a redraw.
    void load_product_settings();
    // The results store, "tovra_settings.ini" and "analysis_method_index.ini" of the current product.
    void save_product_settings();
    void process_tovra_settings(QStringList& list);
    void read_analysis_method_index();
    // The global averaging switch and range from the tool-bar controls.
    void set_global_profile_averaging();
    void ignore_remote_path_menu_itemClick();
    // The check mark of "Ignore remote path settings" from the flag.
    void set_ignore_remote_path();

    // ---- Supervisor ----
    // "tovra_pswd.bin" beside the program, or in the per-user folder when that is not writable.
    QString password_file() const;
    void Modifyproduct1Click();
    void Logoutaftermodifyingproduct1Click();
    void Changepassword1Click();
    void Changelyrics1Click();
    // The column titles of the database grids in the operator's wording.
    void translate_all();

    // ---- Pane statistics and exports ----
    // Finishes the current pane of the measuring head.
    void save_statistics(const QString& this_vn);
    // The line's parameter names in their order.
    QStringList line_parameter_names() const;
    // "Data export" of the Results, Statistics and Statistics checks pages.
    void db_exportClick();
    void Button6Click();
    void Button9Click();
    // The Statistics tab: the table filtered by the two boxes ("All" does not restrict).
    QComboBox* vn_selection_statistics;
    QComboBox* pane_selection_statistics;
    QTableView* DBGrid_statistics;
    statistics_table_model* statistics_rows;
    // The Statistics checks tab.
    QTableView* DBGrid3;
    statistics_table_model* statistics_check_rows;
    void update_database_display_statistics();
    void update_database_display_statistics_checks();
    // The rows the Statistics tab shows: the boxes' filter, newest first.
    void select_statistics_rows(results_table& table) const;
    // A finished pane joins the pane box, which keeps "All" and the 20 latest panes.
    void update_pane_selection_dropdown_items_statistics(const QString& pane);
    // "<" and ">": the pane box's number stepped by delta.
    void step_statistics_pane(int delta);
    // Menu "Statistical specifications": the dialog, the file, and on request a new check table.
    void Statisticalspecifications1Click();
    bool database_export_csv(const QString& file, int32_t number_of_records);
    bool database_export_excel(const QString& file, const QString& format, int32_t number_of_records);
    void database_export_csv_last_pane_to_viewer_folder(bool skip_last_record);
    // Appends the records of a results text to the store and saves it; a bad file changes nothing
    // and is named in a message.
    bool database_import_csv(const QString& file);

    // ---- SQL database page, historian export and analysis methods ----
    QCheckBox* Connected_to_SQL;
    QLabel* Sql_table;
    QLabel* sql_table_stats;
    QPushButton* Button7;
    QTableWidget* DBGrid2;
    QPlainTextEdit* sql_script;
    // The page's check box, labels and grid from the mirror's state.
    void show_sql_state();
    // The grid: asks the mirror's writer for the newest rows of its table while the page is shown;
    // they come to show_sql_grid.
    void show_sql_rows();
    // The rows read, each named by its record's result id.
    void show_sql_grid(const sql_writer::rows_read& rows);
    // After every pass: the mirror's retry, and the grid when rows were written.
    void sql_mirror_pass();
    void Connected_to_SQLClick(bool checked);
    void SQLexportofresults1Click();
    void CustomizedSQLexportItems1Click();
    void Button7Click();
    void Button8Click();
    void Button10Click();
    void Setindex1Click();
    void N10Click();
    void Savetodirectory1Click();
    void LoadfromSQLdatabasetable1Click();
    void SavetoSQLdatabasetable1Click();

    // ---- Backup, trimming and archive ----
    QString database_history_path() const;
    // Once a day (the day folder marks it done): backup in the automatic format, then trimming.
    void execute_database_backup();
    // One backup file of database_backup_format in today's folder; false when it failed (said on
    // the board when report_failure).
    bool backup_database(bool report_failure = true);
    void remove_old_records_from_database();
    void clear_database();
    // Closes the statistics tables and deletes the product's table files.
    void delete_database();
    void Databasebackup1Click();
    void Removeolddatabaserecords1Click();
    void Clear1Click();
    void Deletedatabase1Click();
    void Automaticdatabasebackup1Click();
    void Databasebackupformat1Click();
    void Lifetimeofdatabaserecords1Click();
    void Setexternaldirectory1Click();
    void archive_using_date_of_measurement_optionClick();
    void save_database_history_to_archive_flagClick();
    void Save_scan_files_to_archive_flagClick();
    void Save_result_files_to_archive_flagClick();
    // The check marks of the archive switches.
    void show_archive_switches();

    // ---- The operator's own entries on the Results tab ----
    void enter_comment();
    void enter_value_manually();

    // ---- Spectra page ----
    QWidget* spectra_panel;
    line_image* spectra_image;
    QLabel* cursor_label;
    QComboBox* spectra_group_selection_box;
    QPushButton* previous_spectra_group;
    QPushButton* next_spectra_group;
    void show_spectra();
    // A click on the spectra image at picture pixel (x, y); `settings`: Alt held (or the middle
    // button), `toggle`: Ctrl held.
    void spectra_imageMouseDown(int32_t x, int32_t y, bool settings, bool toggle);
    void spectra_imageMouseMove(int32_t x, int32_t y);
    void increase_show_spectra_mode();
    void next_spectra_group_buttonClick();
    void previous_spectra_group_buttonClick();
    void Change_spectra_group(int index);
    // Menu Settings > "Spectra": the groups in the dialog, written to "spectra.ini" on OK.
    void Spectra1Click();

    // ---- History tab ----
    history_settings results_history;
    QCheckBox* line_display_control;
    QCheckBox* time_based_control;
    QPushButton* previous_group_button;
    QComboBox* group_selection_box;
    QPushButton* next_group_button;
    QPushButton* Time_max_smaller;
    QPushButton* time_max_larger;
    // The current group drawn onto a surface of width x height pixels, at the current time.
    void show_history(drawing_target& canvas, int32_t width, int32_t height);
    // The same into the History image.
    void show_history_image();
    // What the history displays draw from, at the current time.
    history_sources history_display_sources() const;
    void group_selection_boxChange(int index);
    void next_group_buttonClick();
    void previous_group_buttonClick();
    void time_based_controlClick();
    void line_display_controlClick();
    void time_max_largerClick();
    void Time_max_smallerClick();
    // A click on the History image at picture row y zooms the channel there.
    void Image1MouseDown(int32_t y);
    // Menu Settings > "History": the groups in the dialog, written to "results_history.ini" on OK.
    void History1Click();

    // ---- Profiles tab ----
    profile_settings profiles_settings;
    QCheckBox* profiles_line_display_control;
    QPushButton* previous_profile_group;
    QComboBox* profile_group_selection_box;
    QPushButton* next_profile_group;
    QWidget* profile_image_panel;
    line_image* profile_image;
    // The current group into the Profiles image; nothing without groups.
    void show_profiles();
    // What the profile displays draw from.
    profile_sources profile_display_sources() const;
    void next_profile_group_buttonClick();
    void previous_profile_groupclick();
    void profile_group_change(int index);
    void profiles_line_display_controlClick();
    // A click on the Profiles image at picture pixel (x, y) zooms the channel there.
    void profile_imageMouseDown(int32_t x, int32_t y);
    // Menu Settings > "Profiles": the groups in the dialog, written to "profiles.ini" on OK.
    void Profiles1Click();
    // always_global_averaging applied to the tool bar's check box and the menu's check mark.
    void set_always_global_averaging();
    void Use_always_global_averaging_menu_checkboxClick();

    // ---- Statistics graphs tab ----
    statistics_graphs_settings statistics_graph_settings;
    QPushButton* statistics_graph_live_panel;
    QPushButton* statgraph_previous_group;
    QComboBox* statistics_graphs_group_selection;
    QPushButton* statgraph_next_group;
    QPushButton* statistics_graphs_button_jump_left;
    QPushButton* statistics_graphs_button_prev;
    QLabel* statistics_graphs_display_from_label;
    QLabel* from_pane_id_label;
    QLabel* statistics_graphs_display_to_label;
    QLabel* to_pane_id_label;
    QPushButton* statistics_graphs_button_next;
    QPushButton* statistics_graphs_button_jump_next;
    line_image* statistics_graphs_image;
    void show_statistics_graphs();
    // The pane-range controls for the current group's type.
    void arrange_statistics_graphs_controls();
    void statistics_graph_live_panelClick();
    void statistics_graphs_button_prevClick();
    void statistics_graphs_button_nextClick();
    void statistics_graphs_button_jump_leftClick();
    void statistics_graphs_button_jump_nextClick();
    void statistics_graphs_group_selectionChange(int index);
    void statgraph_next_groupClick();
    void statgraph_previous_groupClick();
    // Menu Settings > "Statistics graphs": the groups in the dialog, written to
    // "statistics_graphs.ini" on OK.
    void Statisticsgraphs1Click();

    // ---- Operator pages ----
    operator_page_data operator_page_1;
    operator_page_data operator_page_2;
    operator_page_data operator_page_3;
    operator_page_data operator_page_4;
    operator_page_data operator_page_5;
    operator_page_data operator_page_6;
    // The page the drawing draws and the page the dialog edits.
    operator_page_data* this_operator_page = &operator_page_1;
    operator_page_data* modify_operator_page = &operator_page_1;
    // The pictures of the tabs "Operator 1" to "Operator 6".
    line_image* op_image1;
    line_image* op_image2;
    line_image* op_Image3;
    line_image* op_Image4;
    line_image* op_image5;
    line_image* op_image6;
    // Page k (2 to 6); page 1 for any other number.
    operator_page_data& operator_page(int32_t k);
    line_image* operator_image(int32_t k) const;
    // 1 to 6 for one of the pages, 0 for none.
    int32_t operator_page_number(const operator_page_data* page) const;
    // Draws this_operator_page into the image.
    void show_operator_page(line_image* this_image);
    // The same onto a surface of width x height pixels; the background is stretched over the main
    // window's client area.
    void draw_operator_page(drawing_target& canvas, int32_t width, int32_t height);
    bool latest_value(const QString& the_parameter, const QString& the_vn, const QString& position_info,
                      float& the_value, QString& the_pane_id);
    // A click at (x, y) of an image of width x height pixels showing page this_operator_display:
    // the scaling factors of the history and profile plots under it.
    void process_operator_image_mousedown(int32_t x, int32_t y, int32_t width, int32_t height,
                                          int32_t this_operator_display);
    // Menu Settings > "Operator display" > "1" to "6": the page's dialog.
    void edit_operator_page(int32_t k);
    void Operatordialog();
    void clone_operator_page();
    // Draws a history or profile plot item (i from 1) inside the pixel frame.
    virtual void operator_page_history_plot(int32_t i, drawing_target& canvas);
    virtual void operator_page_profile_plot(int32_t i, drawing_target& canvas);

    // ---- Separate operator display windows ----
    void update_number_of_monitors(int32_t number);
    void delete_external_images();
    void Show1Click();
    void Hide1Click();
    void Numberofmonitorstobeused1Click();

    // ---- Target values ----
    // Captions and questions 0 (permanent) to 3 (temporary set 3).
    QStringList temporary_target_selection_button_caption;
    QStringList temporary_target_selection_question;
    void initialize_temporary_target_selection();
    void show_temporary_target_selection();
    void set_temporary_targets();
    void set_permanent_targets();
    void Settargetvalues1Click();

    // ---- Display dispatch, copying, printing and viewer export ----
    // The picture of the active page's image; none on pages without one.
    const QImage* get_screenshot() const;
    void copy_graph_to_clipboard_as_bitmap();
    void Printscreenshot1Click();
    void direct_print();
    void tovra_viewer_export();

    // ---- Module watchdog ----
    // Loads the module list and sets "Watch modules".
    void tovra_autostart();
    // One check of the 30-second timer: modules, message board file, daily backup.
    void alive_check_timerTimer();

    // ---- Online and offline ----
    void go_online();
    void go_offline();
    void online_panelClick();
    bool is_online() const;

    // The one-second tick; QTimer only schedules it.
    void Timer1Timer();
    virtual void update_coating_line_status();
    virtual void process_new_results();
    virtual void generate_screenshots_for_viewers();

    // Closing: drawing blocked, timers off, store and password saved.
    void FormClose();

    // ---- Menu entries handled here ----
    void setup_printer();
    void show_messages();
    void clean_folders_click();
    void open_workbook();
    void color_scheme_click();
    void automatic_tick_selection_click();
    void cursor_mode_click();
    void online_color_click();
    void offline_color_click();
    void index_start_display_click();

    // "wanted_window_dimensions.ini" of the program folder, else the first screen.
    void apply_window_dimensions();

    QMenu* menu_named(const QString& path) const;
    QAction* menu_entry(const QString& path) const;

    // ---- Prediction and inspection ----
    // The head whose results trigger a prediction and the position ranges they must lie in.
    QString prediction_vn = QStringLiteral("VN5");
    QString prediction_x = QStringLiteral("-100000");
    QString prediction_y = QStringLiteral("1000");
    QString prediction_z = QStringLiteral("-100000");
    // The positions of the last result that triggered a prediction.
    int32_t prediction_x_mm = 0;
    int32_t prediction_y_mm = 0;
    int32_t prediction_z_mm = 0;
    // Made at their first use; they live as long as the window.
    std::unique_ptr<Ttovra_zuna> inspection_zuna_1;
    std::unique_ptr<Ttovra_zuna> inspection_zuna_2;
    std::unique_ptr<Ttovra_zuna> inspection_zuna_3;
    std::unique_ptr<Ttovra_zuna> inspection_zuna_4;
    // The picture of the Predict page; the mouse events on it go on to the prediction window.
    line_image* predict_image;
    // "Inspect 1" to "Inspect 4" of the Results page.
    QPushButton* inspect_button;
    QPushButton* Button13;
    QPushButton* Button14;
    QPushButton* Button15;

    // "prediction.ini", then the prediction window's and every inspection window's configuration.
    void get_prediction_and_inspection_settings();
    void set_prediction_settings();
    // The trigger dialog; "prediction.ini" is written also when it was cancelled.
    void prediction_trigger_dialog();
    void rigger1Click() { prediction_trigger_dialog(); }
    void show_prediction();
    void predict_imageMouseDown(QMouseEvent& event);
    void predict_imageMouseMove(QMouseEvent& event);
    void predict_imageMouseUp(QMouseEvent& event);
    QString zuna_prediction_file() const;
    QString zuna_inspection_file() const;
    // The selected result of the results grid inspected in the window, which is made at its first
    // use; the title row inspects nothing.
    void prepare_inspection(std::unique_ptr<Ttovra_zuna>& window);
    void prepare_inspection_1() { prepare_inspection(inspection_zuna_1); }
    void prepare_inspection_2() { prepare_inspection(inspection_zuna_2); }
    void prepare_inspection_3() { prepare_inspection(inspection_zuna_3); }
    void prepare_inspection_4() { prepare_inspection(inspection_zuna_4); }
    void show_inspection(std::unique_ptr<Ttovra_zuna>& window);
    void inspect_buttonClick() { prepare_inspection_1(); }
    void Button13Click() { prepare_inspection_2(); }
    void Button13ContextPopup() { prepare_inspection_2(); }
    void Button14Click() { prepare_inspection_3(); }
    void Button15Click() { prepare_inspection_4(); }
    void ZUNAconfiguration1Click();
    void Inspection1Click();
    void SetTOVRAOLEserver1Click();
    void OptoplexCoronaconnectionstring1Click();

    // ---- result_intake_steps ----
    void record_filed(const result_file_content& content, const poi_tovra_result& record, bool repeat) override;
    void finish_previous_pane(const poi_tovra_result& record) override;
    bool prediction_is_due(const poi_tovra_result& record) override;
    void run_prediction(const result_file_content& content, const poi_tovra_result& record) override;
    std::optional<int32_t> take_history_counter(const poi_tovra_result& record) override;
    void historian_export(const result_file_content& content, const poi_tovra_result& record, int32_t counter,
                          bool repeat) override;
    void add_to_pane_statistics(const result_file_content& content, const poi_tovra_result& record, float working_y,
                                bool repeat) override;
    void results_changed() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Runs one step of change_product.
    virtual void run_product_switch_step(const product_switch_step& step);

    // Readers of the displays' settings files, in the order load_product_settings runs them; they
    // share the list.
    void process_history_settings(QStringList& list);
    void process_profile_settings(QStringList& list);
    void process_spectra_settings(QStringList& list);
    void read_operator_page_info(QStringList& list);
    void read_statistical_specifications(QStringList& list);
    void process_statistics_graphs_settings(QStringList& list);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The product change_product switches to, and whether the last switch ran all its steps (a
    // switch that stopped leaves the window offline whatever "Start online" says).
    QString switching_to_;
    bool product_switch_complete_ = true;
    bool closed_ = false;
    bool destroyed_ = false;
    // The mirror's count of rows written when the "SQL database" grid was last read.
    uint64_t sql_rows_shown_ = 0;
    // Pages whose content "tovra.ini" hides until they are next activated.
    std::vector<QWidget*> hidden_until_activated_;
    // Shows the content of a page that was hidden until the page is activated, laid out at the page's size.
    void show_hidden_content(QWidget* page);
    // The day whose daily backup failed, and when it is tried again.
    QDate backup_failed_on_;
    int64_t next_backup_attempt_ms_ = 0;

    // The save dialog of the three "Data export" buttons: the chosen file and filter (1 to 3),
    // false when cancelled.
    bool save_db_dialog(QString& file, int& filter);
    // The statistics table's "Data export": XML, text or a copy of the table file.
    void export_statistics_table(const results_table& table, bool checks);
    void build_statistics_pages();
    void build_sql_database_page();
    // The Predict page and the inspection buttons of the Results page.
    void build_prediction_controls();
    // A new inspection window that has loaded "inspection.mvd" when the file exists; none without
    // coating-design windows.
    std::unique_ptr<Ttovra_zuna> new_inspection_window();
    void build_spectra_page();
    void build_history_page();
    void build_statistics_graphs_page();
    void copy_values_to_dialog(Tstatistics_graphs_dialog& dialog) const;
    void process_dialog_results(const Tstatistics_graphs_dialog& dialog);
    // The start record moved by delta, kept from 1 to the number of statistics rows.
    void move_statistics_graphs_start(int64_t delta);
    void copy_values_to_dialog(Thistory_dialog& dialog) const;
    void build_profiles_page();
    void copy_values_to_dialog(Tprofiles_dialog& dialog) const;
    void process_dialog_results(const Tprofiles_dialog& dialog);
    void process_dialog_results(const Thistory_dialog& dialog);
    void build_operator_images();
    void copy_values_to_dialog(TOperator_dialog& dialog) const;
    void process_dialog_results(const TOperator_dialog& dialog);
    // Mouse presses and moves on the spectra image; true when handled.
    bool spectra_image_event(QEvent* event);
    // The cursor label with its bottom right corner at (x, y) of the image.
    void show_cursor(const QString& text, int32_t x, int32_t y);
    void show_high_light();
    void hide_cursor();
    void copy_values_to_dialog(Tspectra_dialog& dialog) const;
    void process_dialog_results(const Tspectra_dialog& dialog);
    // The tile grid of the page in mode 1: n tiles over the image (19/20 of it with groups).
    tile_grid spectra_tiles(int32_t n) const;
    void export_screenshot();
    void export_data();
    void build_tool_bar();
    // The global averaging switch with its range, as one part of the tool bar.
    QWidget* build_averaging_range();
    void build_pages();
    void build_menus();
    void set_supervisor_mode(bool on);

    // ---- Steps of change_product that are not operations of their own ----
    void show_results_tab();
    void clear_filtered_results();
    void save_statistics_all_vn();
    void post_pending_edits();
    void shut_down_sql_mirror();
    void set_product();
    void announce_product_change();
    void rebuild_coating_line();
    void show_coating_line_info();
    void center_panes();
    void reset_product_id();
    void generate_first_pane();
    void connect_database();
    void set_results_path();
    void create_current_product_folder();
    void empty_current_product_folder();
    void show_product_label();
    void initialize_statistics();
    void resume_result_intake();
    // At start: a "Generate new database" cut short leaves no record only in its kept copy.
    void finish_interrupted_new_database();
    void read_sql_access_files();
    void read_sql_export_items();
    void remove_main_menu();
    void enable_profiles_tab();
    void read_lyrics();
    void initiate_sql_connection();
    void set_sql_export_basename();

    // Cloning: the name's line in the product list; the product folder copied under the new name.
    bool product_is_listed(const QString& name) const;
    bool update_product_list(const QString& name);
    bool copy_product(const QString& name);
    void clean_new_product();
    void show_online_state(const QString& text, color_ref color);
    void choose_color(color_ref& color);
    // Input box repeated until the answer is an integer accepted by the test; false when cancelled.
    bool ask_integer(const QString& caption, const QString& prompt, int32_t& value, int32_t minimum,
                     int32_t maximum);
};
