#include "acquire/main_unit.h"

#include "acquire/plot_axis.h"
#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/spectrum_import_export.h"

#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <exception>
#include <random>

namespace {
namespace main_unit_window {

constexpr int timer_interval_ms = 2000;

// One auxiliary spectrum window over the device range, captioned and titled alike.
std::unique_ptr<Tgeneric_y_field> auxiliary_window(Tmain& owner, const QString& caption, float value)
{
    auto window = std::make_unique<Tgeneric_y_field>(&owner);
    window->setWindowTitle(caption);
    window->set_range(owner.dev_min, owner.dev_max, owner.dev_nop, owner.dev_spec);
    std::fill(window->y_data.begin(), window->y_data.end(), value);
    window->plotpara.title = caption;
    window->plotpara.x_axis.data_min = 400;
    window->plotpara.x_axis.data_max = 900;
    window->plotpara.x_axis.tick_length = 100;
    return window;
}

QLabel* red_bold_label(QWidget& parent, QHBoxLayout& layout, const QString& text)
{
    auto* label = new QLabel(text, &parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: red"));
    layout.addWidget(label);
    return label;
}

// The five-digit counter of continuous export.
QString five_digits(int32_t count)
{
    const QString digits = QString::number(count);
    return digits.size() >= 5 ? digits : QString(5 - digits.size(), QLatin1Char('0')) + digits;
}

float value_or(const std::vector<float>& values, int32_t i, float fallback)
{
    return i >= 0 && size_t(i) < values.size() ? values[size_t(i)] : fallback;
}

}  // namespace main_unit_window
}  // namespace

measured_scene scene_of_measurement_kind(int32_t kind)
{
    using namespace measurement_kind;
    if (kind == dark || (kind > hdr_dark && kind < hdr_reference))
        return measured_scene::dark;
    if (kind == background || (kind > hdr_reference && kind < hdr_sample))
        return measured_scene::reference;
    return measured_scene::sample;
}

Tmain::Tmain(QWidget* owner) : Tgeneric_y_field(owner), ring_buffer(std::make_unique<poi_spectrum_ring_buffer>())
{
    using namespace main_unit_window;
    ring_buffer->set_buffer_size(1);
    ring_buffer->set_buffer_position(-1);

    set_range(dev_min, dev_max, dev_nop, dev_spec);
    set_zero();
    plotpara.title = QStringLiteral("Measured spectrum");
    set_axis(plotpara.x_axis, plotpara.x_axis.text, plotpara.x_axis.unit_str, 400, 900, 100, 0);
    set_axis(plotpara.y_axis, QStringLiteral("Spectrum"), QString(), 0, 1, 0.2f, 1);

    dark = auxiliary_window(*this, QStringLiteral("Dark spectrum"), 0);
    set_axis(dark->plotpara.y_axis, QStringLiteral("Detector signal"), QStringLiteral("counts"), 0, 100, 20, 0);
    ref = auxiliary_window(*this, QStringLiteral("Background spectrum"), 1);
    set_axis(ref->plotpara.y_axis, QStringLiteral("Detector signal"), QStringLiteral("counts"), 0, 4096, 500, 0);
    corr = auxiliary_window(*this, QStringLiteral("Correction factor"), 1);
    set_axis(corr->plotpara.y_axis, QStringLiteral("Correction factor"), QString(), 0, 1, 0.2f, 1);
    raw = std::make_unique<Tgeneric_y_field>(this);
    raw->setWindowTitle(QStringLiteral("Raw spectrum"));
    raw->plotpara.title = QStringLiteral("Raw spectrum");
    raw->set_range(dev_min, dev_max, dev_nop, dev_spec);
    std::fill(raw->y_data.begin(), raw->y_data.end(), 1.0f);

    signal_check_set_default_values();
    straylight_set_default_values();
    nonlinearity_coefficients_set_default_values();
    dynamic_dark_correction_set_default_values();
    glass_gap_set_default_values();
    hdr_default_values();

    Timer2 = new QTimer(this);
    Timer2->setInterval(timer_interval_ms);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    build_window();
}

Tmain::~Tmain() = default;

// ---- The window ----

void Tmain::build_window()
{
    using namespace main_unit_window;
    printerbutton->hide();
    printersetupbutton->hide();
    const auto button = [this](const QString& hint, const QString& caption, auto handler) {
        QToolButton* made = add_speed_button(hint, QIcon(), caption);
        connect(made, &QToolButton::clicked, this, handler);
        return made;
    };
    Reflectance = button(QStringLiteral("Measure Reflectance"), QStringLiteral("R"), [this] { ReflectanceClick(); });
    Transmittance =
        button(QStringLiteral("Measure Transmittance"), QStringLiteral("T"), [this] { TransmittanceClick(); });
    Emission = button(QStringLiteral("Measure Emission"), QStringLiteral("E"), [this] { EmissionClick(); });
    DarkSpectrum =
        button(QStringLiteral("Measure Darkspectrum"), QStringLiteral("D"), [this] { DarkSpectrumClick(); });
    Background = button(QStringLiteral("Measure Background"), QStringLiteral("B"), [this] { BackgroundClick(); });
    timer_led = button(QString(), QStringLiteral("Timer"), [this] { timer_ledClick(); });
    timer_led->setCheckable(true);
    conf_button = button(QString(), QStringLiteral("Conf."), [this] { edit_parameters(); });
    scan_button = button(QString(), QStringLiteral("Scan"), [this] { scan_buttonClick(); });
    learn_button = button(QString(), QStringLiteral("Learn"), [this] { learn_buttonClick(); });
    last_filename = new QLabel(QStringLiteral("No data exported"), Panel2);
    add_tool_bar_control(last_filename);

    auto* status = new QWidget(drawing_panel);
    auto* layout = new QHBoxLayout(status);
    layout->setContentsMargins(4, 0, 4, 0);
    dark_ok_label = red_bold_label(*status, *layout, QString());
    background_ok_label = red_bold_label(*status, *layout, QString());
    signal_ok_label = red_bold_label(*status, *layout, QString());
    stability_check_label = red_bold_label(*status, *layout, QStringLiteral("Stability check off"));
    layout->addStretch();
    // The bottom panel, below the drawing, as wide as the window and as high as its labels.
    status->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    static_cast<QBoxLayout*>(drawing_panel->layout())->addWidget(status);

    Range1->setEnabled(false);
    Range1->setVisible(false);
    disconnect(tofile1, nullptr, nullptr, nullptr);
    connect(tofile1, &QAction::triggered, this, [this] { Export1Click(); });
    build_show_and_timer_menus();
    build_options_menu();
}

void Tmain::build_show_and_timer_menus()
{
    const auto menu = [this](const QString& caption) {
        auto* made = new QMenu(caption, this);
        MainMenu1->insertMenu(Help1, made);
        return made;
    };
    Show1 = menu(QStringLiteral("Show"));
    connect(Show1->addAction(QStringLiteral("Dark Spectrum")), &QAction::triggered, this,
            [this] { DarkSpectrum1Click(); });
    connect(Show1->addAction(QStringLiteral("Background Spectrum")), &QAction::triggered, this,
            [this] { ReferenceSpectrum1Click(); });
    connect(Show1->addAction(QStringLiteral("Correction Spectrum")), &QAction::triggered, this,
            [this] { CorrectionSpectrum1Click(); });
    connect(Show1->addAction(QStringLiteral("Raw Spectrum")), &QAction::triggered, this,
            [this] { RawSpectrum1Click(); });
    connect(Show1->addAction(QStringLiteral("Parameters")), &QAction::triggered, this,
            [this] { Parameters1Click(); });

    Timer1 = menu(QStringLiteral("Timer"));
    connect(Timer1->addAction(QStringLiteral("On")), &QAction::triggered, this,
            [this] { start_continuous_recording(); });
    connect(Timer1->addAction(QStringLiteral("Off")), &QAction::triggered, this,
            [this] { stop_continuous_recording(); });
    connect(Timer1->addAction(QStringLiteral("Interval")), &QAction::triggered, this, [this] { set_timer_interval(); });
    Timer1->addSeparator();
    auto* kinds = new QActionGroup(this);
    const auto kind = [this, kinds](const QString& caption) {
        QAction* item = Timer1->addAction(caption);
        item->setCheckable(true);
        kinds->addAction(item);
        return item;
    };
    timer_reflectance = kind(QStringLiteral("Reflectance"));
    timer_transmittance = kind(QStringLiteral("Transmittance"));
    timer_emission = kind(QStringLiteral("Emission"));
    timer_reflectance->setChecked(true);
    Timer1->addSeparator();
    export_to_file = Timer1->addAction(QStringLiteral("Export to file"));
    export_to_file->setCheckable(true);
    increment_filename = Timer1->addAction(QStringLiteral("Increment filename"));
    increment_filename->setCheckable(true);

    Test1 = menu(QStringLiteral("Test"));
    connect(Test1->addAction(QStringLiteral("HDR dark")), &QAction::triggered, this, [this] { hdr_dark_all(); });
    connect(Test1->addAction(QStringLiteral("HDR reference")), &QAction::triggered, this,
            [this] { hdr_reference_all(); });
    connect(Test1->addAction(QStringLiteral("HDR sample")), &QAction::triggered, this, [this] { hdr_sample_all(); });
    // Offered without an action: shown, never enabled.
    Test1->addAction(QStringLiteral("Show HDR dark 1"))->setEnabled(false);
}

// ---- Virtual operations ----

void Tmain::DarkSpectrum1Click()
{
    dark->show();
}

void Tmain::ReferenceSpectrum1Click()
{
    ref->show();
}

void Tmain::CorrectionSpectrum1Click()
{
    corr->show();
}

void Tmain::Parameters1Click()
{
    edit_parameters();
}

void Tmain::RawSpectrum1Click()
{
    raw->show();
}

void Tmain::show_error()
{
    show_message(QStringLiteral("Error! Type: ") + QString::number(type_of_error));
}

bool Tmain::delivers(const std::function<void()>& recording)
{
    data_ready = false;
    recording();
    return data_ready;
}

void Tmain::get_OK()
{
    OK = true;
}

void Tmain::DarkSpectrumClick()
{
    acquire_dark();
}

void Tmain::EmissionClick()
{
    measure_and_name_axis(measurement_kind::emission, QStringLiteral("Emission"), QStringLiteral("a.u."));
}

void Tmain::ReflectanceClick()
{
    acquire_sample();
}

void Tmain::TransmittanceClick()
{
    measure_and_name_axis(measurement_kind::transmittance, QStringLiteral("Transmittance"), QString());
}

void Tmain::BackgroundClick()
{
    acquire_background();
}

void Tmain::start_continuous_recording()
{
    if (stability_check)
        initialize_ring_buffer();
    Timer2->start();
    timer_led->setChecked(true);
    file_count = 1;
}

void Tmain::stop_continuous_recording()
{
    Timer2->stop();
    timer_led->setChecked(false);
}

void Tmain::Export1Click()
{
    Tgeneric_y_field::Export1Click();
    last_filename->setText(export_dialog.file_name);
}

void Tmain::Timer2Timer()
{
    const uint64_t said_before = message_boxes_shown();
    if (timer_transmittance->isChecked())
        TransmittanceClick();
    else if (timer_emission->isChecked())
        EmissionClick();
    else
        ReflectanceClick();
    // A cycle that had to tell the user something would tell it again at every later tick.
    if (message_boxes_shown() != said_before && Timer2->isActive())
        end_continuous_recording();
}

void Tmain::edit_parameters()
{
    show_message(QStringLiteral("No parameters to edit!"));
    spectrometer_ready = true;
}

bool Tmain::start_raw_spectrum()
{
    if (busy) {
        std::fill(y_data.begin(), y_data.end(), typ == measurement_kind::background ? 1.0f : 0.0f);
        return false;
    }
    busy = true;
    data_ready = false;
    measure_raw_spectrum();
    return true;
}

void Tmain::measure_raw_spectrum()
{
    const measuring_scene in_front(scene_of_measurement_kind(typ));
    raw_spectrum();
}

void Tmain::record_data()
{
    if (busy)
        return;
    if (!spectrometer_ready) {
        simulated_cycle();
        return;
    }
    busy = true;
    data_ready = false;
    struct busy_until_return {
        bool& flag;
        ~busy_until_return() { flag = false; }
    } const guard{busy};
    try {
        measure_raw_spectrum();
        get_OK();
        if (OK && stability_check)
            do_stability_check_on_new_raw_data(OK);
        if (OK) {
            if (learning) {
                copy_raw_data_to_y_data();
                redraw();
            } else {
                take_raw_data();
            }
            data_ready = true;
            export_data();
        }
        check_signal(float(min_signal), float(max_signal));
    } catch (const std::exception& error) {
        show_message(QString::fromLocal8Bit(error.what()));
    }
}

void Tmain::simulated_cycle()
{
    busy = true;
    QString level_text = QStringLiteral("5000");
    dialogs().input_box(QStringLiteral("Spectrometer ") + windowTitle()
                            + QStringLiteral(" not initialized! Generating simulated data ..."),
                        QStringLiteral("Enter average: "), level_text);
    const auto level = float(get_integer_from_string(level_text));
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (float& value : raw->y_data)
        value = level + 5.0f * uniform(random_gauss_engine());
    take_raw_data();
    data_ready = true;
    export_data();
    check_signal(float(min_signal), float(max_signal));
    busy = false;
}

void Tmain::export_data()
{
    if (!export_to_file->isChecked() || !Timer2->isActive()) {
        last_filename->setText(QStringLiteral("Not saved yet"));
        return;
    }
    const QString file_name = automatic_export_file_name();
    if (increment_filename->isChecked())
        ++file_count;
    switch (export_dialog.filter_index) {
    case 1:
        export_standard_2(file_name);
        break;
    case 2:
        export_xy_2(file_name);
        break;
    default:
        if (!export_data_to_file(*this, file_name, export_dialog.filter_index)) {
            last_filename->setText(QStringLiteral("Not saved yet"));
            return;
        }
    }
    last_filename->setText(file_name);
}

QString Tmain::automatic_export_file_name() const
{
    const QString& file_name = export_dialog.file_name;
    if (!increment_filename->isChecked())
        return file_name;
    const qsizetype last_separator = std::max(file_name.lastIndexOf(QLatin1Char('/')), file_name.lastIndexOf(QLatin1Char('\\')));
    qsizetype dot = file_name.lastIndexOf(QLatin1Char('.'));
    if (dot <= last_separator)
        dot = file_name.size();
    return file_name.left(dot) + main_unit_window::five_digits(file_count) + file_name.mid(dot);
}

void Tmain::raw_spectrum()
{
    raw->set_range(dev_min, dev_max, dev_nop, dev_spec);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (float& value : raw->y_data)
        value = 100.0f + 10000.0f * uniform(random_gauss_engine());
    if (raw->y_data.empty())
        return;
    const auto [smallest, largest] = std::minmax_element(raw->y_data.begin(), raw->y_data.end());
    min_signal = int32_t(std::lround(*smallest));
    max_signal = int32_t(std::lround(*largest));
}

float Tmain::single_wavelength(int32_t, float, bool)
{
    return 0.0f;
}

void Tmain::import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor)
{
    if (import_data_from_file(*corr, file_name, format, option))
        corr->multiply_by(factor);
}

