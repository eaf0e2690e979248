#pragma once

// The acquisition devices as the view elements use them. The device list, its devices and the
// device controller windows implement these; the view pages reach them through the engine's
// device list.

#include <QString>

#include <cstdint>

class QImage;
class generic_keldo_object;

// One device of the engine's device list.
class view_device {
public:
    virtual ~view_device() = default;
    virtual QString name() const = 0;
    // Measures the dark (background) spectrum.
    virtual void dark_spectrum() = 0;
    virtual void reference_spectrum() = 0;
    virtual void view_edit() = 0;
    virtual QString status() = 0;
    // False for the kinds that are no spectrometer: the script trigger, camera, shutter, colour
    // sensor, speech output and the MINT, Trinamic and QARN traverses.
    virtual bool counts_as_spectrometer() const { return true; }
};

// The engine's device list.
class view_device_list {
public:
    virtual ~view_device_list() = default;
    // The default data field of the device at the 0-based index; null outside the list.
    virtual generic_keldo_object* the_field_of_object_by_index(int32_t index) const = 0;
    // "Spectrometer status\n\r", then for each device "\n\r" and its status text.
    virtual QString status_text() const = 0;
};

// The element that shows one device of the list (the spectrometer view): a device dropped on its
// row in the page's grid is shown from then on.
class view_device_element {
public:
    virtual ~view_device_element() = default;
    virtual void show_device(generic_keldo_object& device) = 0;
};

// The script trigger: the spectrometer view draws its name in red while it is active, grey
// otherwise.
class view_trigger_device {
public:
    virtual ~view_trigger_device() = default;
    virtual bool trigger_active() const = 0;
};

// A device controller window: the device it controls.
class view_device_controller {
public:
    virtual ~view_device_controller() = default;
    virtual generic_keldo_object* my_boss() const = 0;
};

// A traverse device: the spectrometer view plots the contrast against position of its last focus
// sweep.
class view_traverse_device {
public:
    virtual ~view_traverse_device() = default;
    // The x-y field of the sweep; null until the traverse made one.
    virtual generic_keldo_object* traverse_position_data() = 0;
};

// A camera device: the spectrometer view shows its last video frame or its line scan while its
// camera window is open, and a click there chooses the picture row of the line scan.
class view_camera_device {
public:
    virtual ~view_camera_device() = default;
    // The camera window's no_close_flag.
    virtual bool camera_window_open() const = 0;
    virtual uint32_t camera_y_offset() const = 0;
    virtual void set_camera_y_offset(uint32_t row) = 0;
    // The camera frame's last frame; a null picture while there is none.
    virtual const QImage& camera_last_frame() const = 0;
    // The line scan, a y field.
    virtual generic_keldo_object* camera_pixel_data() = 0;
    // Takes a frame and its line scan; true when it took them (a camera reports its own failures).
    virtual bool acquire() = 0;
};

// The speech output: the spectrometer view shows the number it spoke last.
class view_spoken_number_device {
public:
    virtual ~view_spoken_number_device() = default;
    // "---" until a number was spoken.
    virtual QString last_spoken_number() const = 0;
};

// A special computation that shows an average spectrum (the colour-fluctuation computation).
class view_average_spectrum_source {
public:
    virtual ~view_average_spectrum_source() = default;
    virtual generic_keldo_object* average_spectrum() = 0;
};
