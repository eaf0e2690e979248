#include "acquire/spectrometer_list_window.h"

#include "acquire/double_spectrometer.h"
#include "acquire/generic_spectrometer.h"
#include "acquire/spectrometer_list.h"
#include "foundation/user_dialogs.h"
#include "objects/grid_drag.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrometer_device.h"
#include "spectra/spectrum_simulation.h"
#include "views/view_devices.h"
#include "views/view_list.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include <optional>

namespace {
namespace spectrometer_list_window_unit {

constexpr int32_t first_recording_column = 3;

// The point, given in the target's pixels, in the pixels of the list window's grid when the target
// is that grid or its cell area; none otherwise.
std::optional<QPoint> point_in_grid(const list_window& window, QObject* target, QPoint at)
{
    QTableView* grid = window.grid;
    if (!grid || (target != grid && target != grid->viewport()))
        return std::nullopt;
    return target == grid ? grid->viewport()->mapFrom(grid, at) : at;
}

void assign_recording(TSpectrum_simulation& spectrum, generic_spectrometer& device, int32_t recording)
{
    spectrum.my_spectrometer = &device;
    spectrum.spectrometer_spectrum_index = recording;
    show_message(QStringLiteral("Spectrometer ") + device.name() + QStringLiteral(" (recording ") +
                 device.name_of_spectrum(recording) + QStringLiteral(") assigned to spectrum ") + spectrum.name() +
                 QStringLiteral("!"));
}

}  // namespace spectrometer_list_window_unit
}  // namespace

Tv_spectrometer_list::Tv_spectrometer_list()
    : Exportspectrumbufferdatatoworkbook1(new QAction(QStringLiteral("Export spectrum buffer data to workbook"), File1))
{
    resize(680, 302);
    Type_selection->setMinimumWidth(306);
    Type_selection->setMaxVisibleItems(20);
    File1->insertAction(Exit1, Exportspectrumbufferdatatoworkbook1);
    connect(Exportspectrumbufferdatatoworkbook1, &QAction::triggered, this, [this] {
        if (generic_spectrometer* exported = current_device())
            exported->export_spectrum_buffer_data_to_workbook();
    });
    new grid_drag_starter(*grid, [this] { drag_current_recording(); });
}

nv_spectrometer_list* Tv_spectrometer_list::devices() const
{
    return dynamic_cast<nv_spectrometer_list*>(shown_list());
}

generic_spectrometer* Tv_spectrometer_list::current_device()
{
    store_cell();
    nv_spectrometer_list* list = devices();
    return list ? list->device(list->grid_row - 1) : nullptr;
}

void Tv_spectrometer_list::toggle_automation()
{
    if (generic_spectrometer* toggled = current_device()) {
        toggled->acquire_at_automation_steps = !toggled->acquire_at_automation_steps;
        repaint_grid();
    }
}

void Tv_spectrometer_list::vk_f4_action()
{
    toggle_automation();
}

void Tv_spectrometer_list::vk_f5_action()
{
    toggle_automation();
}

int32_t Tv_spectrometer_list::recording_at(int32_t row, int32_t column) const
{
    using spectrometer_list_window_unit::first_recording_column;
    nv_spectrometer_list* list = devices();
    const generic_spectrometer* device = list ? list->device(row - 1) : nullptr;
    const int32_t recording = column - first_recording_column + 1;
    return device && column >= first_recording_column && recording <= device->no_spectra ? recording : 0;
}

void Tv_spectrometer_list::drag_current_recording()
{
    generic_spectrometer* dragged = current_device();
    nv_spectrometer_list* list = devices();
    const int32_t recording = list ? recording_at(list->grid_row, list->grid_col) : 0;
    if (!dragged || recording < 1)
        return;
    const QByteArray payload = QByteArray::number(list->grid_row - 1) + ',' + QByteArray::number(recording);
    const drag_end end = run_drag(*grid, device_recording_drag_format, payload);
    gridEndDrag(end.target, end.x, end.y);
}

void Tv_spectrometer_list::gridEndDrag(QObject* target, int32_t x, int32_t y)
{
    using namespace spectrometer_list_window_unit;
    generic_spectrometer* device = current_device();
    nv_spectrometer_list* list = devices();
    if (!device || !target)
        return;
    const int32_t recording = recording_at(list->grid_row, list->grid_col);
    const QPoint at(x, y);

    if (auto* spectra = nearest<Tspectra_list>(target)) {
        if (const std::optional<QPoint> cell = point_in_grid(*spectra, target, at)) {
            TSpectrum_simulation* spectrum = spectra->spectrum(spectra->grid->rowAt(cell->y()));
            if (spectrum && recording > 0)
                assign_recording(*spectrum, *device, recording);
            return;
        }
    }
    if (auto* page = nearest<TView_list>(target)) {
        if (point_in_grid(*page, target, at)) {
            const QPoint on_page = static_cast<QWidget*>(target)->mapTo(page, at);
            if (auto* shown = dynamic_cast<view_device_element*>(page->element(page->element_at(on_page.x(), on_page.y()))))
                shown->show_device(*device);
            page->repaint_view_grid();
            return;
        }
    }
    if (auto* spectrum = nearest<TSpectrum_simulation>(target)) {
        if (recording > 0)
            assign_recording(*spectrum, *device, recording);
        return;
    }
    if (auto* tandem = nearest<Tdouble_spectrometer>(target)) {
        if (target == tandem->spectrometer_1_button)
            tandem->set_s_low(device);
        else if (target == tandem->spectrometer_2_button)
            tandem->set_s_high(device);
    }
}
