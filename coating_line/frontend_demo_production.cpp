#include "coating_line/frontend_demo_production.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/line_image.h"
#include "coating_line/product_folders.h"
#include "coating_line/product_selection_dialog.h"
#include "engine/password_files.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/rounding.h"
#include "foundation/running_work.h"
#include "foundation/sql_connection_string.h"
#include "foundation/user_dialogs.h"
#include "objects/model_flags.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QWidget* page_with_image(QTabWidget* pages, const QString& name, const QString& caption, line_image*& image)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    image = new line_image(page);
    // The image fills the page; a tool panel put above it keeps its own height.
    layout->addWidget(image, 1);
    pages->addTab(page, caption);
    return page;
}

QString current_product_folder()
{
    return tovra_file(QStringLiteral("database/current_product/"));
}

}  // namespace

Tfrontend_demo_production::Tfrontend_demo_production(const QString& executable, QWidget* parent)
    : QMainWindow(parent),
      executable_file(local_path(executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable))
{
    auto* client = new QWidget(this);
    client_layout = new QVBoxLayout(client);
    client_layout->setContentsMargins(0, 0, 0, 0);
    client_layout->setSpacing(0);
    setCentralWidget(client);

    PageControl = new QTabWidget(client);
    client_layout->addWidget(PageControl);
    Overview = page_with_image(PageControl, QStringLiteral("Overview"), QStringLiteral("Overview"), overview_image);

    Zoom = new QWidget;
    Zoom->setObjectName(QStringLiteral("Zoom"));
    auto* zoom_layout = new QVBoxLayout(Zoom);
    zoom_layout->setContentsMargins(0, 0, 0, 0);
    zoom_image = new line_image(Zoom);
    zoom_layout->addWidget(zoom_image, 1);
    Panel2 = new QWidget(Zoom);
    auto* buttons = new QHBoxLayout(Panel2);
    QToolButton** zoom_buttons[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, &SpeedButton4,
                                    &SpeedButton5, &SpeedButton6, &SpeedButton7};
    const char* captions[] = {"+", "-", "up", "left", "down", "right", "Panic"};
    void (Tfrontend_demo_production::*actions[])() = {
        &Tfrontend_demo_production::zoom_in_click,    &Tfrontend_demo_production::zoom_out_click,
        &Tfrontend_demo_production::shift_up_click,   &Tfrontend_demo_production::shift_left_click,
        &Tfrontend_demo_production::shift_down_click, &Tfrontend_demo_production::shift_right_click,
        &Tfrontend_demo_production::panic_click};
    for (int i = 0; i < 7; ++i) {
        auto* button = new QToolButton(Panel2);
        button->setAutoRaise(true);
        button->setText(QString::fromLatin1(captions[i]));
        connect(button, &QToolButton::clicked, this, actions[i]);
        buttons->addWidget(button);
        *zoom_buttons[i] = button;
    }
    buttons->addStretch();
    zoom_layout->addWidget(Panel2);
    PageControl->addTab(Zoom, QStringLiteral("Zoom"));

    Messages = new QWidget;
    Messages->setObjectName(QStringLiteral("Messages"));
    auto* messages_layout = new QHBoxLayout(Messages);
    tovra_messageboard = new QPlainTextEdit(Messages);
    tovra_messageboard->setReadOnly(true);
    tovra_messageboard->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messages_layout->addWidget(tovra_messageboard, 3);
    pane_status = new QPlainTextEdit(Messages);
    pane_status->setReadOnly(true);
    messages_layout->addWidget(pane_status, 1);
    PageControl->addTab(Messages, QStringLiteral("Messages and controls"));

    History = page_with_image(PageControl, QStringLiteral("History"), QStringLiteral("History"), Image1);

    overview_image->on_mouse_down = [this](int32_t x, int32_t y) { overview_imageMouseDown(x, y); };
    zoom_image->on_mouse_down = [this](int32_t x, int32_t y) { zoom_imageMouseDown(x, y); };
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (!exit_flag)
            update_graph();
    });

    File1 = menuBar()->addMenu(QStringLiteral("File"));
    Update1 = menuBar()->addAction(QStringLiteral("Update"));
    connect(Update1, &QAction::triggered, this, [this] { update_graph(); });
    Help1 = menuBar()->addMenu(QStringLiteral("Help"));
    Help1->addAction(QStringLiteral("About ..."));

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
}

Tfrontend_demo_production::~Tfrontend_demo_production() = default;

void Tfrontend_demo_production::memo(const QString& line)
{
    tovra_messageboard->appendPlainText(line);
}

