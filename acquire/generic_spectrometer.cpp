#include "acquire/generic_spectrometer.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/report_window_service.h"

#include <QTreeWidgetItem>

#include <random>

bool initizaliz_hardware_components_when_loading = true;

namespace {
namespace generic_spectrometer_unit {

// The oldest streams hold the name as a length byte and 60 characters.
constexpr long double name_as_stream_string_from = 3.19L;
constexpr int32_t short_name_length = 60;
constexpr long double colour_above = 2.26L;
constexpr long double automation_flag_above = 4.19L;
constexpr long double spectrum_buffers_above = 4.52L;
constexpr long double calibration_time_above = 5.16L;

constexpr int32_t dummy_points = 200;
constexpr int32_t channel_array_length = 100;

QString line_break()
{
    return QStringLiteral("\n\r");
}

// A stored count of 4-byte values that the bytes left cannot hold ends the read.
void check_count(QIODevice& stream, int32_t count)
{
    if (count < 0 || qint64(count) * 4 > bytes_left(stream))
        throw stream_read_error();
}

QString channel_text(int32_t channel)
{
    return QString::number(channel);
}

}  // namespace generic_spectrometer_unit
}  // namespace

generic_spectrometer::generic_spectrometer(QWidget* parent_window)
    : nv_generic_keldo_object(QStringLiteral("Dummy name")), parent(parent_window)
{
    type_spec.assign(QStringLiteral("Dummy spectrometer"));
    color_in_list = device_colour_automation_off;
    required_object_generation = 1.0f;
}

generic_spectrometer::~generic_spectrometer()
{
    if (use_treeview)
        delete my_tree_node;
}

// ---- Stream ----

void generic_spectrometer::store_config(QIODevice& stream)
{
    using namespace generic_spectrometer_unit;
    if (!generation_at_least(program_object_version, required_object_generation))
        show_message(name() + line_break() + QStringLiteral("Spectrometer object reports error!!") + line_break() +
                     QStringLiteral("Object generation of file is too low to save the object.") + line_break() +
                     QStringLiteral("Required object generation: ") +
                     single_to_string(required_object_generation, 6, 4));

    if (generation_at_least(program_object_version, name_as_stream_string_from)) {
        save_string_to_stream(name(), stream);
    } else {
        const QByteArray ansi = to_ansi(name().left(short_name_length));
        QByteArray field(short_name_length + 1, '\0');
        field[0] = char(uint8_t(ansi.size()));
        field.replace(1, ansi.size(), ansi);
        write_bytes(stream, field.constData(), field.size());
    }
    if (generation_above(program_object_version, colour_above))
        write_uint32(stream, color_in_list);
    if (generation_above(program_object_version, automation_flag_above))
        write_int32(stream, acquire_at_automation_steps ? 1 : 0);
    if (generation_above(program_object_version, spectrum_buffers_above)) {
        write_int32(stream, int32_t(spectrum_buffer.size()));
        for (const std::vector<float>& buffer : spectrum_buffer) {
            write_int32(stream, int32_t(buffer.size()));
            for (const float value : buffer)
                write_single(stream, value);
        }
    }
    if (generation_above(program_object_version, calibration_time_above))
        write_int32(stream, tolerated_number_of_seconds_after_calibration);
}

void generic_spectrometer::load_config(QIODevice& stream)
{
    using namespace generic_spectrometer_unit;
    read_name(stream);
    if (generation_above(file_object_version, colour_above))
        color_in_list = read_uint32(stream);
    acquire_at_automation_steps =
        !generation_above(file_object_version, automation_flag_above) || read_int32(stream) == 1;
    if (generation_above(file_object_version, spectrum_buffers_above))
        read_spectrum_buffers(stream);
    tolerated_number_of_seconds_after_calibration =
        generation_above(file_object_version, calibration_time_above) ? read_int32(stream) : 0;
}

void generic_spectrometer::read_name(QIODevice& stream)
{
    using namespace generic_spectrometer_unit;
    QString stored;
    QString separator;
    if (generation_at_least(file_object_version, name_as_stream_string_from)) {
        load_string_from_stream(stored, stream);
        separator = QStringLiteral("    Current object:");
    } else {
        char field[short_name_length + 1];
        read_bytes(stream, field, sizeof field);
        const int32_t length = std::min<int32_t>(uint8_t(field[0]), short_name_length);
        stored = from_ansi(field + 1, length);
        separator = QStringLiteral("   Current object:");
    }
    if (read_debug_info)
        message_board_message(make_time_string() + u' ' + float_to_text_general(file_object_version, 15) +
                              separator + stored);
    set_new_name(stored);
}

