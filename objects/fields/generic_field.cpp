/*
 * Builds, draws and exports spectral fields in two models: the older one is its own window, while
 * the newer one is a data object shown through a separate view. Shared template code reports,
 * stores and loads the field settings and plots into an image supplied by a caller. Drawing goes
 * through global pixel offsets and extents: a picture_canvas is opened, the globals are set to the
 * target area and perhaps reduced to the page's proportions, and then do_plot draws inside them.
 * These globals and paint_mode outlive each drawing, so a drawing path has to set its area before
 * do_plot runs. The picture exports resize, redraw, encode and then restore the former size.
 */
#include "objects/fields/generic_field.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/running_work.h"
#include "foundation/sprachen.h"
#include "foundation/timing.h"
#include "foundation/wait_cursor.h"
#include "objects/fields/field_pictures.h"
#include "objects/report_window_service.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

constexpr logical_pen white_pen{ps_solid, 0, 0, 0x00FFFFFF};

// Fills the rectangle white and leaves the target's pen and brush as they were.
void paint_white(drawing_target& target, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Copies are taken before the white pen and brush are selected, so the caller's later drawing
    // continues with its own settings.
    const logical_pen pen = target.pen();
    const logical_brush brush = target.brush();
    target.select_pen(white_pen);
    target.select_brush(stock_white_brush);
    target.rectangle(left, top, right, bottom);
    target.select_pen(pen);
    target.select_brush(brush);
}

// Makes the whole image the drawing area. The offsets must be reset here because
// fit_drawing_area_to_page and print_the_paper_scaling_only add to them; without the reset the
// graph would creep further on each redraw.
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
    // A layout constructed with a parent installs itself there and is owned by it. A widget takes
    // just one layout, so this can be used once per parent.
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget);
    return widget;
}

// The save dialog of a picture export: the default extension, and the file name "*.<extension>".
object_file_dialog field_picture_dialog(const char* extension, const QString& filter)
{
    const QString ext = QString::fromLatin1(extension);
    return {QString(), ext, filter, QStringLiteral("*.") + ext, {}, 1};
}

// The bar owns the menu. Successive calls with the same before entry line up in call order, each
// new one landing directly in front of that entry.
QMenu* field_menu_before(QMenuBar& bar, QAction* before, const char* title)
{
    auto* menu = new QMenu(QString::fromLatin1(title), &bar);
    bar.insertMenu(before, menu);
    return menu;
}

QAction* field_action_before(QMenuBar& bar, QAction* before, const char* caption)
{
    auto* action = new QAction(QString::fromLatin1(caption), &bar);
    bar.insertAction(before, action);
    return action;
}

QAction* field_menu_item(QMenu* menu, const char* caption)
{
    return menu->addAction(QString::fromLatin1(caption));
}

// The caption of the word table in the current language; the key word is also the default.
QString field_word(const char* key_word)
{
    // Needs the word table to exist, as translations is used unchecked; the translate_controls
    // methods return early when there is none.
    const QString key = QString::fromLatin1(key_word);
    return translations->translation(key, language, key);
}

// Presses on a field's image zoom in (left button) or out (right button) at the press, in the
// image's pixels.
class field_image_presses final : public QObject {
public:
    using zoom_command = std::function<void(bool zoom_in, int32_t x, int32_t y, Qt::KeyboardModifiers shift)>;

    // Being a child of the image, the filter is deleted with it, which is why its creators use new
    // and keep no pointer.
    field_image_presses(image_control& image, zoom_command command) : QObject(&image), command_(std::move(command))
    {
        image.installEventFilter(this);
    }

protected:
    // Returning true ends the handling of a left or right press here, so the image itself does not
    // see it. Other events and buttons pass on, including the double-click event that Qt sends in
    // place of a second quick press.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint at = press->position().toPoint();
        if (press->button() == Qt::LeftButton)
            command_(true, at.x(), at.y(), press->modifiers());
        else if (press->button() == Qt::RightButton)
            command_(false, at.x(), at.y(), press->modifiers());
        else
            return false;
        return true;
    }

private:
    zoom_command command_;
};

// Exports a picture after its save dialog; nothing when the dialog is cancelled.
void export_field_picture(object_file_dialog& dialog, const std::function<bool(const QString&)>& write)
{
    // The outcome of write is not passed on to the menu command.
    if (dialog.execute_save())
        write(dialog.file_name);
}

}  // namespace