void Tmain::import_dark_spectrum(const QString& file_name, int32_t format, int32_t option, float factor)
{
    if (import_data_from_file(*dark, file_name, format, option))
        dark->multiply_by(factor);
}

void Tmain::import_background_spectrum(const QString& file_name, int32_t format, int32_t option, float factor)
{
    if (import_data_from_file(*ref, file_name, format, option))
        ref->multiply_by(factor);
}

void Tmain::export_correction_spectrum(const QString& file_name, int32_t format)
{
    export_data_to_file(*corr, file_name, format);
}

void Tmain::export_dark_spectrum(const QString& file_name, int32_t format)
{
    export_data_to_file(*dark, file_name, format);
}

void Tmain::export_background_spectrum(const QString& file_name, int32_t format)
{
    export_data_to_file(*ref, file_name, format);
}

void Tmain::set_integration_time(int32_t) {}

void Tmain::set_averaging(int32_t) {}

void Tmain::acquire_dark()
{
    typ = measurement_kind::dark;
    record_data();
}

void Tmain::acquire_background()
{
    typ = measurement_kind::background;
    record_data();
}

void Tmain::acquire_sample()
{
    measure_and_name_axis(measurement_kind::reflectance, QStringLiteral("Reflectance"), QString());
}

void Tmain::take_window_range_as_device_range()
{
    dev_min = min;
    dev_max = max;
    dev_nop = no_points;
    dev_spec = spectral_unit;
}