void generic_spectrometer::read_spectrum_buffers(QIODevice& stream)
{
    using generic_spectrometer_unit::check_count;
    const int32_t buffers = read_int32(stream);
    check_count(stream, buffers);
    spectrum_buffer.resize(size_t(buffers));
    for (std::vector<float>& buffer : spectrum_buffer) {
        const int32_t length = read_int32(stream);
        check_count(stream, length);
        buffer.resize(size_t(length));
        for (float& value : buffer)
            value = read_single(stream);
    }
}

// ---- Operations ----

void generic_spectrometer::edit()
{
    show_message(QStringLiteral("Dummy spectrometer: Nothing to edit!"));
}

void generic_spectrometer::view_edit()
{
    edit();
}

bool generic_spectrometer::accept_value(int32_t column, const QString& text)
{
    if (column != 1)
        return false;
    set_new_name(text);
    return true;
}

QString generic_spectrometer::name_of_spectrum(int32_t recording) const
{
    switch (recording) {
    case 1:
        return QStringLiteral("First");
    case 2:
        return QStringLiteral("Second");
    default:
        return QString();
    }
}

void generic_spectrometer::acquire_1() { acquire_spectrum_buffer(1); }
void generic_spectrometer::acquire_2() { acquire_spectrum_buffer(2); }
void generic_spectrometer::acquire_3() { acquire_spectrum_buffer(3); }
void generic_spectrometer::acquire_4() { acquire_spectrum_buffer(4); }
void generic_spectrometer::acquire_5() { acquire_spectrum_buffer(5); }
void generic_spectrometer::acquire_6() { acquire_spectrum_buffer(6); }
void generic_spectrometer::acquire_7() { acquire_spectrum_buffer(7); }
void generic_spectrometer::acquire_8() { acquire_spectrum_buffer(8); }
void generic_spectrometer::acquire_9() { acquire_spectrum_buffer(9); }

void generic_spectrometer::export_spectrum(float& first_x, float& last_x, int32_t& number_of_points,
                                           spec_unit_type& unit, std::vector<float>& data, int32_t recording)
{
    using generic_spectrometer_unit::dummy_points;
    first_x = 400.0f;
    last_x = 700.0f;
    number_of_points = dummy_points;
    unit = spec_unit_type::nanometer;
    data.resize(size_t(dummy_points), 0.0f);
    if (recording != 1 && recording != 2)
        return;
    const float offset = recording == 1 ? 0.3f : 0.5f;
    const float scale = recording == 1 ? 0.01f : 0.1f;
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (float& value : data)
        value = offset + scale * uniform(random_gauss_engine());
}

void generic_spectrometer::create_treeview_item(QTreeWidgetItem* parent_node)
{
    if (!use_treeview || !parent_node || !parent_node->treeWidget())
        return;
    nv_generic_keldo_object::create_treeview_item(parent_node);
    for (int32_t recording = 1; recording <= no_spectra; ++recording)
        new QTreeWidgetItem(my_tree_node, QStringList{name_of_spectrum(recording)});
}

void generic_spectrometer::debug_info()
{
    if (message_board && message_board->isVisible() && message_board->isWindow())
        message_board_message(QStringLiteral("Test"));
}

void generic_spectrometer::set_new_name(const QString& new_name)
{
    change_name(new_name);
}

void generic_spectrometer::show_channel_setting(const QString& what, const QString& channel, const QString& number)
{
    show_message(what + channel + QStringLiteral(": ") + number);
}

void generic_spectrometer::set_integration_time_using_strings(const QString& channel, const QString& number)
{
    show_channel_setting(QStringLiteral("New integration time for channel "), channel, number);
}

void generic_spectrometer::set_averaging_using_strings(const QString& channel, const QString& number)
{
    show_channel_setting(QStringLiteral("New averaging for "), channel, number);
}

void generic_spectrometer::set_tolerated_minimum_dark_average(const QString& channel, const QString& number)
{
    show_channel_setting(QStringLiteral("New tolerated minimum for dark average of "), channel, number);
}

void generic_spectrometer::set_tolerated_maximum_dark_average(const QString& channel, const QString& number)
{
    show_channel_setting(QStringLiteral("New tolerated maximum for dark average of "), channel, number);
}

void generic_spectrometer::set_tolerated_minimum_background_average(const QString& channel, const QString& number)
{
    show_channel_setting(QStringLiteral("New tolerated minimum for background average of "), channel, number);
}

void generic_spectrometer::set_tolerated_maximum_background_average(const QString& channel, const QString& number)
{
    show_channel_setting(QStringLiteral("New tolerated maximum for background average of "), channel, number);
}

void generic_spectrometer::set_check_range_minimum(const QString& channel, const QString& number)
{
    show_channel_setting(QStringLiteral("New range check minimum of "), channel, number);
}

void generic_spectrometer::set_check_range_maximum(const QString& channel, const QString& number)
{
    show_channel_setting(QStringLiteral("New range check maximum of "), channel, number);
}

