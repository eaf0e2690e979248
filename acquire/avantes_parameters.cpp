/*
 * Runs the window of a spectrometer reached through the as161 library, from opening the library to
 * writing the scan file. The constructor builds the controls, opens the library and, if that
 * succeeded, reads the channels' ranges and wavelengths into arrays that later scans share. A
 * measurement is started and then waited for by polling a flag; the library's message, handled in
 * event, fetches the counts and clears that flag. The processing step then turns the arrays into
 * text fields, chart, table and file. Without a device the same arrays are filled with random
 * counts, so the processing takes the same path.
 */
#include "acquire/avantes_parameters.h"

#include "acquire/avs_hardware_dialog.h"
#include "foundation/error_messages.h"
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "platform/spectrometer_simulator/maker_library.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

const QString Tavantes_parameters::last_spectrum_file_name = QStringLiteral("____last_spectrum.txt");

namespace {
namespace avantes_parameters_unit {

// A second attempt is made only when the first one threw or returned a negative number.
constexpr int32_t init_attempts = 2;
// Valid pixel numbers of simulated data run from 0 to 1023; these two become the start and stop
// pixel of the master.
constexpr int32_t simulated_pixels = 1024;
constexpr int32_t simulated_channels = 2;

QLineEdit* read_only_field(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    return field;
}

QString fixed_two(double value)
{
    return float_to_text_fixed(value, 7, 2);
}

}  // namespace avantes_parameters_unit
}  // namespace

Tavantes_parameters::Tavantes_parameters(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle(QStringLiteral("Avantes spectrometer configuration"));
    build_window();
    // The dialog gets a reference to this window and belongs to it. As a member it is destroyed
    // only after the destructor body has closed the library.
    my_hardware_access = std::make_unique<TAVS_HardwareF>(*this);
    // The controls must exist by now, because read_device writes to the version field, the delay
    // field and the window title. The test below has to follow this call, which sets
    // hardware_check.
    open_library();
    if (hardware_check)
        read_device();
}

Tavantes_parameters::~Tavantes_parameters()
{
    as161::AVS_Done();
}