// Switches the zoom axis flag: true stands for x, false for y, and unrelated keys leave the
// earlier choice in force. The key comes by value, so the caller can still process it afterwards.
void apply_zoom_key(bool& zoom_x, int key)
{
    switch (key) {
    case Qt::Key_H:
    case Qt::Key_Y:
        zoom_x = false;
        break;
    case Qt::Key_V:
    case Qt::Key_X:
        zoom_x = true;
        break;
    default:
        break;
    }
}

// Shrinks the drawing area to the proportions of the page and centres it in the space it had. With
// a page of 200 by 100 the aspect is 2: an area of 1000 by 400 becomes 800 wide with the x offset
// raised by 100, and one of 600 by 400 becomes 300 high with the y offset raised by 50.
void fit_drawing_area_to_page()
{
    const float aspect = pagewidth / pageheight;
    const int32_t x = pixel_maxx;
    const int32_t y = pixel_maxy;
    // Leaves the area untouched when no proportion can be formed. The negated comparison also
    // catches NaN, which a plain aspect <= 0 would let through, and the test of y guards the
    // division below.
    if (x <= 0 || y <= 0 || !(aspect > 0) || std::isinf(aspect))
        return;
    // The cast keeps this from being an integer division, which would turn 2.5 into 2 and miss
    // that the area is too wide for an aspect of 2.
    if (static_cast<long double>(x) / y > aspect) {
        pixel_maxx = round_to_int32(static_cast<long double>(y) * aspect);
        // Adding to the offset keeps a position set by the caller. The halving drops an odd pixel,
        // so 5 spare pixels put 2 on the left and 3 on the right.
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
    // The inherited part of the report is written at every level; the field's own lines follow at
    // level 1 alone.
    Root::write_report(window, level);
    if (level != 1)
        return;
    this->Report_line(QStringLiteral("Number of data points: ") + longint_to_string(no_points, 5));
    this->Report_line(QStringLiteral("Comment: ") + comment);
    this->Report_line(QStringLiteral("Spectral unit: ") + unitstring_from_unit(spectral_unit));
    this->Report_line(QStringLiteral("Spectrum weight: ") + single_to_string(spectrum_weight, 8, 3));
}

// Order and widths must match load_config exactly, since nothing in the stream names the values.
// The second integer is a fixed 0 and the last byte a fixed 1; load_config reads both and ignores
// them, but they must stay to keep the following data in place.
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
    // The count is held in a local until it has been checked, while the settings after it go
    // straight into the members. If the check throws, those are already replaced but no_points is
    // not.
    int32_t stored_points = read_int32(stream);
    read_int32(stream);
    zoom_x = read_bool(stream);
    spectral_unit = static_cast<spec_unit_type>(read_uint8(stream));
    spectrum_weight = read_single(stream);
    read_uint8(stream);
    if (stored_points < 0)
        stored_points = 0;
    // Refuses a count whose values could not fit in the rest of the stream, before memory is taken
    // for them. At 8 bytes per point, 1000 points need at least 8000 bytes left. The product is
    // formed in 64 bits because a large 32-bit count times 8 would overflow.
    if (static_cast<int64_t>(stored_points) * stored_bytes_per_point() > bytes_left(stream))
        throw stream_read_error();
    // Comes last, so that a derived field has its arrays at the stored size when it goes on to
    // read its values.
    change_no_points(stored_points);
}

template <class Root>
void generic_field_impl<Root>::Range1Click()
{
    // The dialog's result is not used, so recalculation and redraw follow a cancelled dialog too.
    do_range_dialog(0);
    recalc();
    this->update_plot();
}

// Draws the field as the full content of an image. In the newer model the graph is fitted to the
// page here; the older model uses the entire image.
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
    // Covers the full image rather than the fitted area, so the strips beside the graph become
    // white as well.
    target.rectangle(0, 0, image.width(), image.height());
    this->do_plot(target);
}

// Draws into a part of an image chosen by the caller, without margins or page fitting. The pixel
// globals keep this rectangle afterwards.
template <class Root>
void generic_field_impl<Root>::external_view_update(image_control& image, int32_t offset_x, int32_t offset_y,
                                                    int32_t size_x, int32_t size_y)
{
    picture_canvas canvas(image);
    pixel_offset_x = offset_x;
    pixel_offset_y = offset_y;
    pixel_maxx = size_x;
    pixel_maxy = size_y;
    // Only the older model clears its rectangle here; in the newer one the background is left to
    // do_plot.
    if constexpr (Root::old_model)
        paint_white(canvas.target(), offset_x, offset_y, offset_x + size_x, offset_y + size_y);
    this->do_plot(canvas.target());
    if (paint_mode == 10)
        paint_mode = 0;
}