void Tfrontend_demo_production::FormCreate()
{
    use_subscript_superscript_control_chars = false;
    sql_time_format_string = QStringLiteral("mm\"/\"dd\"/\"yyyy hh:mm:ss AM/PM");
    max_number_of_imported_records = 20;
    online_color = rgb_color(255, 0, 0);
    offline_color = rgb_color(192, 192, 192);
    start_online = false;

    get_tovra_path(executable_file);
    product.clear();
    the_time = 0;

    tovra_messageboard->clear();
    memo(make_time_string() + QStringLiteral(": Program started"));

    the_factory = std::make_unique<factory>();
    the_factory->initialize(QStringLiteral("dimensions.txt"));
    line_scale.width_m = the_factory->width;
    line_scale.height_m = the_factory->height;
    memo(QString());
    if (the_factory->info)
        for (const QString& line : *the_factory->info)
            memo(line);

    the_coating_line = std::make_unique<coating_line>();
    the_pane_list = std::make_unique<pane_list>();
    product_id = 0;

    read_ini_file();

    const QString connection_file = optoplex_corona_connection_file();
    optoplex_corona_connection.clear();
    if (QFileInfo::exists(local_path(connection_file)))
        read_password_from_file(optoplex_corona_connection, connection_file);
    memo(QStringLiteral("Optoplex corona connection:"));
    memo(split_connection_password(optoplex_corona_connection).shown);
    memo(QString());

    exit_flag = false;

    prediction_zuna = Ttovra_zuna::create(this);
    if (prediction_zuna) {
        prediction_zuna->set_optoplex_corona_connection_string(optoplex_corona_connection);
        prediction_zuna->hide();
    } else {
        message_board_message(
            QStringLiteral("No coating-design window is available: predictions and inspections are off."));
    }
}

QString Tfrontend_demo_production::optoplex_corona_connection_file()
{
    return file_in_application_directory_passing_application_name(QStringLiteral("optoplex_corona_connection.bin"),
                                                                   QStringLiteral("zuna"));
}

bool Tfrontend_demo_production::new_product()
{
    const QString folder = current_product_folder();
    if (!QFileInfo(local_path(folder)).isDir())
        return false;
    int count = 0;
    const QString name = get_first_File_in_folder(folder, QStringLiteral("*.*"), count);
    // A folder without a file names no product: nothing to switch to. While work holds the line the
    // file stays and is taken at a tick after that work.
    if (name.isEmpty() || name == product || !work_holding(the_coating_line.get()).isEmpty())
        return false;
    // A file whose name cannot name a product is reported once, not at every tick.
    const QString refusal = product_name_refusal(name);
    if (!refusal.isEmpty()) {
        if (name != refused_product_name_)
            show_message(refusal);
        refused_product_name_ = name;
        return false;
    }
    refused_product_name_.clear();
    change_product(name);
    return true;
}

void Tfrontend_demo_production::select_product()
{
    Tproduct_selection_dialog dialog(this);
    dialog.fill_the_list(tovra_file(QStringLiteral("database/products/")));
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    const QString selected = dialog.selected_product();
    if (!selected.isEmpty())
        change_product(selected);
}

void Tfrontend_demo_production::re_run_pane()
{
    QString id = re_run_pane_id;
    if (!dialogs().input_box(QStringLiteral("Re-run pane"), QStringLiteral("Re-run pane with ID "), id))
        id = re_run_pane_id;
    re_run_pane_id = id;
    the_coating_line->re_run_pane(re_run_pane_id);
}

void Tfrontend_demo_production::FormDestroy()
{
    exit_flag = true;
    write_ini_file();
    display_blocked = true;
}

void Tfrontend_demo_production::FormPaint()
{
    if (exit_flag)
        return;
    for (line_image* image : {overview_image, zoom_image, Image1})
        image->clear_picture();
    update_graph();
}

void Tfrontend_demo_production::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    form_paint_.ask();
}

void Tfrontend_demo_production::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    graph_update_.ask();
}

void Tfrontend_demo_production::overview_scaling()
{
    const QRect client = overview_image->rect();
    line_scale.base_rect = {client.left(), client.top(), client.left() + client.width() + 5,
                            client.top() + client.height() + 2};
    line_scale.pixel_width = line_scale.base_rect.right - line_scale.base_rect.left;
    line_scale.pixel_height = line_scale.base_rect.bottom - line_scale.base_rect.top;
}

QString Tfrontend_demo_production::program_file(const QString& name) const
{
    return executable_file.left(executable_file.lastIndexOf(u'/') + 1) + name;
}