void Tmain::measure_and_name_axis(int32_t kind, const QString& axis_text, const QString& unit)
{
    typ = kind;
    record_data();
    plotpara.y_axis.text = axis_text;
    plotpara.y_axis.unit_str = unit;
}

// ---- Evaluation ----

void Tmain::take_raw_data()
{
    using namespace main_unit_window;
    compute_dark_signal_factor();
    const float f = dark_signal_factor;
    const std::vector<float>& r = raw->y_data;
    set_range(raw->min, raw->max, raw->no_points, raw->spectral_unit);
    switch (typ) {
    case measurement_kind::reflectance:
        evaluate_against_background(true);
        break;
    case measurement_kind::transmittance:
        evaluate_against_background(false);
        break;
    case measurement_kind::emission:
        for (int32_t i = 0; i < no_points; ++i)
            y_data[size_t(i)] = r[size_t(i)] - f * value_or(dark->y_data, i, 0);
        break;
    case measurement_kind::dark:
        dark->set_range(raw->min, raw->max, raw->no_points, raw->spectral_unit);
        dark->y_data = r;
        dark_min = min_signal;
        dark_max = max_signal;
        break;
    case measurement_kind::background: {
        const std::vector<float> d = dark->y_data;
        ref->set_range(raw->min, raw->max, raw->no_points, raw->spectral_unit);
        for (int32_t i = 0; i < ref->no_points; ++i)
            ref->y_data[size_t(i)] = r[size_t(i)] - f * value_or(d, i, 0);
        background_min = min_signal;
        background_max = max_signal;
        break;
    }
    case measurement_kind::raw:
        y_data = r;
        break;
    default:
        if (typ > measurement_kind::hdr_dark && typ < measurement_kind::hdr_sample + 100
            && typ % 100 != 0)
            store_hdr_counts();
        return;
    }
    if (typ == measurement_kind::dark)
        dark->redraw();
    else if (typ == measurement_kind::background)
        ref->redraw();
    else {
        redraw();
        signal_min = min_signal;
        signal_max = max_signal;
    }
    note_check_range_average();
}

