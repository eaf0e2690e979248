// The main view's pages as pictures, PDF documents, printed pages, metafiles and clipboard
// contents. Each target sets the element scale (pixel_factor_x, pixel_factor_y) from its own size
// before a page is drawn on it, so that lines and fonts scale with the target.

#include "engine/keldo_98_main.h"

#include "foundation/clipboard_formats.h"
#include "foundation/colours_and_text.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/plot/emf_writer.h"
#include "foundation/plot/metafile_drawing_target.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/fields/field_pictures.h"
#include "objects/object_printing.h"
#include "views/generic_view.h"
#include "views/pdf_book.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QSaveFile>

#include <cmath>
#include <functional>

namespace {
namespace main_view_output_unit {

constexpr int pdf_attempts = 3;
constexpr int32_t pdf_retry_ms = 500;
const QString pdf_filter = QStringLiteral("PDF document|*.PDF");

// The picture in the format, as file contents; empty when it could not be encoded.
QByteArray encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    return picture.save(&out, format) ? bytes : QByteArray();
}

// A PDF document of pages of the size in pixels, drawn by draw_page for each index below count;
// empty when the document could not be made.
QByteArray pdf_document(QSize pixels, int32_t count, const std::function<void(drawing_target&, int32_t)>& draw_page)
{
    pdf_book book;
    for (int32_t i = 0; i < count; ++i) {
        if (!book.add_page(pixels))
            return {};
        draw_page(book.canvas(), i);
    }
    return book.finish();
}

// The page, its data brought up to date, on the canvas.
void draw_page(TView_list& page, drawing_target& canvas)
{
    page.compute_data_before_draw();
    page.draw(canvas);
}

// A4 in pixels for the ratio of width to height.
QSize dina4_pixels(float ratio)
{
    int32_t width = 0;
    int32_t height = 0;
    set_dina4_pixels(width, height, ratio);
    return {width, height};
}

// The current page of the views as an enhanced metafile of the size.
QByteArray page_metafile(Tviews_list& views, QSize size)
{
    emf_writer emf(size);
    {
        metafile_drawing_target canvas(emf);
        set_pixel_factors(size.width(), size.height());
        views.compute_data_before_draw();
        views.draw(canvas);
    }
    return emf.metafile();
}

// The current page of the views painted into a white image of the size.
QImage page_image(Tviews_list& views, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    set_pixel_factors(size.width(), size.height());
    views.compute_data_before_draw();
    painter_drawing_target canvas(picture);
    views.draw(canvas);
    return picture;
}

}  // namespace main_view_output_unit
}  // namespace

// ---- Picture files ----

void TKELDO_98_main::Save_view_to_bitmapfile(const QString& file_name)
{
    using main_view_output_unit::encoded;
    view_update();
    const QString extension = QFileInfo(local_path(file_name)).suffix().toLower();
    const char* format = extension == QStringLiteral("jpg")   ? "JPEG"
                         : extension == QStringLiteral("png") ? "PNG"
                         : extension == QStringLiteral("bmp") ? "BMP"
                                                               : nullptr;
    if (!format) {
        show_message(QStringLiteral("No file generated - please select jpg, png or bmp file format!"));
        return;
    }
    update_plot();
    if (extension == QStringLiteral("bmp")) {
        const running_work drawing(QStringLiteral("the saving of the picture"), {this});
        handle_pending_events(drawing);
    }
    const QImage picture = Image1->picture().toImage();
    if (picture.isNull())
        return;
    write_picture_file(file_name, encoded(picture, format));
}

void TKELDO_98_main::Savebitmap1Click()
{
    int filter = 1;
    const QString file_name = dialogs().save_file_name(
        QStringLiteral("Save bitmap"), QString(),
        QStringLiteral("Jpeg file|*.jpg|PNG file|*.png|Windows Bitmap file|*.bmp"), filter);
    if (!file_name.isEmpty())
        Save_view_to_bitmapfile(file_name);
}

// ---- PDF ----

QSize TKELDO_98_main::pdf_page_pixels(const TView_list& page) const
{
    const float picture_ratio = Image1->height() > 0 ? float(Image1->width()) / float(Image1->height()) : 1.0f;
    return main_view_output_unit::dina4_pixels(page.scaling_mode == 1 ? page.aspect_ratio : picture_ratio);
}

bool TKELDO_98_main::output_view_to_pdf(int32_t view_number, const QString& file_name)
{
    using namespace main_view_output_unit;
    TView_list* page = view_number >= 1 ? views->page(view_number - 1) : nullptr;
    if (!page)
        return false;
    const QSize pixels = pdf_page_pixels(*page);
    for (int attempt = 1; attempt <= pdf_attempts; ++attempt) {
        const QByteArray document =
            pdf_document(pixels, 1, [page](drawing_target& canvas, int32_t) { draw_page(*page, canvas); });
        // Written under a temporary name and renamed, silently: only the last failure is said.
        QSaveFile file(local_path(file_name));
        if (!document.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(document) == document.size() &&
            file.commit())
            return true;
        if (attempt < pdf_attempts) {
            const running_work retrying(QStringLiteral("the writing of the PDF"),
                                        {static_cast<const generic_keldo_object*>(page)});
            Delay(pdf_retry_ms, retrying);
        }
    }
    message_board_message(QStringLiteral("The view could not be written to ") + file_name);
    return false;
}

