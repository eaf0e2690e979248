#pragma once

#include "objects/generic_list.h"
#include "objects/list_window.h"
#include "objects/nv_generic_keldo_object.h"

#include <QString>

// The newer model's typed list: a plain object whose table is shown in a Tv_generic_list while
// the list is shown.
class nv_generic_list : public generic_list_impl<nv_generic_keldo_object> {
public:
    explicit nv_generic_list(const QString& name);
    // The view stops showing the list before the list goes.
    ~nv_generic_list() override;

    list_window* window_parts() const override;
    // The view as every newer-model object shows it, showing the list's table with the stored
    // type selection, and no control focused.
    void show() override;

protected:
    Tv_generic_keldo_object* create_view() override;
    // A view going after a hide shows no list any more.
    void release_view(Tv_generic_keldo_object& view) override;
    QString list_file() const override { return configuration_filename; }
    // The view's open dialog; the chosen file becomes the save dialog's and the list's file.
    bool choose_append_file() override;
    // A view refreshes after a load, a visible one after an append.
    void after_list_read(bool appended) override;
};

// The view of a newer-model list: the grid with the list's buttons and menu items.
class Tv_generic_list : public Tv_generic_keldo_object, public list_window {
    Q_OBJECT

public:
    Tv_generic_list();

    // The geometry, then the current cell, the column widths and the type selection into the list.
    void save_settings_before_close() override;
    // The window's menu captions, then the list's, then those of every older-model item.
    void translate_controls() override;
};