void Tmain::evaluate_against_background(bool with_correction)
{
    using namespace main_unit_window;
    for (int32_t i = 0; i < no_points; ++i) {
        const float c = with_correction ? corr->interpol(wavenumber_from_point(i)) : 1.0f;
        const float background = std::max(value_or(ref->y_data, i, 0), 0.01f);
        y_data[size_t(i)] = c * (raw->y_data[size_t(i)] - dark_signal_factor * value_or(dark->y_data, i, 0)) / background;
    }
}

void Tmain::copy_raw_data_to_y_data()
{
    set_range(raw->min, raw->max, raw->no_points, raw->spectral_unit);
    y_data = raw->y_data;
}

void Tmain::copy_spectrum_to_y_data()
{
    using namespace main_unit_window;
    set_range(raw->min, raw->max, raw->no_points, raw->spectral_unit);
    for (int32_t i = 0; i < no_points; ++i) {
        const float d = value_or(dark->y_data, i, 0);
        const float b = value_or(ref->y_data, i, 0);
        y_data[size_t(i)] = b == d ? 0.0f : (raw->y_data[size_t(i)] - d) / (b - d);
    }
}

void Tmain::initialize_subobjects()
{
    set_range(dev_min, dev_max, dev_nop, dev_spec);
    set_zero();
    for (Tgeneric_y_field* field : {dark.get(), raw.get(), ref.get()}) {
        field->set_range(dev_min, dev_max, dev_nop, dev_spec);
        std::fill(field->y_data.begin(), field->y_data.end(), field == ref.get() ? 1.0f : 0.0f);
    }
    for (Tgeneric_y_field* field : {static_cast<Tgeneric_y_field*>(this), dark.get(), ref.get(), raw.get()})
        field->auto_scale_graphics(true, true);
    redraw();
    ole_raw_data.assign(size_t(std::max(dev_nop, 0)), 0.0f);
    ole_spectral_points.assign(size_t(std::max(dev_nop, 0)), 0.0f);
}

