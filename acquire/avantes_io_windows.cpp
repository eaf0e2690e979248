/*
 * Builds the analog and digital connector test windows and turns their button and box clicks into
 * AvaSpec library calls on m_DeviceHandle. Each click handler checks the typed values first, then
 * calls the library, and reports a refusal by message box; nothing is polled or sent between
 * clicks. The windows are owned by the pointers of the unnamed namespace.
 * provide_avantes_auxiliary_windows installs the function that creates them, so the frm accessors
 * return null until that function has run, and again after the release.
 */
#include "acquire/avantes_io_windows.h"

#include "acquire/avantes_eeprom_window.h"
#include "acquire/device_kinds.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "platform/avaspec/avaspec.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <tuple>

// Read at the moment of each click, so a window that is already open acts on whichever device was
// selected last.
int32_t m_DeviceHandle = 0;

namespace {
namespace avantes_io {

// These three are filled together and emptied together; creation relies on that when it tests only
// one of them.
std::unique_ptr<TfrmEEprom> eeprom_window;
std::unique_ptr<TfrmAnIO> analog_window;
std::unique_ptr<TfrmDigIO> digital_window;

// The index is the library's port number: DO1 is port 0 on pin 11, DO10 is port 9 on pin 25. The
// pins serve only as labels.
constexpr std::array<int32_t, 10> output_pins{11, 2, 20, 12, 3, 21, 13, 4, 22, 25};
constexpr std::array<int32_t, 3> input_pins{24, 7, 16};
// Paired by index with onboard_names, so index 4 is id 6, "NTC1 X8". Ids 4 and 5 are left out
// because they are the connector inputs that GetAnalogInClick reads.
constexpr std::array<uint8_t, 6> onboard_ids{0, 1, 2, 3, 6, 7};
constexpr std::array<const char*, 6> onboard_names{"thermistor X11", "1V2", "5VIO", "5VUSB", "NTC1 X8", "NTC2 X9"};

// Ports count from 0, so this is DO1-3 and DO5-7; port 3 (DO4) and ports 7 to 9 can only be
// switched.
bool modulates(int32_t port)
{
    return (port >= 0 && port <= 2) || (port >= 4 && port <= 6);
}

// The layouts passed in are already installed on a group box, so addWidget gives the label and the
// field that box as parent, and Qt deletes them with it.
QLineEdit* add_field(QGridLayout* layout, int row, const QString& label, const QString& text = QString())
{
    auto* edit = new QLineEdit(text);
    layout->addWidget(new QLabel(label), row, 0);
    layout->addWidget(edit, row, 1);
    return edit;
}

// On false the user has already been told, so callers just return. No voltage range is checked
// here.
bool volts_of(const QLineEdit* edit, float& volts)
{
    if (number_from_string(edit->text().trimmed(), volts))
        return true;
    show_message(QStringLiteral("'") + edit->text() + QStringLiteral("' is not a valid floating point value"));
    return false;
}

// Both bounds are allowed values: with 500 to 300000, 500 passes and 499 is refused. A number out
// of range has already been written to value when false comes back, so callers must go by the
// result.
bool whole_number_of(const QLineEdit* edit, int32_t lowest, int32_t highest, int32_t& value)
{
    if (!integer_from_string(edit->text().trimmed(), value)) {
        show_message(QStringLiteral("'") + edit->text() + QStringLiteral("' is not a valid integer value"));
        return false;
    }
    if (value < lowest || value > highest) {
        show_message(QStringLiteral("Value must be between ") + QString::number(lowest) + QStringLiteral(" and ")
                     + QString::number(highest));
        return false;
    }
    return true;
}

}  // namespace avantes_io
}  // namespace

// Qt::Window keeps this a separate top-level window even when an owner is given. The constructor
// does not show it.
TfrmAnIO::TfrmAnIO(QWidget* owner) : QWidget(owner, Qt::Window)
{
    using namespace avantes_io;
    setWindowTitle(QStringLiteral("Test Analog IO"));
    auto* layout = new QGridLayout(this);
    auto* out = new QGroupBox(QStringLiteral("Analog Out"));
    auto* out_layout = new QGridLayout(out);
    edtAO1 = add_field(out_layout, 0, QStringLiteral("pin 17 (AO1)"), QStringLiteral("0"));
    edtAO2 = add_field(out_layout, 1, QStringLiteral("pin 26 (AO2)"), QStringLiteral("0"));
    btnSetAnalogOut = new QPushButton(QStringLiteral("Set Analog Out"));
    out_layout->addWidget(btnSetAnalogOut, 2, 0, 1, 2);
    layout->addWidget(out, 0, 0);
    auto* in = new QGroupBox(QStringLiteral("Analog In"));
    auto* in_layout = new QGridLayout(in);
    edtAI1 = add_field(in_layout, 0, QStringLiteral("pin 9 (AI1)"));
    edtAI2 = add_field(in_layout, 1, QStringLiteral("pin 18 (AI2)"));
    btnGetAnalogIn = new QPushButton(QStringLiteral("Get Analog In"));
    in_layout->addWidget(btnGetAnalogIn, 2, 0, 1, 2);
    layout->addWidget(in, 0, 1);
    auto* board = new QGroupBox(QStringLiteral("Onboard AI"));
    auto* board_layout = new QGridLayout(board);
    for (size_t i = 0; i < onboard.size(); ++i)
        onboard[i] = add_field(board_layout, int(i), QString::fromLatin1(onboard_names[i]));
    btnGetOnboardAI = new QPushButton(QStringLiteral("Get Onboard AI"));
    board_layout->addWidget(btnGetOnboardAI, int(onboard.size()), 0, 1, 2);
    layout->addWidget(board, 1, 0, 1, 2);
    for (QLineEdit* field : {edtAI1, edtAI2})
        field->setReadOnly(true);
    for (QLineEdit* field : onboard)
        field->setReadOnly(true);
    connect(btnSetAnalogOut, &QPushButton::clicked, this, &TfrmAnIO::SetAnalogOutClick);
    connect(btnGetAnalogIn, &QPushButton::clicked, this, &TfrmAnIO::GetAnalogInClick);
    connect(btnGetOnboardAI, &QPushButton::clicked, this, &TfrmAnIO::GetOnboardAIClick);
}

