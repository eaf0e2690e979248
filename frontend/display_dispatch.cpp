// What the window draws now, and the picture of the active page: copied, printed and exported
// with the newest results into the viewer folder.

#include "coating_line/line_image.h"
#include "foundation/folders.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/safe_copy.h"
#include "frontend/external_image.h"
#include "frontend/tovra_main.h"
#include "objects/model_flags.h"
#include "objects/object_printing.h"
#include "views/report_w.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QTabWidget>
#include <QTimer>

#include <limits>

void Tfrontend_tovra::update_graph()
{
    // The one-second tick cannot run inside the drawing on the one GUI thread, so Timer1 is left
    // alone: stopping and restarting it would restart its interval at every redraw.
    if (start_up || exit_flag || display_blocked)
        return;
    // The separate windows first, so that this_operator_page ends as the main window's page.
    for (Texternal_image* window : external_images) {
        const int32_t k = window->active_page();
        if (k >= 1 && k <= 6) {
            this_operator_page = &operator_page(k);
            show_operator_page(window->images[size_t(k - 1)]);
        }
    }
    QWidget* page = PageControl->currentWidget();
    // The window's own page change draws before the page's content is shown.
    show_hidden_content(page);
    if (page == Overview || page == Zoom)
        draw_line_views();
    else if (page == History)
        show_history_image();
    else if (page == profiles)
        show_profiles();
    else if (page == spectra)
        show_spectra();
    else if (page == Panes)
        show_pane_info();
    else if (page == Statistics_graphs)
        show_statistics_graphs();
    else if (page == Predict)
        show_prediction();
    for (int32_t k = 1; k <= 6; ++k)
        if (page == operator_pages[k - 1]) {
            this_operator_page = &operator_page(k);
            show_operator_page(operator_image(k));
        }
}

const QImage* Tfrontend_tovra::get_screenshot() const
{
    const line_image* image = nullptr;
    QWidget* page = PageControl->currentWidget();
    if (page == History)
        image = Image1;
    else if (page == profiles)
        image = profile_image;
    else if (page == spectra)
        image = spectra_image;
    else if (page == Statistics_graphs)
        image = statistics_graphs_image;
    for (int32_t k = 1; k <= 6; ++k)
        if (page == operator_pages[k - 1])
            image = operator_image(k);
    return image && !image->picture.isNull() ? &image->picture : nullptr;
}

void Tfrontend_tovra::copy_graph_to_clipboard_as_bitmap()
{
    if (const QImage* picture = get_screenshot())
        QGuiApplication::clipboard()->setImage(*picture);
}

void Tfrontend_tovra::Printscreenshot1Click()
{
    if (print_dialogs().print_dialog(the_printer()))
        direct_print();
}

void Tfrontend_tovra::direct_print()
{
    const QImage* picture = get_screenshot();
    if (!picture)
        return;
    QPrinter& printer = the_printer();
    painter_drawing_target canvas(printer);
    if (!canvas.is_active())
        return;
    const int page_width = printer.width();
    const int page_height = printer.height();
    const float picture_ratio = float(picture->height()) / float(picture->width());
    const float page_ratio = float(page_height) / float(page_width);
    device_rect target{0, 0, page_width, int32_t(float(page_width) * picture_ratio)};
    if (picture_ratio > page_ratio)
        target = {0, 0, int32_t(float(page_height) / picture_ratio), page_height};
    canvas.stretch_picture(target, *picture);
}

void Tfrontend_tovra::generate_screenshots_for_viewers()
{
    tovra_viewer_export_timer_counter = tovra_viewer_export_timer_counter == std::numeric_limits<int32_t>::max()
                                            ? 0
                                            : tovra_viewer_export_timer_counter + 1;
    // A negative number of skipped ticks skips none.
    const int64_t every = int64_t(std::max(tovra_viewer_timer_events_skipped, 0)) + 1;
    if (tovra_viewer_export_timer_counter % every == 0)
        tovra_viewer_export();
}

void Tfrontend_tovra::tovra_viewer_export()
{
    if (tovra_viewer_path.isEmpty() || !QFileInfo(local_path(tovra_viewer_path)).isDir())
        return;
    export_screenshot();
    export_data();
}

void Tfrontend_tovra::export_screenshot()
{
    const QImage* picture = get_screenshot();
    if (!picture)
        return;
    const QString temporary = local_path(tovra_viewer_path + QStringLiteral("/screenshot_.png"));
    if (picture->save(temporary, "PNG"))
        move_file_replacing(temporary, local_path(tovra_viewer_path + QStringLiteral("/screenshot.png")));
}

void Tfrontend_tovra::export_data()
{
    if (tovra_viewer_number_of_exported_records <= 0)
        return;
    // The workbook is made by the window's workbook service, as "Open workbook" makes it.
    install_report_window(this);
    const QString temporary = tovra_viewer_path + QStringLiteral("/tovra_results_.xlsx");
    if (database_export_excel(temporary, QStringLiteral("2007"), tovra_viewer_number_of_exported_records))
        move_file_replacing(temporary, tovra_viewer_path + QStringLiteral("/tovra_results.xlsx"));
}
