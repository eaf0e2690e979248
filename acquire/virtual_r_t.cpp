#include "acquire/virtual_r_t.h"

#include "acquire/virtual_r_t_parameters.h"
#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/spectral_unit.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/poi.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <cmath>

namespace {
namespace virtual_r_t_unit {

enum quantity { dark_quantity, light_source_quantity, detector_quantity, alignment_quantity };

constexpr float smallest_background = 1e-10f;

const std::array<QString, 4> incorrect_formula{
    QStringLiteral("Dark spectrum formula incorrect: "), QStringLiteral("Light source spectrum formula incorrect: "),
    QStringLiteral("Detector spectrum formula incorrect: "), QStringLiteral("Alignment formula incorrect: ")};

const std::array<QString, 4> check_formula{
    QStringLiteral("Error: Check formula for dark spectrum!"), QStringLiteral("Error: Check formula for light source spectrum!"),
    QStringLiteral("Error: Check formula for detector sensitivity!"), QStringLiteral("Error: Check formula for alignment factor!")};

const std::array<QString, 4> parameter_name{QStringLiteral("dark spectrum parameter C1"), QStringLiteral("light source parameter C1"),
                                            QStringLiteral("detector spectrum parameter C1"), QStringLiteral("alignment parameter C1")};

QString general(float value)
{
    return float_to_text_general(value, 7);
}

}  // namespace virtual_r_t_unit
}  // namespace

// The parsed formulas of one acquisition and their drawn parameters.
struct Tvirtual_r_t::simulation {
    std::array<formula_tree, 4> trees;
    std::array<float, 4> c1{};

    ~simulation()
    {
        for (formula_tree& tree : trees)
            delete_function(tree);
    }
    float value(int which, float x) const
    {
        return float(function_call_complete(trees[size_t(which)].get(), x, 0, 0, 0, 0, 0, 0, c1[size_t(which)], 0, 0, 0, 0, 0));
    }
    // L S A at x.
    float light(float x) const
    {
        using namespace virtual_r_t_unit;
        return value(light_source_quantity, x) * value(detector_quantity, x) * value(alignment_quantity, x);
    }
};

Tvirtual_r_t::Tvirtual_r_t(QWidget* owner) : Tmain(owner)
{
    setWindowTitle(QStringLiteral("Virtual spectrometer"));
    sample_spectrum = std::make_unique<Tgeneric_y_field>(this);
    sample_spectrum->setWindowTitle(QStringLiteral("Sample spectrum"));
    sample_spectrum->plotpara.title = QStringLiteral("Sample spectrum");
    sample_spectrum->set_range(dev_min, dev_max, dev_nop, dev_spec);

    Reflectance->setText(QStringLiteral("Acquire"));
    disconnect(Reflectance, nullptr, this, nullptr);
    connect(Reflectance, &QToolButton::clicked, this, [this] { acquire_sample(); });
    for (QToolButton* hidden : {Transmittance, Emission, DarkSpectrum, Background})
        hidden->setVisible(false);
    New1->setVisible(false);
    Options->setVisible(false);
    Import1->menuAction()->setVisible(false);
    Range1->setEnabled(true);
    Range1->setVisible(true);
    disconnect(Range1, nullptr, this, nullptr);
    connect(Range1, &QAction::triggered, this, [this] { Range1Click(); });
    Show1->addSeparator();
    connect(Show1->addAction(QStringLiteral("Sample spectrum")), &QAction::triggered, this, [this] { sample_specClick(); });
}

std::array<QString*, 4> Tvirtual_r_t::formulas()
{
    return {&dark_formula, &light_source_formula, &detector_formula, &alignment_formula};
}

std::array<float*, 4> Tvirtual_r_t::means()
{
    return {&dark_parameter, &light_source_parameter, &detector_parameter, &alignment_parameter};
}

std::array<float*, 4> Tvirtual_r_t::sigmas()
{
    return {&dark_parameter_sigma, &light_source_parameter_sigma, &detector_parameter_sigma, &alignment_parameter_sigma};
}

bool Tvirtual_r_t::formulas_parse(simulation& parsed, int count)
{
    bool all = true;
    for (int k = 0; k < count; ++k) {
        parsed.trees[size_t(k)] = FunktionsAnalyse(*formulas()[size_t(k)]);
        if (!parsed.trees[size_t(k)]) {
            show_message(virtual_r_t_unit::incorrect_formula[size_t(k)] + QStringLiteral("\n\r") + *formulas()[size_t(k)]);
            all = false;
        }
    }
    return all;
}

void Tvirtual_r_t::take_device_range(Tgeneric_y_field& field) const
{
    field.set_range(dev_min, dev_max, dev_nop, dev_spec);
}

void Tvirtual_r_t::compute_dark(simulation& parsed)
{
    using namespace virtual_r_t_unit;
    parsed.c1[dark_quantity] = random_gauss(dark_parameter, dark_parameter_sigma);
    for (int32_t i = 0; i < no_points && size_t(i) < dark->y_data.size(); ++i)
        dark->y_data[size_t(i)] = parsed.value(dark_quantity, 1e7f / wavenumber_from_point(i));
}

