/*
 * Rewrites a sampled curve in place, where the values in y_data lie on an even grid of no_points
 * steps from min to max. Operations that keep the grid go through transform, three_point_rule or
 * recalc. Averaging and the power spectrum build their result in a local vector first, then set
 * min, max and the point count, and move the vector in last. The curves C1 to C4 are read by
 * interpolation at the factory's own abscissas, so their grids need not match it. Batch processing
 * loads each file into C1, runs the formula and exports, so the factory's grid decides the points
 * written.
 */
#include "objects/data_factory.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/numerics/fft.h"
#include "foundation/plot/page_transform.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/spectrum_import_export.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>

#include <cmath>

namespace {
namespace data_factory_unit {

// Doubling from 512 keeps the transform length a power of two.
constexpr int32_t first_fft_length = 512;

// The file's full path without its last extension, then "_processed.spc".
QString processed_name(const QString& path)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    // The suffix counts from the last dot only: "a/b.tar.gz" has 10 characters and suffix "gz", so
    // the first 7 remain, "a/b.tar". An empty suffix means either no dot, where the path is kept
    // whole, or a trailing dot, which is cut off.
    const QString stem = suffix.isEmpty() && !path.endsWith(QLatin1Char('.')) ? path : path.left(path.size() - suffix.size() - 1);
    return stem + QStringLiteral("_processed.spc");
}

// A hidden curve of the factory with a copy of its plot parameters.
template <class Curve>
Curve* hidden_curve(Ty_field1& factory, const QString& caption)
{
    auto* curve = new Curve(&factory);
    curve->setWindowTitle(caption);
    curve->plotpara.copy_from_object(factory.plotpara);
    // A child widget that was hidden explicitly stays hidden when its parent is shown, so the
    // curve appears only through its own button.
    curve->hide();
    return curve;
}

}  // namespace data_factory_unit
}  // namespace

using namespace data_factory_unit;

