#include "materials/bergman_df.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "materials/df_list.h"
#include "materials/mixing_formulas.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <cmath>

namespace {
namespace bergman_df_unit {

// The generation from which the overlay flags are stored.
constexpr float overlay_generation = 3.75f;
constexpr float same_components = 1e-10f;

QString fit_value_text(float value) { return single_to_string(value, 14, -1); }

}  // namespace bergman_df_unit
}  // namespace

using namespace bergman_df_unit;

// ---- TPara_bergman_df ----

TPara_bergman_df::TPara_bergman_df(QWidget* owner)
    : TGeneric_Para_mix_df(owner),
      perc_edit(new QLineEdit(QStringLiteral("0.0"), this)),
      Label4(new QLabel(QStringLiteral("Percolation :"), this)),
      button_spec_dens(new QPushButton(QStringLiteral("Show spectral density"), this)),
      Image1(new QLabel(QStringLiteral("eps = eps_m (1 - f (g0 / t + integral g(n) / (t - n) dn))"), this))
{
    setWindowTitle(QStringLiteral("Parameters for Bergman DF"));
    if (auto* grid = dynamic_cast<QGridLayout*>(layout())) {
        grid->addWidget(Label4, 3, 0);
        grid->addWidget(perc_edit, 3, 1);
        grid->addWidget(button_spec_dens, 4, 0, 1, 2);
        grid->addWidget(Image1, 5, 0, 1, 2);
    }
    connect(perc_edit, &QLineEdit::textChanged, this, [this] { perc_editChange(); });
    connect(vf_edit, &QLineEdit::textChanged, this, [this] { topology_changed = true; });
    connect(button_spec_dens, &QPushButton::clicked, this, [this] {
        if (point_to_spectral)
            point_to_spectral->show();
    });
}

void TPara_bergman_df::perc_editChange()
{
    topology_changed = true;
    // volume_fraction_from_text takes exactly the numbers of 0 ... 1; setting "0.0" runs the
    // handler again, which stores 0.
    if (!volume_fraction_from_text(perc_edit->text(), percolation))
        perc_edit->setText(QStringLiteral("0.0"));
}

// ---- TBergman_t_function ----

TBergman_t_function::TBergman_t_function(QWidget* owner) : Tgeneric_complex_field(owner)
{
    setWindowTitle(QStringLiteral("t function"));
    plotpara_real.title = QStringLiteral("t function");
}

void TBergman_t_function::Update1Click()
{
    if (ptp && ptp->computable()) {
        for (int32_t i = 0; i < no_points; ++i) {
            float rm = 0, im = 0, rp = 0, ip = 0;
            const float x = wavenumber_from_point(i);
            ptp->matrix_interpol(x, rm, im);
            ptp->particle_interpol(x, rp, ip);
            const std::complex<float> diff(rm - rp, im - ip);
            const std::complex<float> t = std::norm(diff) < same_components
                                              ? std::complex<float>(0, 0)
                                              : std::complex<float>(rm, im) / diff;
            real_data[static_cast<size_t>(i)] = t.real();
            imag_data[static_cast<size_t>(i)] = t.imag();
        }
    }
    Tgeneric_complex_field::Update1Click();
}

// ---- Tbergman_df ----

Tbergman_df::Tbergman_df(QWidget* owner)
    : Tgeneric_mix_df(owner),
      para_bergman(new TPara_bergman_df(this)),
      spectral(new Tspec_dens(this)),
      t_function(new TBergman_t_function(this))
{
    para_bergman->owner_mixture = this;
    para_bergman->point_to_spectral = spectral;
    spectral->ptp = para_bergman;
    t_function->ptp = para_bergman;
    type_spec = type_name(QStringLiteral("Bergman representation"));
    plotpara_real.title = QStringLiteral("Bergman DF");
    add_window_step([this] { build_bergman_menus(); });
}

