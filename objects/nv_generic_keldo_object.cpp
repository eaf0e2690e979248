#include "objects/nv_generic_keldo_object.h"

#include "foundation/file_listing.h"
#include "foundation/number_text.h"

#include <QWidget>

// ---- Tv_generic_keldo_object ----

Tv_generic_keldo_object::Tv_generic_keldo_object()
    : QWidget(nullptr, Qt::Window),
      OpenDialog1(object_file_dialog::load_dialog(QString::fromLatin1(view_object_file_filter))),
      ObjectSaveDialog(object_file_dialog::save_dialog(QString::fromLatin1(view_object_file_filter)))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Generic keldo object"));
    resize(753, 424);
}

void Tv_generic_keldo_object::set_border_style(border_style style)
{
    Qt::WindowFlags flags = Qt::Window;
    switch (style) {
    case border_style::none:
        flags |= Qt::FramelessWindowHint;
        break;
    case border_style::dialog:
        flags = Qt::Dialog;
        break;
    case border_style::tool_window:
    case border_style::size_tool_window:
        flags = Qt::Tool;
        break;
    case border_style::single:
    case border_style::sizeable:
        break;
    }
    setWindowFlags(flags);
    const bool fixed =
        style == border_style::single || style == border_style::dialog || style == border_style::tool_window;
    if (fixed) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void Tv_generic_keldo_object::check_position_on_screen()
{
    if (!my_nv_object)
        return;
    const QSize screen = screen_size();
    if (!screen.isEmpty()) {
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
        my_nv_object->set_object_geometry({x(), y(), QWidget::width(), QWidget::height()});
}

void Tv_generic_keldo_object::SaveAs1Click()
{
    if (my_nv_object)
        save_object_file_as_command(OpenDialog1, ObjectSaveDialog, *my_nv_object);
}

void Tv_generic_keldo_object::Open1Click()
{
    if (my_nv_object)
        open_object_file_command(OpenDialog1, ObjectSaveDialog, *my_nv_object);
}

void Tv_generic_keldo_object::Save1Click()
{
    if (!my_nv_object)
        return;
    if (!exist(OpenDialog1.file_name)) {
        SaveAs1Click();
        return;
    }
    ObjectSaveDialog.take(OpenDialog1.file_name);
    my_nv_object->save_configuration();
}

void Tv_generic_keldo_object::savebuttonClick()
{
    if (my_nv_object)
        save_chosen_object_file_command(ObjectSaveDialog, *my_nv_object);
}

void Tv_generic_keldo_object::Exportusingoldfileformat1Click()
{
    if (my_nv_object)
        export_object_file_command(OpenDialog1, ObjectSaveDialog, *my_nv_object);
}

// ---- nv_generic_keldo_object ----

nv_generic_keldo_object::nv_generic_keldo_object(const QString& name) : object_name(name)
{
    const QSize screen = screen_size();
    left = screen.width() / 4;
    top = screen.height() / 4;
    width = screen.width() / 2;
    height = screen.height() / 2;
}

nv_generic_keldo_object::~nv_generic_keldo_object()
{
    closing = true;
    if (v_object) {
        v_object->my_nv_object = nullptr;
        delete v_object.data();
    }
}

void nv_generic_keldo_object::set_object_geometry(const window_geometry& geometry)
{
    left = geometry.left;
    top = geometry.top;
    width = geometry.width;
    height = geometry.height;
}

bool nv_generic_keldo_object::load_configuration()
{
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
    v_object->my_nv_object = nullptr;
    v_object->QWidget::hide();
    v_object->deleteLater();
    v_object = nullptr;
}

void nv_generic_keldo_object::copy_window_dimensions()
{
    if (v_object)
        set_object_geometry({v_object->x(), v_object->y(), v_object->QWidget::width(), v_object->QWidget::height()});
}

void nv_generic_keldo_object::set_object_name(const QString& new_name)
{
    object_name = new_name;
    if (v_object)
        v_object->setWindowTitle(new_name);
}

void nv_generic_keldo_object::show()
{
    if (!v_object)
        v_object = create_view();
    v_object->resize(width, height);
    v_object->set_border_style(borderstyle);
    v_object->my_nv_object = this;
    v_object->setWindowTitle(object_name);
    v_object->check_position_on_screen();
    v_object->QWidget::show();
    v_object_can_be_deleted = false;
    update_plot();
}

void nv_generic_keldo_object::hide()
{
    if (!v_object)
        return;
    v_object->QWidget::hide();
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
