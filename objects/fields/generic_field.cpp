#include "objects/fields/generic_field.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "objects/report_window_service.h"

#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr logical_pen white_pen{ps_solid, 0, 0, 0x00FFFFFF};

// Fills the rectangle white and leaves the target's pen and brush as they were.
void paint_white(drawing_target& target, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const logical_pen pen = target.pen();
    const logical_brush brush = target.brush();
    target.select_pen(white_pen);
    target.select_brush(stock_white_brush);
    target.rectangle(left, top, right, bottom);
    target.select_pen(pen);
    target.select_brush(brush);
}

void use_whole_image(const image_control& image)
{
    pixel_offset_x = 0;
    pixel_offset_y = 0;
    pixel_maxx = image.width();
    pixel_maxy = std::max(image.height(), 0);
}

// A widget filling its parent's client area.
template <class child>
child* filling(QWidget* parent, child* widget)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget);
    return widget;
}

}  // namespace

void fit_drawing_area_to_page()
{
    const float aspect = pagewidth / pageheight;
    const int32_t x = pixel_maxx;
    const int32_t y = pixel_maxy;
    if (x <= 0 || y <= 0 || !(aspect > 0) || std::isinf(aspect))
        return;
    if (static_cast<long double>(x) / y > aspect) {
        pixel_maxx = round_to_int32(static_cast<long double>(y) * aspect);
        pixel_offset_x += (x - pixel_maxx) / 2;
    } else {
        pixel_maxy = round_to_int32(x / static_cast<long double>(aspect));
        pixel_offset_y += (y - pixel_maxy) / 2;
    }
}

// ---- generic_field_impl ----

template <class Root>
void generic_field_impl<Root>::write_report(report_window_service* window, uint8_t level)
{
    Root::write_report(window, level);
    if (level != 1)
        return;
    this->Report_line(QStringLiteral("Number of data points: ") + longint_to_string(no_points, 5));
    this->Report_line(QStringLiteral("Comment: ") + comment);
    this->Report_line(QStringLiteral("Spectral unit: ") + unitstring_from_unit(spectral_unit));
    this->Report_line(QStringLiteral("Spectrum weight: ") + single_to_string(spectrum_weight, 8, 3));
}

template <class Root>
void generic_field_impl<Root>::store_config(QIODevice& stream)
{
    Root::store_config(stream);
    write_int32(stream, no_points);
    write_int32(stream, 0);
    write_bool(stream, zoom_x);
    write_uint8(stream, static_cast<uint8_t>(spectral_unit));
    write_single(stream, spectrum_weight);
    write_uint8(stream, 1);
}

template <class Root>
void generic_field_impl<Root>::load_config(QIODevice& stream)
{
    Root::load_config(stream);
    int32_t stored_points = read_int32(stream);
    read_int32(stream);
    zoom_x = read_bool(stream);
    spectral_unit = static_cast<spec_unit_type>(read_uint8(stream));
    spectrum_weight = read_single(stream);
    read_uint8(stream);
    if (stored_points < 0)
        stored_points = 0;
    if (static_cast<int64_t>(stored_points) * stored_bytes_per_point() > bytes_left(stream))
        throw stream_read_error();
    change_no_points(stored_points);
}

template <class Root>
void generic_field_impl<Root>::Range1Click()
{
    do_range_dialog(0);
    recalc();
    this->update_plot();
}

template <class Root>
void generic_field_impl<Root>::plot_on_image(image_control& image)
{
    picture_canvas canvas(image);
    use_whole_image(image);
    if constexpr (!Root::old_model)
        fit_drawing_area_to_page();
    paint_mode = 10;
    drawing_target& target = canvas.target();
    target.select_pen(white_pen);
    target.select_brush(stock_white_brush);
    target.rectangle(0, 0, image.width(), image.height());
    this->do_plot(target);
}

template <class Root>
void generic_field_impl<Root>::external_view_update(image_control& image, int32_t offset_x, int32_t offset_y,
                                                    int32_t size_x, int32_t size_y)
{
    picture_canvas canvas(image);
    pixel_offset_x = offset_x;
    pixel_offset_y = offset_y;
    pixel_maxx = size_x;
    pixel_maxy = size_y;
    if constexpr (Root::old_model)
        paint_white(canvas.target(), offset_x, offset_y, offset_x + size_x, offset_y + size_y);
    this->do_plot(canvas.target());
    if (paint_mode == 10)
        paint_mode = 0;
}

template class generic_field_impl<Tgeneric_keldo_object>;
template class generic_field_impl<nv_generic_keldo_object>;

// ---- Tgeneric_field ----

Tgeneric_field::Tgeneric_field(QWidget* owner)
    : generic_field_impl<Tgeneric_keldo_object>(owner),
      drawing_panel(filling(this, new QWidget(this))),
      drawing_image(filling(drawing_panel, new image_control(drawing_panel)))
{
}

void Tgeneric_field::print_the_paper()
{
    if (paint_mode == 10 && current_dc)
        paint_white(*current_dc, pixel_offset_x, pixel_offset_y, pixel_offset_x + pixel_maxx,
                    pixel_offset_y + pixel_maxy);
    print_the_paper_scaling_only();
    if (paint_mode == 10)
        paint_mode = 1;
}

void Tgeneric_field::print_the_paper_scaling_only()
{
    pixel_offset_x += 5;
    pixel_offset_y += 5;
    pixel_maxx -= 10;
    pixel_maxy -= 10;
    fit_drawing_area_to_page();
}

void Tgeneric_field::add_to_image(image_control& image)
{
    picture_canvas canvas(image, picture_start::kept);
    use_whole_image(image);
    do_plot(canvas.target());
}

void Tgeneric_field::update_plot()
{
    if (!isVisible())
        return;
    {
        picture_canvas canvas(*drawing_image);
        use_whole_image(*drawing_image);
        print_the_paper();
        do_plot(canvas.target());
        if (paint_mode == 10)
            paint_mode = 1;
    }
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void Tgeneric_field::dopaint()
{
    paint_mode = 10;
    update_plot();
}

// ---- nv_generic_field ----

nv_generic_field::nv_generic_field(const QString& name) : generic_field_impl<nv_generic_keldo_object>(name) {}

void nv_generic_field::do_plot(drawing_target& canvas)
{
    canvas.select_pen({ps_solid, 0, 0, 0x000000FF});
    canvas.select_brush({false, 0x0000FFFF});
    canvas.rectangle(pixel_offset_x, pixel_offset_y, pixel_maxx, pixel_maxy);
}

void nv_generic_field::update_plot()
{
    if (auto* view = dynamic_cast<Tv_generic_field*>(v_object.data()))
        plot_on_image(*view->Image1);
}

void nv_generic_field::show()
{
    if (!v_object)
        v_object = create_view();
    v_object->resize(width, height);
    v_object->my_nv_object = this;
    v_object->setWindowTitle(object_name);
    v_object->check_position_on_screen();
    v_object->QWidget::show();
    v_object_can_be_deleted = false;
}

Tv_generic_keldo_object* nv_generic_field::create_view()
{
    return new Tv_generic_field();
}

// ---- Tv_generic_field ----

Tv_generic_field::Tv_generic_field()
    : Panel3(filling(this, new QWidget(this))), Image1(filling(Panel3, new image_control(Panel3)))
{
}