// The template's member definitions live in this source file, so each root needs its instantiation
// here; using another root without adding a line fails at link time.
template class generic_field_impl<Tgeneric_keldo_object>;
template class generic_field_impl<nv_generic_keldo_object>;

// ---- Tgeneric_field ----

Tgeneric_field::Tgeneric_field(QWidget* owner)
    : generic_field_impl<Tgeneric_keldo_object>(owner),
      metafileSaveDialog(field_picture_dialog("emf", QString())),
      pngSaveDialog(field_picture_dialog("png", QString()))
{
    // The controls are created by this step, not by the constructor body, so code that touches the
    // menus or drawing_image depends on the step having run.
    add_window_step([this] { build_field_window(); });
}

void Tgeneric_field::build_field_window()
{
    // The image fills the panel and the panel fills the window, so resizing the window resizes the
    // image through the layouts.
    drawing_panel = filling(this, new QWidget(this));
    drawing_image = filling(drawing_panel, new image_control(drawing_panel));
    Range1 = field_action_before(*MainMenu1, Help1, "Range");
    graphics1 = field_menu_before(*MainMenu1, Help1, "Graphics");
    tosimplemetafile1 = field_menu_item(graphics1, "to simple metafile");
    toplaceablemetafile1 = field_menu_item(graphics1, "to placeable metafile");
    topngfile1 = field_menu_item(graphics1, "to png file");
    toclipboard1 = field_menu_item(graphics1, "to clipboard");
    Automaticscaling2 = graphics1->addMenu(QStringLiteral("Automatic scaling"));
    xaxis1 = field_menu_item(Automaticscaling2, "x-axis");
    yaxis1 = field_menu_item(Automaticscaling2, "y_axis");
    both1 = field_menu_item(Automaticscaling2, "both");
    Range1->setStatusTip(QStringLiteral("Set the range of the x-values"));
    connect(Range1, &QAction::triggered, this, [this] { Range1Click(); });
    connect(tosimplemetafile1, &QAction::triggered, this, [this] { tosimplemetafile1Click(); });
    connect(toplaceablemetafile1, &QAction::triggered, this, [this] { toplaceablemetafile1Click(); });
    connect(topngfile1, &QAction::triggered, this, [this] { topngfile1Click(); });
    connect(toclipboard1, &QAction::triggered, this, [this] { toclipboard1Click(); });
    connect(xaxis1, &QAction::triggered, this, [this] { auto_scale_graphics(true, false); });
    connect(yaxis1, &QAction::triggered, this, [this] { auto_scale_graphics(false, true); });
    connect(both1, &QAction::triggered, this, [this] { auto_scale_graphics(true, true); });
    // The zoom methods are called on this at the time of the press, so a derived field's overrides
    // receive it.
    new field_image_presses(*drawing_image, [this](bool zoom_in, int32_t x, int32_t y, Qt::KeyboardModifiers shift) {
        if (zoom_in)
            mouse_zoom(x, y, shift);
        else
            mouse_dezoom(x, y, shift);
    });
}

void Tgeneric_field::tosimplemetafile1Click()
{
    export_field_picture(metafileSaveDialog, [this](const QString& path) {
        // Created inside the callback, so the hourglass shows during the writing and not while the
        // save dialog is open.
        const wait_cursor hourglass;
        return write_picture_file(path, simple_metafile_of(*this));
    });
}

void Tgeneric_field::toplaceablemetafile1Click()
{
    export_field_picture(metafileSaveDialog, [this](const QString& path) {
        const wait_cursor hourglass;
        return write_picture_file(path, placeable_metafile_of(*this));
    });
}

void Tgeneric_field::topngfile1Click()
{
    export_field_picture(pngSaveDialog, [this](const QString& path) { return save_png(path); });
}

void Tgeneric_field::toclipboard1Click()
{
    graph_to_clipboard(*this);
}

// Gives the image the export size, redraws and encodes before the former size returns. The window
// must be visible, because update_plot draws nothing otherwise.
bool Tgeneric_field::save_png(const QString& path)
{
    const QSize former = drawing_image->size();
    drawing_image->resize(png_export_size);
    update_plot();
    const QByteArray png = png_bytes(drawing_image->picture);
    drawing_image->resize(former);
    return write_picture_file(path, png);
}

void Tgeneric_field::process_key_input(int& key, Qt::KeyboardModifiers shift)
{
    // The base class gets key by reference and may change it, so the pressed key is kept for the
    // zoom axis.
    const int pressed = key;
    generic_field_impl<Tgeneric_keldo_object>::process_key_input(key, shift);
    apply_zoom_key(zoom_x, pressed);
}

