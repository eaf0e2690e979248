#include "acquire/double_spectrometer.h"

#include "acquire/spectrometer_list.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"
#include "objects/grid_drag.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

Tdouble_spectrometer::Tdouble_spectrometer(QWidget* owner) : Tmain(owner)
{
    setWindowTitle(QStringLiteral("Double spectrometer"));
    for (QToolButton* hidden : {Reflectance, Transmittance, Emission, DarkSpectrum, Background, conf_button})
        hidden->setVisible(false);
    const auto button = [this](const QString& caption, auto handler) {
        QToolButton* made = add_speed_button(QString(), QIcon(), caption);
        connect(made, &QToolButton::clicked, this, handler);
        return made;
    };
    acquire_button = button(QStringLiteral("Acquire"), [this] { SpeedButton3Click(); });
    spectrometer_1_button = button(QStringLiteral("Spectrometer 1"), [this] { spectrometer_1_buttonClick(); });
    spectrometer_2_button = button(QStringLiteral("Spectrometer 2"), [this] { spectrometer_2_buttonClick(); });
    // A device is assigned by dropping it from the device list's window on its button.
    accept_drags(*spectrometer_1_button);
    accept_drags(*spectrometer_2_button);
    auto* transition_label = new QLabel(QStringLiteral("Transition at"), Panel2);
    add_tool_bar_control(transition_label);
    transition_edit = new QLineEdit(QStringLiteral("---"), Panel2);
    transition_edit->setFixedSize(70, 20);
    add_tool_bar_control(transition_edit);
    unit_label = new QLabel(QStringLiteral("nm"), Panel2);
    add_tool_bar_control(unit_label);

    New1->setVisible(false);
    Import1->menuAction()->setVisible(false);
    Show1->menuAction()->setVisible(false);
    Range1->setEnabled(true);
    Range1->setVisible(true);
    disconnect(Range1, nullptr, this, nullptr);
    connect(Range1, &QAction::triggered, this, [this] { Range1Click(); });

    transition_edit->setText(QStringLiteral("800"));
    compute_transition();
    unit_label->setText(unitstring_from_unit(spectral_unit));
}

generic_spectrometer* Tdouble_spectrometer::live(generic_spectrometer* device) const
{
    if (!device || !the_spectrometer_list)
        return device;
    return position_in_list(device) >= 0 ? device : nullptr;
}

int32_t Tdouble_spectrometer::position_in_list(generic_spectrometer* device) const
{
    if (!device || !the_spectrometer_list)
        return -1;
    for (int32_t i = 0; i < the_spectrometer_list->count(); ++i)
        if (the_spectrometer_list->device(i) == device)
            return i;
    return -1;
}

int32_t Tdouble_spectrometer::position_in_list_s_low() const
{
    return position_in_list(s_low);
}

int32_t Tdouble_spectrometer::position_in_list_s_high() const
{
    return position_in_list(s_high);
}

void Tdouble_spectrometer::assign(generic_spectrometer*& slot, QToolButton& button, generic_keldo_object* object)
{
    auto* device = dynamic_cast<generic_spectrometer*>(object);
    if (!device)
        return;
    slot = device;
    button.setText(device->name());
}

void Tdouble_spectrometer::set_s_low(generic_keldo_object* object)
{
    assign(s_low, *spectrometer_1_button, object);
}

void Tdouble_spectrometer::set_s_high(generic_keldo_object* object)
{
    assign(s_high, *spectrometer_2_button, object);
}

void Tdouble_spectrometer::compute_transition()
{
    const QString text = transition_edit->text();
    if (!number_from_string(text, transition)) {
        transition = 0.0f;
        show_message(QStringLiteral("Error in computing the position of the spectral transition of the two spectrometers!") +
                     QStringLiteral("\n\rCheck the following expression: ") + text);
    }
    transition_edit->setText(QString::number(double(transition), 'f', 2));
}

void Tdouble_spectrometer::record_data()
{
    generic_spectrometer* low = live(s_low);
    generic_spectrometer* high = live(s_high);
    if (!low || !high)
        return;
    compute_transition();
    raw->set_range(dev_min, dev_max, dev_nop, dev_spec);
    for (int32_t i = 0; i < no_points && size_t(i) < y_data.size(); ++i) {
        const float wavenumber = wavenumber_from_point(i);
        y_data[size_t(i)] = (xval(i) >= transition ? high : low)->get_value(wavenumber);
    }
}

void Tdouble_spectrometer::SpeedButton3Click()
{
    for (generic_spectrometer* device : {live(s_low), live(s_high)})
        if (device)
            device->acquire();
    record_data();
    redraw();
}

void Tdouble_spectrometer::open_device(generic_spectrometer* device)
{
    if (device)
        device->edit();
    else
        show_message(QStringLiteral("No spectrometer assigned at the moment!"));
}

void Tdouble_spectrometer::spectrometer_1_buttonClick()
{
    open_device(live(s_low));
}

void Tdouble_spectrometer::spectrometer_2_buttonClick()
{
    open_device(live(s_high));
}

void Tdouble_spectrometer::Range1Click()
{
    Tgeneric_y_field::Range1Click();
    unit_label->setText(unitstring_from_unit(spectral_unit));
    take_window_range_as_device_range();
}

void Tdouble_spectrometer::store_config(QIODevice& stream)
{
    compute_transition();
    Tmain::store_config(stream);
    write_single(stream, transition);
    write_int32(stream, position_in_list_s_low());
    write_int32(stream, position_in_list_s_high());
}

void Tdouble_spectrometer::assign_stored(generic_spectrometer*& slot, QToolButton& button, int32_t position)
{
    if (position >= 0 && the_spectrometer_list)
        assign(slot, button, the_spectrometer_list->device(position));
}

void Tdouble_spectrometer::load_config(QIODevice& stream)
{
    Tmain::load_config(stream);
    transition = read_single(stream);
    transition_edit->setText(QString::number(double(transition), 'f', 2));
    const int32_t low_position = read_int32(stream);
    const int32_t high_position = read_int32(stream);
    assign_stored(s_low, *spectrometer_1_button, low_position);
    assign_stored(s_high, *spectrometer_2_button, high_position);
}
