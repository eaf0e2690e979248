#pragma once

#include "objects/generic_keldo_object.h"
#include "objects/object_file.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class nv_generic_keldo_object;

// The border a view window gets.
enum class border_style { none, single, sizeable, dialog, tool_window, size_tool_window };

// The window of a newer-model object while it is shown. It has no owner; hiding the object or
// closing the window frees it, and so does freeing the object.
class Tv_generic_keldo_object : public QWidget {
    Q_OBJECT

public:
    Tv_generic_keldo_object();

    // The object shown; set by the object before the window is shown.
    nv_generic_keldo_object* my_nv_object = nullptr;
    object_file_dialog OpenDialog1;
    object_file_dialog ObjectSaveDialog;

    // Gives the window the border.
    void set_border_style(border_style style);

    // Places the window at the object's left and top, which are first brought onto the screen
    // when they lie beyond its width or height (a tenth of it).
    virtual void check_position_on_screen();
    // Copies the window's geometry into the object.
    virtual void save_settings_before_close();

    // File commands, acting on the object shown.
    virtual void SaveAs1Click();
    void Open1Click();
    // Saves the object to its file when the file the open dialog names exists; otherwise
    // SaveAs1Click.
    void Save1Click();
    void savebuttonClick();
    void Exportusingoldfileformat1Click();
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
    // Creates the view when there is none, gives it the object's size, border and name, places
    // it, shows it and draws.
    virtual void show();
    // Hides the view, takes its geometry back and frees it.
    virtual void hide();

protected:
    // The view of this object's class, not yet shown.
    virtual Tv_generic_keldo_object* create_view();

    void take_stored_name(const QString& stored_name) override { object_name = stored_name; }
    void take_stored_geometry(const window_geometry& geometry) override { set_object_geometry(geometry); }
    bool stored_visibility() const override { return vis; }
    void assign_name(const QString& new_name) override { object_name = new_name; }
    void before_store() override;
};
