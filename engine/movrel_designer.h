#pragma once

// The coating-design main window ("ZUNA"): the engine main window with an integral quantity list
// that takes part in every recomputation and may be the fit's target. Its configuration stream is
// the engine's followed by the illuminants, the integral quantity list and two flag bytes; its
// files carry the extension ".mvd", and it reads engine configurations (".kq2", ".q98") as well.
// Everything not replaced here is the engine window's own code.

#include "engine/keldo_98_main.h"
#include "views/report_list.h"

#include <memory>

class Tint_quant_list;
class Tquality_check_window;

class TMovrel_designer : public TKELDO_98_main, public presentation_owner {
    Q_OBJECT

public:
    explicit TMovrel_designer(QWidget* owner = nullptr);
    ~TMovrel_designer() override;

    // The engine's start-up with the integral quantity list, then the start file ("start.mvd" or
    // default_start_configuration) for a window without owner, or the file the arguments name
    // (".mvd" or ".kq2"); "-Embedding" leaves the window hidden. Last, the size and place of
    // "wanted_window_dimensions.ini" in the program folder.
    void FormCreate(const QStringList& arguments = {}) override;
    // Loads "empty.mvd" of the program folder when it exists.
    void go_back_to_start() override;
    // Its outside instances are coating-design windows.
    std::unique_ptr<outside_engine_instance> new_ole_server_instance() override;
    void clean_up() override;
    // Closing after Yes to the question, the presentation saved when wanted; with
    // do_not_ask_if_exit it saves itself and nothing is asked.
    bool extra_close_query() override;

    // ---- Configuration files ----
    // A project (".zqp") becomes the presentation and its first page is shown (false); anything
    // else is the engine's load under the caption "ZUNA".
    bool load_configuration() override;
    bool save_configuration() override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The engine's answer, and no integral quantity reads the object.
    bool delete_ok(generic_keldo_object* the_object) override;

    // ---- Recomputation and the fit ----
    void update_data_without_special_computations() override;
    // The engine's, then the integral quantities of that spectrum except the caller.
    void update_objects_depending_on_spectrum(generic_keldo_object* spectrum, generic_keldo_object* caller) override;
    // The spectra's deviation when told to ignore the quantities or when no quantity is a target;
    // with targets the quantities' deviation, added to the spectra's when combined; 0 without a
    // quantity list.
    float fit_deviation() override;

    // ---- Presentation and PDF report (design_presentations.cpp) ----
    // With automatic saving on and local pages, the page left saved (its file kept as "backup_");
    // then the page chosen loaded; last_presentation_index always names the page shown.
    void update_presentation() override;
    // The page of the page box loaded: from the database folder, the template site or the
    // presentation folder.
    void load_presentation_page();
    // The presentation list, made on first use.
    Tpresentation_list& presentation();
    Tpresentation_list* presentation_list() const override { return the_presentation.get(); }
    void Loadpresentation1Click();
    void Newpresentation1Click();
    void Savepresentation1Click();
    void SaveAspresentation1Click();
    void Addconfigurationtopresentation1Click();
    // The project file of the open dialog loaded as the presentation and its first page shown.
    void load_project();
    // Every report page under the report title on an A4 page of the first view page's aspect.
    void generate_pdf_report() override;
    // Every view page of every presentation page, each on an A4 page of its aspect.
    void generate_pdf_of_whole_presentation();
    // The current view page added to the PDF report (menu "Add page to PDF report", key D).
    void add_page_to_pdf_report();
    void batch_add_view_to_pdf_report() override { add_page_to_pdf_report(); }
    void process_key_input(int& key, Qt::KeyboardModifiers shift) override;

    // presentation_owner
    QStringList presentation_page_names() const override;
    void set_presentation_page_names(const QStringList& names) override;
    int32_t presentation_page_index() const override;
    void set_presentation_page_index(int32_t index) override;
    void clear_presentation_path_references() override;
    void take_presentation_folder(const QString& folder) override;
    void show_presentation_controls() override;
    void copytoclipboardwmf() override { TKELDO_98_main::copytoclipboardwmf(); }
    TView_list* first_view_page() override;
    float drawing_area_ratio() const override;

    // ---- Result outputs with the integral quantities (movrel_designer_tables.cpp) ----
    // The sample's ".json" report: "sample", "last update", then the old report's "spectra" and
    // "integral quantities" objects with the current entries added. A report that holds no object
    // with those two members is refused with a message and keeps its content.
    bool update_measurement_report() override;
    QString measurement_report_extension() const override { return QStringLiteral(".json"); }
    // "Logging" and the log file with the integral quantities after the fit parameters and a memory
    // column last; the log file is written anew only when clearing is set or it is missing.
    void write_logging_header() override;
    bool write_logging_line() override;
    // "Colors", one sheet per axis of each nicknamed colour angle variation, "Colors fluctuation".
    void prepare_writing_variation_results(const QString& parameter_name) override;
    void write_variation_results(int32_t step, float value) override;
    void prepare_writing_fluctuation_results() override;
    void write_fluctuation_results(int32_t run) override;