void generic_spectrometer::set_overload_threshold(const QString& channel, const QString& number)
{
    show_channel_setting(QStringLiteral("New overload threshold of "), channel, number);
}

void generic_spectrometer::acquire_dark_by_channel(int32_t channel)
{
    show_message(QStringLiteral("Generic spectrometer: Dark measurement of channel ") +
                 generic_spectrometer_unit::channel_text(channel));
}

void generic_spectrometer::acquire_background_by_channel(int32_t channel)
{
    show_message(QStringLiteral("Generic spectrometer: Backgroun measurement of channel ") +
                 generic_spectrometer_unit::channel_text(channel));
}

void generic_spectrometer::acquire_sample_by_channel(int32_t channel)
{
    show_message(QStringLiteral("Generic spectrometer: Sample measurement of channel ") +
                 generic_spectrometer_unit::channel_text(channel));
}

int32_t generic_spectrometer::dark_signal_check(int32_t channel)
{
    show_message(QStringLiteral("Generic spectrometer: Dark signal check of channel ") +
                 generic_spectrometer_unit::channel_text(channel));
    return 0;
}

int32_t generic_spectrometer::background_signal_check(int32_t channel)
{
    show_message(QStringLiteral("Generic spectrometer: Background signal check of channel ") +
                 generic_spectrometer_unit::channel_text(channel));
    return 0;
}

int32_t generic_spectrometer::raw_signal_check(int32_t channel)
{
    show_message(QStringLiteral("Generic spectrometer: Raw signal check of channel ") +
                 generic_spectrometer_unit::channel_text(channel));
    return 0;
}

void generic_spectrometer::sample_logging_on(int32_t channel)
{
    show_message(QStringLiteral("Generic spectrometer: Sample logging on for channel ") +
                 generic_spectrometer_unit::channel_text(channel));
}

void generic_spectrometer::sample_logging_off(int32_t channel)
{
    show_message(QStringLiteral("Generic spectrometer: Sample logging off for channel ") +
                 generic_spectrometer_unit::channel_text(channel));
}

QVariant generic_spectrometer::raw_data(int32_t)
{
    return QVariant::fromValue(QList<float>(generic_spectrometer_unit::channel_array_length, 0.0f));
}

QVariant generic_spectrometer::spectral_positions(int32_t)
{
    QList<float> positions(generic_spectrometer_unit::channel_array_length);
    for (qsizetype i = 0; i < positions.size(); ++i)
        positions[i] = float(300 + 10 * i);
    return QVariant::fromValue(positions);
}

// ---- Calibration clock ----

void generic_spectrometer::store_last_calibration_time()
{
    ms_after_windows_start_at_last_calibration = my_gettickcount();
}

int32_t generic_spectrometer::seconds_since_last_calibration() const
{
    return int32_t((my_gettickcount() - ms_after_windows_start_at_last_calibration) / 1000);
}

int32_t generic_spectrometer::minutes_since_last_calibration() const
{
    return int32_t((my_gettickcount() - ms_after_windows_start_at_last_calibration) / 60000);
}

int32_t generic_spectrometer::seconds_to_next_calibration() const
{
    return std::max(tolerated_number_of_seconds_after_calibration - seconds_since_last_calibration(), 0);
}

int32_t generic_spectrometer::minutes_to_next_calibration() const
{
    return std::max((tolerated_number_of_seconds_after_calibration - seconds_since_last_calibration()) / 60, 0);
}

bool generic_spectrometer::calibration_needed() const
{
    return tolerated_number_of_seconds_after_calibration >= 1 &&
           seconds_since_last_calibration() > tolerated_number_of_seconds_after_calibration;
}

void generic_spectrometer::check_calibration_time() const
{
    if (calibration_needed())
        show_message(QStringLiteral("Warning: Calibration needs to be re-done"));
}

color_ref generic_spectrometer::my_color_in_list() const
{
    return acquire_at_automation_steps ? device_colour_automation_on : device_colour_automation_off;
}

void generic_spectrometer::export_spectrum_buffer_data_to_workbook()
{
    if (!report_window)
        return;
    const QString sheet = name();
    if (!report_window->select_sheet(sheet)) {
        report_window->create_sheet(sheet);
        report_window->select_sheet(sheet);
    }
    for (size_t b = 1; b < spectrum_buffer.size(); ++b) {
        const int column = int(b) + 1;
        report_window->write_cell_number_and_format(sheet, 1, column, b, 0);
        for (size_t i = 0; i < spectrum_buffer[b].size(); ++i) {
            report_window->write_cell_number_and_format(sheet, int(i) + 2, 1, i + 1, 2);
            report_window->write_cell_number_and_format(sheet, int(i) + 2, column, spectrum_buffer[b][i], 2);
        }
    }
}
