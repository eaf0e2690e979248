#include "acquire/spegg_main_unit.h"

#include "acquire/generic_spectrometer.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/stream_string.h"
#include "foundation/text_items.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "platform/hardware_settings/hardware_settings_dialog.h"

#include <QPushButton>
#include <QToolButton>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {
namespace spegg_main_unit {

constexpr int32_t command_pause_ms = 200;
constexpr int32_t calibration_step_ms = 100;
constexpr int64_t calibration_characters = 100;

// The value of a hexadecimal item; none when the item is not one.
std::optional<int32_t> hexadecimal(const QString& item)
{
    if (item.isEmpty())
        return std::nullopt;
    int32_t value = 0;
    for (QChar c : item) {
        const int digit = c.isDigit() ? c.unicode() - u'0'
                          : (c.toLower() >= u'a' && c.toLower() <= u'f') ? c.toLower().unicode() - u'a' + 10
                                                                           : -1;
        if (digit < 0 || value > (std::numeric_limits<int32_t>::max() - digit) / 16)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

// Asks until the answer is a whole number above 0; none when the box is cancelled.
std::optional<int32_t> ask_positive(const QString& caption, const QString& prompt, int32_t current)
{
    QString text = QString::number(current);
    for (;;) {
        if (!dialogs().input_box(caption, prompt, text))
            return std::nullopt;
        int32_t value = 0;
        if (integer_from_string(text.trimmed(), value) && value > 0)
            return value;
    }
}

}  // namespace spegg_main_unit
}  // namespace

Tspegg_main::Tspegg_main(QWidget* owner) : Tmain(owner)
{
    setWindowTitle(QStringLiteral("spegg NIR spectrometer"));
    serial_line_settings line;
    line.baud = 115200;
    spegg_com.set_settings(line);
    spegg_com.set_name(QStringLiteral("COM5"));
    SpeedButton3 = add_speed_button(QString(), QIcon(), QStringLiteral("Connect"));
    QObject::connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    add_tool_bar_control(make_serial_ports_button(*this));
    QObject::connect(&spegg_com, &serial_port::lost, this, [this](const QString& reason) {
        spectrometer_ready = false;
        show_error_message(line_loss_message(spegg_com.name(), reason));
    });
}

void Tspegg_main::send(const QString& command)
{
    spegg_com.write_text(command + QStringLiteral("\n\r"));
}

void Tspegg_main::connect()
{
    try {
        spegg_com.open();
    } catch (const serial_port_error& error) {
        show_message(QStringLiteral("not connected\n\r") + QString::fromUtf8(error.what()));
        return;
    }
    spectrometer_ready = initialize();
}

bool Tspegg_main::initialize()
{
    using namespace spegg_main_unit;
    dev_spec = spec_unit_type::nanometer;
    send(QStringLiteral("set_offset r 300"));
    Delay(command_pause_ms);
    send(QStringLiteral("get_flash c"));
    for (int32_t waited = 0; spegg_com.bytes_waiting() == 0; waited += calibration_step_ms) {
        if (!spegg_com.connected())
            return false;
        if (waited >= calibration_wait_ms || application_terminated) {
            show_message(QStringLiteral("The spegg spectrometer sent no calibration (no answer to \"get_flash c\"). "
                                        "It is not ready."));
            return false;
        }
        Delay(calibration_step_ms);
    }
    Delay(calibration_step_ms);
    read_coefficients(spegg_com.read_text(calibration_characters), coeff_a, coeff_b, coeff_c);
    set_integration_time(integration_time);
    set_averaging(averaging);
    return true;
}

void Tspegg_main::read_coefficients(const QString& text, float& a, float& b, float& c)
{
    const auto between = [&text](qsizetype& from, const QString& first, const QString& second) {
        const qsizetype start = from < 0 ? -1 : text.indexOf(first, from);
        const qsizetype end = start < 0 ? -1 : text.indexOf(second, start + first.size());
        from = end;
        if (end < 0)
            return std::numeric_limits<float>::quiet_NaN();
        return single_from_string_nan(text.mid(start + first.size(), end - start - first.size()).trimmed());
    };
    qsizetype from = 0;
    a = between(from, QStringLiteral("a"), QStringLiteral("b"));
    b = between(from, QStringLiteral("b"), QStringLiteral("c"));
    c = between(from, QStringLiteral("c"), QStringLiteral("sf"));
}

void Tspegg_main::set_integration_time(int32_t milliseconds)
{
    integration_time = milliseconds;
    send(QStringLiteral("set_integration_time ") + QString::number(milliseconds));
    Delay(spegg_main_unit::command_pause_ms);
}

void Tspegg_main::set_averaging(int32_t scans)
{
    averaging = scans;
    send(QStringLiteral("set_measurement_cycles ") + QString::number(scans));
    Delay(spegg_main_unit::command_pause_ms);
}

void Tspegg_main::edit_integration_time()
{
    if (const auto value = spegg_main_unit::ask_positive(
            QStringLiteral("Integration time"), QStringLiteral("Enter integration time in ms: "), integration_time))
        set_integration_time(*value);
}

void Tspegg_main::edit_averaging()
{
    if (const auto value = spegg_main_unit::ask_positive(QStringLiteral("Averaging"),
                                                         QStringLiteral("Enter number of scans to average: "), averaging))
        set_averaging(*value);
}

void Tspegg_main::edit_parameters()
{
    edit_integration_time();
    edit_averaging();
}

void Tspegg_main::SpeedButton3Click()
{
    spegg_com.show_setup_dialog(this);
    connect();
}

void Tspegg_main::raw_spectrum()
{
    using spegg_main_unit::hexadecimal;
    const bool was_busy = busy;
    busy = true;
    last_spectrum_ok_ = false;
    send(QStringLiteral("measure"));
    Delay(int32_t(std::min<int64_t>(int64_t(integration_time) * averaging + 100, std::numeric_limits<int32_t>::max())));
    const QString answer = spegg_com.read_text();
    busy = was_busy;
    // Each item is followed by a blank: the temperature, then the pixels.
    const int32_t pixels = number_of_blanks(answer) - 1;
    if (pixels < 1) {
        show_message(QStringLiteral("No spectrum received from the spegg spectrometer."));
        return;
    }
    std::vector<int32_t> items;
    for (int32_t n = 1; n <= pixels + 1; ++n) {
        const QString item = item_from_string_blank(answer, n);
        const auto value = hexadecimal(item);
        if (!value) {
            show_message(QStringLiteral("The spegg spectrometer sent \"") + item +
                         QStringLiteral("\", which is not a hexadecimal number. No spectrum taken."));
            return;
        }
        items.push_back(*value);
    }
    dev_nop = pixels;
    temperature = items.front();
    dev_min = coeff_a + coeff_b + coeff_c;
    dev_max = float(dev_nop) * coeff_b + coeff_c;
    raw->set_range(dev_min, dev_max, dev_nop, dev_spec);
    for (size_t i = 0; i < raw->y_data.size(); ++i)
        raw->y_data[i] = float(items[i + 1]);
    last_spectrum_ok_ = true;
}

void Tspegg_main::get_OK()
{
    OK = last_spectrum_ok_;
}

void Tspegg_main::store_config(QIODevice& stream)
{
    Tmain::store_config(stream);
    write_int32(stream, temperature);
    write_int32(stream, integration_time);
    write_int32(stream, averaging);
    save_string_to_stream(spegg_com.name(), stream);
}

void Tspegg_main::load_config(QIODevice& stream)
{
    Tmain::load_config(stream);
    temperature = read_int32(stream);
    integration_time = read_int32(stream);
    averaging = read_int32(stream);
    QString port;
    load_string_from_stream(port, stream);
    spegg_com.set_name(port);
    if (initizaliz_hardware_components_when_loading)
        connect();
}
