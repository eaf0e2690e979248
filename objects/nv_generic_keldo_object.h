#pragma once

#include "foundation/redraw_request.h"
#include "objects/generic_keldo_object.h"
#include "objects/object_file.h"
#include "objects/object_form.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class nv_generic_keldo_object;

// The window of a newer-model object while it is shown, with the menus, tool bar and status panel
// (hidden) of object_form; its commands act on the object shown. It has no owner; hiding the
// object or closing the window frees it, and so does freeing the object. It translates its menus
// whenever it is shown; a resize copies its geometry into the object and redraws the object once
// in the next turn of the event loop, and a paint event shows what that drew.
class Tv_generic_keldo_object : public QWidget, public object_form {
    Q_OBJECT

public:
    // Captioned "Generic keldo object", with a client area of 753 x 424 below the menu bar.
    Tv_generic_keldo_object();

    // The object shown; set by the object before the window is shown.
    nv_generic_keldo_object* my_nv_object = nullptr;
    // The export item of the File menu.
    QAction* const Exportusingoldfileformat1;

    generic_keldo_object* shown_object() const override;

    // Gives the window the border.
    void set_border_style(border_style style) { apply_border_style(*this, style); }

    // Copies the geometry into the object and has it redraw, unless the object is going.
    virtual void dopaint();
    virtual void showhint_in_panel() {}
    // Places the window at the object's left and top, which are first brought onto the screen
    // when they lie beyond its width or height (a tenth of it).
    virtual void check_position_on_screen();
    // Copies the window's geometry into the object.
    virtual void save_settings_before_close();

    // Forwarded to the object.
    virtual void move_graphic_view_up();
    virtual void move_graphic_view_down();
    virtual void move_graphic_view_left();
    virtual void move_graphic_view_right();
    virtual void move_graphic_view_left_up();
    virtual void move_graphic_view_left_down();
    virtual void move_graphic_view_right_up();
    virtual void move_graphic_view_right_down();
    virtual void key_zoom();
    virtual void key_dezoom();
    virtual void mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift);
    virtual void mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift);
    virtual void get_online_help();

    // Nothing in the base view; views of descendants act.
    virtual void auto_scale_graphics(bool, bool) {}
    void restore_graphics_parameters() override {}
    virtual void edit_plotparameters() {}
    virtual QString cursor_position(float, float) { return QString(); }
    void data_to_clipboard() override {}
    void data_from_clipboard() override {}
    void vk_f4_action() override {}
    void vk_f5_action() override {}
    // The object's show_view.
    void vk_f7_action() override;

    // The application's help at context 1.
    void Help1Click() override { show_application_help(1); }
    void Exit2Click() override { close(); }
    void Exportusingoldfileformat1Click() { exportusingoldfileformat1Click(); }

signals:
    // The window was hidden (or closed) by the program or the user.
    void view_hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    redraw_request redraw_{*this, [this] { dopaint(); }};
};

// The newer object model: a plain object that holds data and logic, with a view window while it
// is shown. Its name, geometry and file are fields of its own.
class nv_generic_keldo_object : public generic_keldo_object {
public:
    static constexpr bool old_model = false;

    explicit nv_generic_keldo_object(const QString& name);
    ~nv_generic_keldo_object() override;

    // The owning object, of either model; requests are forwarded to it.
    generic_keldo_object* owner = nullptr;
    QString object_name;
    // The file save_configuration writes and load_configuration reads.
    QString configuration_filename;
    // The geometry of the view, kept while there is none.
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The view while one exists.
    QPointer<Tv_generic_keldo_object> v_object;
    // Set while the object is being destroyed.
    bool closing = false;
    // Set by hide: the next store frees the view if there still is one.
    bool v_object_can_be_deleted = false;
    border_style borderstyle = border_style::sizeable;

    QString name() const override { return object_name; }
    window_geometry object_geometry() const override { return {left, top, width, height}; }
    void set_object_geometry(const window_geometry& geometry) override;
    generic_keldo_object* forwarding_owner() const override { return owner; }
    QWidget* object_window() const override { return v_object.data(); }
    void take_save_file(const QString& path) override { configuration_filename = path; }
    void take_load_file(const QString& path) override { configuration_filename = path; }

    bool load_configuration() override;
    bool save_configuration() override;

    // Writes the name and the geometry, one line each, down from the canvas's top left.
    void do_plot(drawing_target& canvas) override;

    // Whether a view exists and is visible.
    bool visible() const;
    // Frees the view when one exists.
    void delete_visual_object();
    // Copies the view's geometry into the fields when a view exists.
    void copy_window_dimensions();

    // Sets the name, and the view's caption when a view exists.
    virtual void set_object_name(const QString& new_name);
    // Creates the view when there is none (prepare_view), shows it and draws.
    virtual void show();
    // Makes the border sizeable, then show.
    virtual void show_in_new_window();
    // show, then hides the view again; the view stays.
    virtual void show_and_hide_immediately();
    // Prepares the view as show does and shows it modally: returns when it is hidden or closed.
    virtual void showmodal();
    // Hides the view, takes its geometry back and frees it.
    virtual void hide();

protected:
    // The view of this object's class, not yet shown.
    virtual Tv_generic_keldo_object* create_view();
    // Creates the view when there is none and gives it the object's size, border, the object and
    // its name; then the view places itself.
    void prepare_view();
    // The view is about to go, possibly later than the object: it lets go of what it shows of the
    // object.
    virtual void release_view(Tv_generic_keldo_object& view);

    void take_stored_name(const QString& stored_name) override { object_name = stored_name; }
    void take_stored_geometry(const window_geometry& geometry) override { set_object_geometry(geometry); }
    bool stored_visibility() const override { return vis; }
    void assign_name(const QString& new_name) override { object_name = new_name; }
    void before_store() override;
};
