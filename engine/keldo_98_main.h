#pragma once

// The engine main window: the window (menus, object tree, the picture of the current view page) and
// the registry of the whole engine object model. It creates every engine list in a fixed order,
// wires them to each other, owns them, loads and saves the configuration, recomputes the model in
// its fixed order, and is the one implementation of every interface through which the lower
// subsystems reach "the" engine main window (the_boss, function_server, the_main_window,
// the_spectra_main_window, the views' owner, the collector's owner).
//
// The device list lies above the engine: the window makes it through make_device_list, which the
// device layer's completion of this class replaces (acquire/keldo_main_window.h). Every other window
// (a coating-design window, a window of a test) gets the list the device layer installed with
// install_device_list_maker, so that it reads configurations holding devices; without one it is the
// list framing alone, holding no devices.

#include "engine/known_configurations.h"
#include "engine/view_image.h"
#include "fitting/batch_engine.h"
#include "fitting/fit_parameter_json_exchange.h"
#include "fitting/shown_value_items.h"
#include "fitting/special_computation_engine.h"
#include "foundation/automation_clock.h"
#include "foundation/engine_services.h"
#include "foundation/running_work.h"
#include "foundation/sprachen.h"
#include "integral_quantities/main_window_service.h"
#include "materials/engine_main_window_service.h"
#include "objects/generic_keldo_object.h"
#include "objects/object_ref.h"
#include "platform/outside_instances/instance_server.h"
#include "platform/outside_instances/outside_instance.h"
#include "spectra/outside_database_services.h"
#include "spectra/spectra_main_window.h"
#include "views/value_views.h"
#include "views/media_player.h"
#include "views/video_view.h"
#include "views/view_button_owner.h"
#include "views/view_jump_owner.h"
#include "views/view_owner.h"
#include "views/workbook_owner.h"
#include "views/workbook_view_owner.h"
#include "views/engine_automation.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QLabel;
class QComboBox;
class QMenu;
class QSqlRecord;
class QPushButton;
class QScrollBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QMouseEvent;
class Tdf_list;
class Tlayer_stack_list;
class Tspectra_list;
class Tmaster_parameters;
class Tviews_list;
class nv_fp_set_list;
class nv_distribution_list;
class nv_generic_list;
class nv_function_list;
class nv_final_number_list;
class nv_special_computations_list;
class generic_special_computation;
class Tfit_parameter_list;
class Treport_window;
class Tbatch_control;
class poi_substrate;
class QMenu;
class Toptoplex_sql_access_form;
class Tconfig_db_window;
class fit_parameter;
class master_parameter;
class Tlayer_controller;
class generic_layer;
class fit_routine;
class TClock;
class TSpectrum_simulation;
class nv_dielectric_function;
class scattering_layer;
class TView_list;
class Texternal_main_view;
class Ty_field1;
class QHBoxLayout;

// One of the five rating steps: below the threshold the deviation earns the text.
struct rating_step {
    float threshold;
    QString text;
};