void Tfrontend_demo_production::zoom_scaling()
{
    overview_scaling();
    line_scale.pixel_width = round_to_int32(double(line_scale.pixel_width) * double(line_scale.zoom_factor));
    line_scale.pixel_height = round_to_int32(double(line_scale.pixel_height) * double(line_scale.zoom_factor));
    line_scale.pixel_offset_x = line_scale.shift_x;
    line_scale.pixel_offset_y = line_scale.shift_y;
}

namespace {

void after_zoom(Tfrontend_demo_production& form)
{
    form.zoom_scaling();
    form.update_graph();
}

}  // namespace

void Tfrontend_demo_production::zoom_in_click()
{
    line_scale.zoom_factor += line_scale.zoom_step;
    after_zoom(*this);
}

void Tfrontend_demo_production::zoom_out_click()
{
    line_scale.zoom_factor -= line_scale.zoom_step;
    if (line_scale.zoom_factor < 1.0f)
        line_scale.zoom_factor = 1.0f;
    after_zoom(*this);
}

void Tfrontend_demo_production::shift_up_click()
{
    line_scale.shift_y = std::max(0, line_scale.shift_y - 50);
    after_zoom(*this);
}

void Tfrontend_demo_production::shift_down_click()
{
    line_scale.shift_y += 50;
    after_zoom(*this);
}

void Tfrontend_demo_production::shift_left_click()
{
    line_scale.shift_x = std::max(0, line_scale.shift_x - 50);
    after_zoom(*this);
}

void Tfrontend_demo_production::shift_right_click()
{
    line_scale.shift_x += 50;
    after_zoom(*this);
}

void Tfrontend_demo_production::panic_click()
{
    line_scale.zoom_factor = 1.0f;
    line_scale.zoom_step = 0.2f;
    line_scale.shift_x = 0;
    line_scale.shift_y = 0;
    after_zoom(*this);
}

void Tfrontend_demo_production::draw_line_views()
{
    if (exit_flag || display_blocked || !the_coating_line)
        return;
    if (PageControl->currentWidget() == Overview)
        draw_overview();
    else if (PageControl->currentWidget() == Zoom)
        draw_zoom();
}

void Tfrontend_demo_production::draw_overview()
{
    overview_scaling();
    line_scale.pixel_offset_x = 0;
    line_scale.pixel_offset_y = 0;
    overview_image->clear_picture();
    {
        painter_drawing_target canvas(overview_image->picture);
        the_factory->draw(canvas);
        the_coating_line->draw(canvas);
        the_pane_list->draw(canvas);
        the_coating_line->draw_objects_2(canvas);
    }
    overview_image->update();
}

void Tfrontend_demo_production::draw_zoom()
{
    zoom_scaling();
    zoom_image->clear_picture();
    {
        painter_drawing_target canvas(zoom_image->picture);
        the_factory->draw(canvas);
        the_coating_line->draw(canvas);
        the_pane_list->draw(canvas);
        the_coating_line->zoom_draw_objects_2(canvas);
    }
    if (overview_image->picture.isNull())
        overview_image->clear_picture();
    {
        painter_drawing_target canvas(overview_image->picture);
        canvas.select_brush(hollow_brush);
        const int32_t h = overview_image->picture.height();
        canvas.text_out(10, h - 40, QString::number(the_time / 1000) + QStringLiteral(" s"));
        canvas.text_out(10, h - 20, make_time_string());
    }
    zoom_image->update();
    overview_image->update();
}

void Tfrontend_demo_production::overview_imageMouseDown(int32_t x, int32_t y)
{
    if (!the_coating_line)
        return;
    overview_scaling();
    line_scale.pixel_offset_x = 0;
    line_scale.pixel_offset_y = 0;
    if (overview_image->picture.isNull())
        overview_image->clear_picture();
    bool taken = false;
    {
        painter_drawing_target canvas(overview_image->picture);
        taken = the_coating_line->mouse_down_processed(x, y, canvas);
    }
    if (!taken)
        the_factory->edit();
    update_graph();
}

void Tfrontend_demo_production::zoom_imageMouseDown(int32_t x, int32_t y)
{
    if (!the_coating_line)
        return;
    zoom_scaling();
    if (zoom_image->picture.isNull())
        zoom_image->clear_picture();
    {
        painter_drawing_target canvas(zoom_image->picture);
        the_coating_line->mouse_down_processed(x, y, canvas);
    }
    zoom_scaling();
    update_graph();
}
