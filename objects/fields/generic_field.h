#pragma once

// The value field base: an object holding a number of values over a spectral axis. Equidistant
// spectra, x-y pairs and complex spectra derive from it. It fixes the number of points, the
// comment, the spectral unit, the zoom direction, the weight in fits, the field section of the
// stream, and the drawing into a picture with the page's proportions.

#include "objects/fields/equidistant_grid.h"
#include "objects/fields/image_control.h"
#include "objects/generic_keldo_object.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/object_file.h"
#include "objects/window_part.h"

#include <QIODevice>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class QAction;
class QMenu;

// The zoom keys of both field windows: H or Y makes zooming act on the y axis, V or X on the x
// axis, whatever the modifiers.
void apply_zoom_key(bool& zoom_x, int key);

// Shrinks the drawing area (pixel_offset_x, pixel_offset_y, pixel_maxx, pixel_maxy) to the
// proportions of the page (pagewidth x pageheight) and centres it in the former area. Nothing
// happens for an empty area or a page without size.
void fit_drawing_area_to_page();

// What both field models share. Root is Tgeneric_keldo_object or nv_generic_keldo_object.
template <class Root>
class generic_field_impl : public Root {
public:
    template <class... Args>
        requires std::is_constructible_v<Root, Args...>
    explicit generic_field_impl(Args&&... args) : Root(std::forward<Args>(args)...)
    {
        this->type_spec = type_name(QStringLiteral("Generic field"));
    }

    int32_t no_points = 20;
    QString comment;
    // Zooming acts on the x axis (true) or the y axis (false).
    bool zoom_x = true;
    spec_unit_type spectral_unit = Root::old_model ? spec_unit_type::nanometer : spec_unit_type::none;
    float spectrum_weight = 1.0f;
    // Set by descendants during fits.
    float fit_deviation = 0.0f;

    virtual void change_no_points(int32_t number) { no_points = number; }
    // The range dialog; the base has none and answers true.
    virtual bool do_range_dialog(int32_t) { return true; }
    virtual void set_range(float, float, int32_t, spec_unit_type) {}
    virtual void recalc() {}
    virtual float wavenumber_from_point(int32_t) { return 1.0f; }
    // A wavenumber in 1/cm as position in the field's unit (x_from_wavenumber_in_unit).
    virtual float x_from_wavenumber(float wavenumber) const
    {
        return x_from_wavenumber_in_unit(spectral_unit, wavenumber);
    }
    virtual void remove_nan_data() {}
    // The stored points of a value array: its first no_points values (as many as it holds).
    std::span<const float> stored_points(const std::vector<float>& values) const
    {
        const auto points = static_cast<size_t>(std::max(no_points, 0));
        return std::span<const float>(values).first(std::min(values.size(), points));
    }
    // The arrow keys' view steps, each one pan of the graphs.
    void move_graphic_view_up() override { pan(0, 1); }
    void move_graphic_view_down() override { pan(0, -1); }
    void move_graphic_view_left() override { pan(-1, 0); }
    void move_graphic_view_right() override { pan(1, 0); }
    void move_graphic_view_left_up() override { pan(-1, 1); }
    void move_graphic_view_left_down() override { pan(-1, -1); }
    void move_graphic_view_right_up() override { pan(1, 1); }
    void move_graphic_view_right_down() override { pan(1, -1); }
    // Moves the view by quarter ranges (horizontal -1 left, 1 right; vertical -1 down, 1 up) and
    // redraws; the base has no graph and does nothing.
    virtual void pan(int32_t, int32_t) {}
    // The "Range" command: the range dialog in mode 0, then recalc and a redraw.
    void Range1Click();

    // The base object's report, then at level 1 the number of points, comment, unit and weight.
    void write_report(report_window_service* window, uint8_t level) override;
    // The base section, then the field section. A stored number of points of 0 or less reads as 0
    // and is applied with change_no_points.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // Draws the field into the picture of the image, which is first cleared; the newer model keeps
    // the page's proportions.
    virtual void plot_on_image(image_control& image);
    // Draws the field into the given area of the image's cleared picture; the older model paints
    // the area white first.
    virtual void external_view_update(image_control& image, int32_t offset_x, int32_t offset_y, int32_t size_x,
                                      int32_t size_y);

protected:
    // Sets no_points (0 at least) and sizes each value array to it; nothing when all agree already.
    template <class... Arrays>
    void resize_value_arrays(int32_t points, Arrays&... arrays)
    {
        points = std::max(points, 0);
        const auto size = static_cast<size_t>(points);
        if (points == no_points && ((arrays.size() == size) && ...))
            return;
        no_points = points;
        (arrays.resize(size), ...);
    }
    // Bytes each point occupies in the descendant's section, so that a damaged count is refused
    // before anything is allocated for it; 0 when the descendant stores no values.
    virtual int64_t stored_bytes_per_point() const { return 0; }
};

extern template class generic_field_impl<Tgeneric_keldo_object>;
extern template class generic_field_impl<nv_generic_keldo_object>;