class TKELDO_98_main : public Tgeneric_keldo_object,
                       public engine_services,
                       public engine_main_window_service,
                       public view_owner,
                       public view_engine_services,
                       public view_measurement_series,
                       public view_button_owner,
                       public view_video_owner,
                       public view_jump_owner,
                       public main_window_service,
                       public spectra_main_window,
                       public view_value_lists,
                       public shown_value_items,
                       public fit_parameter_json_exchange,
                       public special_computation_engine,
                       public workbook_owner,
                       public batch_engine,
                       public spectra_database_owner,
                       public workbook_view_owner,
                       public view_automation,
                       public external_engine_instances {
    Q_OBJECT

public:
    // The window alone; FormCreate builds the model.
    explicit TKELDO_98_main(QWidget* owner = nullptr);
    ~TKELDO_98_main() override;
    // The main window keeps the size its settings and configuration give it.
    bool widens_to_menu_bar() const override { return false; }

    // ---- Lifecycle ----
    // Builds the object model in its fixed order and registers the window in every service
    // pointer; with arguments the configuration they name, else "start.kq2" beside the executable.
    virtual void FormCreate(const QStringList& arguments = {});
    // Empties every engine list (views first, materials last).
    virtual void clean_up();
    // Whether the window may close now: a window inside a host program hides instead.
    bool FormCloseQuery();
    virtual bool extra_close_query();
    // Hides the last shown object window, then the window.
    void hide_window();
    void Exit1Click();
    void exit_question_checkClick();

    // ---- The model by name ----
    generic_keldo_object* object_from_name(const QString& name) override;
    QString name_from_object(generic_keldo_object* object) override;
    void broadcast(const QString& message) override;
    // The optical functions and final numbers the value views bind to.
    std::vector<user_function*> optical_function_items() const override;
    std::vector<final_number*> final_number_items() const override;
    bool delete_ok(generic_keldo_object* the_object) override;
    bool value_item_delete_ok(const void* item) override;
    bool fill_field(const QString& field_name, int32_t number_of_points, float minimum, float maximum,
                    spec_unit_type unit, std::vector<float>& values) override;
    // The first layer stack whose layers contain the layer; null when none.
    generic_keldo_object* layer_controller(const generic_keldo_object* layer) const;
    // "show_spectra", "hide_spectra", "show_fit_parameters", "hide_fit_parameters" (exact case).
    virtual void execute_command(const QString& text);
    virtual void set_parameter(int32_t, float) {}
    virtual float get_parameter(int32_t) { return 0.0f; }
    void change_name(const QString& new_name) override;

    // ---- Configuration files ----
    bool load_configuration() override;
    // Saves to the save dialog's file in the generation its file type chooses (1 this version,
    // 2 "KELDO 2.2", 3 "KELDO 2.0", 4 user-defined; ".q98" files generation 1).
    bool save_configuration() override;
    // Loads the file by name (recent files, the start file, the command line).
    bool load_old_configuration(const QString& file_name);
    // Loads the file the user chose himself (a recent file, a file dropped on the window).
    bool load_configuration_chosen_by_user(const QString& file_name);
    // Saves to the file loaded or saved last; after a load that stopped part way it asks for the file
    // as "Save As" does, so the part read is not written over the file that did not load.
    void Save1Click();
    // Set by a load that stopped part way, cleared by a successful load or save; a refused file
    // leaves it as it was.
    bool save_asks_for_file_name = false;
    // Whether the last load refused its file and put the configuration back as it was, so that the
    // caller gives the file dialogs their names back too.
    bool last_file_refused = false;
    // Counts the fit-parameter sets taken: a set refused while it was read leaves the count, and
    // the configuration, as they were.
    uint64_t fit_parameter_sets_taken = 0;
    // "start.kq2" beside the executable.
    QString start_file() const;
    // Menu "Start configuration": asks, then loads the start file.
    virtual void Startconfiguration1Click();
    // The question before a new configuration replaces the one loaded.
    static bool confirm_new_configuration();
    // The file, when it exists, loaded after the new-configuration question; true when loaded.
    bool ask_and_load(const QString& file);
    // Loads the start file, without asking, when it exists.
    virtual void go_back_to_start();
    // Loads the home configuration (default_home_configuration) when it exists.
    void go_home();
    bool SaveAs1Click() override;
    void Open1Click();
    // Set while a configuration arrives from elsewhere (File > Open, Reload, a recent file, a drop, the
    // command line, cloud and jump downloads, the SQL configuration database, the history window): a
    // file not saved or opened here before then asks once before anything it runs by itself.
    bool load_asks_before_scripts = false;
    // The user kept the current configuration's scripts from running: loads that do not ask (undo)
    // keep them from running, its automation does not start by itself and a save does not make it known.
    bool scripts_refused = false;
    // What the configuration just read runs by itself once loaded.
    QList<script_of_configuration> scripts_run_by_loading();
    // The trigger devices' script lists, each as one entry; none in a window without devices.
    virtual QList<script_of_configuration> trigger_scripts() { return {}; }
    // False when the scripts of the configuration just read may not run: refused now or before.
    bool scripts_of_loading_may_run();
    void insert_old_filename(const QString& file_name);
    void Update_Menu();
    // The recent files, oldest first.
    QStringList filenames;
    int32_t number_of_filenames_in_menu = 6;
    // The six recent-file menu entries ("&1 name" .. "---").
    std::array<QAction*, 6> recent_file_items{};

    // ---- Configuration stream ----
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void initialize_km_fit_parameters();
    // The base object's section (item 1 of the stream).
    void store_base_section(QIODevice& stream) { Tgeneric_keldo_object::store_config(stream); }
    void load_base_section(QIODevice& stream) { Tgeneric_keldo_object::load_config(stream); }
    // The folder of the executable ("start.kq2", "database").
    virtual QString program_folder() const;

    // ---- Recomputation ----
    void update_data() override;
    void update_data_without_special_computations() override;
    void update_data_without_integral_quantities_and_special_computations() override;
    void update_plot() override;
    // With one of the batch synchronisation options set: the batch window right of this window
    // (its top and height, up to the screen's right edge) or below it (its left and width, down
    // to the screen's bottom), shown.
    void place_batch_control();
    void update_fit_para_list() override;
    float fit_deviation() override;
    virtual float violation_of_experimental_limits();
    float violation_of_confidence_limits() override;
    virtual void compute_rating();
    void Update1Click() override;

    // ---- Fit start and stop (fit_control.cpp) ----
    // The pre-fit script, the sequence of fit-parameter sets or a single fit; nothing without fit
    // parameters, sets and pre-fit script; with invalid measured data only the rating.
    virtual void global_start();
    // The sequence timer off, the fit stopped, the window reset (also after an error in stop).
    virtual void global_stop();
    // A fit that ended by itself: results written, the start button reset.
    virtual void global_fit_finished();
    // One fit in a new fit thread; nothing while one runs or without fit parameters.
    virtual void start();
    // Asks the running fit to end after its current pass.
    virtual void stop();
    virtual void write_results() {}
    bool measured_data_ok();
    // The stop reason into the current step of the sequence.
    virtual void fit_stop_reason(const QString& reason);
    QString reason_to_stop_fp_set(int32_t index) const;
    // True, with a message, while a fit runs: the model must not be replaced meanwhile.
    bool refused_during_fit();
    // Ends a running fit and waits for its thread while events are served.
    void stop_fit_and_wait();
    // The fit deviation along fit parameter grid_test_para (from 1) at grid_test_no_points values
    // from grid_test_min to grid_test_max; the parameter keeps the best (the first on ties).
    virtual void grid_test();
    // "&Start" and the start button.
    void Start1Click();
    void start_buttonClick();
    // "Start" in black, or "Stop" in red while a global fit runs.
    void show_start_button(bool running);
    // The spectral range of the first spectrum for all materials and spectra ("&Range").
    void set_global_range();
    void set_global_range_minimum(const QString& text);
    void set_global_range_maximum(const QString& text);
    void set_all_no_points(const QString& text);
    // "No spectrum defined!" and null without spectrum objects.
    TSpectrum_simulation* first_spectrum_or_message();
    // Materials and spectra take the spectrum's range, points and unit.
    void take_range_of(const TSpectrum_simulation& spectrum);
    void set_global_range_end(const QString& text, bool maximum);
    // The fit dialog; every value is copied back only on OK.
    void edit_fit_parameters();
    // "Rating": the rating dialog over the thresholds and texts.
    void Rating1Click();
    // The About box.
    void AboutKELDO1Click();
    bool combine_intquant_spectra_deviation = false;
    bool fit_spectra_ignoring_int_quant_optimization = false;
    // ---- Fit-parameter sets (fp_set_files.cpp) ----
    // By the extension in any letter case: ".fps", ".fp2", ".fp"; refused during a fit. False when
    // nothing was read.
    bool load_fit_parameter_set(const QString& file_name);
    // Refused, writing nothing, for any other extension.
    bool store_fit_parameter_set(const QString& file_name);
    // False after a count that does not match the configuration (with its message); a stream
    // that ends early throws stream_read_error.
    bool load_fit_parameter_set_from_stream(QIODevice& stream);
    void store_fit_parameter_set_to_stream(QIODevice& stream);
    // False when the pool has no entry of that name.
    bool load_fit_parameter_set_from_pool(const QString& name);
    void store_fit_parameter_set_to_pool();
    void Loadfrompool1Click();
    // "&Load from file" and "&Store to file" (default extension fps).
    void Load1Click();
    void Store1Click();
    // The sequence window, behind the configuration password.
    void Fitparametersets1Click();
    int32_t number_of_fp_sets() const;
    virtual void load_fp_set();
    void fp_set_timerTimer();
    std::unique_ptr<TClock> the_clock;
    QPointer<fit_routine> my_fit;
    // Announces the running fit and what it holds, from its start until its thread has ended.
    std::unique_ptr<running_work> fit_work;
    QTimer fp_set_timer;
    float smallest_deviation = 0.0f;
    // Seconds per update of the last fit.
    float average_time = 0.0f;
    float deviation_threshold = 0.0f;
    int32_t fit_iterations = 0;
    int32_t grid_test_para = 0, grid_test_no_points = 10;
    float grid_test_min = 0.0f, grid_test_max = 1.0f;
    QPushButton* start_button = nullptr;

    // ---- Views and drawing ----
    // The video views' media player, made at its first use; it shows into panels over Image1.
    media_player& the_player() override;
    QWidget* page_panel() override { return Image1; }
    QString configuration_file_name() const override;
    // Marks the view page's picture outdated; it is drawn when it is to be seen (engine_view_image).
    virtual void view_update();
    void external_view_update(QImage& picture);
    void show_spectra();
    void hide_spectra();
    // The spectrum windows in a row below the window, the layer-stack windows in a row below them,
    // each over the screen's width right of the window's left edge (a third each for one or two).
    void arrange_spectra_windows_and_layer_stacks();
    // "Add lines": a text-lines element on the current page.
    void Lines1Click();
    // "Add jump": a "Jump to configuration" element on the current page.
    void Jump1Click();

    // ---- Layer stacks by number (from 1; other numbers do nothing) ----
    Tlayer_controller* numbered_stack(int32_t stack_number) const;
    // Every entry goes; the halfspaces come back and the last row is selected.
    void clear_layer_stack(int32_t stack_number);
    void select_layer(int32_t stack_number, int32_t row);
    // The line reader inserts the entry of the definition line at grid row 2 (row + 1).
    void add_layer_definition_on_top(int32_t stack_number, const QString& line, float external_thermal_conductivity);
    void insert_layer_definition_on_top(int32_t stack_number, int32_t row, const QString& line,
                                        float external_thermal_conductivity);
    // An entry of the kind with the material and the thickness in the unit ("nm", "micron", "mm",
    // "m", letter case counting; any other unit means centimetres) at grid row 2.
    void add_layer_on_top(int32_t stack_number, const QString& layer_type, const QString& material, float thickness,
                          const QString& unit);
    // The configuration overview (rating settings) in the sheet "Object info"; only level 1 writes.
    void write_report(report_window_service* window, uint8_t level) override;
    // The measured spectra taking part in the batch smoothed with the settings of the batch
    // control's sheet "Input options" (from row 2, two rows for an ellipsometry spectrum).
    void smooth_data_like_batch_control();
    // The smoothing operations of that row of "Input options" (groups of three cells from
    // column 6 to the first empty one) applied to the spectrum's measured data.
    void apply_batch_smoothing(TSpectrum_simulation& spectrum, int32_t row);
    // The check marks of "Do it in this configuration", "Always" and "Never" after the settings.
    void update_use_control_characters();
    QAction* Doitinthisconfiguration = nullptr;
    QAction* Always1 = nullptr;
    QAction* Never1 = nullptr;
    // "Do it in this configuration" inverts the configuration's setting; "Always" and "Never"
    // override every configuration.
    void control_chars_configurationClick();
    void control_chars_choice(bool always);
    // Input boxes for the default names of exported reflectance spectra.
    void reflectancespectranormalsampleorientation1Click();
    void reflectancespectrasamplereversed1Click();
    void Layerstacks1Click();
    void Masterparameters1Click();
    void Views1Click();
    void Image1MouseDown(QMouseEvent& event);
    void Image1MouseMove(QMouseEvent& event);
    void Image1MouseUp(QMouseEvent& event);
    // The view command queue (view_commands.cpp): the one command an element leaves after a click,
    // compared case-sensitively; the three texts are empty afterwards whatever happened.
    virtual void process_view_command();
    void set_view_command(const QString& command) override { view_command = command; }
    QString view_command;
    QString view_command_parameter;
    // The caption after a loading command.
    QString view_command_info;
    // ---- Presentation pages: one page per line of "the_show.txt" in the presentation folder ----
    void Showpresentation1Click();
    void presentation_start();
    void presentation_nextClick();
    void presentation_previousClick();
    void presentation_pagesChange();
    // Shows the selected presentation page; the engine window has none of its own.
    virtual void update_presentation() {}
    QString presentation_path;
    // The presentation path lies in the database folder, or on the template website.
    bool presentation_path_refers_to_database = false;
    bool presentation_path_refers_to_website = false;
    int32_t last_presentation_index = 0;
    QComboBox* presentation_pages = nullptr;
    QToolButton* presentation_previous = nullptr;
    QToolButton* presentation_next = nullptr;

    // ---- Layout, toolbar, tablet panel and view paging (main_window_layout.cpp) ----
    // The picture fills its panel, the toolbar is arranged, the view painted (not while loading or
    // while drawing is blocked) and the tree realigned.
    void Onresize();
    // The same with the view painted only when asked: after an update_plot that drew it.
    void arrange_main_window(bool paint_view);
    // Positions in pixels from the toolbar's left edge, in display order, the flags choosing.
    void arrange_toolbar_buttons();
    virtual void flip_tablet_panel_state();
    // The next (previous) page, round the end, when the views list lets it be shown; nothing
    // without a current page.
    void show_next_view() override;
    void show_previous_view() override;
    void view_buttonClick();
    // Back from an embedded object window to the main view.
    void view_on();
    void translate_controls() override;
    void translate_views();
    void acquire_buttonClick();
    // The sample description asked ("Sample ID"), every importing spectrum imports, then "Update".
    void import_buttonClick();
    void workbook_buttonClick();
    // Hides a shown main menu; shows a hidden one behind the configuration password.
    void menu_buttonClick();
    // The toolbar dialog; its flags taken over on OK.
    void Toobar1Click();
    void Methodbutton1Click() { flip_toolbar_flag(toolbar_method); }
    void Acquirebutton1Click() { flip_toolbar_flag(toolbar_acquire); }
    void Importbutton1Click() { flip_toolbar_flag(toolbar_import); }
    void Startbutton1Click() { flip_toolbar_flag(toolbar_start); }
    void Exportbutton1Click() { flip_toolbar_flag(toolbar_export); }
    void Workbookbutton1Click() { flip_toolbar_flag(toolbar_workbook); }
    void Viewbutton1Click() { flip_toolbar_flag(toolbar_view); }
    void Menu1Click();
    // A key of the tablet panel for the window's keyboard commands, as if pressed without Shift.
    void send_key(int key);
    // F4 and F5 of the tablet panel: to the window, or with the tree shown to the embedded object.
    void send_function_key(int key);
    QToolButton* acquire_button = nullptr;
    QToolButton* import_button = nullptr;
    QToolButton* the_export_button = nullptr;
    QToolButton* workbook_button = nullptr;
    QToolButton* view_button = nullptr;
    QToolButton* autoscale_button = nullptr;
    QToolButton* menu_button = nullptr;
    QWidget* tablet_panel = nullptr;
    QPushButton* shift_button = nullptr;
    QPushButton* shift_alt_button = nullptr;
    QPushButton* ctrl_button = nullptr;

    // ---- Scaling of the selected graph and the tablet's modifier keys (main_view_scaling.cpp) ----
    // The graph named by view_object_name rescaled by the four bars.
    void rescale_selected_field_view();
    void x_scale_barChange() { rescale_selected_field_view(); }
    void restore_buttonClick();
    // Autoscale, and the bars back to 100, 100, 50, 50.
    void auto_buttonClick();
    void edit_buttonClick();
    void Autoscaleviewgraphs1Click();
    void autoscale_buttonClick() { Autoscaleviewgraphs1Click(); }
    void Autoscalebutton1Click();
    void Createviewofspectra1Click();
    void Createviewofopticalconstants1Click();
    void Addsymboltoview1Click();
    // Each switches its modifier, and the other two off; the one on is captioned in red.
    void shift_buttonClick();
    void shift_alt_buttonClick();
    void ctrl_buttonClick();
    void r_buttonClick();
    void a_buttonClick();
    void b_buttonClick() { send_key('B'); }
    void f_buttonClick() { send_key('F'); }
    QScrollBar* x_move_bar = nullptr;
    QScrollBar* x_scale_bar = nullptr;
    QScrollBar* y_scale_bar = nullptr;
    QScrollBar* y_move_bar = nullptr;

    // ---- The view as picture, PDF, print and clipboard (main_view_output.cpp) ----
    // By the extension in lower case: ".jpg", ".png" or ".bmp"; anything else is refused.
    void Save_view_to_bitmapfile(const QString& file_name);
    void Savebitmap1Click();
    // The view (from 1) as a one-page PDF; up to three attempts 500 ms apart. False when nothing
    // was written.
    bool output_view_to_pdf(int32_t view_number, const QString& file_name);
    void SaveviewasPDF1Click();
    void save_main_view_as_pdf_to_archive(const QString& folder, const QString& name);
    // Every page in one document, the file asked for.
    void output_all_views_to_pdf();
    void SaveallviewsinonePDF1Click() { output_all_views_to_pdf(); }
    // An enhanced metafile of the current page on the clipboard, a PNG beside it.
    void copytoclipboardwmf();
    virtual void Copytoclipboard1Click() { copytoclipboardwmf(); }
    void printerbuttonClick();
    // The print dialog (where "Print to File (PDF)" is offered when no printer is set up), then
    // printerbuttonClick; nothing without a view but the message.
    void Print1Click() override;
    QString current_view_name() const;
    void set_printer_orientation();
    // The current page as bitmap on the clipboard ("Copy bitmap").
    virtual void write_bitmap();
    void Writemetafile1Click() { write_bitmap(); }
    // The current page as "klein.emf" and, ten times larger, "gross.emf" in metafile_folder.
    virtual void write_metafile();
    // Where write_metafile writes; made when missing.
    QString metafile_folder;

    // ---- Object tree and object windows ----
    virtual void update_object_tree();
    void create_treeview_item(QTreeWidgetItem* node) override;
    virtual void show_object_tree();
    void align_object_tree();
    void show_last_object();
    // The object whose window is shown beside the tree; none once that window is gone, as an object
    // deleted while shown takes its window with it.
    generic_keldo_object* shown_object();
    void hide_last_object();
    void kill_last_object();
    void draw_current_treeview_selection();
    void process_treeview_click(generic_keldo_object* object);
    // Opens what the node stands for: an engine object, a window, or a special computation's edit
    // dialog.
    void open_tree_node(QTreeWidgetItem* node);
    generic_special_computation* special_computation_of_tree_node(const QTreeWidgetItem* node) const;
    // Embeds the window like an object's; a window that is an engine object opens as that object.
    void process_treeview_window(QWidget& window);
    void show_view() override;
    // The end of a drag from the tree on the target at (x, y) in its pixels: a layer of a stack or a
    // term of a model goes as its parent with its position there, a device's sub-entry as the
    // device, a top-level entry with index 0, anything else as itself with -1.
    void object_treeviewEndDrag(QObject* target, int32_t x, int32_t y);
    // The drop of a tree drag on the target at (x, y) in its pixels: the source object, a device
    // recording's name as extra info, and the source's position under its parent. The rules are
    // tried in order (grids, labels, a spectrum window, database grids); the first that takes the
    // drop ends it, and a drop none takes does nothing.
    virtual void process_dragdrop(generic_keldo_object* source, QObject* target, int32_t x, int32_t y,
                                  const QString& extra_info, int32_t subobject_index);
    bool drop_on_grid(QObject* target, generic_keldo_object& source, int32_t x, int32_t y, int32_t subobject_index);
    bool drop_on_view_page(QObject* target, generic_keldo_object& source, int32_t x, int32_t y,
                           int32_t subobject_index);
    bool drop_on_fit_parameters(QObject* target, generic_keldo_object& source, int32_t subobject_index);
    bool drop_on_label(QLabel& label, generic_keldo_object& source);
    bool drop_on_spectrum(TSpectrum_simulation& spectrum, generic_keldo_object& source, const QString& extra_info);
    bool drop_into_database(QObject* target, generic_keldo_object& source);
    // The spectrum (and the absorption distribution of a photoluminescence spectrum) computes with
    // the stack and shows its name.
    void stack_to_spectrum(TSpectrum_simulation& spectrum, Tlayer_controller& stack);
    QTreeWidget* object_treeview = nullptr;
    object_ref<generic_keldo_object> last_object;
    // The window shown beside the tree when its node carries a window and no engine object
    // (last_object is none then).
    QPointer<QWidget> last_window;

    // ---- "additional_default_values.ini" in the user folder: whether a loaded configuration
    // places the window ----
    virtual void read_additional_default_values();
    virtual void write_additional_default_values();
    QAction* Ignoremainwindowsettings = nullptr;

    // ---- Cloud access (cloud_transfer.cpp): configurations on FTP sites through the cloud access
    // dialog; the entry of the last successful download or upload ----
    // The selected site's file loaded through a temporary file in the per-user folder.
    void download_configuration();
    // The configuration saved into a temporary file in the per-user folder and put onto the
    // selected site.
    void upload_configuration();
    void set_download_caption();
    void set_upload_caption();
    // The caption (in lower case) begins with "download" or "upload".
    bool cloud_configuration() const;
    // Saved through a temporary file of the upload folder and put onto the site; the temporary file
    // stays when the upload fails.
    bool upload_cloud_configuration(const QString& website, const QString& user, const QString& remote_file,
                                    const QString& password);
    // "Cloud access": the dialog, with this window as its owner.
    void Download1Click();
    // "Upload": the configuration onto the selected site, then a history snapshot.
    void Upload1Click();
    QString ftp_last_website, ftp_last_user, ftp_last_password, ftp_last_filename;

    // ---- Database folder ----
    // A database_path that is no database (none set included) becomes the standard one
    // (standard_database_folder); the materials and the stacks then read it.
    void update_database_path();

    // ---- Database folder, configuration commands of the File menu and closing
    // (main_menu_database.cpp) ----
    void create_database_menus();
    // "Select database": a chosen folder with the subfolders "materials" and "coatings" becomes
    // the database folder and is remembered for the next start; for one without them the user is
    // asked whether to create them, and No leaves the database as it was. False, said unless
    // cancelled, when the folder is not the database remembered afterwards.
    bool select_database();
    void Database1Click() { select_database(); }
    // "new.kq2" beside the executable, after the question; nothing when the file is missing.
    virtual void Emptyconfiguration1Click();
    // The open dialog's file loaded again.
    void Reloadconfiguration1Click();
    void Deleteallmeasurements1Click();
    // The translation file of spectrum names removed and its loaded table freed.
    void Deletetranslationtableforspectrumnames1Click();
    // The connection files written, automation and fit stopped, every list emptied, the window's
    // state kept in the default values.
    void FormClose();
    // A click on the client panel beside the tree shows the last object window again; so does
    // every resize of the panel.
    void Panel3Click();
    void Panel3Resize();

    // ---- Names and values (names_and_values.cpp): fit and master parameters are found by name in
    // any letter case (the first in list order), by number from 1 ----
    // A number, then a formula (its variables 0), then a master parameter, then a fit parameter,
    // then an object(argument) term; 0 when none answers.
    long double value_from_name(const QString& name);
    QString function_text_by_number(float number);
    // Answers only for the object "global".
    bool global_function_evaluation(const QString& object, const QString& argument, float& value);
    // The sample's positions for the object "sample".
    virtual void final_function_check(const QString& object, const QString& argument, bool& ready, float& value);
    // The objects "workbook" and "batch control": the argument goes to that workbook window.
    virtual void workbook_function_check(const QString& object, const QString& argument, bool& ready, float& value);
    float fitparameter(int32_t n) const;
    QString fitparameter_name(int32_t n) const;
    int32_t fitparameter_decimals(int32_t n) const;
    int32_t no_fit_parameters() const override;
    // Sends the value to the fit parameter's target at once; nothing is recomputed.
    void set_fit_parameter(int32_t n, float value) override;
    float optical_function(int32_t n) const;
    QString optical_function_name(int32_t n) const;
    int32_t optical_function_decimals(int32_t n) const;
    int32_t no_optical_functions() const;
    bool get_fit_parameter_by_name(const QString& name, float& value, int32_t& decimals) const;
    bool set_fit_parameter_by_name(const QString& name, float value);
    bool get_master_parameter_by_name(const QString& name, float& value, int32_t& decimals) const;
    void create_master_parameter_by_name(const QString& name, float value, int32_t decimals);
    // In steps equal parts from start to end, each followed by update_data, update_plot and 25 ms of
    // events; true whenever the parameter exists.
    bool move_master_parameter_by_name(const QString& name, float start, float end, float steps);
    // Input boxes that ask until the answer is a number.
    void edit_fit_parameter(const QString& name);
    void edit_master_parameter(const QString& name);
    // list 1 materials, 2 layer stacks, 3 spectra, 4 master parameters; object and subobject from 1.
    void create_fit_parameter(int32_t list, int32_t object, int32_t subobject, int32_t subsubobject,
                              int32_t parameter);
    // Only the list name "material": a term parameter found by material, term and parameter names.
    void create_fit_parameter_by_name(const QString& list_name, const QString& object_name,
                                      const QString& subobject_name, const QString& subsubobject_name,
                                      const QString& parameter_name);

    // ---- Undo and history snapshots (undo_snapshots.cpp) ----
    // The configuration saved as the next snapshot file of the per-user undo folder ("this
    // version"), and its line in the history list; the dialogs keep the user's file and file type.
    // False, adding no line, when the save failed.
    bool history_snapshot();
    // Loads the snapshot before the current one (the first stays); false during a fit, without
    // snapshots or when the load failed.
    bool undo_configuration_change();
    bool undo_ok() const;
    // The number of the current snapshot; 0 before the first.
    int32_t undo_count = 0;
    // Number, two blanks, date and time, three blanks, the configuration file; oldest first.
    QStringList configuration_history_list;

    // ---- Outside measurement files, JSON exchange and history (outside_measurements.cpp) ----
    // Optoplex csv result files split into single x-y files (in the folder of the pane, in
    // "single files", or beside a single file).
    // The "Import" and "Export" menu entries of these files, and of the history.
    void create_outside_data_menus();
    void extract_single_spectra_from_optoplex_csv_files_by_pane_id(int32_t pane_id);
    void extract_single_spectra_from_optoplex_csv_files();
    void extract_single_spectra_from_single_optoplex_csv_file();
    void import_all_spectra_from_woollam_dat_file();
    // Von Ardenne files; false when nothing was imported (cancel, missing structure).
    bool Import_all_spectra_from_ardenne_exsitu_file(bool pane_wizard);
    bool Import_all_spectra_from_ardenne_insitu_file();
    void export_simulated_spectra_to_von_ardenne_exsitu_file();
    bool optoplex_ngq_import();
    bool optoplex_IIC_exsitu_import();
    void Importallspectrafromascanfile1Click();
    void ImportallspectrafromoneWVASE32ASCIIfile1Click();
    void Import_all_spectra_from_tohospec3100_ascii_file();
    void ImportallspectrafromSentechSpectraRayfiles1Click();
    void import_all_spectra_from_window_text_file();
    void Importallspectrafromworkbookblock1Click();
    void Importallspectrafromworkbookcolumn1Click();
    // The exchange file: the setting "JSON exchange file", else "test_json.json" in the user folder.
    static QString json_exchange_file_name();
    bool json_export_fit_parameters() override;
    bool json_import_fit_parameters() override;
    void save_von_ardenne_positions(int32_t n, const QStringList& texts);
    void show_configuration_history();
    // Loads the snapshot of the history line; saving then goes to the configuration file it names.
    bool load_history_file(const QString& line);
    bool back_to_last_snapshot();
    // ---- The DevuRiraded and Corona databases (outside_databases.cpp) ----
    static QString devuriraded_translation_file();
    void set_thin_process_spectrum_nickname(const QString& devuriraded_name, const QString& engine_name);
    void thin_process_connect();
    void thin_process_database_select_sample();
    void thin_process_database_get_spectra_from_position(const QString& x, const QString& y);
    void import_all_spectra_from_zeiss_database();
    void select_spectra_from_zeiss_database(const QString& search_text);
    void connect_to_corona_database();
    // Connects when it can; false with a message when there is no connection.
    bool corona_database_connected();
    void import_all_spectra_from_Zeiss_corona_database();
    void export_measured_spectra_to_Zeiss_corona_database();
    void export_simulated_spectra_to_Zeiss_corona_database();
    // The DevuRiraded window's connection string (the window made without the default one when
    // missing).
    QString optoplex_corona_connection_string();
    void set_optoplex_corona_connection_string(const QString& text);
    // The nickname table made when missing (loaded from its file when that exists), and the
    // DevuRiraded window made when missing, with the default connection string unless told not to.
    sprachen& devuriraded_nickname_table();
    Toptoplex_sql_access_form& devuriraded_window(bool with_default_connection = true);
    // Shows the DevuRiraded window modally and returns once the user has closed it; then its
    // connection string becomes the default and the window recomputes and redraws.
    void show_devuriraded_window_modally();
    std::unique_ptr<sprachen> devuriraded_nicknames;
    bool optoplex_51_path_search = true;
    QString von_ardenne_last_file;
    int32_t von_ardenne_first_position_column = 0;
    int32_t von_ardenne_no_positions = 0;
    std::vector<int32_t> von_ardenne_positions;

    // ---- Text functions (text_functions.cpp) ----
    // A text beginning with "_function" (any letter case) gives the value of the function named
    // after it; any other text is returned as it is.
    QString text_function(const QString& text) override;
    // The default name of the spectrum of that name (any letter case); empty when there is none.
    QString default_name_of_named_spectrum_object(const QString& name) const;
    // view_dialog_temporary_string := base, the expression's value rounded, ".", extension; false,
    // changing nothing, when the expression is no formula.
    bool compose_temporary_script_string(const QString& base, const QString& expression, const QString& extension);
    // The sample lies reversed in the instrument.
    bool sample_reversed_orientation = false;

    // ---- Parameter variation, fluctuation and animation (parameter_studies.cpp) ----
    // The selector dialog (variation mode), then the study; "Error in parameters!" for an interval
    // or number of points that does not convert or fewer than 2 points.
    void Parametervariation1Click();
    // Steps the stored parameter through the stored interval, one workbook column per step, and
    // restores its value; nothing before a parameter was chosen.
    void Repeatparametervariation1Click();
    // Asks for the number of runs (1 to 65000).
    void Parameterfluctuation1Click();
    // Every fit parameter drawn uniformly inside its range, parameter_fluctuation_np times, from the
    // generator seeded with the tick count; the values restored afterwards.
    void Repeatparameterfluctuation1Click();
    void Animation1Click();
    // Stops a running animation (the value restored), else starts the stored one again.
    void Repeatparameteranimation1Click();
    void Parameteranimationinterval1Click();
    void parameter_animation_timerTimer();
    // The result writers: one sheet per spectrum, Psi and Delta sheets for ellipsometry spectra.
    virtual void prepare_writing_variation_results(const QString& parameter_name);
    virtual void write_variation_results(int32_t step, float value);
    virtual void prepare_writing_fluctuation_results();
    virtual void write_fluctuation_results(int32_t run);
    QTimer parameter_animation_timer;
    float parameter_animation_backup = 0.0f;

    // ---- Result exports into the workbook (workbook_exports.cpp): one column per sample ----
    // 0 a new header only; 1 checks the header and asks before erasing a sheet that does not
    // match; 2 erases such a sheet without asking; then the data in the first column from 2 whose
    // row 2 is empty.
    void export_data_acquisition_results_to_workbook(int32_t option);
    // 0 checks the header and asks before erasing; 1 erases without asking; 2 a new header only.
    // Sets the caption to the sample description.
    void export_fit_results_to_workbook(int32_t option);
    void the_export_buttonClick();

    // ---- Automation timer (automation_timer.cpp): automation_time counts the intervals since the
    // start, not the clock ----
    // Time and step 0, step 0 processed (after the logging header), the timer on.
    void start_automation_timer() override;
    // The timer off, then update_data and update_plot.
    void stop_automation_timer() override;
    void toggle_automation_timer() override;
    bool automation_timer_is_on() const override { return automation_timer.isActive(); }
    bool automation_timer_running() const override { return automation_timer_is_on(); }
    void switch_off_slider_action() override { slider_action = false; }
    void execute_object_command(const QString& object_name, const QString& command) override
    {
        object_command(object_name, command);
    }
    int32_t automation_clock() const override;
    // One interval: the step processed while the maximum time (0 or less: none) is not exceeded;
    // beyond it the timer off and, with automation_cycle, on again from step 0. A tick that comes
    // while a step waits (for a device) is left out.
    void automation_timerTimer();
    // master_time, acquisition, update_data, the spectra's and the views' step, update_plot, the
    // logging line, the devices' triggers.
    virtual void process_automation_step();
    // acquire_new_spectra, its answer left to the devices' messages.
    virtual void acquire_spectra();
    // Unless a global fit runs: the devices acquire, the spectra take their recordings, then
    // update_data and update_plot; the device layer's window does it, this one has no devices.
    // False, the spectra as they were, while a fit runs, when a device delivered no new spectrum
    // or when saving the acquired spectra failed.
    virtual bool acquire_new_spectra();
    // The trigger devices run their scripts; this window has no devices.
    virtual void execute_device_triggers() {}
    // Input boxes "Automation": the interval (a whole number above 0) and the maximum time (0 or
    // more); any other answer is said and the old value kept.
    void set_automation_time_interval();
    void set_automation_maximum_time();
    // The automation dialog ("Automation", "Automation parameters"); the values taken only on OK.
    void set_timer_parameters();
    // "Acquire spectra at automation steps" and its check mark.
    void Acquirespectraatautomationsteps1Click();
    QAction* Acquirespectraatautomationsteps1 = nullptr;
    QTimer automation_timer;
    // The log file; empty: none. Emptied by the header only with automation_clear_log_file.
    QString automation_log_file;
    bool automation_clear_log_file = false;
    // One recomputation asked by an automation client, run on this thread by an update thread;
    // nothing while a fit runs or while one is pending.
    virtual void start_ole_update();
    bool ole_update_in_progress = false;

    // ---- Sample index and acquisition series (sample_series.cpp); with merge_sample_name_and_index
    // off the index is 0 and the description stays as it is ----
    // The last six characters of the description as a number; 0 when they are none.
    int32_t get_sample_index() const override;
    Tbatch_control* batch_control_window() const override { return the_batch_control.get(); }
    // The description without up to six trailing digits.
    QString sample_name_without_index() const;
    // The name followed by the index padded with "0" to six digits.
    void generate_sample_description(int32_t index);
    void reset_sample_index();
    void increase_sample_index();
    // The first empty cell of row 1 of "Fit results", less 2, as the index (0 without that sheet).
    void get_sample_index_from_workbook();
    // Fixed notation with 2 decimals.
    QString sample_position_x_as_string() const;
    QString sample_position_y_as_string() const;
    QString sample_position_z_as_string() const;
    // The position index of the outside position database.
    int32_t get_position_index() const { return optoplex_corona_position_index; }
    // A measured sheet resistance is taken only by windows that model one (the coating-design
    // window); this one refuses with a board line.
    virtual bool import_measured_sheet_resistance(float value);
    // The series settings as a new window has them: 10 acquisitions, 2000 ms apart.
    void data_acquisition_default_values();
    // Input boxes "Data acquisition series", asked again until the answer is valid or cancelled.
    void data_acquisition_edit_no_points();
    void data_acquisition_edit_delay();
    // data_acquisition_series_no_points acquisitions of the sample, named description.i, each
    // exported to the workbook; the delay runs from the start of one acquisition to the next.
    void data_acquisition_do_it();
    // Waits in steps of 500 ms while a global fit runs, at most the seconds given.
    void continue_if_fit_stopped(float seconds);

    // ---- Automatic folders (automatic_folders.cpp): "spectra/automatic" and
    // "automatic_substrate_update" below database_path ----
    // Nothing while database_path is empty; else the folders made when missing and the two paths set.
    void generate_folders_for_automatic_actions();
    // "_____last_sample_info.txt": the description and the three positions, one a line.
    void store_sample_description_in_automatic_folder();
    // Without the file the description "---" and the positions 0; a line that is no number gives 0.
    void load_sample_description_from_automatic_folder();
    // The sample information file stored, then the spectra list's export to the folder.
    void automatic_export_of_measured_spectra();
    void automatic_export_of_measured_spectra_to_csv_files();
    void automatic_export_of_measured_spectra_to_excel_files();
    void automatic_export_of_simulated_spectra_to_csv_files();
    // The sample information file loaded, then the spectra list's import from the folder.
    void automatic_import_of_measured_spectra();
    void automatic_import_of_measured_spectra_from_csv_files();
    void automatic_import_of_measured_spectra_from_excel_files();
    // The open dialog for any file; on OK the log file of the automation.
    void set_automation_log_file();
    QString automatic_spectrum_folder;
    QString path_for_automatic_substrate_update;

    // ---- Point by point (point_by_point_fits.cpp): a material's n and k, or a scattering layer's
    // K and S, fitted separately at each point of a grid, the spectra computed at that point only ----
    // The dialog; pointwise_fit on OK with valid values, else "Error in parameters! No action.".
    void Pointwiseopticalconstantfitting1Click();
    void KMfit1Click();
    // The material becomes a table of pointwise_fit_np points; the materials and spectra end with
    // that grid.
    void pointwise_fit();
    // The scatterer becomes a table of km_fit_np points; the spectra end with that grid.
    void km_fit();
    // The fit deviation with the table entry of point constants[0] set from the two unbounded
    // parameters (n and k, or K and S, bounded by constants[1..4]); 1e10 without the material or
    // scattering layer.
    double keldo_deviation_n_k(std::span<const double> parameters, std::span<const double> constants);
    double keldo_deviation_k_m(std::span<const double> parameters, std::span<const double> constants);
    // The fitted material while it is still in the materials list and holds a table (not a model
    // or mixture); null otherwise.
    nv_dielectric_function* pointwise_material() const;
    // The KM layer while it is still a scattering layer of a stack; null otherwise.
    scattering_layer* km_scattering_layer() const;
    nv_dielectric_function* pointwise_fit_df = nullptr;
    float pointwise_fit_min = 500.0f, pointwise_fit_max = 2500.0f;
    int32_t pointwise_fit_np = 11, pointwise_fit_grid_n = 10, pointwise_fit_grid_k = 10;
    uint8_t pointwise_fit_unit = 1;
    bool pointwise_fit_grid = true, pointwise_fit_incl_nb = true;
    // The optimiser's iterations at each point of the last pointwise or KM fit.
    std::vector<int32_t> point_by_point_iterations;

    // ---- Automatic substrate update (substrate_update.cpp): numbered n,k tables in
    // path_for_automatic_substrate_update, the newest loaded at the start of a global fit ----
    // The index on the first line of "last_index.txt"; 0 without the file.
    int32_t automatic_substrate_update_last_index();
    // V as the only line of "last_index.txt"; false, with a message naming the file, when it
    // could not be written.
    bool automatic_substrate_update_set_last_index(int32_t value);
    // The table of the last index.
    QString automatic_substrate_update_file();
    // With "delete historic data" on: the tables below the newest kept ones, from index -
    // automatic_substrate_update_no_files_to_keep down to the first missing one.
    void automatic_substrate_update_delete_files(int32_t index);
    // Loads the newest table into automatic_substrate_update_material once.
    void automatic_substrate_update_do_it();
    // The new-substrate wizard without dialog: the direct n,k inversion of the reflectance and
    // transmittance spectra of those captions (letter case ignored), written as the next table.
    // False, after a message, when nothing was written.
    bool generate_new_substrate(const QString& reflectance, const QString& transmittance, const QString& thickness,
                                const QString& range_min, const QString& range_max, const QString& points,
                                const QString& unit);
    void generate_new_substrate_correction_range(const QString& range_min, const QString& range_max);
    void generate_new_substrate_reset_correction_range();
    bool automatic_substrate_update_do_correction = false;
    float automatic_substrate_update_correction_range_min = 0.0f, automatic_substrate_update_correction_range_max = 0.0f;

    // ---- Spectra exchanged by list number or caption (measurement_exchange.cpp). A caption must
    // match exactly and the first match is taken; unknown names, numbers outside the list and
    // formats other than 1 (".std"), 2 (".xy") and 4 (".spc") change nothing ----
    // Every spectrum bound to the device of its stored number (from 1); none below 1 or beyond
    // the list.
    void update_spectrometer_pointers();
    // The measured spectrum of the spectrum at list position index (from 1) to file_name + the
    // format's extension.
    void export_measurement(int32_t index, const QString& file_name, int32_t format);
    void export_measurement_by_name(const QString& spectrum_name, const QString& file_name, int32_t format);
    // The measured spectrum read as its import dialog would with that file and filter index, then
    // the spectrum's after_import_action.
    void import_measurement_by_name(const QString& spectrum_name, const QString& file_name, int32_t format);
    // The part of an OPUS file between the two limits, then after_import_action.
    void import_opus_partial(const QString& spectrum_name, const QString& file_name, int32_t wanted_min,
                             int32_t wanted_max);
    // The correction spectrum: the range, no_points, and the values; refused (a board line, the
    // correction unchanged) for no points or fewer values than points.
    bool set_correction_by_name(const QString& spectrum_name, int32_t no_points, float minimum, float maximum,
                                const std::vector<float>& values);
    // The simulated spectrum to file_name + the format's extension; the _2 form uses file_name as
    // given.
    void export_simulated_spectrum(int32_t index, const QString& file_name, int32_t format);
    void export_simulated_spectrum_by_name(const QString& spectrum_name, const QString& file_name, int32_t format);
    void export_simulated_spectrum_by_name_2(const QString& spectrum_name, const QString& file_name, int32_t format);
    // Only windows that compute a reflectance or transmittance of their own export one; this one
    // refuses with a board line.
    virtual bool export_reflectance(const QString& file_name, int32_t format);
    virtual bool export_transmittance(const QString& file_name, int32_t format);
    // The first spectrum whose caption equals the name exactly; null when none.
    TSpectrum_simulation* spectrum_with_caption(const QString& spectrum_name) const;

    // ---- Logging (automation_logging.cpp): sheet "Logging" and the log file ----
    virtual void write_logging_header();
    // Row automation_step + 1 of the sheet (step 0, whose row is the header's, goes to the file
    // only); false when the log file could not be written.
    virtual bool write_logging_line();
    bool write_to_log_file_is_wanted() const { return !automation_log_file.isEmpty(); }
    // "The log file ... cannot be written." on the message board, once until the header is written
    // again (always when said_by_header).
    void log_file_cannot_be_written(bool said_by_header);
    // The process's memory use as text; "---" when it cannot be read.
    static QString memory_use_text();

    // ---- Measurement reports (measurement_reports.cpp): the report folder + the sample
    // description names the report files ----
    // Adds the current measured spectra to the sample's ".csv" report, made when missing; false
    // (after "  is not a valide filename. ...") when the file cannot be written.
    virtual bool update_measurement_report();
    // Copies the report under a temporary name into the folder, then renames it without ever
    // replacing a report waiting there (the copy is removed then, with a board line).
    virtual bool copy_measurement_report_to_transfer_folder(const QString& folder);
    // The sample's ".json" report as an ".xlsx" workbook beside it; false when there is no JSON
    // report, when it is not one JSON object (said in a message) or the workbook was not saved.
    bool export_measurement_report_to_excel();
    // The workbook window as report folder + subfolder + "\" + name + ".xlsx"; option "confirm"
    // shows whether it was saved, "message board" puts it on the board.
    bool save_workbook_to_measurement_report_folder(const QString& name, const QString& subfolder,
                                                    const QString& option);
    // Through the text functions, with a closing backslash.
    void set_measurement_report_folder(const QString& folder);
    QString measurement_report_file(const QString& extension) const;
    // The extension of the report that update_measurement_report keeps and the transfer copies.
    virtual QString measurement_report_extension() const { return QStringLiteral(".csv"); }
    QString measurement_report_folder;

    // ---- workbook_owner ----
    int32_t workbook_value_count(workbook_values which) const override;
    QString workbook_value_name(workbook_values which, int32_t n) const override;
    float workbook_value(workbook_values which, int32_t n) const override;
    int32_t workbook_value_decimals(workbook_values which, int32_t n) const override;

    // ---- Scripts (script_interpreter.cpp, script_commands_*.cpp): one command a line ----
    // The lines in order until one answers false; an exception ends the script with a board line
    // naming the line, and clears doing_something.
    void execute_script(const QStringList& script) override;
    // False when the script is to stop after this line.
    virtual bool process_script_line(const QString& line);
    // As a clicked script element runs its script: only while doing_something is false, which is
    // set meanwhile. False when another script was running.
    bool execute_script_unless_busy(const QStringList& script);
    void recover_script_execution();
    // "loop": the two objects (empty: none) sent "execute" count times, the second one interval
    // milliseconds after each pass began.
    void script_loop(const QString& first_object, int32_t count, int32_t interval, const QString& second_object);

    // ---- Objects by name (object_commands.cpp) ----
    // Materials, devices, spectra, layer stacks, views, special computations, fit parameters; then
    // the object "ado_sql", which takes any command and does nothing.
    bool object_command(const QString& object_name, const QString& command) override;
    bool ado_sql_command(const QString& object_name, const QString& command) const;
    // Every script element of that name (letter case aside) in every view.
    virtual void execute_script_by_name(const QString& name);
    // The data of every spectrum of that caption (letter case aside) to the clipboard.
    virtual void export_data_to_clipboard(const QString& object_name);

    // ---- Services for scripts, devices and the model (script_services.cpp) ----
    // The instruction dialog; true on OK.
    bool accept_instruction(const QString& caption, const QString& hint, const QString& message);
    void set_main_window_dimensions(const QString& left, const QString& top, const QString& width,
                                    const QString& height);
    // True when the formula's value lies between the two limits (both included), or when a limit
    // is no number (said through the error collector); otherwise the warning and false.
    bool verify_function_value(const QString& formula, const QString& tolerated_minimum,
                               const QString& tolerated_maximum, const QString& warning);
    // The workbook window runs the line as a workbook command.
    void workbook_command(const QString& command_line);
    void show_workbook_as_model_dialog(const QString& hint);
    void reset_workbook_to_normal();
    void set_after_loading_script();
    void export_scripts();
    float time_limit_fit_in_seconds() const;
    void show_time_since_last_time_marker_on_message_board();
    void increase_automation_step() { ++automation_step; }
    void show_fp_set_pool();
    void assign_layer_stack_to_spectrum_simulation(const QString& stack_name, const QString& spectrum_name);
    void generate_fit_parameters_by_level(const QString& object_name, int32_t level, const QString& fit_option);
    void generate_fit_parameters_of_subobject_by_level(const QString& object_name, int32_t subobject, int32_t level,
                                                       const QString& fit_option);
    void divide_all_measured_plate_spectra_by_100();
    // The materials', the stacks' (above generation 4.94) and the spectra's data into the workbook.
    virtual void object_data_to_workbook();
    // The material's n and k over its grid into a new sheet (named after the sample) of the
    // workbook file; a material the list does not hold writes nothing and leaves the file alone.
    void append_material_data_to_excel_file(const QString& material_name, const QString& file_name);
    Tlayer_controller* the_layer_controller(int32_t stack_index) const;
    int32_t the_layer_controller_index(const generic_keldo_object* stack) const;
    generic_layer* the_layer(int32_t stack_index, int32_t layer_index) const;
    int32_t the_layer_index(const generic_keldo_object* layer) const;
    Tlayer_controller* the_layer_controller_of_layer(const generic_keldo_object* layer) const;
    void activate_next_active_grid();
    // Channel as a whole number (0 when none), positions as formulas; the device list does the rest.
    void store_angle_dependent_reference(const QString& device_name, const QString& channel,
                                         const QString& position1, const QString& position2);
    void load_angle_dependent_reference(const QString& device_name, const QString& channel,
                                        const QString& position1, const QString& position2);
    // Passed to the device list; a window without devices refuses.
    virtual void opc_send_integer(const QString& device_name, const QString& tag, int32_t value);
    virtual void opc_send_boolean(const QString& device_name, const QString& tag, bool value);
    // Whether the first device of that name (letter case aside) is due for calibration; false
    // when there is none.
    virtual bool device_calibration_needed(const QString& device_name);
    // The device list stores (loads) that device's reference of the channel at the positions (third
    // position 0); a window without devices refuses.
    virtual void angle_dependent_reference(bool store, const QString& device_name, int32_t channel, float x,
                                           float y);
    // The named device's answer (letter case aside) to "position_mm", "user_position_x_mm" and
    // "user_position_y_mm", rounded to a whole number; 0 when no such device answers, as in a
    // window without devices.
    virtual float traverse_position(const QString&) { return 0.0f; }
    virtual float table_position_x(const QString&) { return 0.0f; }
    virtual float table_position_y(const QString&) { return 0.0f; }
    // The process-wide stopwatch that clock views show, made hidden on first use; the window frees
    // the one it made.
    TClock& process_stopwatch();
    void set_tec5_ini_mode();
    void set_tec5_default_ini_file();
    void set_tec5_specific_ini_file();
    // Hardware components stay untouched while configurations load; the device layer's window.
    virtual void Donotactivatehardwarecomponentswhenloading1Click();
    virtual void Activatehardwarecomponentswhenloading1Click();
    // ---- List windows, help, settings boxes and outside-instance tests (main_menu_services.cpp) ----
    // Adds the items of the list windows and boards, the help pages, the debug switch, the settings
    // boxes and the outside instances to the menus made by create_menus.
    void create_menu_services(QMenu& lists, QMenu& options, QMenu& help);
    // The list's window, when the configuration password is given (or none is set).
    void show_after_password(Tgeneric_keldo_object& list);
    void Dielectricfunctions1Click();
    void Spectra1Click();
    void Fitparameters1Click();
    void Messageboard2Click();
    void Showfirstlayerstack1Click();
    void Report1Click();
    void save_simulated_spectra_as_target_spectra();
    void Mergesamplenameandindex1Click();
    void Clearfitstatistics1Click();
    void Password1Click();
    // The help file "keldo3.chm" in the program folder, or a web page; a missing file or an empty
    // address gives one message and starts nothing.
    virtual void KELDOonlinehelp2Click();
    // The file of that name in the program folder, opened with the shell.
    void open_help_file(const QString& name);
    void open_web_page(const QString& address);
    void set_debug_information(bool on);
    void transmittancespectranormalsampleorientation1Click();
    void transmittancespectrasamplereversed1Click();
    // Asks until the text is a number above 0; a cancelled box keeps the minimum.
    void SetminimumvalueforgammainOJLmodels1Click();
    void Methodfile1Click();
    void copy_client_configuration_to_all_instances();
    // "Index   Server respone" and one line per instance with its answer (an instance that does not
    // answer is listed as such); the text is shown and returned.
    QString check_if_servers_are_alive();
    void test_batch_control();
    void test_batch_control_2();
    // "fit deviation" (any letter case), else a fit parameter, else an optical function; 0 when
    // nobody knows the text.
    virtual float get_number_from_search_string(const QString& text);
    // The same with whether one knew the text.
    bool number_from_search_string(const QString& text, float& value);
    // The measured reflectance and transmittance interpolated on n points from minimum to maximum
    // in the unit; null when an index names no spectrum.
    std::unique_ptr<poi_substrate> generate_substrate_poi(int32_t n, spec_unit_type unit, int32_t transmittance_index,
                                                          int32_t reflectance_index, float thickness_cm,
                                                          float maximum, float minimum);
    // Stack and layer counted from 1; 0 takes the first stack and selects no layer.
    void import_pane_wizard_spectra_from_window_text_file(int32_t stack_number, int32_t layer_number);
    // The web pages of the help menus, settings of the window (additional default values); empty
    // while there is no page.
    QString news_address;
    QString first_steps_address;
    QString video_tutorials_address;
    QString faq_address;
    QString download_page_address;
    QAction* Mergesamplenameandindex1 = nullptr;

    // ---- Window, tool and help menus (main_menu_windows.cpp) ----
    // Adds the window, view, message-board, tool and help items to the menus made by create_menus.
    void create_window_menus(QMenu& lists, QMenu& fit_sets, QMenu& actions, QMenu& help);
    // The distribution and device lists in windows of their own, behind the configuration password.
    void Distributions1Click();
    void Spectrometers1Click();
    // The batch window, sizeable; it searches its files in the folder of the current configuration.
    void Showbatchcontrol1Click();
    // The external main view, made once; it shows the current page at its own size.
    void Openexternalview1Click();
    void Repaircurrentview1Click();
    // Elements added to the current page.
    void workbookdisplaycolumns1Click();
    void workbookdisplayrows1Click();
    void text1Click();
    // The message board window shown or hidden.
    void Show2Click();
    void Hide1Click();
    // The collected error messages; a message saying so when there are none.
    void Showerrormessages1Click();
    // The DevuRiraded SQL access window, made once.
    void ShowSQLtable1Click();
    // The tool program of that name in the program folder, started without parameters; a missing
    // one gives "Tool " + name + " not found in program directory!" and nothing is started.
    void start_tool(const QString& file_name);
    // The data factory window, made once.
    void DataFactory1Click();
    // The program folder's "graphics.hlp" becomes the application's help file and opens at its
    // contents; a missing or empty file gives one message and changes nothing.
    virtual void Graphicshelp1Click();
    // False, after one message, when the help file is missing or empty.
    bool help_file_present(const QString& file) const;
    // The current page drawn again into the external main view, when it is shown.
    void update_external_main_view();
    QString collect_program = QStringLiteral("collect");
    QString convert_program = QStringLiteral("convert");
    QString permivo_program = QStringLiteral("permivo");
    QString keldo_manual_address;
    QString zuna_manual_address;
    QString reading_list_address;
    QPointer<Texternal_main_view> external_main_view;
    QPointer<Ty_field1> data_factory;

    // Nothing here; the coating-design window overrides them.
    virtual void edit_climate() {}
    virtual void edit_window_tilt_angle() {}

    // ---- The sample dialogs (sample_dialogs.cpp) ----
    // The full dialog; true after OK.
    bool edit_sample_description();
    void Sampledescription1Click() { edit_sample_description(); }
    // Name and orientation only, the orientations and the hint as given; true after OK.
    bool small_sample_dialog(const QString& normal_text, const QString& reversed_text, const QString& hint);
    // The SQL database window, when there is one, shows the sample and its positions.
    void sample_description_has_changed();
    int32_t sample_state_index = 0;
    // The idx of the sample position row last found or created in the SQL database.
    int32_t sample_position_idx = 0;

    // ---- Keyboard commands (main_window_keys.cpp) ----
    // The window's key table: every key pressed while the window is active reaches it before the
    // control with the focus. A key held with exactly one of Alt or Ctrl does nothing; Shift, no
    // modifier or several pass. Letters and digits match the unshifted key.
    void process_key_input(int& key, Qt::KeyboardModifiers shift) override;
    // A sizeable border when the window has none; otherwise no border, no button panel and no menu.
    void flip_presentation_state();
    // Shows or hides the status panel with the check mark of "Statusbar".
    void StatusbarClick();

    // ---- Option menus (main_window_options.cpp) ----
    void create_option_menus(QMenu& options);
    // The check marks of the switches a configuration holds, after loading one.
    void update_option_check_marks();
    // The configuration "config_templates/template_overview.kq2" of the database folder, after the
    // question; "No templates found in database!" when it is missing.
    void Fromdatabasetemplate1Click();
    virtual void Fromwebsitetemplate1Click();
    // Asks before the template replaces the configuration; loads it with a history snapshot.
    void start_from_template(const QString& file);
    void synchronize_batch_control(bool bottom);
    void Batchcontrolalwaysontop1Click();
    // Four input boxes; an answer that reads as a whole number above 0 is applied at once.
    void Mainwindowdimensions1Click();
    // 1 to 255 becomes the language and the controls are translated; anything else is refused.
    void Language1Click();
    void Laptopdimensions1Click();
    void Presentationstyle1Click();
    void Laptoppresentationstyle1Click();
    void Parameterfluctuationsettings1Click();
    // The word table of DevuRiraded and engine spectrum names, edited and saved to its file.
    void Edittranslationtableforspectrumnames1Click();
    void Fitspectradonotcomputeopticalfunctionsandintegralquantities1Click();
    void Optimizeintegralquantitiesignoremeasuredspectra1Click();
    void do_not_change_database_when_loading_configuration_checkClick();
    void automatic_update_after_loading_checkClick();
    void Automatic_graphics_title_generation_checkClick();
    // The font dialog with font_string; on OK set_default_font.
    void Font1Click();
    void set_default_font(const QString& name);
    void edit_username();
    void edit_default_home_configuration();
    void Usecurrentmodelforcomputationofconfidencelimits1Click();
    // The rating levels 1 to 5: their descriptions, thresholds and a summary.
    void Changeleveldescription1Click();
    void Changelevelthreshold1Click();
    void Showsettings1Click();
    // Input boxes asked until the entry is a whole number (the interval of fp_set_timer in ms) or
    // a number (time_threshold in s).
    void imerintervalforcheckingfitparametersetchange1Click();
    void imethreshold1Click();
    QAction* Saveacquiredspectra1 = nullptr;
    QAction* Startfitafteracquiring1 = nullptr;
    QAction* Synchronizeright1 = nullptr;
    QAction* Synchronizebottom1 = nullptr;
    QAction* Batchcontrolalwaysontop1 = nullptr;
    QAction* Suppressmaterialnames1 = nullptr;
    QAction* Suppressthickness1 = nullptr;
    QAction* Tabletmode1 = nullptr;
    QAction* do_not_change_database_when_loading_configuration_check = nullptr;
    QAction* automatic_update_after_loading_check = nullptr;
    QAction* Automatic_graphics_title_generation_check = nullptr;
    QAction* Showslidersafterloading1 = nullptr;
    QAction* Showspectraafterloading1 = nullptr;

    // ---- Later parts of the window: each refuses with a message ----
    void refuse(const QString& operation) const;

    // ---- engine_services ----
    long double function_evaluation_by_number(float number) override;
    long double int_value(int32_t i) override;
    long double fit_parameter_value(int32_t n) override;

    // ---- engine_main_window_service ----
    fit_parameter_list_service& the_fit_parameters() override;
    QString username() const override { return username_text; }
    void create_view_element(const QString& kind, generic_keldo_object* source, int32_t x, int32_t y) override;
    void apply_fit_option_to_last_fitparameter(const QString& option) override;
    // The material database window as a modal picker; the chosen material imported. Its border
    // style and normal form come back after OK and Cancel alike.
    QString select_material_from_database() override;
    void show_fit_label(const QString& text) override;
    void grid_test(float minimum, float maximum, int32_t para, int32_t no_points) override;
    void start_fit() override;
    // Until its thread has returned: the thread still reads the fit parameters while it ends.
    bool fit_running() override;
    bool fit_stopped_by_user() override { return last_fit_stopped_by_user; }
    void set_model_errors() override;
    bool function_evaluation(const QString& text, float& value) override;

    // ---- view_jump_owner (view_commands.cpp) ----
    void set_view_command_info(const QString& info) override { view_command_info = info; }
    void set_presentation_path_refers_to(bool database, bool website) override;
    void set_presentation_path(const QString& path) override { presentation_path = path; }
    QString presentation_folder() const override { return presentation_path; }
    QString take_ftp_download(const QString& website, const QString& user, const QString& password,
                              const QString& file_name) override;
    void refresh_database_path() override { update_database_path(); }
    QString program_directory() const override { return program_folder(); }
    bool run_script_line(const QString& line) override { return process_script_line(line); }
    void select_view_page(const QString& caption) override;
    bool coating_design_window() const override { return is_coating_design_window(); }
    Tpresentation_list* presentation_list() const override { return nullptr; }
    bool password_passes(const QString& stored_password) override;

    // ---- view_owner ----
    generic_list* source_list(view_source_list which) override;
    bool fitting() const override { return fitting_flag; }
    void set_view_object_name(const QString& text) override;
    void set_cursor_position_text(const QString& text) override;
    generic_view* active_view_object() const override { return active_view_object_; }
    void set_active_view_object(generic_view* element) override { active_view_object_ = element; }
    bool set_master_parameter_by_name(const QString& name, float value) override;
    QString sample_description() const override { return sample_description_text; }
    void set_sample_description(const QString& text) override { sample_description_text = text; }
    QString rating() const override { return rating_text; }
    std::optional<QString> selected_fp_set_name() const override;

    // ---- main_window_service ----
    generic_list* object_list(engine_list which) override;
    bool owns(const generic_list& list) const override;
    bool is_coating_design_window() const override { return zuna_signature == 1; }
    // The optical functions of that spectrum evaluated again.
    void update_objects_depending_on_spectrum(generic_keldo_object* spectrum, generic_keldo_object* caller) override;
    int32_t no_fluctuating_quantities() override;
    void fl_backup_values() override;
    void fl_restore_values() override;
    void fl_random_values() override;
    void fl_hi_value(int32_t i) override;
    void fl_lo_value(int32_t i) override;
    void fl_original_value(int32_t i) override;
    QString fl_variation_ID(int32_t i) override;
    QString default_name_of_spectrum_object(generic_keldo_object* spectrum) override;
    void set_window_tilt_angle(int32_t angle) override;

    // ---- special_computation_engine (the rest above) ----
    void set_view_label(const QString& label, const QString& text) override;
    void create_special_computation_view(int32_t position, int32_t x, int32_t y) override;
    Tspectra_list* spectra_list() override { return the_spectra.get(); }
    Tfit_parameter_list* fit_parameter_list() override { return fit_parameters.get(); }
    nv_special_computations_list* special_computations() override { return the_special_computations.get(); }

    // ---- batch_engine (batch_services.cpp) ----
    Tspectra_list* batch_spectra() override { return the_spectra.get(); }
    Tlayer_stack_list* batch_layer_stacks() override { return stacks.get(); }
    Tfit_parameter_list* batch_fit_parameters() override { return fit_parameters.get(); }
    nv_fp_set_list* batch_fit_steps() override { return fp_sets.get(); }
    nv_function_list* batch_optical_functions() override { return the_functions.get(); }
    nv_final_number_list* batch_final_numbers() override { return final_numbers.get(); }
    bool batch_integral_quantities(QStringList& names, std::vector<float>& values) override;
    void batch_update_data() override { update_data(); }
    void batch_update_plot() override { update_plot(); }
    float batch_fit_deviation() override { return fit_deviation(); }
    bool batch_function_evaluation(const QString& text, float& value) override
    {
        return function_evaluation(text, value);
    }
    void batch_global_start() override { global_start(); }
    bool batch_global_fitting() const override { return global_fitting; }
    void batch_set_sample_description(const QString& text) override { set_sample_description(text); }
    bool batch_view_page_shown() const override;
    void batch_show_object_tree() override { show_object_tree(); }
    QString batch_configuration_folder() const override;
    void batch_run_pre_fit_script() override;
    // The view page drawn as at least 640 x 480 pixels, or the window's size.
    bool batch_save_view_picture(const QString& file_name) override;
    void batch_add_view_to_pdf_report() override;
    // Without a device layer there is nothing to acquire from: refused with a message.
    bool batch_acquire_spectra() override;
    // Not built yet: refused with a message.
    bool import_all_spectra_from_batch_control_column(int32_t column) override;
    bool export_all_spectra_to_batch_control_column(int32_t column) override;
    // The first row below the row whose column 1 is empty in the batch control's "Input spectra".
    int32_t first_empty_input_row_below(int32_t row);
    bool import_outside_positions(outside_file kind, QString& file_name, std::vector<float>& positions) override;
    int32_t current_optoplex_51_pane_id() const override { return optoplex_51_pane_id; }
    bool extract_optoplex_51_pane(int32_t pane_id, QString& folder) override;
    void batch_set_view_label(const QString& label, const QString& text) override { set_view_label(label, text); }
    int32_t batch_outside_instance_count() override { return external_ole_servers_number_of; }
    outside_engine_instance* batch_outside_instance(int32_t index) override;
    int32_t external_instance_count() const override { return external_ole_servers_number_of; }
    QVariant external_instance_member(int32_t instance, const QString& member_name) override;

    // ---- Outside engine instances (outside_instances.cpp): positions 1..n, position 0 unused;
    // errors of an instance reach the caller as outside_instance_error ----
    // One new instance of the engine's automation class (the coating-design window makes its own).
    virtual std::unique_ptr<outside_engine_instance> new_ole_server_instance();
    // Brings the number of instances to number: the surplus released from the highest position
    // down, each after prepare_shutdown; each missing one started and waited for in one-second
    // steps until its process runs (asked again after 2, 5, 10 and 15 s, given up after 20 s),
    // then every running instance told its position, a call that waits for it to listen. The
    // picture and x and y take no part; y_step > 0 puts progress lines on the board. Always true.
    virtual bool generate_ole_servers(int32_t number, QLabel* picture, int32_t x, int32_t y, int32_t y_step);
    void edit_number_of_ole_servers();
    void external_ole_servers_load_default_method();
    void external_ole_servers_load_method(const QString& file_name);
    void external_ole_servers_show_first();
    // The instances in a column along the right edge of the screen.
    void external_ole_servers_show_all();
    void external_ole_servers_hide_all();
    void external_ole_servers_show_specific();
    // Nothing for an index outside 1..n.
    void send_script_line_to_external_server(int32_t index, const QString& line);
    void select_fit_method_of_ole_servers();
    // The batch control saved to a temporary workbook that every instance loads, then deleted.
    void copy_batch_control_to_all_instances();
    void set_status(const QString& text);
    void analyze_all_sample_spectra(const QString& sample_id);
    // Every instance gets prepare_shutdown and is released, 1..n; errors are put on the board.
    void release_all_ole_servers();
    using outside_instance_list = std::vector<std::unique_ptr<outside_engine_instance>>;
    outside_instance_list external_ole_servers = outside_instance_list(1);
    QString status;

    // ---- Bulk analysis (bulk_analysis_jobs.cpp, bulk_analysis_report.cpp): the folder tree of
    // foundation/bulk_analysis.h shared with the outside instances ----
    void bulk_analysis_start_analysis(const QString& product_id, const QString& method_id);
    void bulk_analysis_start_analysis_using_current_method(const QString& product_id);
    void bulk_analysis_send_method_to_all_servers(const QString& method_id);
    void bulk_analysis_stop_analysis(const QString& product_id);
    void bulk_analysis_inform_servers_about_mode();
    void bulk_analysis_broadcast_sample();
    void bulk_analysis_set_global_range_min(float value);
    void bulk_analysis_set_global_range_max(float value);
    void bulk_analysis_set_fitparameter_range_min(int32_t index, float value);
    void bulk_analysis_set_fitparameter_range_max(int32_t index, float value);
    // Modes 2 and 1000: closed spectra of the watched folder sorted into their sample folders,
    // each with its job file.
    void bulk_analysis_move_new_spectra_to_sample_folder();
    // Claims the first job of the sample method folder by renaming it, fits it and writes its
    // results; another engine's job is left alone. A job whose measured spectrum is refused is not
    // fitted (said on the board).
    void bulk_analysis_fit_first_sample();
    // The spectrum of a job or results file into the measured data of the first spectrum; false
    // when the reader refused the file (after its message), which leaves the measured data as they were.
    bool bulk_analysis_load_measured_spectra(const QString& file_name);
    // A results file that cannot take its name stays under its temporary one (said on the board).
    void bulk_analysis_write_results_file(const QString& file_name, bool fit_modified);
    void bulk_analysis_write_modified_results_file();
    void bulk_analysis_read_results_file(const QString& file_name);
    void bulk_analysis_select_and_read_results_file();
    void bulk_analysis_write_report();
    void bulk_analysis_acquire_custom1(const QString& product_id, const QString& position_id, int32_t year,
                                       int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                                       int32_t millisecond);
    int32_t bulk_analysis_datasets_to_be_analyzed(const QString& product_id, const QString& method_id);
    void bulk_analysis_data_acquisition_finished(const QString& product_id);
    void bulk_analysis_reset();
    // As an outside instance: one job after the other until none is left or the stop came.
    void bulk_analysis_start_remote_fit();
    // Stops a two-channel measurement of the first device that is in progress; true when it did.
    // This window has no devices.
    virtual bool bulk_analysis_stop_running_measurement() { return false; }
    bool bulk_analysis_busy = false;
    QString bulk_analysis_interactive_last_result_file;

    // ---- As an outside instance itself (instance_members.cpp) ----
    // Answers the caller's member calls on the socket at the path; the program ends with its caller.
    void serve_as_outside_instance(const QString& socket_path);
    instance_reply answer_outside_call(const instance_request& request);
    std::unique_ptr<instance_server> the_instance_server;
    int32_t my_zimpa_index = 0;
    // Set by bulk_analysis_start_remote_fit, cleared by the stop: the jobs are done one by one.
    bool bulk_analysis_remote_fit = false;

    // ---- spectra_database_owner: the outside spectrum database windows it owns ----
    Tspectra_list* database_spectra() override { return the_spectra.get(); }
    void set_database_sample(const QString& description, float x, float y, float z) override
    {
        set_sample_description(description);
        sample_x = x;
        sample_y = y;
        sample_z = z;
    }
    void database_update() override
    {
        update_data();
        update_plot();
    }
    // What shows the sample description is the view page.
    void database_sample_description_changed() override { view_update(); }
    // Null until the table is first used.
    const sprachen* devuriraded_spectrum_nicknames() const override { return devuriraded_nicknames.get(); }

    // ---- spectra_main_window ----
    bool owns(const generic_keldo_object& object) const override;
    int32_t spectrometer_position(const spectrometer_device* device) const override;
    float sample_position_x() const override { return sample_x; }
    float sample_position_y() const override { return sample_y; }
    float sample_position_z() const override { return sample_z; }
    QString path_for_automatic_spectrum_export() override;
    int32_t measurement_series_count() const override { return series_count; }
    int32_t measurement_series_n() const override { return series_n; }
    QString measurement_series_product() const override { return series_product; }
    QString measurement_series_sample() const override { return series_sample; }
    void set_measurement_series_product(const QString& product) override { series_product = product; }
    void set_measurement_series_sample(const QString& sample) override { series_sample = sample; }
    void set_measurement_series_n(int32_t n) override { series_n = n; }
    void set_measurement_series_count(int32_t count) override { series_count = count; }
    QString default_name_of_spectrum_object(const TSpectrum_simulation& spectrum) const override;

    // ---- The lists, created by FormCreate in this order, owned by the window ----
    std::unique_ptr<Tdf_list> the_df_list;
    std::unique_ptr<Tlayer_stack_list> stacks;
    std::unique_ptr<Tspectra_list> the_spectra;
    std::unique_ptr<Tmaster_parameters> masters;
    std::unique_ptr<Tviews_list> views;
    std::unique_ptr<nv_fp_set_list> fp_sets;
    std::unique_ptr<nv_distribution_list> distributions;
    std::unique_ptr<nv_generic_list> the_spectrometers_list;
    std::unique_ptr<nv_function_list> the_functions;
    std::unique_ptr<nv_final_number_list> final_numbers;
    std::unique_ptr<nv_special_computations_list> the_special_computations;
    std::unique_ptr<Tfit_parameter_list> fit_parameters;
    std::unique_ptr<Treport_window> the_book;
    std::unique_ptr<Tbatch_control> the_batch_control;
    std::unique_ptr<fit_parameter> parameter_variation_the_parameter;
    std::unique_ptr<fit_parameter> parameter_animation_the_parameter;

    // ---- Settings (the configuration stream holds most of them) ----
    bool busy_computing = false;
    bool fitting_flag = false;
    bool global_fitting = false;
    // The last fit that ended was ended by the user's Stop.
    bool last_fit_stopped_by_user = false;
    bool ignore_invalid_data_warning = false;
    float tolerance = 1e-5f;
    float time_threshold = 0.0f;
    int32_t max_fit_iterations = 0;
    int32_t no_fit_restarts = 0;
    QString keldo_password;
    // The password as stored: a length byte and 30 one-byte characters, the bytes behind the text
    // kept as read.
    std::array<char, 31> keldo_password_record{};
    bool toolbar_method = true, toolbar_acquire = false, toolbar_import = true, toolbar_start = true,
         toolbar_export = true, toolbar_workbook = true, toolbar_view = true, toolbar_autoscale = true,
         toolbar_menu = true;
    bool menu_visible = true;
    bool show_sliders_after_loading = false;
    bool show_spectra_after_loading = false;
    QString sample_description_text = QStringLiteral("No sample ID");
    float sample_x = 0.0f, sample_y = 0.0f, sample_z = 0.0f;
    QString username_text;
    QString rating_text;
    bool save_workbook = false;
    bool save_batch_window = false;
    // The status-bar word: 0 visible, -1 hidden.
    float dummy1 = 0.0f;
    int32_t dummy2 = 0, dummy3 = 0, dummy4 = 0;
    bool show_rating_flag = true;
    std::array<rating_step, 5> rating_table{{{1e-5f, QStringLiteral("Excellent")},
                                            {1e-4f, QStringLiteral("Good")},
                                            {1e-3f, QStringLiteral("Acceptible")},
                                            {0.01f, QStringLiteral("Bad")},
                                            {0.1f, QStringLiteral("Rejected")}}};
    bool save_acquired_spectra = false, automation_acquire = false, start_fit_after_acquire = false;
    float parameter_variation_min = 0.0f, parameter_variation_max = 1.0f;
    int32_t parameter_variation_np = 11;
    int32_t parameter_fluctuation_np = 20;
    float parameter_animation_min = 0.0f, parameter_animation_max = 1.0f;
    int32_t parameter_animation_np = 11, parameter_animation_count = 0;
    int32_t parameter_animation_interval_ms = 200;
    int32_t fp_set_interval_ms = 1000;
    bool synchronize_batch_right = false, synchronize_batch_bottom = false, batch_control_always_on_top = false;
    int32_t automation_time_interval = 1000, automation_maximum_time = 0, automation_step = 0;
    bool automation_autostart = false, automation_logging = false, automation_cycle = false;
    bool automation_step_under_way = false;
    // global_start runs (its pre-fit script may wait).
    bool fit_start_under_way = false;
    bool exclude_optical_functions_from_fit = false, exclude_int_quants_from_fit = false;
    bool export_rounded_values_in_ole = false;
    QString von_ardenne_import_path, wvase32_import_path, sentech_import_path, scan_import_path,
        optoplex_ngq_import_path, tohospec_import_path;
    // Kubelka-Munk fit settings.
    float km_fit_min = 300.0f, km_fit_max = 2500.0f, km_fit_s_min = 0.1f, km_fit_s_max = 200.0f,
          km_fit_k_min = 0.1f, km_fit_k_max = 200.0f;
    int32_t km_fit_np = 20, km_grid_k = 10, km_grid_s = 10;
    uint8_t km_fit_unit = 1;
    object_ref<generic_keldo_object> km_fit_layer;
    bool km_fit_grid = false, km_fit_incl_nb = false;
    bool merge_sample_name_and_index = false;
    QString sql_database_name, sql_database_description, sql_database_tags, sql_database_materials;
    bool automatic_substrate_update = false;
    QString automatic_substrate_update_material;
    bool automatic_substrate_file_delete = true;
    int32_t automatic_substrate_update_no_files_to_keep = 100;
    int32_t automatic_substrate_update_index = -1;
    int32_t data_acquisition_series_no_points = 10, data_acquisition_series_delay_ms = 2000;
    QString optoplex_51_path;
    int32_t optoplex_51_pane_id = 0;
    int32_t optoplex_corona_position_index = 0;
    // The SQL window's three texts (connection string, default database, results query), kept as
    // read until the SQL window exists.
    QString ado_connection_string, ado_default_database, ado_results_query;
    QString series_product = QStringLiteral("---"), series_sample = QStringLiteral("---");
    int32_t series_n = 0, series_count = 0;
    QString pre_fit_script;
    std::vector<float> global_peak_position_averaged;
    bool skip_window_update_during_fit = false;
    int32_t external_ole_servers_number_of = 0, external_ole_servers_wanted_number_of = 0;
    QString external_ole_servers_method;
    QString after_loading_script;
    int32_t zuna_signature = 0;
    float last_file_object_version = 0.0f;
    int32_t database_configuration_idx = -1;
    // Selects the configuration record of that idx in the SQL window and loads its content: on MySQL
    // here, on SQL Server through "SQL_load". False when nothing was loaded.
    bool load_sql_database_configuration_by_index(int32_t index);
    // ---- Fit results in the SQL database (config_db_results.cpp): one table per configuration of
    // the database, one row per result ----
    // Creates (when missing) and opens the results table of the configuration; false with a message
    // when the configuration does not come from the database.
    virtual bool generate_sql_table_for_fit_results();
    // Stores the sample with its spectra and a row of the fit's results.
    virtual void write_fit_results_to_sql_table();
    // The current results row back into the fit parameters, the sample and its spectra.
    virtual void read_fit_results_from_sql_table();
    enum class results_table_state { not_from_database, refused, open };
    // The results table of the configuration created when missing and opened; the configuration
    // that does not come from the database, or a missing database window, has been said.
    results_table_state open_fit_results_table();
    // The SQL database window, made once and owned by this window, with the two stored MySQL
    // profiles put into its editors (and, when it is made, the SQL Server texts).
    Tconfig_db_window& generate_sql_database_window();
    // The SQL window's connection string, default database and results query: its editors and
    // query when it exists, else the texts it will be made with.
    QStringList sql_window_texts() const;
    // A connection string and default database that are not empty go into the SQL window's
    // editors when it exists, and into the texts it will be made with.
    void take_sql_window_connection(const QString& connection, const QString& database);
    // Mouse states of the view.
    bool shift_action = false, shift_sector = false, slider_action = false, tree_view_drag = false;
    int32_t shift_start_x = 0, shift_start_y = 0;

    // ---- Controls ----
    engine_view_image* Image1 = nullptr;
    // The main view's status panel: deviation, rating, sample, fit label.
    QWidget* status_panel = nullptr;
    QWidget* Panel3 = nullptr;
    // Made at its first use (the_player); tests put a player of their own in its place.
    std::unique_ptr<media_player> video_player;
    QLabel* Panel4 = nullptr;
    // Beside the tree: where an object window is shown.
    QWidget* object_area = nullptr;
    QPushButton* main_view_button = nullptr;
    QLabel* deviation_string = nullptr;
    QLabel* rating_label = nullptr;
    QLabel* sample_label = nullptr;
    QLabel* fit_label = nullptr;
    QLabel* view_object_name = nullptr;
    QLabel* cursor_position_label = nullptr;
    QLabel* memory_usage_label = nullptr;
    // Since the working set shown in memory_usage_label was last read; not started before the first.
    QElapsedTimer memory_usage_read;
    QAction* Statusbar = nullptr;
    QAction* Menuvisibleatstart = nullptr;
    QAction* exit_question_check = nullptr;
    // The window flags of the embedded object window before it was embedded.
    Qt::WindowFlags last_form_flags_backup;

protected:
    // The object(argument) term offered to the lists in turn: materials, layer stacks, spectra,
    // special computations, devices.
    virtual bool evaluate_in_lists(const QString& object, const QString& argument, float& value);
    // The list's answer; value unchanged when it has none.
    static bool ask_list(generic_list& list, const QString& object, const QString& argument, float& value);
    // The model in its fixed order: formulas, slaves, materials, spectra, distributions, (with
    // integral quantities: those, unless a global fit excludes them), optical functions, slaves
    // again, (with integral quantities: master_deviation) and final numbers, each step only while
    // the configuration is consistent (the final numbers in any case when final_numbers_always).
    void recompute_model(bool final_numbers_always, bool with_integral_quantities = false);
    // memory_usage_label: "Memory used: " and the working set, read at most once a second (a fit
    // recomputes far more often than the label can be read, and each read is a kernel call).
    void show_memory_usage();
    // The window's integral quantities; the engine window has none.
    virtual void recompute_integral_quantities() {}
    // 0 in the engine window, 1 in the coating-design window.
    virtual void update_zuna_signature() { zuna_signature = 0; }
    // All arguments joined by single blanks name the file, loaded when its extension (lower case)
    // is one of those given; "File doesn´t exist!" when there is no such file.
    void load_file_of_command_line(const QStringList& arguments, const QStringList& extensions);
    // The device list; the device layer makes the real one.
    virtual std::unique_ptr<nv_generic_list> make_device_list();
    // The executable's name in upper case (the caption after loading).
    virtual QString application_name() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Moving the window and a mouse-up on it lay the tree out again and show the object window.
    void moveEvent(QMoveEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Showing paints the current view.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // One file dropped on the window is opened as a configuration.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The window the user activates becomes the process-wide engine main window, so that, where
    // several live in one process, what the user does in one reaches that window's model.
    void changeEvent(QEvent* event) override;

private:
    // Draws the view page's picture: false while a configuration is read, which keeps the last one.
    bool draw_view();
    void flip_toolbar_flag(bool& flag);
    // The page after (before) the current one, round the end, when the views list lets it show.
    void step_view(bool forward);
    void create_toolbar_and_tablet_panel();
    void create_scaling_controls(QHBoxLayout& row);
    // The three tablet modifiers: the one given flipped, the others off, the captions coloured.
    void set_tablet_modifier(bool& flag);
    // The file of a loading command, looked up in any letter case; empty when there is none.
    static QString configuration_file_of_command(const QString& file_name);
    // Loads the file with a snapshot; false when it is missing or did not load.
    bool load_configuration_of_command(const QString& file_name);
    // After "SQL_load": the caption and the record fields of the SQL window's current configuration.
    void take_over_sql_record();
    // The record's name, description, tags, materials and idx into the main window's fields.
    void take_over_sql_record(const QSqlRecord& record);
    // The size a page is drawn at in a PDF: A4 pixels for the page's aspect ratio.
    QSize pdf_page_pixels(const TView_list& page) const;
    // A bitmap of the size write_bitmap uses.
    QSize bitmap_size() const;
    fit_parameter* fit_parameter_by_name(const QString& name) const;
    master_parameter* master_parameter_by_name(const QString& name) const;
    // The input box of a fit or master parameter ("Fit parameter", "Master parameter"), asked
    // until the answer is a number; a cancelled box keeps the value shown.
    void edit_parameter_by_name(const QString& kind, const QString& name, bool master);
    void create_controls();
    void create_menus();
    void create_lists();
    void read_connection_files();
    // When the SQL database window exists: its connection texts into the fields and the eleven
    // files, each replaced through a temporary file; the files that failed are said once.
    void write_connection_files();
    friend class engine_window_scope;
    void register_services();
    void unregister_services();
    void process_command_line(const QStringList& arguments);
    bool ask_save_generation(const QString& file_name);
    bool refuse_save_without_stack();
    void after_stream_read(bool complete);
    // A set's records after the generation header: newest for ".fps"; with_modes false for ".fp",
    // whose parameters end after their limits.
    void store_fit_parameter_set_layout(QIODevice& stream, bool newest, bool with_modes);
    void load_fit_parameter_set_layout(QIODevice& stream, bool newest, bool with_modes);
    void embed_window(QWidget& window, const QString& caption);
    void release_embedded_window();
    QRect embedding_area() const;
    // The tree as FormCreate fills it: the lists in the order they are made.
    void build_tree_in_creation_order();
    // The list nodes: materials, layer stacks and spectra bold; the list captions in the current
    // language when a word table is loaded.
    void style_tree_nodes();

    // The selector dialog of a study in variation mode; false on Cancel, valid false when the
    // interval does not convert.
    bool choose_study_parameter(const QString& caption, fit_parameter& parameter, float& minimum, float& maximum,
                                int32_t& points, bool& valid);
    void stop_parameter_animation();
    // Materials, layer stacks, spectra and master parameters: the lists that keep their values
    // and take random ones for the fluctuation protocol.
    std::array<generic_list*, 4> fluctuating_lists() const;
    bool acquisition_header_ok();
    void write_acquisition_header();
    void write_acquisition_data(int32_t col);
    bool fit_results_header_ok();
    void write_fit_results_header();
    void write_fit_results_data(int32_t col);

    // The snapshots that undo steps back along, and the current one's place.
    std::vector<int32_t> undo_chain_;
    size_t undo_position_ = 0;
    generic_view* active_view_object_ = nullptr;
    QPointer<QWidget> embedded_window_;
    QPoint tree_drag_start_;
    QPointer<QWidget> embedded_parent_;
    // The embedded window's own place, size and least width, which it takes back when it leaves the
    // main window.
    QRect embedded_geometry_;
    int embedded_minimum_width_ = 0;
    QStringList mysql_settings_;
    Tconfig_db_window* sql_database_window_ = nullptr;
    // The generation a save writes; 0 for none chosen.
    float save_generation_ = 0.0f;
    // A log file that could not be written is said once per automation run.
    bool log_file_failure_said_ = false;
    // The process-wide stopwatch this window made; null when it made none. Freed with the window,
    // while the application still runs.
    void release_process_stopwatch();
    TClock* made_stopwatch_ = nullptr;
    // Resizing the window or its picture lays the tool bar out and redraws the view once in the
    // next turn of the event loop.
    redraw_request resize_{*this, [this] { Onresize(); }};
};

// "The" engine main window while one exists, else null.
inline TKELDO_98_main* KELDO_98_main = nullptr;

// Makes the window the process-wide engine main window while the scope lives, then names the
// windows of before again. A process may hold several main windows (the operator program's
// coating-design windows); each computes, draws and loads its own model inside such a scope.
class engine_window_scope {
public:
    explicit engine_window_scope(TKELDO_98_main& window);
    ~engine_window_scope();
    engine_window_scope(const engine_window_scope&) = delete;
    engine_window_scope& operator=(const engine_window_scope&) = delete;

private:
    TKELDO_98_main* main_window_;
    engine_services* function_server_;
    engine_main_window_service* boss_;
    main_window_service* the_main_window_;
    spectra_main_window* spectra_main_window_;
};

// The device list of the engine windows made from now on (the device layer installs its own at
// start-up); an empty maker restores the list framing without devices.
void install_device_list_maker(std::function<std::unique_ptr<nv_generic_list>()> maker);

// The place of instance index (from 1) of count in the column along the right edge of a screen.
QRect ole_server_tile(int32_t screen_width, int32_t screen_height, int32_t count, int32_t index);

// The sample name of the custom acquisition: date and time, "_", the product id after its first
// "_", "___", the position id.
QString bulk_analysis_custom_sample_name(const QString& product_id, const QString& position_id, int32_t year,
                                         int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);
// The position index of a results file name: the text after its first "_" without the last four
// characters, leading "0" removed.
QString bulk_analysis_position_index(const QString& file_name);