void Tgeneric_field::translate_controls()
{
    generic_field_impl<Tgeneric_keldo_object>::translate_controls();
    // field_word needs the table. Without one the captions from build_field_window stay.
    if (!translations)
        return;
    Range1->setText(field_word("Range"));
    graphics1->setTitle(field_word("Graphics"));
    tosimplemetafile1->setText(field_word("to simple metafile"));
    toplaceablemetafile1->setText(field_word("to placeable metafile"));
    toclipboard1->setText(field_word("to clipboard"));
}

// Prepares the background and the area for update_plot. White is painted before the area shrinks,
// so the margins are cleared too; lowering paint_mode from 10 to 1 then marks the requested
// clearing as done.
void Tgeneric_field::print_the_paper()
{
    if (paint_mode == 10 && current_dc)
        paint_white(*current_dc, pixel_offset_x, pixel_offset_y, pixel_offset_x + pixel_maxx,
                    pixel_offset_y + pixel_maxy);
    print_the_paper_scaling_only();
    if (paint_mode == 10)
        paint_mode = 1;
}

// Takes a margin of 5 pixels on each side, then fits the rest to the page: 810 by 410 becomes 800
// by 400 at offset 5, 5 before fitting. Each call shrinks the area again, so the globals must be
// set afresh beforehand. An extent of 10 or less ends at zero or below, and the fitting then
// leaves the area alone.
void Tgeneric_field::print_the_paper_scaling_only()
{
    pixel_offset_x += 5;
    pixel_offset_y += 5;
    pixel_maxx -= 10;
    pixel_maxy -= 10;
    fit_drawing_area_to_page();
}

// Draws over the picture already in the image: its content is kept, nothing is painted white, and
// neither margin nor page fitting applies.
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
        // The inner scope ends the canvas before the focus is changed. Within it the order
        // matters: the area is reset, then reduced by print_the_paper, then plotted into.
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
    // The value 10 asks print_the_paper to clear the background; a plain update_plot leaves
    // paint_mode as it finds it.
    paint_mode = 10;
    update_plot();
}

// ---- nv_generic_field ----

nv_generic_field::nv_generic_field(const QString& name) : generic_field_impl<nv_generic_keldo_object>(name) {}

// Draws a framed, filled rectangle and no data; a field with a graph overrides it, as
// generic_complex_field_impl does.
void nv_generic_field::do_plot(drawing_target& canvas)
{
    canvas.select_pen({ps_solid, 0, 0, 0x000000FF});
    canvas.select_brush({false, 0x0000FFFF});
    canvas.rectangle(pixel_offset_x, pixel_offset_y, pixel_maxx, pixel_maxy);
}

void nv_generic_field::update_plot()
{
    // The cast yields null both without a view and for a view of another kind, and the update then
    // does nothing.
    if (auto* view = dynamic_cast<Tv_generic_field*>(v_object.data()))
        plot_on_image(*view->Image1);
}

// Creates the view on first use and reuses it later. The link back to this object is set before
// the window appears, because the view's commands and key handling reach the field through it.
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

// A derived field overrides this to supply its own window. That window should descend from
// Tv_generic_field, or update_plot and the PNG exports will find no image to draw on.
Tv_generic_keldo_object* nv_generic_field::create_view()
{
    return new Tv_generic_field();
}

// The leading colons of the call are needed: the method hides the free function of the same name
// inside the class.
void nv_generic_field::graph_to_clipboard()
{
    ::graph_to_clipboard(*this);
}

void nv_generic_field::graph_to_png_file()
{
    if (auto* view = dynamic_cast<Tv_generic_field*>(v_object.data()))
        view->toPNGfile2Click();
}

bool nv_generic_field::export_png_to_file(const QString& path)
{
    // The view does the drawing, so it has to be shown for the export. It is hidden afterwards,
    // even if it was open before.
    show();
    auto* view = dynamic_cast<Tv_generic_field*>(v_object.data());
    const bool written = view && view->save_png(path);
    hide();
    return written;
}

// ---- Tv_generic_field ----