void Tbergman_df::build_bergman_menus()
{
    Volumepercolation1 = new QAction(QStringLiteral("Volume && Percolation"), this);
    spectralDesity1 = new QAction(QStringLiteral("Spectral density"), this);
    tfunction1 = new QAction(QStringLiteral("t-function"), this);
    Views1 = new QMenu(QStringLiteral("Views"), MainMenu1);
    t_function_check = Views1->addAction(QStringLiteral("t function"));
    N4 = Views1->addSeparator();
    Spectral_density_check = Views1->addAction(QStringLiteral("Spectral density"));
    N7 = graphics1->addSeparator();
    tfunctionplotparameters1 = graphics1->addAction(QStringLiteral("t-function plot parameters"));
    Spectraldensityplotparameters1 = graphics1->addAction(QStringLiteral("Spectral density plot parameters"));
    auto* parameters_menu = new QMenu(QStringLiteral("Parameters"), MainMenu1);
    parameters_menu->addActions({Volumepercolation1, spectralDesity1, tfunction1});
    Parameters1->setMenu(parameters_menu);
    MainMenu1->insertMenu(Help1, Views1);
    Automaticscaling2->menuAction()->setVisible(false);
    t_function_check->setCheckable(true);
    Spectral_density_check->setCheckable(true);

    connect(Volumepercolation1, &QAction::triggered, this, [this] { para_bergman->show(); });
    connect(spectralDesity1, &QAction::triggered, this, [this] { spectral->show(); });
    connect(tfunction1, &QAction::triggered, this, [this] { t_function->show(); });
    connect(tfunctionplotparameters1, &QAction::triggered, this, [this] { t_function->edit_plotpara_real(); });
    connect(Spectraldensityplotparameters1, &QAction::triggered, this, [this] { spectral->edit_plotparameters(); });
    connect(t_function_check, &QAction::triggered, this, [this] {
        show_t_function = !show_t_function;
        update_menu_checks();
    });
    connect(Spectral_density_check, &QAction::triggered, this, [this] {
        show_spectral_density = !show_spectral_density;
        update_menu_checks();
    });
    update_menu_checks();
}

void Tbergman_df::update_menu_checks()
{
    if (!window_built())
        return;
    t_function_check->setChecked(show_t_function);
    Spectral_density_check->setChecked(show_spectral_density);
}

void Tbergman_df::calc_t(float re_host, float im_host, float re_part, float im_part, float& re_t, float& im_t)
{
    Tgeneric_mix_df::calc_t(re_host, im_host, re_part, im_part, re_t, im_t);
    const std::complex<float> diff(re_host - re_part, im_host - im_part);
    spectral->same_df = std::norm(diff) < same_components;
}

std::complex<float> Tbergman_df::mix(std::complex<float> eps_m, std::complex<float> eps_p, float, bool)
{
    float re_t = 0, im_t = 0;
    calc_t(eps_m.real(), eps_m.imag(), eps_p.real(), eps_p.imag(), re_t, im_t);
    float re = 0, im = 0;
    spectral->calc_effeps(eps_m.real(), eps_m.imag(), re_t, im_t, re, im);
    return {re, im};
}

void Tbergman_df::recalc()
{
    if (spectral->data_changed)
        spectral->recalc();
    Tgeneric_mix_df::recalc();
    if (para_bergman->computable())
        spectral->data_changed = false;
}

void Tbergman_df::update_data()
{
    Tgeneric_mix_df::update_data();
    if (para_bergman->computable())
        para_bergman->topology_changed = false;
}

void Tbergman_df::update_plot()
{
    Tgeneric_mix_df::update_plot();
    spectral->update_plot();
}

void Tbergman_df::do_plot(drawing_target& canvas)
{
    Tgeneric_mix_df::do_plot(canvas);
    if (show_spectral_density)
        spectral->do_plot(canvas);
    if (show_t_function) {
        const current_dc_scope target(canvas);
        TBergman_t_function& t = *t_function;
        bare_plot({}, t.real_data, true, t.min, t.max, t.no_points, t.plotpara_real);
        bare_plot({}, t.imag_data, true, t.min, t.max, t.no_points, t.plotpara_imag);
    }
}