void Tavantes_parameters::build_window()
{
    using avantes_parameters_unit::read_only_field;
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    menu->addAction(QStringLiteral("&Exit"), this, &QWidget::close);
    menu->addAction(QStringLiteral("&Configure Hardware"), this, &Tavantes_parameters::configure_hardware);
    layout->setMenuBar(menu);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // The texts 100 and 1 match the initial values of inttime and avg. Each measurement with a
    // device copies the fields into these members, so code that changes a member must change the
    // field too, or the old text wins at the next measurement.
    edtInttime = new QLineEdit(QStringLiteral("100"), this);
    edtAvg = new QLineEdit(QStringLiteral("1"), this);
    edtPixnr = new QLineEdit(QStringLiteral("200"), this);
    grid->addWidget(new QLabel(QStringLiteral("Integration time [ms]"), this), 0, 0);
    grid->addWidget(edtInttime, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Nr Of Scans to Average"), this), 1, 0);
    grid->addWidget(edtAvg, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Show Counts at Pixelnr"), this), 2, 0);
    grid->addWidget(edtPixnr, 2, 1);
    // A new pixel number refreshes the wavelengths only. The counts beside them follow at the next
    // run of processdata.
    connect(edtPixnr, &QLineEdit::editingFinished, this, &Tavantes_parameters::show_wavelengths);

    grid->addWidget(new QLabel(QStringLiteral("COUNTS   @ Wavelength"), this), 3, 0, 1, 2);
    edtM = read_only_field(this);
    edtMwav = read_only_field(this);
    grid->addWidget(new QLabel(QStringLiteral("Master"), this), 4, 0);
    grid->addWidget(edtM, 4, 1);
    grid->addWidget(edtMwav, 4, 2);
    // The slaves fill rows 5 to 11: k = 0 is Slave1 in row 5 and k = 6 is Slave7 in row 11. The
    // version fields therefore begin at row 12.
    for (size_t k = 0; k < edtS.size(); ++k) {
        edtS[k] = read_only_field(this);
        edtSwav[k] = read_only_field(this);
        grid->addWidget(new QLabel(QStringLiteral("Slave%1").arg(k + 1), this), int(5 + k), 0);
        grid->addWidget(edtS[k], int(5 + k), 1);
        grid->addWidget(edtSwav[k], int(5 + k), 2);
    }
    firmware_version = read_only_field(this);
    dll_version = read_only_field(this);
    grid->addWidget(new QLabel(QStringLiteral("Firmware version"), this), 12, 0);
    grid->addWidget(firmware_version, 12, 1);
    grid->addWidget(new QLabel(QStringLiteral("as161.dll version"), this), 13, 0);
    grid->addWidget(dll_version, 13, 1);

    dynamic_dark_check = new QCheckBox(QStringLiteral("Correct for dynamic dark"), this);
    forget_label = new QLabel(QStringLiteral("Forgetpercentage"), this);
    forget_percentage = new QLineEdit(this);
    delay_label = new QLabel(QStringLiteral("Delay:"), this);
    delay_edit = new QLineEdit(this);
    delay_unit = new QLabel(QStringLiteral("ns"), this);
    grid->addWidget(dynamic_dark_check, 14, 0);
    grid->addWidget(forget_label, 14, 1);
    grid->addWidget(forget_percentage, 14, 2);
    grid->addWidget(delay_label, 15, 0);
    grid->addWidget(delay_edit, 15, 1);
    grid->addWidget(delay_unit, 15, 2);
    // These controls stay hidden until read_device meets a detector type that uses them.
    for (QWidget* w : std::initializer_list<QWidget*>{dynamic_dark_check, forget_label, forget_percentage, delay_label,
                                                      delay_edit, delay_unit})
        w->setVisible(false);

    // createDefaultAxes builds the axes from the series already in the chart, so it must follow
    // addSeries. The chart takes ownership of the series and the view that of the chart, so the
    // member pointer must not be deleted here.
    series = new QLineSeries;
    series->setColor(Qt::black);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->createDefaultAxes();
    chart->legend()->hide();
    layout->addWidget(new QChartView(chart, this));
    saturated_label = new QLabel(QStringLiteral("saturated"), this);
    saturated_label->setVisible(false);
    layout->addWidget(saturated_label);
    spectrum_table = new QPlainTextEdit(this);
    layout->addWidget(spectrum_table);
    measure_button = new QPushButton(QStringLiteral("Start Single Measurement"), this);
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    layout->addWidget(measure_button);
    layout->addWidget(Button1);
    connect(measure_button, &QPushButton::clicked, this, &Tavantes_parameters::do_a_measurement);
    // Evaluates the arrays again without a new scan, for example to see the counts at another
    // pixel number.
    connect(Button1, &QPushButton::clicked, this, &Tavantes_parameters::processdata);
}

void Tavantes_parameters::open_library()
{
    int32_t result = -1;
    for (int32_t attempt = 0; attempt < avantes_parameters_unit::init_attempts; ++attempt) {
        try {
            result = as161::AVS_Init(0);
        } catch (...) {
            // An exception counts as a failed attempt, so it leads to the second attempt or to
            // simulated data and does not leave the constructor.
            result = -1;
        }
        if (result >= 0)
            break;
    }
    hardware_check = result >= 0;
    if (hardware_check) {
        // Has to happen before size_arrays, which takes the length of the arrays from TotalPixels.
        as161::AVS_GetNumPixels(TotalPixels);
        return;
    }
    as161::AVS_Done();
    // A refused library ends here without the message below. hardware_check is false in both
    // cases, so measurements are simulated either way.
    if (library_refused(QStringLiteral("as161")))
        return;
    dialogs().message_box(QStringLiteral("No Avantes spectrometer found. Please verify that the\n\r"
                                         "interface cable and power supply are attached.\n\r\n\r"
                                         "Program will continue and generate simulated data."),
                          QString(), dialog_buttons::ok, dialog_icon::information);
}

// Only tests and reports; the caller decides how to go on. read_device continues with a clamped
// count, so that 0 becomes 1.
bool Tavantes_parameters::channel_count_accepted(int32_t count)
{
    if (count >= 1 && count <= as161::max_channels)
        return true;
    show_message(QStringLiteral("The number of channels must be between 1 and 8; ") + QString::number(count) +
                 QStringLiteral(" is not accepted."));
    return false;
}

void Tavantes_parameters::read_device()
{
    uint8_t type = 0;
    as161::AVS_GetDetectorType(type, detectorname);
    // type starts at 0, which shows none of the options. Type 1 shows the dynamic dark group, type
    // 3 that group and the delay.
    if (type == 1 || type == 3) {
        dynamic_dark_check->setVisible(true);
        forget_label->setVisible(true);
        forget_percentage->setVisible(true);
    }
    if (type == 3) {
        delay_label->setVisible(true);
        delay_unit->setVisible(true);
        delay_edit->setVisible(true);
        delay_edit->setText(QStringLiteral("1000"));
    }
    // The serial number is appended to the title, and the version put in its field, only when the
    // call returns 0; otherwise both keep their text.
    if (as161::AVS_GetSerialNumber(serialnr) == 0)
        setWindowTitle(windowTitle() + QStringLiteral("  spectrometer serial number: ") + serialnr);
    QString version;
    if (as161::AVS_GetDLLVersion(version) == 0)
        dll_version->setText(version);
    uint8_t channels = 0;
    as161::AVS_GetNumChannels(channels);
    // A count the window cannot serve is held to the nearest one it can.
    if (!channel_count_accepted(channels))
        channels = uint8_t(std::clamp<int32_t>(channels, 1, as161::max_channels));
    TotalChannels = channels;
    // Needs TotalChannels from the line above and must run before the loop, which writes into
    // wlarray[c]. Run after the loop, it would set the wavelengths just read back to 0.
    size_arrays();
    for (uint8_t c = 0; c < TotalChannels; ++c) {
        as161::AVS_GetGain(c, gain[c]);
        // Sends back the value just read. With the order reversed, the initial 0 of the member
        // would go to the device. The offset below follows the same order.
        as161::AVS_SetGain(c, gain[c], as161::write_password);
        as161::AVS_GetOffset(c, offset[c]);
        as161::AVS_SetOffset(c, offset[c], as161::write_password);
        as161::AVS_GetStartStopPixel(c, startpix[c], stoppix[c]);
        as161::AVS_GetLambda(c, wlarray[c]);
        as161::AVS_GetWLCoef(c, XFit[c]);
        // Selects the range read above. processdata subtracts startpix to find a count, so a
        // different selection here would shift the counts against the wavelengths.
        as161::AVS_SetPixelSelection(c, startpix[c], stoppix[c]);
    }
    as161::AVS_SetDigOut(1, 1);
    show_wavelengths();
}

// assign replaces old contents by zeros, where resize would keep earlier counts. All three arrays
// get the same shape, which lets take_scan test the index against ScopeData alone.
void Tavantes_parameters::size_arrays()
{
    const size_t channels = TotalChannels;
    ScopeData.assign(channels, std::vector<double>(TotalPixels, 0.0));
    SaturatedData.assign(channels, std::vector<uint32_t>(TotalPixels, 0));
    wlarray.assign(channels, std::vector<double>(TotalPixels, 0.0));
}

// The message has been shown when false comes back, so callers simply return and do not use value.
bool Tavantes_parameters::whole_number_of(const QLineEdit& field, int32_t& value)
{
    if (integer_from_string(field.text(), value))
        return true;
    show_message(QLatin1Char('\'') + field.text() + QStringLiteral("' is not a valid integer value"));
    return false;
}

bool Tavantes_parameters::StringToFloat(const QString& text, float& value)
{
    QString unified = text;
    // The mark that is not the decimal separator is replaced wherever it occurs. With '.' as
    // separator, "2,5" becomes "2.5", but "1,234.5" becomes "1.234.5": a thousands mark is treated
    // as a decimal mark.
    const QChar other = decimalseparator == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    unified.replace(other, decimalseparator);
    float converted = 0.0f;
    if (number_from_string(unified.trimmed(), converted)) {
        // value is written only on success, so the caller keeps its earlier number after the
        // warning.
        value = converted;
        return true;
    }
    dialogs().message_box(text + QStringLiteral(" is not a valid value.  "), QString(), dialog_buttons::ok,
                          dialog_icon::warning);
    return false;
}

void Tavantes_parameters::show_wavelengths()
{
    int32_t n = 0;
    if (!whole_number_of(*edtPixnr, n))
        return;
    // The pixel number indexes the wavelengths directly, without subtracting the start pixel. A
    // missing channel, a negative number or one past the end gives "o.r."; with 1024 wavelengths,
    // 1023 is the last number that shows one.
    const auto wavelength_text = [this, n](size_t channel) {
        if (channel >= wlarray.size() || n < 0 || size_t(n) >= wlarray[channel].size())
            return QStringLiteral("o.r.");
        return avantes_parameters_unit::fixed_two(wlarray[channel][size_t(n)]);
    };
    edtMwav->setText(wavelength_text(0));
    // k is the channel number and k - 1 its slave field. The master field above is filled even
    // when TotalChannels is 0, as it is with simulated data, while the slave fields are then
    // emptied.
    for (size_t k = 1; k <= edtSwav.size(); ++k)
        edtSwav[k - 1]->setText(k < TotalChannels ? wavelength_text(k) : QString());
}

void Tavantes_parameters::do_a_measurement()
{
    if (hardware_check) {
        int32_t time = 0;
        int32_t scans = 0;
        // Both fields are converted before either member changes. One bad entry thus leaves
        // inttime and avg as they were and starts nothing.
        if (!whole_number_of(*edtInttime, time) || !whole_number_of(*edtAvg, scans))
            return;
        inttime = time;
        avg = scans;
        // Set before the start. Set afterwards, it could undo the clearing by take_scan, and the
        // loop would wait for a scan that has already come.
        measurement_in_progress = true;
        const int32_t result = as161::AVS_Measure(inttime, avg, this);
        if (result != 0)
            error_messages_add(1, -1, QStringLiteral("AVS_Measure returned error code ") + QString::number(result));
    } else {
        simulated_data();
    }
    int32_t count = 0;
    // The flag falls when event receives the library's message, so this wait depends on events
    // being handled during Delay. 500 steps of 100 ms limit it to about 50 seconds; simulated data
    // leaves after the first step.
    do {
        Delay(wait_step_ms);
        ++count;
    } while (measurement_in_progress && count < wait_steps);
    if (count == wait_steps) {
        error_messages_add(1, -1, QStringLiteral("No response from spectrometer hardware!"));
        return;
    }
    processdata();
}

void Tavantes_parameters::simulated_data()
{
    using avantes_parameters_unit::simulated_channels;
    using avantes_parameters_unit::simulated_pixels;
    // Two channels are allocated but only channel 0 is filled; the second stays at zero.
    wlarray.assign(simulated_channels, std::vector<double>(simulated_pixels, 0.0));
    ScopeData.assign(simulated_channels, std::vector<double>(simulated_pixels, 0.0));
    // The master's range and saturation flags, which the processing reads.
    if (SaturatedData.empty())
        SaturatedData.resize(1);
    SaturatedData[0].assign(simulated_pixels, 0);
    startpix[0] = 0;
    stoppix[0] = simulated_pixels - 1;
    for (int32_t i = 0; i < simulated_pixels; ++i) {
        // The simulated wavelengths run from 350.0 at pixel 0 to 350.0 + 0.5 * 1023 = 861.5 at the
        // last pixel.
        wlarray[0][size_t(i)] = 350.0 + 0.5 * i;
        // The cast cuts the random part to a whole number, and min holds it at 19 should the
        // random number be exactly 1. The counts therefore lie between 500 and 519.
        ScopeData[0][size_t(i)] = 500.0 + std::min(19, int32_t(random_uniform() * 20.0f));
    }
    // No library message follows simulated data, so the flag is cleared here to end the wait.
    measurement_in_progress = false;
}

bool Tavantes_parameters::event(QEvent* e)
{
    if (e->type() != as161::message::event_type())
        return QWidget::event(e);
    // The cast is valid only because the event type was compared first.
    const auto* m = static_cast<const as161::message*>(e);
    if (m->number == as161::message_data_ready)
        take_scan(m->w_param);
    // Messages with another number are also taken as handled and do not reach QWidget::event.
    return true;
}

void Tavantes_parameters::take_scan(int32_t result)
{
    if (result != 0) {
        dialogs().message_box(QStringLiteral("Error in as161.dll - avs_measure. Error Code = ") + QString::number(result),
                              QString(), dialog_buttons::ok, dialog_icon::error);
        return;
    }
    // The flag falls before the counts are copied, yet the waiting loop cannot overtake the
    // copying: widget events are handled in the thread that runs the loop, so it goes on only
    // after this function has returned.
    measurement_in_progress = false;
    for (size_t c = 0; c < size_t(TotalChannels) && c < ScopeData.size(); ++c) {
        as161::AVS_GetScopeData(uint8_t(c), ScopeData[c]);
        as161::AVS_GetSaturatedPixels(uint8_t(c), SaturatedData[c]);
    }
}

void Tavantes_parameters::processdata()
{
    using avantes_parameters_unit::fixed_two;
    int32_t n = 0;
    if (!whole_number_of(*edtPixnr, n))
        return;
    // TotalChannels is 0 with simulated data; the lower limit of 1 still lets the master be shown.
    const size_t channels = std::max<size_t>(1, TotalChannels);
    for (size_t c = 0; c < channels && c < as161::max_channels; ++c) {
        QLineEdit* field = c == 0 ? edtM : edtS[c - 1];
        // Counts are stored from the start pixel on. With start pixel 10, pixel number 200 is
        // found at index 190.
        const int32_t index = n - startpix[c];
        // The order of the tests matters: a number below the start pixel ends the condition before
        // the negative index is converted to an unsigned one.
        if (n < startpix[c] || n > stoppix[c] || c >= ScopeData.size() || size_t(index) >= ScopeData[c].size())
            field->setText(QStringLiteral("o.r."));
        else
            field->setText(fixed_two(ScopeData[c][size_t(index)]));
    }
    // Cleared before the early return below, so empty arrays leave a blank chart and table.
    series->clear();
    spectrum_table->clear();
    if (ScopeData.empty() || wlarray.empty() || SaturatedData.empty())
        return;
    const std::vector<double>& counts = ScopeData[0];
    const std::vector<double>& wavelengths = wlarray[0];
    const std::vector<uint32_t>& flags = SaturatedData[0];
    // The points the arrays hold, should the pixel range reach beyond them.
    const size_t points = std::min({size_t(std::max(stoppix[0] - startpix[0] + 1, 0)), counts.size(), flags.size(),
                                    wavelengths.size() > startpix[0] ? wavelengths.size() - startpix[0] : size_t(0)});
    QList<QPointF> line;
    QStringList lines;
    line.reserve(qsizetype(points));
    lines.reserve(qsizetype(points));
    int64_t saturation_sum = 0;
    std::vector<size_t> red;
    for (size_t i = 0; i < points; ++i) {
        const double x = wavelengths[startpix[0] + i];
        line.append(QPointF(x, counts[i]));
        // A point turns red only if the one before it is flagged too. Flags 0, 1, 1, 0 colour
        // index 2 alone. A single flagged pixel still enters the sum and so shows the saturated
        // label.
        if (i > 0 && flags[i] != 0 && flags[i - 1] != 0)
            red.push_back(i);
        // These lines fill both the table and the file, so a change of their form also changes
        // what the driver window has to import.
        lines.append(single_to_string(float(x), 0, 2).trimmed() + QLatin1Char(' ') +
                     single_to_string(float(counts[i]), 0, 5).trimmed());
        saturation_sum += flags[i];
    }
    series->replace(line);
    // The indexes refer to positions in the series, which holds the points only after replace.
    for (size_t i : red)
        series->setPointConfiguration(int(i), QXYSeries::PointConfiguration::Color, QColor(Qt::red));
    spectrum_table->setPlainText(lines.join(QLatin1Char('\n')));
    // The driver window reads the scan from this file: a failed write would let it take the previous
    // scan for this one.
    const QString file = file_in_application_directory(last_spectrum_file_name);
    if (!save_string_list(lines, file)) {
        error_messages_add(1, -1, QStringLiteral("The last spectrum could not be written to ") + file);
        error_messages_show_messages();
    }
    saturated_label->setVisible(saturation_sum != 0);
}

void Tavantes_parameters::configure_hardware()
{
    run_modal(*my_hardware_access);
}