// The older model: the field is its own window, with a picture filling its client area, into which
// it draws whenever the window is painted or resized.
class Tgeneric_field : public generic_field_impl<Tgeneric_keldo_object> {
    Q_OBJECT

public:
    explicit Tgeneric_field(QWidget* owner = nullptr);

    window_part<QWidget> drawing_panel{parts_builder()};
    window_part<image_control> drawing_image{parts_builder()};

    // ---- Menus, after those of the object window ----
    window_part<QAction> Range1{parts_builder()};
    window_part<QMenu> graphics1{parts_builder()};
    window_part<QAction> tosimplemetafile1{parts_builder()};
    window_part<QAction> toplaceablemetafile1{parts_builder()};
    window_part<QAction> topngfile1{parts_builder()};
    window_part<QAction> toclipboard1{parts_builder()};
    window_part<QMenu> Automaticscaling2{parts_builder()};
    window_part<QAction> xaxis1{parts_builder()};
    window_part<QAction> yaxis1{parts_builder()};
    window_part<QAction> both1{parts_builder()};
    // The save dialogs of the picture exports, both naming "*.emf" or "*.png" at first.
    object_file_dialog metafileSaveDialog;
    object_file_dialog pngSaveDialog;

    // The picture exports; the file exports do nothing when their dialog is cancelled.
    // A 16-bit metafile of 3000 x 2000 units.
    void tosimplemetafile1Click();
    // A placeable metafile of the page's size in thousandths of an inch.
    void toplaceablemetafile1Click();
    // The picture drawn at 650 x 420 pixels.
    void topngfile1Click();
    void toclipboard1Click();
    // Draws the picture at png_export_size into the image and writes it as PNG file; the image
    // gets back its size. False when the file could not be written.
    bool save_png(const QString& path);

    // The base key handling, then the zoom keys.
    void process_key_input(int& key, Qt::KeyboardModifiers shift) override;
    void translate_controls() override;

    // The drawing area shrunk by 5 pixels on every side and fitted to the page; a paint_mode of 10
    // clears the area first and becomes 1.
    virtual void print_the_paper();
    virtual void print_the_paper_scaling_only();
    // Draws over what the image shows.
    virtual void add_to_image(image_control& image);
    virtual float violation_of_experimental_limits() { return 0.0f; }
    virtual float violation_of_confidence_limits() { return 0.0f; }
    virtual void export_data_to_clipboard() {}

    // Redraws the picture while the window is visible.
    void update_plot() override;
    // Painting and resizing the window redraw from a cleared area.
    void dopaint() override;

private:
    void build_field_window();
};

class Tv_generic_field;

// The newer model: a plain object, shown in a Tv_generic_field.
class nv_generic_field : public generic_field_impl<nv_generic_keldo_object> {
public:
    explicit nv_generic_field(const QString& name);

    virtual void data_to_clipboard() {}
    virtual void data_from_clipboard() {}

    // The graph on the clipboard (field_pictures.h).
    void graph_to_clipboard();
    // The view's "to PNG file" command, when a field view exists.
    void graph_to_png_file();
    // Shows the field, writes the view's PNG picture to the path and hides the field again. False
    // when the file could not be written.
    bool export_png_to_file(const QString& path);

    // A red frame on yellow over the drawing area.
    void do_plot(drawing_target& canvas) override;
    // Draws into the view's picture when a view is shown.
    void update_plot() override;
    // Creates the view when there is none and shows it at the object's place and size; the view's
    // first paint draws.
    void show() override;

protected:
    Tv_generic_keldo_object* create_view() override;
};

// The view of a newer-model field: a picture filling the client area, into which the field draws
// whenever the view is painted or resized.
class Tv_generic_field : public Tv_generic_keldo_object {
    Q_OBJECT

public:
    Tv_generic_field();

    QWidget* Panel3;
    image_control* Image1;

    // ---- Menus, after those of the object window ----
    QAction* Range1;
    QMenu* Graphics1;
    QAction* tosimplemetafile1;
    QAction* toPNGfile2;
    QAction* toclipboard1;
    QMenu* Autscalegraphics1;
    QAction* xaxis1;
    QAction* yaxis1;
    QAction* both1;
    object_file_dialog metafile_dialog;
    object_file_dialog pngSaveDialog;

    // The field shown, or null.
    nv_generic_field* field() const;

    // The commands act on the field shown. An enhanced metafile of 2000 x 1200 pixels.
    void tosimplemetafile1Click();
    void toPNGfile2Click();
    void toclipboard1Click();
    void Range1Click();
    // The window resized to png_export_size, the field drawn into the image and the image's picture
    // written as PNG file; the window gets back its size. False when there is no field or the
    // file could not be written.
    bool save_png(const QString& path);

    // The zoom keys, then the base key handling.
    void process_key_input(int& key, Qt::KeyboardModifiers shift) override;
    void translate_controls() override;
};