void TKELDO_98_main::SaveviewasPDF1Click()
{
    int filter = 1;
    const QString file_name =
        dialogs().save_file_name(QStringLiteral("Save view as PDF"), QString(), main_view_output_unit::pdf_filter, filter);
    if (!file_name.isEmpty())
        output_view_to_pdf(views->grid_row, file_name);
}

void TKELDO_98_main::save_main_view_as_pdf_to_archive(const QString& folder, const QString& name)
{
    const QString file_name = archive_file(folder, name + QStringLiteral(".pdf"));
    if (file_name.isEmpty()) {
        message_board_message(QStringLiteral("The view could not be archived in ") + folder);
        return;
    }
    output_view_to_pdf(views->grid_row, file_name);
}

void TKELDO_98_main::output_all_views_to_pdf()
{
    using namespace main_view_output_unit;
    if (views->count() == 0)
        return;
    int filter = 1;
    const QString file_name =
        dialogs().save_file_name(QStringLiteral("Save all views in one PDF"), QString(), pdf_filter, filter);
    if (file_name.isEmpty())
        return;
    const wait_cursor busy;
    const QByteArray document =
        pdf_document(dina4_pixels(views->page(0)->aspect_ratio), views->count(),
                     [this](drawing_target& canvas, int32_t i) { draw_page(*views->page(i), canvas); });
    if (!document.isEmpty())
        write_picture_file(file_name, document);
}

// ---- Clipboard, metafiles and printer ----

void TKELDO_98_main::copytoclipboardwmf()
{
    using namespace main_view_output_unit;
    if (views->count() == 0)
        return;
    const QSize size = views->scaling_mode() <= 0
                           ? QSize(10 * Image1->width(), 10 * Image1->height())
                           : QSize(20000, int(std::nearbyint(20000.0f / views->aspect_ratio())));
    if (size.isEmpty())
        return;
    auto* data = new QMimeData;
    // Beside the metafile the same page for programs that take none, at a tenth of the size; the
    // metafile is drawn last, so that the element scale stays the metafile's.
    data->setImageData(page_image(*views, size / 10));
    data->setData(emf_mime_type(), page_metafile(*views, size));
    QGuiApplication::clipboard()->setMimeData(data);
}

QSize TKELDO_98_main::bitmap_size() const
{
    int height = Image1->height();
    for (const QWidget* panel : {static_cast<const QWidget*>(status_panel), static_cast<const QWidget*>(Panel2)})
        if (!panel->isHidden())
            height -= panel->height();
    return {Image1->width(), height};
}

void TKELDO_98_main::write_bitmap()
{
    if (views->count() == 0 || bitmap_size().isEmpty())
        return;
    QGuiApplication::clipboard()->setImage(main_view_output_unit::page_image(*views, bitmap_size()));
}

void TKELDO_98_main::write_metafile()
{
    using main_view_output_unit::page_metafile;
    if (views->count() == 0 || bitmap_size().isEmpty())
        return;
    const QString folder = check_path_for_backslash(metafile_folder);
    if (!QDir().mkpath(local_path(folder))) {
        show_message(QStringLiteral("The folder ") + folder + QStringLiteral(" could not be created."));
        return;
    }
    write_picture_file(folder + QStringLiteral("klein.emf"), page_metafile(*views, bitmap_size()));
    write_picture_file(folder + QStringLiteral("gross.emf"), page_metafile(*views, bitmap_size() * 10));
}

void TKELDO_98_main::printerbuttonClick()
{
    if (views->count() == 0) {
        show_message(QStringLiteral("No view defined yet - nothing to print!"));
        return;
    }
    print_on_program_paper(
        QStringLiteral("Printer paper dimensions different from program paper dimensions! Do printer setup!"),
        [this](drawing_target& page, QSize pixels) {
            set_pixel_factors(pixels.width(), pixels.height());
            views->draw(page);
        });
}

void TKELDO_98_main::Print1Click()
{
    if (views->count() == 0) {
        printerbuttonClick();
        return;
    }
    if (print_dialogs().print_dialog(the_printer()))
        printerbuttonClick();
}

QString TKELDO_98_main::current_view_name() const
{
    return views->current_view();
}

void TKELDO_98_main::set_printer_orientation()
{
    QPageLayout layout = the_printer().pageLayout();
    views->set_printer_orientation(layout);
    the_printer().setPageLayout(layout);
}
