#pragma once

// The operator main window: the application's main form and the owner of the operator program's
// whole state. Its creation does the program's start-up, its one-second tick drives the result
// intake, the drawing, the detection of product switches and the viewer export, the online panel
// starts and stops its two timers, and closing stores everything.

#include "coating_line/frontend_demo_production.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_store.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class results_tab;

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
    QString tovra_password;
    QString tovra_ole_server;
    results_store store;
    std::unique_ptr<result_intake> intake;
    int32_t automatic_database_backup = 0;
    int32_t database_backup_format = 2;
    int32_t maximum_number_of_database_records = 10000;
    bool operator_page_only = false;
    int32_t index_start_display = 0;
    int32_t number_of_monitors = 1;
    // Position and size of the separate display windows 0 .. number_of_monitors - 2.
    std::vector<QRect> external_images;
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
    // The least switch the window needs: product, line, ring buffers, store, "tovra.ini" and the
    // exchange folder; it leaves the window offline.
    void change_product(const QString& product_name) override;
    // The main window keeps no settings of the base form.
    void load_demo_production_settings() override {}
    void save_demo_production_settings() override {}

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

    // ---- result_intake_steps ----
    void record_filed(const result_file_content& content, const poi_tovra_result& record, bool repeat) override;
    void finish_previous_pane(const QString& vn) override;
    bool prediction_is_due(const poi_tovra_result& record) override;
    void run_prediction(const poi_tovra_result& record) override;
    void historian_export(const result_file_content& content, const poi_tovra_result& record) override;
    void add_to_pane_statistics(const poi_tovra_result& record, float working_y, bool repeat) override;
    void results_changed() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool closed_ = false;
    bool destroyed_ = false;
    bool viewer_export_reported_ = false;
    // Pages whose content "tovra.ini" hides until they are next activated.
    std::vector<QWidget*> hidden_until_activated_;

    void build_tool_bar();
    void build_pages();
    void build_menus();
    void show_online_state(const QString& text, color_ref color);
    void choose_color(color_ref& color);
    // Input box repeated until the answer is an integer accepted by the test; false when cancelled.
    bool ask_integer(const QString& caption, const QString& prompt, int32_t& value, int32_t minimum,
                     int32_t maximum);
};