void Tvirtual_r_t::compute_background(simulation& parsed)
{
    for (int k = 0; k < 4; ++k)
        parsed.c1[size_t(k)] = random_gauss(*means()[size_t(k)], *sigmas()[size_t(k)]);
    for (int32_t i = 0; i < no_points && size_t(i) < ref->y_data.size(); ++i) {
        const float nu = wavenumber_from_point(i);
        const float x = 1e7f / nu;
        const float dark_value = size_t(i) < dark->y_data.size() ? dark->y_data[size_t(i)] : 0.0f;
        ref->y_data[size_t(i)] = corr->interpol(nu) * parsed.light(x) + parsed.value(virtual_r_t_unit::dark_quantity, x) - dark_value;
    }
}

void Tvirtual_r_t::compute_sample(simulation& parsed)
{
    using namespace virtual_r_t_unit;
    for (int k = 0; k < 4; ++k)
        parsed.c1[size_t(k)] = random_gauss(*means()[size_t(k)], *sigmas()[size_t(k)]);
    for (int32_t i = 0; i < no_points && size_t(i) < raw->y_data.size() && size_t(i) < y_data.size(); ++i) {
        const float nu = wavenumber_from_point(i);
        const float x = 1e7f / nu;
        const float raw_value = sample_spectrum->interpol(nu) * parsed.light(x) + parsed.value(dark_quantity, x);
        raw->y_data[size_t(i)] = raw_value;
        const float dark_value = size_t(i) < dark->y_data.size() ? dark->y_data[size_t(i)] : 0.0f;
        const float ref_value = size_t(i) < ref->y_data.size() ? ref->y_data[size_t(i)] : 0.0f;
        y_data[size_t(i)] = std::fabs(ref_value) < smallest_background ? 0.0f : corr->interpol(nu) * (raw_value - dark_value) / ref_value;
    }
}

void Tvirtual_r_t::acquire_dark()
{
    take_device_range(*dark);
    simulation parsed;
    if (formulas_parse(parsed, 1))
        compute_dark(parsed);
    redraw();
}

void Tvirtual_r_t::acquire_background()
{
    busy = true;
    data_ready = false;
    take_device_range(*ref);
    simulation parsed;
    if (formulas_parse(parsed, 4)) {
        compute_background(parsed);
        data_ready = true;
        busy = false;
        export_data();
    }
    busy = false;
    redraw();
}

void Tvirtual_r_t::acquire_sample()
{
    busy = true;
    data_ready = false;
    take_device_range(*raw);
    simulation parsed;
    if (formulas_parse(parsed, 4)) {
        compute_sample(parsed);
        data_ready = true;
        busy = false;
        export_data();
    }
    busy = false;
    redraw();
}

void Tvirtual_r_t::record_data()
{
    for (Tgeneric_y_field* field : {dark.get(), ref.get(), raw.get()})
        take_device_range(*field);
    simulation parsed;
    if (formulas_parse(parsed, 4)) {
        compute_dark(parsed);
        compute_background(parsed);
        compute_sample(parsed);
        export_data();
    }
    redraw();
}

void Tvirtual_r_t::edit_parameters()
{
    using namespace virtual_r_t_unit;
    Tvirtual_r_t_parameters dialog(this);
    for (size_t k = 0; k < 4; ++k) {
        dialog.formula_edits[k]->setText(*formulas()[k]);
        dialog.mean_edits[k]->setText(general(*means()[k]));
        dialog.sigma_edits[k]->setText(general(*sigmas()[k]));
    }
    // The editors keep what was typed from one round to the next.
    while (run_modal(dialog) == QDialog::Accepted) {
        QStringList failures;
        for (size_t k = 0; k < 4; ++k) {
            *formulas()[k] = dialog.formula_edits[k]->text();
            formula_tree tree = FunktionsAnalyse(*formulas()[k]);
            if (!tree)
                failures << check_formula[k];
            delete_function(tree);
        }
        for (size_t k = 0; k < 4; ++k) {
            if (!number_from_string(dialog.mean_edits[k]->text(), *means()[k]))
                failures << QStringLiteral("Error: Check mean value of ") + parameter_name[k];
            if (!number_from_string(dialog.sigma_edits[k]->text(), *sigmas()[k]))
                failures << QStringLiteral("Error: Check standard deviation value of ") + parameter_name[k];
        }
        for (const QString& failure : failures)
            show_message(failure);
        if (failures.isEmpty())
            return;
    }
}

void Tvirtual_r_t::Range1Click()
{
    Tgeneric_y_field::Range1Click();
    take_window_range_as_device_range();
}

void Tvirtual_r_t::sample_specClick()
{
    sample_spectrum->setWindowTitle(windowTitle() + QStringLiteral(" Sample spectrum"));
    sample_spectrum->show();
}

void Tvirtual_r_t::store_config(QIODevice& stream)
{
    Tmain::store_config(stream);
    for (QString* formula : formulas())
        save_string_to_stream(*formula, stream);
    for (const auto& values : {means(), sigmas()})
        for (float* value : values)
            write_single(stream, *value);
    sample_spectrum->store_config(stream);
}

void Tvirtual_r_t::load_config(QIODevice& stream)
{
    Tmain::load_config(stream);
    for (QString* formula : formulas())
        load_checked_string(*formula, stream);
    for (const auto& values : {means(), sigmas()})
        for (float* value : values)
            *value = read_single(stream);
    sample_spectrum->load_config(stream);
}
