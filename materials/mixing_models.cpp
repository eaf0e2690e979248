#include "materials/mixing_models.h"

#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"
#include "materials/mixing_formulas.h"
#include "objects/generic_keldo_object.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
namespace mixing_models_unit {

// The picture of a formula, below the controls.
QLabel* formula_picture(QWidget& window, const QString& formula)
{
    auto* picture = new QLabel(formula, &window);
    picture->setObjectName(QStringLiteral("Image1"));
    if (auto* grid = dynamic_cast<QGridLayout*>(window.layout()))
        grid->addWidget(picture, 3, 0, 1, 2);
    return picture;
}

const QString mwg_formula = QStringLiteral("eps = eps_m (eps_p + 2 eps_m + 2 f (eps_p - eps_m)) / (eps_p + 2 eps_m - f (eps_p - eps_m))");
const QString looyenga_formula = QStringLiteral("eps^(1/3) = (1 - f) eps_m^(1/3) + f eps_p^(1/3)");
const QString bruggeman_formula =
    QStringLiteral("(1 - f) (eps_m - eps) / (eps_m + 2 eps) + f (eps_p - eps) / (eps_p + 2 eps) = 0");

void show_fraction_in(QLineEdit* edit, float fraction)
{
    edit->setText(single_to_string(fraction, 14, -1));
}

}  // namespace mixing_models_unit
}  // namespace

using namespace mixing_models_unit;

// ---- Parameter forms ----

TPara_mwg_df::TPara_mwg_df(QWidget* owner)
    : TGeneric_Para_mix_df(owner), Image1(formula_picture(*this, mwg_formula))
{
    setWindowTitle(QStringLiteral("Maxwell Garnett effective medium formula"));
    Label1->setText(QStringLiteral("Volume fraction f:"));
}

TPara_looy_df::TPara_looy_df(QWidget* owner)
    : TGeneric_Para_mix_df(owner), Image1(formula_picture(*this, looyenga_formula))
{
    setWindowTitle(QStringLiteral("Looyenga effective medium formula"));
    Label1->setText(QStringLiteral("Volume fraction f:"));
}

nv_para_brugge_df::nv_para_brugge_df(const QString& name) : nv_generic_para_mix_df(name)
{
    type_spec = type_name(QStringLiteral("Bruggeman model parameters"));
}

Tv_generic_keldo_object* nv_para_brugge_df::create_view()
{
    return new Tv_para_brugge_df();
}

nv_para_add_df::nv_para_add_df(const QString& name) : nv_generic_para_mix_df(name)
{
    type_spec = type_name(QStringLiteral("Add susceptibilities parameters"));
}

Tv_generic_keldo_object* nv_para_add_df::create_view()
{
    return new Tv_para_add_df();
}

Tv_para_brugge_df::Tv_para_brugge_df() : Image1(formula_picture(*this, bruggeman_formula))
{
    Label1->setText(QStringLiteral("Volume fraction:"));
    Label2->setText(QStringLiteral("Matrix material: "));
    Label3->setText(QStringLiteral("Particle material: "));
}

Tv_para_add_df::Tv_para_add_df() : Image1(formula_picture(*this, QStringLiteral("eps = eps_m + eps_p")))
{
    Label2->setText(QStringLiteral("Material 1:"));
    Label3->setText(QStringLiteral("Material 2: "));
    Label1->hide();
    vf_edit->hide();
    Image1->hide();
}

// ---- Maxwell-Garnett ----

Tmwg_df::Tmwg_df(QWidget* owner) : Tgeneric_mix_df(owner), para_mwg(new TPara_mwg_df(this))
{
    para_mwg->owner_mixture = this;
    type_spec = type_name(QStringLiteral("Maxwell-Garnett model"));
    plotpara_real.title = QStringLiteral("Maxwell-Garnett model");
}

std::complex<float> Tmwg_df::mix(std::complex<float> eps_m, std::complex<float> eps_p, float f, bool)
{
    float re_t, im_t;
    calc_t(eps_m.real(), eps_m.imag(), eps_p.real(), eps_p.imag(), re_t, im_t);
    return maxwell_garnett(eps_m, {re_t, im_t}, f);
}

void Tmwg_df::refresh_fraction_display()
{
    show_fraction_in(para_mwg->vf_edit, para_mwg->volume_fraction);
}

void Tmwg_df::Parameters1Click()
{
    const QSize screen = screen_size();
    window_geometry g = window_geometry_of(*para_mwg);
    if (g.left > screen.width())
        g.left = screen.width() / 2;
    if (g.top > screen.height())
        g.top = screen.height() / 2;
    para_mwg->move(g.left, g.top);
    para_mwg->show();
}

// ---- Looyenga ----

Tlooy_df::Tlooy_df(QWidget* owner) : Tgeneric_mix_df(owner), para_looy(new TPara_looy_df(this))
{
    para_looy->owner_mixture = this;
    type_spec = type_name(QStringLiteral("Looyenga model"));
    plotpara_real.title = QStringLiteral("Looyenga DF");
}

std::complex<float> Tlooy_df::mix(std::complex<float> eps_m, std::complex<float> eps_p, float f, bool report)
{
    float re_t, im_t;
    calc_t(eps_m.real(), eps_m.imag(), eps_p.real(), eps_p.imag(), re_t, im_t);
    if (report && re_t == 0 && im_t == 0)
        show_message(QStringLiteral("Divergence in Looyenga formula"));
    return looyenga(eps_m, {re_t, im_t}, f);
}

void Tlooy_df::refresh_fraction_display()
{
    if (para_looy->isVisible())
        show_fraction_in(para_looy->vf_edit, para_looy->volume_fraction);
}

// ---- Bruggeman ----

nv_brugge_df::nv_brugge_df(const QString& name)
    : nv_generic_mix_df(name), para_brugge(std::make_unique<nv_para_brugge_df>(name + QStringLiteral(" parameters")))
{
    para_brugge->owner_mixture = this;
    type_spec = type_name(QStringLiteral("Bruggeman model"));
    plotpara_real.title = QStringLiteral("Bruggeman DF");
}

std::complex<float> nv_brugge_df::mix(std::complex<float> eps_m, std::complex<float> eps_p, float f, bool)
{
    return bruggeman_single(eps_m, eps_p, f);
}

void nv_brugge_df::mix_spectrum(std::span<const float> re_m, std::span<const float> im_m,
                                std::span<const float> re_p, std::span<const float> im_p, float f,
                                std::span<float> re, std::span<float> im)
{
    bruggeman_spectrum(re_m, im_m, re_p, im_p, f, re, im);
}

// ---- Add susceptibilities ----

nv_add_df::nv_add_df(const QString& name)
    : nv_generic_mix_df(name), para_add(std::make_unique<nv_para_add_df>(name + QStringLiteral(" parameters")))
{
    para_add->owner_mixture = this;
    type_spec = type_name(QStringLiteral("Add susceptibilities"));
    plotpara_real.title = QStringLiteral("Add susceptibilities");
    required_object_generation = 3.87f;
}

std::complex<float> nv_add_df::mix(std::complex<float> eps_m, std::complex<float> eps_p, float, bool)
{
    float re, im;
    c_add(eps_m.real(), eps_m.imag(), eps_p.real(), eps_p.imag(), re, im);
    return {re, im};
}