// Both texts are parsed before either output is touched, so a typing error in AO2 does not leave
// AO1 changed on its own.
void TfrmAnIO::SetAnalogOutClick()
{
    float volts_1 = 0.0f;
    float volts_2 = 0.0f;
    if (!avantes_io::volts_of(edtAO1, volts_1) || !avantes_io::volts_of(edtAO2, volts_2))
        return;
    for (const auto& [port, volts] : {std::pair<uint8_t, float>{0, volts_1}, std::pair<uint8_t, float>{1, volts_2}}) {
        // A failure ends the loop: if port 1 fails, port 0 already carries its new voltage.
        const int32_t result = AVS_SetAnalogOut(m_DeviceHandle, port, volts);
        if (result != avs_success) {
            show_message(QStringLiteral("error in AVS_SetAnalogOut, code ") + QString::number(result));
            return;
        }
    }
}

void TfrmAnIO::GetAnalogInClick()
{
    // The ids run opposite to the labels: AI1 on pin 9 is id 5 and AI2 on pin 18 is id 4. An error
    // on one input leaves its old text in place and the other is still read.
    for (const auto& [id, field, pin] : {std::tuple<uint8_t, QLineEdit*, int>{5, edtAI1, 9},
                                         std::tuple<uint8_t, QLineEdit*, int>{4, edtAI2, 18}}) {
        float volts = 0.0f;
        const int32_t result = AVS_GetAnalogIn(m_DeviceHandle, id, volts);
        if (result == avs_success)
            field->setText(single_to_string(volts, 7, 2));
        else
            show_message(QStringLiteral("Error ID=") + QString::number(id) + QStringLiteral(" (pin ") + QString::number(pin)
                         + QStringLiteral("), code ") + QString::number(result));
    }
}

// An id the library rejects as an invalid parameter is shown as "Not Available" in its field
// instead of raising a message box; other errors are reported, and the loop goes on to the next
// sensor.
void TfrmAnIO::GetOnboardAIClick()
{
    for (size_t i = 0; i < onboard.size(); ++i) {
        const uint8_t id = avantes_io::onboard_ids[i];
        float volts = 0.0f;
        const int32_t result = AVS_GetAnalogIn(m_DeviceHandle, id, volts);
        if (result == avs_success)
            onboard[i]->setText(single_to_string(volts, 7, 2));
        else if (result == avs_error_invalid_parameter)
            onboard[i]->setText(QStringLiteral("Not Available"));
        else
            show_message(QStringLiteral("Error ID=") + QString::number(id) + QStringLiteral(", code ") + QString::number(result));
    }
}

