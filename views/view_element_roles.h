#pragma once

// The element families that the page's operations by name address, as small interfaces: the
// element classes of each family implement them, so that the page finds them without knowing
// their classes.

#include <QString>
#include <QStringList>

#include <cstdint>

class generic_keldo_object;

// Labels and the lines family: "set label" replaces their text.
class view_label_target {
public:
    virtual ~view_label_target() = default;
    virtual void set_label_text(const QString& text) = 0;
};

// The bitmap and metafile families.
class view_picture_element {
public:
    virtual ~view_picture_element() = default;
    // The picture is loaded from the file.
    virtual void load_picture(const QString& file_name) = 0;
    // Bitmaps become empty (width and height 0), metafiles are cleared.
    virtual void clear_picture() = 0;
};

// The glazing view.
class view_glazing_element {
public:
    virtual ~view_glazing_element() = default;
    virtual void set_component_string(const QString& composition) = 0;
};

// The script element.
class view_script_element {
public:
    virtual ~view_script_element() = default;
    virtual void do_it() = 0;
    virtual void export_content_to_stringlist(QStringList& lines) = 0;
    // The script's lines as they run.
    virtual QStringList script_lines() const = 0;
};

// The active grid (also a grid element): key commands go to the one that has the focus.
class view_active_grid {
public:
    virtual ~view_active_grid() = default;
    bool has_keyboard_focus = false;
};

// Elements whose name the engine shows after a click on them (charts, workbook graphs, special
// computations).
class view_named_on_click {
public:
    virtual ~view_named_on_click() = default;
};

// Chart elements whose plotted object takes the plot commands: 1 automatic scaling, 2 the plot
// parameters, 3 the plot parameters restored.
class view_chart_element {
public:
    virtual ~view_chart_element() = default;
    virtual void modify_plot(int32_t action) = 0;
};
