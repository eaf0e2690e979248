#include "hardware/maestro_shutter.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "hardware/device_words.h"
#include "hardware/serial_controller_window.h"

#include <optional>
#include <vector>

maestro_shutter::maestro_shutter(QWidget* parent_window)
    : generic_spectrometer(parent_window), window_(std::make_unique<Tmaestro_control_form>())
{
    type_spec.assign(QStringLiteral("Maestro shutter controller"));
    object_name = QStringLiteral("Maestro shutter");
    no_spectra = 1;
    ellipsometry = false;
    required_object_generation = 5.10f;
}

maestro_shutter::~maestro_shutter() = default;

bool maestro_shutter::object_command(const QString& object, const QString& command)
{
    if (object.trimmed().toLower() != name().trimmed().toLower())
        return false;
    const QString words = command.toLower();
    const QString word = item_from_string_blank(words, 1);
    std::optional<int32_t> fixed_position;
    int32_t numbers_wanted = 2;
    if (word == u"open")
        fixed_position = Tmaestro_control_form::fully_open;
    else if (word == u"close")
        fixed_position = 0;
    else if (word != u"moveto" && word != u"move")
        return false;
    if (fixed_position)
        numbers_wanted = 1;
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < numbers_wanted; ++i) {
        const int32_t value = integer_from_string_minus_one_as_default(item_from_string_blank(words, i + 2));
        if (value < 0 || value > 255) {
            show_range_error(name(), value, 0, 255);
            return false;
        }
        numbers.push_back(value);
    }
    window_->set_position_command(uint8_t(numbers[0]), uint8_t(fixed_position ? *fixed_position : numbers[1]));
    return true;
}

void maestro_shutter::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    window_->controls_to_parameters();
    write_int32(stream, window_->comm_port_index);
}

void maestro_shutter::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    window_->comm_port_index = checked_port_index(read_int32(stream));
    window_->parameters_to_controls();
    window_->initialize();
}

void maestro_shutter::edit()
{
    window_->parameters_to_controls();
    if (run_modal(*window_) != QDialog::Accepted)
        return;
    window_->controls_to_parameters();
    window_->initialize();
}

QString maestro_shutter::name_of_spectrum(int32_t index) const
{
    return index == 1 ? QStringLiteral("Reflectance") : QString();
}