void Tbergman_df::refresh_fraction_display()
{
    para_bergman->vf_edit->setText(fit_value_text(para_bergman->volume_fraction));
}

int32_t Tbergman_df::no_of_fit_parameters() { return spectral->number_intervals + 1 + 2; }

QString Tbergman_df::name_of_fit_parameter(int32_t index)
{
    if (index == 1)
        return QStringLiteral("Volume fraction");
    if (index == 2)
        return QStringLiteral("Percolation");
    if (index < 3 || index > no_of_fit_parameters())
        return Tgeneric_mix_df::name_of_fit_parameter(index);
    return QStringLiteral("Def. point #") + QString::number(index - 2) + QStringLiteral(" (at n=") +
           QStringLiteral("%1").arg(double(spectral->g_x[static_cast<size_t>(index - 3)]), 8, 'f', 6) +
           QStringLiteral(")");
}

void Tbergman_df::get_fit_parameter(int32_t index, int32_t& decimals, float& value)
{
    if (index < 1 || index > no_of_fit_parameters())
        return;
    decimals = 6;
    if (index == 1)
        value = para_bergman->volume_fraction;
    else if (index == 2)
        value = para_bergman->percolation;
    else if (static_cast<size_t>(index - 3) < spectral->point_list.size())
        value = spectral->y_value_from_screen(spectral->point_list[static_cast<size_t>(index - 3)].y);
}

void Tbergman_df::set_fit_parameter(int32_t index, float value)
{
    if (index < 1 || index > no_of_fit_parameters())
        return;
    const float clipped = !(value >= 0.0f) ? 0.0f : value > 1.0f ? 1.0f : value;
    if (index == 1) {
        para_bergman->volume_fraction = clipped;
        para_bergman->vf_edit->setText(fit_value_text(clipped));
        para_bergman->volume_fraction = clipped;
    } else if (index == 2) {
        para_bergman->percolation = clipped;
        para_bergman->perc_edit->setText(fit_value_text(clipped));
        para_bergman->percolation = clipped;
    } else if (static_cast<size_t>(index - 3) < spectral->point_list.size()) {
        spectral->point_list[static_cast<size_t>(index - 3)].y = spectral->screen_value_from_y(value);
    }
    update_color();
    spectral->data_changed = true;
}

void Tbergman_df::store_config(QIODevice& stream)
{
    TDielectric_function::store_config(stream);
    write_single(stream, para_bergman->volume_fraction);
    write_single(stream, para_bergman->percolation);
    write_int32(stream, stored_position(para_bergman->matrix, para_bergman->matrix_df));
    write_int32(stream, stored_position(para_bergman->particle, para_bergman->particle_df));
    spectral->store_config(stream);
    t_function->store_config(stream);
    if (program_object_version > overlay_generation) {
        write_bool(stream, show_spectral_density);
        write_bool(stream, show_t_function);
    }
    write_uint8(stream, 1);
}

void Tbergman_df::load_config(QIODevice& stream)
{
    TDielectric_function::load_config(stream);
    const float fraction = read_single(stream);
    const float percolation = read_single(stream);
    temp_matrix = read_int32(stream);
    temp_particle = read_int32(stream);
    spectral->load_config(stream);
    t_function->load_config(stream);
    const bool overlays = file_object_version > overlay_generation;
    show_spectral_density = overlays && read_bool(stream);
    show_t_function = overlays && read_bool(stream);
    read_uint8(stream);
    para_bergman->vf_edit->setText(fit_value_text(fraction));
    para_bergman->perc_edit->setText(fit_value_text(percolation));
    para_bergman->volume_fraction = fraction;
    para_bergman->percolation = percolation;
    update_menu_checks();
    spectral->recalc();
}

void Tbergman_df::update_after_loading()
{
    Tgeneric_mix_df::update_after_loading();
    if (!para_bergman->matrix)
        para_bergman->matrix_label->setText(QStringLiteral("none"));
    if (!para_bergman->particle)
        para_bergman->particle_label->setText(QStringLiteral("none"));
}
