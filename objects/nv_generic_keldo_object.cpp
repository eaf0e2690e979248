/*
 * Ties a data object to a view window that exists only while needed, each holding a pointer to the
 * other. The object creates the window on demand, hands it size, border, caption and itself, and
 * the window passes commands back through my_nv_object. Geometry lives in the object's fields:
 * preparing a view applies them to the window, while redrawing and hiding read them back. The
 * object's pointer to the view clears itself when the window is destroyed, but the view's plain
 * pointer must be cleared by hand before the object goes.
 */
#include "objects/nv_generic_keldo_object.h"

#include "foundation/file_listing.h"
#include "foundation/modal_window.h"
#include "foundation/number_text.h"

#include <QHideEvent>
#include <QMenuBar>
#include <QWidget>

// ---- Tv_generic_keldo_object ----

Tv_generic_keldo_object::Tv_generic_keldo_object()
    : QWidget(nullptr, Qt::Window),
      object_form(*this, object_form_kind::object_view),
      Exportusingoldfileformat1(exportusingoldfileformat1)
{
    // Closing the window destroys it; the object's v_object is a QPointer and so becomes null
    // without further steps.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Generic keldo object"));
    // The menu bar takes its height from the window, so it is added: a bar 22 high gives a window
    // of 753 x 446.
    resize(753, 424 + MainMenu1->height());
}

generic_keldo_object* Tv_generic_keldo_object::shown_object() const
{
    return my_nv_object;
}

void Tv_generic_keldo_object::dopaint()
{
    if (!my_nv_object || my_nv_object->closing)
        return;
    // The geometry is copied first so that the redraw finds the window's present size in the
    // object.
    my_nv_object->copy_window_dimensions();
    my_nv_object->update_plot();
}

void Tv_generic_keldo_object::check_position_on_screen()
{
    if (!my_nv_object)
        return;
    const QSize screen = screen_size();
    if (!screen.isEmpty()) {
        // On a screen 1920 wide, a left of 2500 becomes 192. The corrected value is written to the
        // object, so it also replaces the remembered position.
        if (screen.width() < my_nv_object->left)
            my_nv_object->left = screen.width() / 10;
        if (screen.height() < my_nv_object->top)
            my_nv_object->top = screen.height() / 10;
    }
    move(my_nv_object->left, my_nv_object->top);
}

void Tv_generic_keldo_object::save_settings_before_close()
{
    if (my_nv_object)
        my_nv_object->set_object_geometry(window_geometry_of(*this));
}

void Tv_generic_keldo_object::move_graphic_view_up()
{
    if (my_nv_object)
        my_nv_object->move_graphic_view_up();
}

void Tv_generic_keldo_object::move_graphic_view_down()
{
    if (my_nv_object)
        my_nv_object->move_graphic_view_down();
}

void Tv_generic_keldo_object::move_graphic_view_left()
{
    if (my_nv_object)
        my_nv_object->move_graphic_view_left();
}

void Tv_generic_keldo_object::move_graphic_view_right()
{
    if (my_nv_object)
        my_nv_object->move_graphic_view_right();
}

void Tv_generic_keldo_object::move_graphic_view_left_up()
{
    if (my_nv_object)
        my_nv_object->move_graphic_view_left_up();
}

void Tv_generic_keldo_object::move_graphic_view_left_down()
{
    if (my_nv_object)
        my_nv_object->move_graphic_view_left_down();
}

void Tv_generic_keldo_object::move_graphic_view_right_up()
{
    if (my_nv_object)
        my_nv_object->move_graphic_view_right_up();
}

void Tv_generic_keldo_object::move_graphic_view_right_down()
{
    if (my_nv_object)
        my_nv_object->move_graphic_view_right_down();
}

void Tv_generic_keldo_object::key_zoom()
{
    if (my_nv_object)
        my_nv_object->key_zoom();
}

void Tv_generic_keldo_object::key_dezoom()
{
    if (my_nv_object)
        my_nv_object->key_dezoom();
}

void Tv_generic_keldo_object::mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    if (my_nv_object)
        my_nv_object->mouse_zoom(x, y, shift);
}

void Tv_generic_keldo_object::mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    if (my_nv_object)
        my_nv_object->mouse_dezoom(x, y, shift);
}

void Tv_generic_keldo_object::get_online_help()
{
    if (my_nv_object)
        my_nv_object->get_online_help();
}

void Tv_generic_keldo_object::vk_f7_action()
{
    if (my_nv_object)
        my_nv_object->show_view();
}

void Tv_generic_keldo_object::showEvent(QShowEvent*)
{
    translate_controls();
}

void Tv_generic_keldo_object::hideEvent(QHideEvent* event)
{
    // A minimised window is not hidden.
    if (!event->spontaneous())
        emit view_hidden();
}