    // ---- Menus and tools of its own (design_window_menus.cpp, protection_tool.cpp) ----
    // The engine's start file, then "start.mvd" of the program folder, each loaded after the question.
    void Startconfiguration1Click() override;
    // "new.mvd" of the program folder after the question; nothing when it is missing.
    void Emptyconfiguration1Click() override;
    // The coating-design template overview of the template address, downloaded as
    // "___configuration_download.mvd" into the per-user folder, loaded after the question.
    void Fromwebsitetemplate1Click() override;
    // The current view page to the clipboard and as a page into the PDF report.
    void Copytoclipboard1Click() override;
    void Integralquantities1Click();
    void Finalnumbers1Click();
    // "mvd.chm" of the program folder becomes the application's help file and is opened by the
    // shell; the engine's help is the item "KELDO help".
    void KELDOonlinehelp2Click() override;
    // "graphics.chm" of the program folder, opened by the shell.
    void Graphicshelp1Click() override;
    void Downloadlatestversion1Click();
    // The About box "About ..." with these lines.
    static QStringList about_lines(float program_generation, float file_generation);
    void About1Click();
    // "Instances: " and "Instances for this user: " with the numbers of running processes of the
    // executable, LF CR between.
    static QString running_instances_info(const QString& executable_name);
    void Showinfoonrunninginstances1Click();
    void testdelete_stringlist1Click();
    // Asks for the protection number and password, then protects the ".lsb" files of the folders
    // chosen one after the other.
    void Protectstoredstacksinfolder1Click();
    // The folder chosen last in the protection tool.
    QString protected_stacks_folder;

    // ---- The model by name ----
    generic_keldo_object* object_from_name(const QString& name) override;
    QString name_from_object(generic_keldo_object* object) override;
    void create_treeview_item(QTreeWidgetItem* node) override;
    generic_list* object_list(engine_list which) override;
    using TKELDO_98_main::owns;
    bool owns(const generic_list& list) const override;
    // Value of integral quantity i (from 1) with its display factor; 0 outside the list.
    long double int_value(int32_t i) override;
    // The name of integral quantity i as the list shows it; empty outside the list.
    QString int_value_name(int32_t i);
    // The integral quantities' names and values for the batch fit's results.
    bool batch_integral_quantities(QStringList& names, std::vector<float>& values) override;
    // The engine's search, then the integral quantities by name.
    float get_number_from_search_string(const QString& text) override;
    // The engine's data, then above generation 4.94 the integral quantity list's report.
    void object_data_to_workbook() override;
    // The target of the integral quantity list's fitted sheet resistance.
    bool import_measured_sheet_resistance(float value) override;
    // The integral quantity list's climate and tilt-angle dialogs.
    void edit_climate() override;
    void edit_window_tilt_angle() override;
    // The integral quantity list's U-value quantities take the angle; the view label "window tilt
    // angle" shows it.
    void set_window_tilt_angle(int32_t angle) override;

    std::unique_ptr<Tint_quant_list> int_quants;
    // Made on the first call with this window as the one it checks, shown on every call; destroyed
    // with this window (quality_check_window.cpp).
    Tquality_check_window& show_quality_check_window();
    std::unique_ptr<Tquality_check_window> quality_check_window;
    std::unique_ptr<Treport_list> the_report;
    std::unique_ptr<Tpresentation_list> the_presentation;

protected:
    bool evaluate_in_lists(const QString& object, const QString& argument, float& value) override;
    void recompute_integral_quantities() override;
    void update_zuna_signature() override { zuna_signature = 1; }
    // A window with an owner hides and stays; the application's own window closes as the engine's.
    void closeEvent(QCloseEvent* event) override;

private:
    void load_start_file_or_command_line(const QStringList& arguments);
    void apply_wanted_window_dimensions();
    // Whether the file being read or written is an engine configuration (".kq2", ".q98").
    static bool engine_configuration(const QString& file_name);
    void store_fit_parameter_windows(QIODevice& stream);
    void load_fit_parameter_windows(QIODevice& stream);
    void create_presentation_menus();
    void create_design_menus();
    // The page left saved under its name after its file became "backup_" + name.
    void save_presentation_page_left();
    // The page size for the view page: A4 pixels at its aspect ratio.
    QSize pdf_pixels(const TView_list& page) const;
    QMenu* Presentation1 = nullptr;
};