TfrmDigIO::TfrmDigIO(QWidget* owner) : QWidget(owner, Qt::Window)
{
    using namespace avantes_io;
    setWindowTitle(QStringLiteral("Test Digital IO"));
    auto* layout = new QGridLayout(this);
    auto* out = new QGroupBox(QStringLiteral("Digital Out"));
    auto* out_layout = new QGridLayout(out);
    for (int32_t port = 0; port < int32_t(digital_out.size()); ++port) {
        const size_t i = size_t(port);
        digital_out[i] = new QCheckBox(QStringLiteral("DO") + QString::number(port + 1));
        out_layout->addWidget(digital_out[i], port, 0);
        out_layout->addWidget(new QLabel(QStringLiteral("pin ") + QString::number(output_pins[i])), port, 1);
        // The signal is clicked rather than toggled, so only a user's click reaches the device,
        // not a setChecked from code. The port is captured by value because the loop variable is
        // gone by then.
        connect(digital_out[i], &QCheckBox::clicked, this, [this, port] { apply_output(port); });
        // Leaves pwm and duty_cycle null for this port, which apply_output tests before using
        // them.
        if (!modulates(port))
            continue;
        pwm[i] = new QCheckBox(QStringLiteral("PWM"));
        duty_cycle[i] = new QLineEdit(QStringLiteral("50"));
        out_layout->addWidget(pwm[i], port, 2);
        out_layout->addWidget(new QLabel(QStringLiteral("DutyCycle %")), port, 3);
        out_layout->addWidget(duty_cycle[i], port, 4);
        connect(pwm[i], &QCheckBox::clicked, this, [this, port] { apply_output(port); });
    }
    // Rows 0 to 9 hold the ten outputs, so the shared frequencies start at row 10. Editing a
    // frequency or duty cycle sends nothing by itself; the text is read at the next click on an
    // output's DO or PWM box.
    out_layout->addWidget(new QLabel(QStringLiteral("DO1-DO3 Frequency (500-300000 Hz)")), 10, 0, 1, 3);
    frequency_1_3 = new QLineEdit(QStringLiteral("1000"));
    out_layout->addWidget(frequency_1_3, 10, 3, 1, 2);
    out_layout->addWidget(new QLabel(QStringLiteral("DO5-DO7 Frequency (500-300000 Hz)")), 11, 0, 1, 3);
    frequency_5_7 = new QLineEdit(QStringLiteral("1000"));
    out_layout->addWidget(frequency_5_7, 11, 3, 1, 2);
    layout->addWidget(out, 0, 0);
    auto* in = new QGroupBox(QStringLiteral("Digital In"));
    auto* in_layout = new QGridLayout(in);
    for (size_t i = 0; i < digital_in.size(); ++i) {
        digital_in[i] = new QCheckBox(QStringLiteral("DI") + QString::number(i + 1));
        // Disabled because the box only displays the level last read.
        digital_in[i]->setEnabled(false);
        in_layout->addWidget(digital_in[i], int(i), 0);
        in_layout->addWidget(new QLabel(QStringLiteral("pin ") + QString::number(input_pins[i])), int(i), 1);
    }
    btnGetDigitalInputs = new QPushButton(QStringLiteral("Get Digital Inputs"));
    in_layout->addWidget(btnGetDigitalInputs, int(digital_in.size()), 0, 1, 2);
    layout->addWidget(in, 0, 1);
    connect(btnGetDigitalInputs, &QPushButton::clicked, this, &TfrmDigIO::GetDigitalInputsClick);
}

// Pulse-width modulation needs both boxes ticked; with the DO box clear the output is switched to
// 0 whatever the PWM box says. For example DO5 with both ticked, 1000 Hz and 50 % sends port 4,
// frequency 1000, duty 50. A refused number returns before any library call, so the output stays
// as it was.
void TfrmDigIO::apply_output(int32_t port)
{
    const size_t i = size_t(port);
    const bool on = digital_out[i]->isChecked();
    int32_t result = avs_success;
    if (on && pwm[i] && pwm[i]->isChecked()) {
        int32_t frequency = 0;
        int32_t duty = 0;
        if (!avantes_io::whole_number_of(port <= 2 ? frequency_1_3 : frequency_5_7, 500, 300000, frequency)
            || !avantes_io::whole_number_of(duty_cycle[i], 0, 100, duty))
            return;
        result = AVS_SetPwmOut(m_DeviceHandle, uint8_t(port), uint32_t(frequency), uint8_t(duty));
    } else {
        result = AVS_SetDigOut(m_DeviceHandle, uint8_t(port), on ? 1 : 0);
    }
    if (result != avs_success)
        show_message(QStringLiteral("error, code ") + QString::number(result));
}

// Stops at the first failure, so the inputs after it keep showing their earlier state.
void TfrmDigIO::GetDigitalInputsClick()
{
    for (size_t port = 0; port < digital_in.size(); ++port) {
        uint8_t value = 0;
        if (AVS_GetDigIn(m_DeviceHandle, uint8_t(port), value) != avs_success) {
            show_message(QStringLiteral("error in AVS_GetDigIn"));
            return;
        }
        digital_in[port]->setChecked(value != 0);
    }
}

TfrmEEprom* frmEEprom()
{
    return avantes_io::eeprom_window.get();
}

TfrmAnIO* frmAnIO()
{
    return avantes_io::analog_window.get();
}

TfrmDigIO* frmDigIO()
{
    return avantes_io::digital_window.get();
}

// Harmless to call twice, since resetting an empty pointer does nothing. Pointers obtained from
// the frm functions dangle afterwards.
void release_avantes_auxiliary_windows()
{
    avantes_io::eeprom_window.reset();
    avantes_io::analog_window.reset();
    avantes_io::digital_window.reset();
}

// Only installs the creating function; no widget is made here. That function needs the application
// object to exist when it runs.
void provide_avantes_auxiliary_windows()
{
    create_avantes_auxiliary_windows = [] {
        // Makes repeated calls, one per device for instance, keep the existing windows.
        if (avantes_io::analog_window)
            return;
        avantes_io::eeprom_window = std::make_unique<TfrmEEprom>();
        avantes_io::analog_window = std::make_unique<TfrmAnIO>();
        avantes_io::digital_window = std::make_unique<TfrmDigIO>();
        // Widgets have to be destroyed while the application object still lives; left to the
        // destruction of static objects, they would go after it.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { release_avantes_auxiliary_windows(); });
    };
}
