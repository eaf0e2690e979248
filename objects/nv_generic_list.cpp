/*
 * Connects a typed list to the window that shows its table. Showing the list runs the base class
 * first and then attaches the list to the view; releasing the view or destroying the list detaches
 * it, so the window is not left pointing at a list that is gone. Choosing a file to append sets
 * both the save dialog and the list's file, and a finished read shows the list again.
 */
#include "objects/nv_generic_list.h"

#include "objects/fields/generic_complex_field.h"
#include "objects/fields/generic_y_field.h"

#include <QWidget>

nv_generic_list::nv_generic_list(const QString& name) : generic_list_impl<nv_generic_keldo_object>(name)
{
    // Two of the names make the same class; "Keldo object" is a kind here but not among the
    // selection texts below.
    item_kinds = {
        make_item_kind<nv_generic_y_field>(QStringLiteral("Single data column field")),
        make_item_kind<nv_generic_keldo_object>(QStringLiteral("Generic keldo object")),
        make_item_kind<nv_generic_complex_field>(QStringLiteral("Field of complex numbers")),
        make_item_kind<nv_generic_keldo_object>(QStringLiteral("Keldo object")),
    };
    type_selection_texts = {QStringLiteral("Field of complex numbers"), QStringLiteral("Single data column field"),
                            QStringLiteral("Generic keldo object")};
}

nv_generic_list::~nv_generic_list()
{
    if (list_window* parts = window_parts())
        parts->attach(nullptr);
}

list_window* nv_generic_list::window_parts() const
{
    return dynamic_cast<list_window*>(v_object.data());
}

void nv_generic_list::show()
{
    generic_list_impl<nv_generic_keldo_object>::show();
    if (list_window* parts = window_parts())
        parts->attach(this);
    if (QWidget* focused = v_object ? v_object->focusWidget() : nullptr)
        focused->clearFocus();
}

Tv_generic_keldo_object* nv_generic_list::create_view()
{
    auto* view = new Tv_generic_list();
    view->attach(this);
    return view;
}

void nv_generic_list::release_view(Tv_generic_keldo_object& view)
{
    // Detached first, while the view is certain to exist; what becomes of it afterwards is up to
    // the base class.
    if (auto* parts = dynamic_cast<list_window*>(&view))
        parts->attach(nullptr);
    generic_list_impl<nv_generic_keldo_object>::release_view(view);
}

bool nv_generic_list::choose_append_file()
{
    if (!v_object || !v_object->OpenDialog1.execute_open())
        return false;
    v_object->ObjectSaveDialog.take(v_object->OpenDialog1.file_name);
    configuration_filename = v_object->OpenDialog1.file_name;
    return true;
}

void nv_generic_list::after_list_read(bool appended)
{
    // An append needs a visible list, while a load needs only an existing view.
    if (appended ? visible() : bool(v_object))
        show();
}

// ---- Tv_generic_list ----

Tv_generic_list::Tv_generic_list()
{
    build_list_window(*this, list_window_kind::view);
}

void Tv_generic_list::save_settings_before_close()
{
    Tv_generic_keldo_object::save_settings_before_close();
    save_grid_settings();
}

void Tv_generic_list::translate_controls()
{
    Tv_generic_keldo_object::translate_controls();
    translate_list_controls();
    // Without a list there is nothing more to translate; items that fail the cast are skipped.
    if (generic_list* list = shown_list())
        for (const std::unique_ptr<generic_keldo_object>& i : list->the_list)
            if (auto* form = dynamic_cast<Tgeneric_keldo_object*>(i.get()))
                form->translate_controls();
}
