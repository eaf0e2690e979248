#pragma once

// Operator panels on a view page. The spectrometer view shows one device of the engine's device
// list: for a spectrometer a picture with the device's name, whose lower half starts the dark
// (left) and background (right) measurement; for the other kinds what suits them (the trigger's
// state, the number last spoken, the camera's video image or line scan, the traverse's position
// plot, or the name). The measurement series panel edits and runs a series of measurements whose
// state the engine main window keeps. Both draw an enhanced metafile from the "pictures" folder
// beside the program as their face, which a paste replaces.

#include "views/emf_picture.h"
#include "objects/object_ref.h"
#include "views/generic_view.h"
#include "views/view_devices.h"

#include <QIODevice>
#include <QPoint>

#include <cstdint>

class spectrometer_view : public generic_view, public view_device_element {
public:
    // "Dummy name" at (1000, 1000), 2000 x 2000, no device, "pictures/spectrometer.emf" as face
    // when the file is there.
    spectrometer_view();

    // The device shown (not owned); null for none.
    object_ref<generic_keldo_object> the_spectrometer;
    // Its index in the engine's device list, -1 when it was not found at storing.
    int32_t list_index = 0;
    // Cameras: 0 the video image, 1 the line scan.
    int32_t display_mode = 0;
    emf_picture the_metafile;

    bool empty() const { return the_metafile.empty(); }
    // A spectrometer unless the device is of one of the other kinds; without a device too.
    bool shows_spectrometer() const;

    // A device becomes the one shown and gives the element its name.
    void take_source(generic_keldo_object* source) override;
    void show_device(generic_keldo_object& device) override { take_source(&device); }
    // False (with a message) for the device shown.
    bool delete_ok(generic_keldo_object* the_object) override;
    // A spectrometer's lower half: the dark measurement left of the middle (the middle included),
    // the background measurement right of it, each between two messages. A camera: the clicked
    // row of its video image becomes the row of the line scan.
    void click(int32_t x, int32_t y, bool mouse_move_flag) override;
    // The clipboard's metafile becomes the face; nothing changes without one.
    void paste_action(int32_t x, int32_t y) override;
    void draw(drawing_target& canvas) override;
    // A camera's display mode first, then the device's own editor; nothing without a device.
    void edit() override;
    void update_pointers() override;
    // 1 the device's name or "No reference", 6 "Spectrometer view".
    QString column_name(int32_t column) override;
    // The base stream, the device's index, the display mode above 5.01, the metafile block.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    view_device* device() const;
    // The text in the colour centred on the frame at a tenth of its height, a quarter of the
    // frame high.
    void draw_name(drawing_target& canvas, const QString& text, color_ref colour) const;
    void draw_camera(drawing_target& canvas, view_camera_device& camera);
    void select_line_of_camera(view_camera_device& camera, int32_t x, int32_t y);
};

class measurement_series_view : public generic_view {
public:
    // "Dummy name" at (1000, 1000), 2000 x 2000, required generation 4.71,
    // "pictures/measurement_series.emf" as face when the file is there.
    measurement_series_view();

    emf_picture the_metafile;

    bool empty() const { return the_metafile.empty(); }

    // The click zones from top to bottom: product, sample and number of measurements, then
    // "Acquire next" / "Start new series" right of the middle, and below the red bar "Repeat
    // measurement" and "Repeat fit". Nothing unless the owner is the engine main window.
    void click(int32_t x, int32_t y, bool mouse_move_flag) override;
    void paste_action(int32_t x, int32_t y) override;
    // The face (the picture, or the coloured fields without one) and the texts, also while hidden;
    // the series' values only with the engine main window as owner.
    void draw(drawing_target& canvas) override;
    // "Nothing to edit yet ...".
    void edit() override;
    // 1 "Measurement series", 6 empty.
    QString column_name(int32_t column) override;
    // The base stream, then the metafile block.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    // The pixel of the point at the fractions of the frame's width and height.
    QPoint at(long double fx, long double fy) const;
    void draw_face(drawing_target& canvas);
};