Tv_generic_field::Tv_generic_field()
    : Panel3(filling(this, new QWidget(this))),
      Image1(filling(Panel3, new image_control(Panel3))),
      Range1(field_action_before(*MainMenu1, Help1, "Range")),
      Graphics1(field_menu_before(*MainMenu1, Help1, "Graphics")),
      tosimplemetafile1(field_menu_item(Graphics1, "to EMF metafile")),
      toPNGfile2(field_menu_item(Graphics1, "to PNG file")),
      toclipboard1((Graphics1->addSeparator(), field_menu_item(Graphics1, "to clipboard"))),
      Autscalegraphics1(Graphics1->addMenu(QStringLiteral("Autoscale graphics"))),
      xaxis1(field_menu_item(Autscalegraphics1, "x-axis")),
      yaxis1(field_menu_item(Autscalegraphics1, "y_axis")),
      both1(field_menu_item(Autscalegraphics1, "both")),
      metafile_dialog(field_picture_dialog("emf", QStringLiteral("Metafile|*.emf"))),
      pngSaveDialog(field_picture_dialog("png", QString()))
{
    // The controls come from the initialisers, which C++ runs in the order the members are
    // declared in the class, not in the order of the list. That order decides the menu positions
    // and must create a panel or menu before its contents. The comma expression for toclipboard1
    // puts the separator in front of that entry.
    connect(Range1, &QAction::triggered, this, [this] { Range1Click(); });
    connect(tosimplemetafile1, &QAction::triggered, this, [this] { tosimplemetafile1Click(); });
    connect(toPNGfile2, &QAction::triggered, this, [this] { toPNGfile2Click(); });
    connect(toclipboard1, &QAction::triggered, this, [this] { toclipboard1Click(); });
    const auto scaling = [this](QAction* action, bool scale_x_axis, bool scale_y_axis) {
        connect(action, &QAction::triggered, this, [this, scale_x_axis, scale_y_axis] {
            // The field is looked up at each trigger, since my_nv_object is not yet set while the
            // view is being constructed.
            if (nv_generic_field* shown = field())
                shown->auto_scale_graphics(scale_x_axis, scale_y_axis);
        });
    };
    scaling(xaxis1, true, false);
    scaling(yaxis1, false, true);
    scaling(both1, true, true);
    new field_image_presses(*Image1, [this](bool zoom_in, int32_t x, int32_t y, Qt::KeyboardModifiers shift) {
        if (zoom_in)
            mouse_zoom(x, y, shift);
        else
            mouse_dezoom(x, y, shift);
    });
}

// Null when no object is attached or the attached one is not a field, so callers test the result.
nv_generic_field* Tv_generic_field::field() const
{
    return dynamic_cast<nv_generic_field*>(my_nv_object);
}

void Tv_generic_field::tosimplemetafile1Click()
{
    nv_generic_field* shown = field();
    if (!shown)
        return;
    export_field_picture(metafile_dialog, [shown](const QString& path) {
        const wait_cursor hourglass;
        return write_picture_file(path, enhanced_metafile_of(*shown));
    });
}

void Tv_generic_field::toPNGfile2Click()
{
    export_field_picture(pngSaveDialog, [this](const QString& path) { return save_png(path); });
}

void Tv_generic_field::toclipboard1Click()
{
    if (nv_generic_field* shown = field())
        shown->graph_to_clipboard();
}

void Tv_generic_field::Range1Click()
{
    if (nv_generic_field* shown = field())
        shown->Range1Click();
}

// Resizes the whole window, unlike the older model, which resizes the image alone; the picture
// therefore has the size the layout leaves for Image1, not png_export_size itself.
bool Tv_generic_field::save_png(const QString& path)
{
    nv_generic_field* shown = field();
    if (!shown)
        return false;
    const QSize former = size();
    resize(png_export_size);
    // The window's own resizing arrives as an event; the image takes its place before drawing.
    // The user's actions wait for the end, as they could close the window or change the field.
    const running_work exporting(QStringLiteral("the picture export of ") + shown->name(),
                                 {static_cast<const generic_keldo_object*>(shown)});
    handle_pending_events(exporting, pending_events::without_user_input);
    // Applies the layout at once, so that plot_on_image reads the new width and height of Image1.
    layout()->activate();
    shown->update_plot();
    // Encoded while the enlarged picture is still there; the window then regains its size before
    // the file is written, whether or not writing succeeds.
    const QByteArray png = png_bytes(Image1->picture);
    resize(former);
    return write_picture_file(path, png);
}

void Tv_generic_field::process_key_input(int& key, Qt::KeyboardModifiers shift)
{
    // Done before the base class runs, as that receives key by reference and may change it.
    if (nv_generic_field* shown = field())
        apply_zoom_key(shown->zoom_x, key);
    Tv_generic_keldo_object::process_key_input(key, shift);
}

void Tv_generic_field::translate_controls()
{
    Tv_generic_keldo_object::translate_controls();
    if (!translations)
        return;
    Range1->setText(field_word("Range"));
    Graphics1->setTitle(field_word("Graphics"));
    // Uses the same table key as the older window, so this caption replaces the one given at
    // construction.
    tosimplemetafile1->setText(field_word("to simple metafile"));
    toclipboard1->setText(field_word("to clipboard"));
}