void Tv_generic_keldo_object::resizeEvent(QResizeEvent*)
{
    redraw_.ask();
}

// ---- nv_generic_keldo_object ----

nv_generic_keldo_object::nv_generic_keldo_object(const QString& name) : object_name(name)
{
    // The first geometry is half the screen, centred: 1920 x 1080 gives left 480, top 270, width
    // 960 and height 540.
    const QSize screen = screen_size();
    left = screen.width() / 4;
    top = screen.height() / 4;
    width = screen.width() / 2;
    height = screen.height() / 2;
}

nv_generic_keldo_object::~nv_generic_keldo_object()
{
    // Set before the view is deleted, so that code reached meanwhile can tell that the object is
    // going. The back pointer is cleared as well, which turns the view's forwarding methods into
    // no-ops.
    closing = true;
    if (v_object) {
        v_object->my_nv_object = nullptr;
        delete v_object.data();
    }
}

void nv_generic_keldo_object::release_view(Tv_generic_keldo_object& view)
{
    // Cuts only the view's side of the link; the caller still has to clear v_object.
    view.my_nv_object = nullptr;
}

void nv_generic_keldo_object::set_object_geometry(const window_geometry& geometry)
{
    // Changes the fields alone; an open window keeps its place and size until prepare_view applies
    // them.
    left = geometry.left;
    top = geometry.top;
    width = geometry.width;
    height = geometry.height;
}

bool nv_generic_keldo_object::load_configuration()
{
    // Loading and saving must name the same protocol, so that a saved file can be read back.
    return load_object_file(*this, configuration_filename, object_file_protocol::non_visual);
}

bool nv_generic_keldo_object::save_configuration()
{
    return save_object_file(*this, configuration_filename, object_file_protocol::non_visual);
}

void nv_generic_keldo_object::do_plot(drawing_target& canvas)
{
    const QString lines[] = {object_name, integer_to_string(left, 0), integer_to_string(top, 0),
                             integer_to_string(width, 0), integer_to_string(height, 0)};
    const int32_t font_height = canvas.font().height;
    // Each line is offset by the font height: a height of -12 puts the five lines at 1, 13, 25, 37
    // and 49.
    for (int32_t k = 0; k < 5; ++k)
        canvas.text_out(1, 1 - k * font_height, lines[k]);
}

bool nv_generic_keldo_object::visible() const
{
    return v_object && v_object->isVisible();
}

void nv_generic_keldo_object::delete_visual_object()
{
    if (!v_object)
        return;
    // The view may be running one of its own handlers right now: it goes when they are done.
    release_view(*v_object);
    v_object->QWidget::hide();
    v_object->deleteLater();
    // Cleared at once, although the window lives until the event loop runs, so that a following
    // show creates a new view instead of reviving this one.
    v_object = nullptr;
}

void nv_generic_keldo_object::copy_window_dimensions()
{
    if (v_object)
        set_object_geometry(window_geometry_of(*v_object));
}

void nv_generic_keldo_object::set_object_name(const QString& new_name)
{
    object_name = new_name;
    if (v_object)
        v_object->setWindowTitle(new_name);
}

void nv_generic_keldo_object::prepare_view()
{
    if (!v_object)
        v_object = create_view();
    v_object->resize(width, height);
    v_object->set_border_style(borderstyle);
    // Must precede check_position_on_screen, which returns without placing the window while this
    // pointer is null.
    v_object->my_nv_object = this;
    v_object->setWindowTitle(object_name);
    v_object->check_position_on_screen();
}

void nv_generic_keldo_object::show()
{
    prepare_view();
    v_object->QWidget::show();
    // Withdraws the permission a former hide gave, so that before_store leaves the shown view
    // alone.
    v_object_can_be_deleted = false;
    update_plot();
}

void nv_generic_keldo_object::show_in_new_window()
{
    borderstyle = border_style::sizeable;
    show();
}

void nv_generic_keldo_object::show_and_hide_immediately()
{
    show();
    if (v_object)
        v_object->QWidget::hide();
}

void nv_generic_keldo_object::showmodal()
{
    // A window already shown becomes modal only when it is shown again.
    if (v_object)
        v_object->QWidget::hide();
    prepare_view();
    if (v_object)
        show_window_modally(*v_object);
}

void nv_generic_keldo_object::hide()
{
    if (!v_object)
        return;
    v_object->QWidget::hide();
    // Has to come before delete_visual_object, which clears the back pointer this copy goes
    // through; otherwise the last geometry would be lost.
    v_object->save_settings_before_close();
    v_object_can_be_deleted = true;
    delete_visual_object();
}

Tv_generic_keldo_object* nv_generic_keldo_object::create_view()
{
    return new Tv_generic_keldo_object();
}

void nv_generic_keldo_object::before_store()
{
    if (v_object_can_be_deleted)
        delete_visual_object();
}
