#pragma once

// The base form of the operator main window: it owns the coating-line model (factory, line, pane
// list), the message memo, the product number, the online and offline colours and the hidden
// coating-design window for predictions. It shows the overview and zoom views of the line, detects
// a product switch through the current-product folder and does the middle part of the window's
// creation and the last step of its destruction. The six virtual operations keep this slot order:
// update_graph, read_ini_file, write_ini_file, change_product, load_demo_production_settings,
// save_demo_production_settings.

#include "coating_line/coating_line.h"
#include "coating_line/factory.h"
#include "coating_line/pane_list.h"
#include "coating_line/tovra_zuna.h"
#include "foundation/plot/drawing_target.h"
#include "foundation/redraw_request.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class line_image;

class Tfrontend_demo_production : public QMainWindow {
public:
    // executable_file: the program whose folder holds the window's files beside the program
    // ("tovra_path.ini", the window position, the password); the running executable when empty.
    explicit Tfrontend_demo_production(const QString& executable_file = QString(), QWidget* parent = nullptr);
    ~Tfrontend_demo_production() override;

    // ---- Components ----
    QTabWidget* PageControl;
    QWidget* Overview;
    QWidget* Zoom;
    QWidget* Messages;
    QWidget* History;
    line_image* overview_image;
    line_image* zoom_image;
    line_image* Image1;
    QWidget* Panel2;
    QPlainTextEdit* tovra_messageboard;
    QPlainTextEdit* pane_status;
    QMenu* File1;
    QAction* Update1;
    QMenu* Help1;
    QTimer* Timer1;
    // "+", "-", "up", "left", "down", "right", "Panic".
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton7;

    // ---- Fields ----
    const QString executable_file;
    bool exit_flag = false;
    std::unique_ptr<factory> the_factory;
    std::unique_ptr<coating_line> the_coating_line;
    std::unique_ptr<pane_list> the_pane_list;
    // Milliseconds counted by the tick; 64 bits, so that it does not overflow after weeks online.
    int64_t the_time = 0;
    int32_t product_id = 0;
    int32_t max_number_of_imported_records = 20;
    // None while the engine has registered no coating-design window.
    std::unique_ptr<Ttovra_zuna> prediction_zuna;
    QString results_path;
    QString re_run_pane_id;
    color_ref online_color = rgb_color(255, 0, 0);
    color_ref offline_color = rgb_color(192, 192, 192);
    bool start_online = false;
    QString sql_time_format_string;
    QString sql_connection_string_backup;
    QString optoplex_corona_connection;

    // ---- Virtual operations, in slot order ----
    virtual void update_graph() = 0;
    virtual void read_ini_file() = 0;
    virtual void write_ini_file() = 0;
    virtual void change_product(const QString& product_name) = 0;
    virtual void load_demo_production_settings() = 0;
    virtual void save_demo_production_settings() = 0;

    // The base form's part of the window's creation.
    void FormCreate();
    // Switches to the product named by the first file of the current-product folder when it names
    // another product; true when it switched.
    virtual bool new_product();
    // The product selection dialog over the products of the base folder; OK with a marked line
    // switches to that product.
    void select_product();
    // Asks for a pane id and re-runs that pane.
    void re_run_pane();
    // Last step of the window's destruction: no painting, settings written, every display blocked.
    void FormDestroy();
    // Unless the window is being destroyed: the three pictures emptied, then update_graph.
    void FormPaint();

    // A file in the executable's folder.
    QString program_file(const QString& name) const;
    // "optoplex_corona_connection.bin" of the per-user folder "zuna".
    static QString optoplex_corona_connection_file();

    // The placement of the zoom view.
    void zoom_scaling();
    // The zoom buttons, each followed by zoom_scaling and update_graph.
    void zoom_in_click();
    void zoom_out_click();
    void shift_up_click();
    void shift_down_click();
    void shift_left_click();
    void shift_right_click();
    void panic_click();

    // The coating-line view of the active page (overview or zoom), when one is active.
    void draw_line_views();
    // A click on the overview or the zoom image, in picture pixels.
    virtual void overview_imageMouseDown(int32_t x, int32_t y);
    virtual void zoom_imageMouseDown(int32_t x, int32_t y);

protected:
    // The client area below the menu: the main window puts its tool bar above the pages.
    QVBoxLayout* client_layout;

    // Appends a line to the message memo of the Messages tab.
    void memo(const QString& line);

    // A show runs FormPaint and a resize update_graph, each once in the next turn of the event
    // loop; a paint event shows the pictures those drew.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // base_rect, pixel_width and pixel_height from the overview image.
    void overview_scaling();
    void draw_overview();
    void draw_zoom();

    // The last name of the current-product folder that was refused.
    QString refused_product_name_;
    redraw_request form_paint_{*this, [this] { FormPaint(); }};
    redraw_request graph_update_{*this, [this] {
        if (!exit_flag)
            update_graph();
    }};
};