// Members are initialised in the order of their declaration in the class, not of this list. That
// order sets the sequence of the buttons, and Peaksearch1 must stay declared before the four
// actions it creates.
Ty_field1::Ty_field1(QWidget* owner)
    : Ty_field(owner),
      SpeedButton3(add_speed_button(QString(), QIcon(), QStringLiteral("Apply formula"))),
      SpeedButton4(add_speed_button(QString(), QIcon(), QStringLiteral("-log(Y)"))),
      SpeedButton5(add_speed_button(QString(), QIcon(), QStringLiteral("10^(-Y)"))),
      SpeedButton6(add_speed_button(QString(), QIcon(), QStringLiteral("1-Y"))),
      SpeedButton7(add_speed_button(QString(), QIcon(), QStringLiteral("Average 3 pts"))),
      SpeedButton8(add_speed_button(QString(), QIcon(), QStringLiteral("Smooth 3 pts"))),
      SpeedButton9(add_speed_button(QString(), QIcon(), QStringLiteral("1-C1-C2"))),
      SpeedButton10(add_speed_button(QString(), QIcon(), QStringLiteral("FFT power"))),
      SpeedButton11(add_speed_button(QString(), QIcon(), QStringLiteral("C1"))),
      SpeedButton12(add_speed_button(QString(), QIcon(), QStringLiteral("C2"))),
      SpeedButton13(add_speed_button(QString(), QIcon(), QStringLiteral("C3"))),
      SpeedButton14(add_speed_button(QString(), QIcon(), QStringLiteral("FFT pow. C1"))),
      SpeedButton15(add_speed_button(QString(), QIcon(), QStringLiteral("Differentiate"))),
      SpeedButton16(add_speed_button(QString(), QIcon(), QStringLiteral("C4 (Spline)"))),
      SpeedButton17(add_speed_button(QString(), QIcon(), QStringLiteral("Find peaks"))),
      Peaksearch1(new QMenu(QStringLiteral("Peak search"), this)),
      PositionrangeMinimum1(Peaksearch1->addAction(QStringLiteral("Position range: Minimum"))),
      PositionrangeMaximum1(Peaksearch1->addAction(QStringLiteral("Position range: Maximum"))),
      Peakseparation1(Peaksearch1->addAction(QStringLiteral("Peak separation"))),
      Heightthreshold1(Peaksearch1->addAction(QStringLiteral("Height threshold"))),
      Button1(new QPushButton(this)),
      N4(Import1->addSeparator()),
      Processmanyinputfiles1(Import1->addAction(QStringLiteral("Process many input files")))
{
    // Must run before the curves are created, because hidden_curve copies the plot parameters set
    // up here.
    setup_values();
    f1 = hidden_curve<Tgeneric_y_field>(*this, QStringLiteral("C1"));
    f2 = hidden_curve<Tgeneric_y_field>(*this, QStringLiteral("C2"));
    f3 = hidden_curve<Tgeneric_y_field>(*this, QStringLiteral("C3"));
    s1 = hidden_curve<Tspline_field>(*this, QStringLiteral("C4 (Spline definition)"));
    s1->plotpara_bu.copy_from_object(plotpara);
    Button1->hide();
    auto* options_menu = new QMenu(QStringLiteral("Options"), this);
    options_menu->addMenu(Peaksearch1);
    Options->setMenu(options_menu);
    // The formula "Y" is the identity: applying it leaves the values as they are until the user
    // enters another.
    set_formula(QStringLiteral("Y"));
    setWindowTitle(QStringLiteral("Data factory"));
    OpenDialog1.filter = QStringLiteral("Data factory configuration|*.dtf|All files|*.*");
    ObjectSaveDialog.filter = OpenDialog1.filter;

    connect(SpeedButton3, &QToolButton::clicked, this, [this] { apply_formulaClick(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { minus_log(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { ten_to_minus_y(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { one_minus_y(); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { average_3_points(); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { smooth_3_points(); });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { one_minus_c1_c2(); });
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { fft_power(); });
    connect(SpeedButton11, &QToolButton::clicked, f1, &QWidget::show);
    connect(SpeedButton12, &QToolButton::clicked, f2, &QWidget::show);
    connect(SpeedButton13, &QToolButton::clicked, f3, &QWidget::show);
    connect(SpeedButton14, &QToolButton::clicked, this, [this] { fft_power_c1(); });
    connect(SpeedButton15, &QToolButton::clicked, this, [this] { differentiate(); });
    connect(SpeedButton16, &QToolButton::clicked, s1, &QWidget::show);
    connect(SpeedButton17, &QToolButton::clicked, this, [this] { find_peaks(); });
    // The peak options are passed by reference, so the answer lands in the member itself. The
    // number of decimals is taken at the click and follows later changes of the axis.
    connect(PositionrangeMinimum1, &QAction::triggered, this, [this] {
        ask_peak_option(QStringLiteral("Position range minimum:"), peak_search_min, plotpara.x_axis.decimals + 1);
    });
    connect(PositionrangeMaximum1, &QAction::triggered, this, [this] {
        ask_peak_option(QStringLiteral("Position range maximum:"), peak_search_max, plotpara.x_axis.decimals + 1);
    });
    connect(Peakseparation1, &QAction::triggered, this, [this] {
        ask_peak_option(QStringLiteral("Peak search separation:"), peak_search_width, plotpara.x_axis.decimals + 1);
    });
    connect(Heightthreshold1, &QAction::triggered, this, [this] {
        ask_peak_option(QStringLiteral("Peak height threshold:"), peak_height_threshold, plotpara.y_axis.decimals + 1);
    });
    connect(Processmanyinputfiles1, &QAction::triggered, this, [this] { process_many_input_files(); });
}

void Ty_field1::setup_values()
{
    min = 100;
    max = 900;
    // Comes before the filling loop, which covers y_data in the size it has by then.
    change_no_points(200);
    // Start values are scattered between 0.5 and 0.7, within the y axis from 0 to 1.
    for (float& value : y_data)
        value = 0.5f + 0.2f * static_cast<float>(QRandomGenerator::global()->generateDouble());
    plotpara.title = QString();
    plotpara.frame_mode = 3;
    set_default_axis(plotpara.x_axis, plotpara.x_axis.name, QStringLiteral("x"), 0, 0, 1000, 200,
                     plotpara.x_axis.offset, plotpara.x_axis.len);
    set_default_axis(plotpara.y_axis, plotpara.y_axis.name, QStringLiteral("The data"), 1, 0, 1, 0.2f,
                     plotpara.y_axis.offset, plotpara.y_axis.len);
    backup_plotparas();
}

// Parses the formula anew on each call and does not redraw; that is left to the caller. As Y is
// the present value, repeated calls compound: with "Y*2" a value of 0.3 becomes 0.6, then 1.2.
void Ty_field1::recalc()
{
    delete_function(func);
    func = FunktionsAnalyse(formula());
    if (!func) {
        show_message(QStringLiteral("Error in formula"));
        return;
    }
    for (int32_t i = 0; i < no_points && static_cast<size_t>(i) < y_data.size(); ++i) {
        const float x = wavenumber_from_point(i);
        float& value = y_data[static_cast<size_t>(i)];
        // Only the point's own old value enters the formula, so overwriting y_data during the loop
        // cannot disturb later points.
        const auto computed = static_cast<float>(function_call_complete(
            func.get(), x, value, 0, 0, 0, 0, 0, f1->interpol(x), f2->interpol(x), f3->interpol(x), s1->interpol(x), 0, 0));
        // The test follows the narrowing to single precision, so a result such as 1e39, finite in
        // double precision, is rejected too.
        if (std::isfinite(computed))
            value = computed;
    }
    data_changed = true;
}

void Ty_field1::redraw_all()
{
    paint_mode = 10;
    update_plot();
}

void Ty_field1::transform(const std::function<float(int32_t, float)>& value_of)
{
    for (int32_t i = 0; i < no_points && static_cast<size_t>(i) < y_data.size(); ++i)
        y_data[static_cast<size_t>(i)] = value_of(i, y_data[static_cast<size_t>(i)]);
    redraw_all();
}

// A value of 0.01 becomes 2. Zero gives plus infinity and a negative value NaN; transform stores
// them, having no finite test like that in recalc.
void Ty_field1::minus_log()
{
    transform([](int32_t, float y) { return -std::log10(y); });
}

// The inverse of minus_log: 2 becomes 0.01 again.
void Ty_field1::ten_to_minus_y()
{
    transform([](int32_t, float y) { return std::pow(10.0f, -y); });
}

void Ty_field1::one_minus_y()
{
    transform([](int32_t, float y) { return 1 - y; });
}

// The old values are ignored; only the grid of the factory matters.
void Ty_field1::one_minus_c1_c2()
{
    transform([this](int32_t i, float) {
        const float x = wavenumber_from_point(i);
        return 1 - f1->interpol(x) - f2->interpol(x);
    });
}

void Ty_field1::average_3_points()
{
    const int32_t m = no_points / 3;
    // A single mean would leave a grid of zero width, so at least two triples are required.
    if (m < 2)
        return;
    const float step = (max - min) / static_cast<float>(no_points - 1);
    std::vector<float> averaged(static_cast<size_t>(m));
    for (size_t i = 0; i < averaged.size(); ++i)
        averaged[i] = (y_data[3 * i] + y_data[3 * i + 1] + y_data[3 * i + 2]) / 3;
    // Each mean sits at the middle point of its triple, hence the shift by one old step and a new
    // spacing of three. With 200 points from 100 to 900 the step is 4.02 and m is 66: the grid
    // then runs from 104.02 to 887.94, the place of old point 196. The step must be computed
    // before min changes.
    min += step;
    max = min + 3 * step * static_cast<float>(m - 1);
    change_no_points(m);
    y_data = std::move(averaged);
    redraw_all();
}

void Ty_field1::three_point_rule(const std::function<float(float, float)>& end_rule,
                                 const std::function<float(float, float, float)>& inner_rule)
{
    if (no_points <= 2)
        return;
    // The rules need unchanged neighbours; without this copy, point i would see the already
    // replaced value of point i - 1.
    const std::vector<float> old = y_data;
    const auto n = static_cast<size_t>(no_points);
    // Both ends pass their pair in ascending order, so a difference rule keeps its sign at either
    // end.
    y_data[0] = end_rule(old[0], old[1]);
    y_data[n - 1] = end_rule(old[n - 2], old[n - 1]);
    for (size_t i = 1; i + 1 < n; ++i)
        y_data[i] = inner_rule(old[i - 1], old[i], old[i + 1]);
    redraw_all();
}

// The ends average two values, the inner points three: 0, 3, 0 becomes 1.5, 1, 1.5.
void Ty_field1::smooth_3_points()
{
    three_point_rule([](float a, float b) { return (a + b) / 2; },
                     [](float a, float b, float c) { return (a + b + c) / 3; });
}

// One-sided differences at the ends, central differences over two steps inside: 0, 1, 4 with step
// 1 gives 1, 2, 3. The zero step for fewer than two points is never divided by, since
// three_point_rule returns first.
void Ty_field1::differentiate()
{
    const float step = no_points > 1 ? (max - min) / static_cast<float>(no_points - 1) : 0.0f;
    three_point_rule([step](float a, float b) { return (b - a) / step; },
                     [step](float a, float, float c) { return (c - a) / (2 * step); });
}

// The source may be the factory itself, so its range and values must be used up before min, max
// and y_data are overwritten.
void Ty_field1::power_spectrum_of(const Tgeneric_y_field& source)
{
    const int32_t n = source.no_points;
    if (n <= 2 || source.y_data.size() < static_cast<size_t>(n))
        return;
    int32_t length = first_fft_length;
    while (length < n)
        length *= 2;
    std::vector<float> re(static_cast<size_t>(length));
    std::vector<float> im(static_cast<size_t>(length), 0.0f);
    const double span = double(source.max) - source.min;
    // Resamples the source linearly to the transform length instead of padding with zeros. q is
    // the fractional source index: with 200 points and length 512, sample 100 gives q = 100 * 199
    // / 511 = 38.94, so it lies between points 38 and 39. At the last point no right neighbour
    // exists, so its value is taken directly.
    for (int32_t j = 0; j < length; ++j) {
        const double p = source.min + span * j / (length - 1);
        const double q = (p - source.min) / span * (n - 1);
        const auto k = static_cast<int32_t>(std::trunc(q));
        const auto& y = source.y_data;
        re[static_cast<size_t>(j)] =
            k < 0 ? y[0]
                  : k >= n - 1 ? y[static_cast<size_t>(n - 1)]
                               : static_cast<float>(y[static_cast<size_t>(k)] +
                                                    (q - k) * (y[static_cast<size_t>(k + 1)] - y[static_cast<size_t>(k)]));
    }
    int32_t error = 0;
    FastFT(length, re, im, false, error);
    // Nothing of the factory has been changed yet, so a failed transform leaves its curve intact.
    if (error != 0)
        return;
    // The spectrum of real input is symmetric, so the first half holds all the information.
    std::vector<float> power(static_cast<size_t>(length / 2));
    for (size_t j = 0; j < power.size(); ++j)
        power[j] = re[j] * re[j] + im[j] * im[j];
    // Half the sampling rate: the samples are span / (length - 1) apart. A span of 800 with length
    // 512 gives 511 / 1600 = 0.319.
    max = static_cast<float>((length - 1) / (2 * span));
    min = 0;
    change_no_points(length / 2);
    y_data = std::move(power);
    redraw_all();
}

void Ty_field1::fft_power()
{
    power_spectrum_of(*this);
}

void Ty_field1::fft_power_c1()
{
    power_spectrum_of(*f1);
}

void Ty_field1::find_peaks()
{
    show_message(QStringLiteral("The peak search of the data factory is not available."));
}

void Ty_field1::ask_peak_option(const QString& prompt, float& value, int32_t decimals)
{
    QString text = single_to_string(value, 10, decimals).trimmed();
    float answer = 0;
    // The text survives a failed attempt, so the box comes up again with the user's last entry,
    // and value is written only after a successful conversion.
    do {
        if (!dialogs().input_box(QStringLiteral("Peak search"), prompt, text))
            return;
    } while (!number_from_string(text, answer));
    value = answer;
}

void Ty_field1::process_many_input_files()
{
    int filter_index = import_dialog.filter_index;
    const QStringList files = dialogs().open_file_names(import_dialog.title, import_dialog.initial_dir,
                                                        import_dialog.filter, filter_index);
    for (const QString& file : files) {
        // Each file gets its own copy of the dialog settings, so the shared import_dialog keeps
        // its file name and filter.
        object_file_dialog chosen = import_dialog;
        chosen.file_name = file;
        chosen.filter_index = filter_index;
        if (!QFileInfo(file).isReadable() || !import_action(*f1, chosen)) {
            show_message(QStringLiteral("File not processed: ") + file);
            continue;
        }
        // The input is reachable in the formula as C1. Y still holds the result of the preceding
        // file, so a formula using Y carries values from file to file.
        recalc();
        export_spc(processed_name(file));
    }
    redraw_all();
}

void Ty_field1::store_config(QIODevice& stream)
{
    Ty_field::store_config(stream);
    f1->store_config(stream);
    f2->store_config(stream);
    f3->store_config(stream);
    s1->store_config(stream);
}

// Sections must be read in the order store_config writes them. The check before C4 accepts streams
// that end after C3.
void Ty_field1::load_config(QIODevice& stream)
{
    Ty_field::load_config(stream);
    f1->load_config(stream);
    f2->load_config(stream);
    f3->load_config(stream);
    if (bytes_left(stream) > 0)
        s1->load_config(stream);
}