float Tmain::raw_maximum() const
{
    const std::vector<float>& r = raw->y_data;
    return r.empty() ? 0.0f : *std::max_element(r.begin(), r.end());
}

float Tmain::raw_minimum() const
{
    const std::vector<float>& r = raw->y_data;
    return r.empty() ? 0.0f : *std::min_element(r.begin(), r.end());
}

float Tmain::raw_average() const
{
    const std::vector<float>& r = raw->y_data;
    double sum = 0.0;
    for (float value : r)
        sum += value;
    return r.empty() ? 0.0f : float(sum / double(r.size()));
}

void Tmain::compute_integrating_sphere_ratio(const std::vector<std::vector<float>>& buffers, bool with_correction)
{
    if (buffers.size() < 5) {
        std::fill(y_data.begin(), y_data.end(), 0.0f);
        return;
    }
    const auto& b = buffers;
    const size_t n = y_data.size();
    const auto has_zero = [n](const std::vector<float>& buffer) {
        return std::any_of(buffer.begin(), buffer.begin() + ptrdiff_t(n), [](float v) { return v == 0.0f; });
    };
    if (b[1].size() < n || b[2].size() < n || b[3].size() < n || b[4].size() < n || has_zero(b[1]) ||
        has_zero(b[4])) {
        show_message(QStringLiteral("Integrating sphere ratios not computed: the spectrum buffers 1 to 4 must cover "
                                    "every point of the spectrum, with no zero in buffers 1 and 4."));
        return;
    }
    for (size_t k = 0; k < n; ++k) {
        const float c = with_correction ? corr->interpol(wavenumber_from_point(int32_t(k))) : 1.0f;
        y_data[k] = b[2][k] * b[3][k] / b[1][k] / b[4][k] * c;
    }
}

