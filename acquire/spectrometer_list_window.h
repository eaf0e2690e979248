#pragma once

// The window of the device list: the grid of devices with their kinds and recordings, the kind
// menu, the automation flag on F4 and F5, renaming in the grid, the export of a device's spectrum
// buffers, and the assignment of a device recording by dragging its cell onto a spectrum (in the
// spectra list's grid or a spectrum window), onto a spectrometer view in a view page's grid, or
// onto a button of a double spectrometer's window.

#include "objects/nv_generic_list.h"

#include <cstdint>

class QAction;
class QObject;
class generic_spectrometer;
class nv_spectrometer_list;

class Tv_spectrometer_list : public Tv_generic_list {
    Q_OBJECT

public:
    // 680 x 302 pixels.
    Tv_spectrometer_list();

    // File menu: the current row's device writes its spectrum buffers to the workbook.
    QAction* Exportspectrumbufferdatatoworkbook1;

    // The current row's device toggles its automation flag; the grid is repainted.
    void vk_f4_action() override;
    void vk_f5_action() override;

    // The recording a cell of the grid offers for dragging: column - 2 for a recording the row's
    // device has; 0 for every other cell.
    int32_t recording_at(int32_t row, int32_t column) const;

    // The end of a drag of the current cell's recording on the target, at (x, y) in the target's
    // pixels. Tried in this order: the spectra list's grid (the spectrum of the row there), a view
    // page's grid (the spectrometer view of the row there), a spectrum window, a double
    // spectrometer's device buttons. Nothing when the current cell holds no recording.
    void gridEndDrag(QObject* target, int32_t x, int32_t y);

private:
    nv_spectrometer_list* devices() const;
    // The device of the grid's current row; null on other rows.
    generic_spectrometer* current_device();
    void toggle_automation();
    void drag_current_recording();
};
