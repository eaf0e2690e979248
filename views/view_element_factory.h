#pragma once

// The element factory of the view pages: the table of element type names, each naming the class
// that creates it, and the creators the element classes register for themselves. A page creates an
// element by a type name of the table; a name whose class has not registered a creator cannot be
// created and is refused like an unknown name.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class generic_view;

// What the page does for a new element beyond setting its the_boss.
enum class view_wiring {
    none,
    // The element takes what it needs of its owner (view_element_wiring).
    on_creation,
    // As on_creation, but only when the owner is the engine main window; otherwise the page says
    // so and the element stays unwired.
    engine_owner,
};

// A row of the factory table.
struct view_element_row {
    const char* type_name;
    const char* class_name;
    // Compared without regard to letter case.
    bool any_case;
    view_wiring wiring;
};

// The rows in table order (about 90; several names lead to one class).
const std::vector<view_element_row>& view_element_table();
// The row the type name selects: exact names, and the any-case names in any letter case; null
// when none.
const view_element_row* find_view_element_row(const QString& type_name);

using view_element_creator = std::function<std::unique_ptr<generic_view>()>;

// An element class makes itself creatable: the creator serves every row of its class name. A
// second registration replaces the first.
void register_view_element_class(const QString& class_name, view_element_creator creator);
void unregister_view_element_class(const QString& class_name);

// A new element of the row's class; null when the name has no row or its class registered no
// creator.
std::unique_ptr<generic_view> create_view_element_of_type(const QString& type_name);

// Elements with wiring take their owner here, right after the page created them.
class view_element_wiring {
public:
    virtual ~view_element_wiring() = default;
    virtual void wire_on_creation(QWidget* boss) = 0;
};