void Tmain::add_to_accumulated_spectral_data(const Tgeneric_y_field& field)
{
    for (size_t i = 0; i < std::min(accumulated_spectral_data.size(), field.y_data.size()); ++i)
        accumulated_spectral_data[i] += field.y_data[i];
    ++spectrum_accumulation_counter;
}

void Tmain::copy_accumulated_spectral_data_to_object(std::vector<float>& target) const
{
    if (spectrum_accumulation_counter <= 0)
        return;
    for (size_t i = 0; i < std::min(accumulated_spectral_data.size(), target.size()); ++i)
        target[i] = accumulated_spectral_data[i] / float(spectrum_accumulation_counter);
}

void Tmain::set_accumulated_spectral_data_to_zero()
{
    std::fill(accumulated_spectral_data.begin(), accumulated_spectral_data.end(), 0.0f);
}

// ---- Continuous recording ----

void Tmain::set_timer_interval()
{
    QString text = QString::number(Timer2->interval());
    for (;;) {
        QString answer = text;
        if (!dialogs().input_box(QStringLiteral("Timer setting"), QStringLiteral("Enter timer interval"), answer))
            return;
        int32_t interval = 0;
        if (integer_from_string(answer.left(10).trimmed(), interval)) {
            Timer2->setInterval(interval);
            return;
        }
        show_message(QStringLiteral("Wrong user input. Try again"));
    }
}

void Tmain::timer_ledClick()
{
    if (Timer2->isActive())
        stop_continuous_recording();
    else
        start_continuous_recording();
}
