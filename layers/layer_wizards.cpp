#include "layers/layer_wizards.h"

#include "foundation/default_values.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"
#include "layers/measured_coating_data.h"
#include "layers/measured_layers.h"
#include "layers/wizard_formulas.h"
#include "materials/dielectric_function.h"
#include "materials/direct_nk_window.h"
#include "objects/fields/generic_y_field.h"
#include "objects/generic_list.h"
#include "objects/y_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace layer_wizards_unit {

const QString import_reflectance_title = QStringLiteral("Reflectance");
const QString import_transmittance_title = QStringLiteral("Transmittance");
const QString divide_by_100 = QStringLiteral("Divide by 100");
const QString read_information = QStringLiteral("Please read the information above.");
const QString range_first =
    QStringLiteral("First set the wanted spectral range (must be fully covered by the input spectra)");
const QString divide_hint =
    QStringLiteral("If your spectra are scaled in %, please use the \"Divide by 100\" button to scale them to the "
                   "range 0 ... 1.");
const QString converter_hint = QStringLiteral(
    "If your spectra are scaled in %, please use the Converter tool to convert them to the range 0 ... 1.");

QString import_text(int step, const QString& what)
{
    return QStringLiteral("Step %1: Import the %2.\n\rThe spectrum must be scaled from 0 to 1.").arg(step).arg(what);
}

// A number from a box, asked again until the answer is one; false when cancelled.
bool ask_number(const QString& caption, const QString& prompt, const QString& refusal, float& value, int width,
                int decimals)
{
    for (;;) {
        QString answer = single_to_string(value, uint8_t(width), decimals);
        if (!dialogs().input_box(caption, prompt, answer))
            return false;
        float read = 0;
        if (number_from_string(answer, read)) {
            value = read;
            return true;
        }
        show_message(answer + refusal);
    }
}

}  // namespace layer_wizards_unit

namespace lwu = layer_wizards_unit;

// ---- The frame ----

Tgeneric_wizard::Tgeneric_wizard(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Wizzard"));
    setWindowFlags(Qt::Tool);
    resize(640, 520);
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    left_button = new QToolButton(buttons);
    left_button->setText(QStringLiteral("<"));
    right_button = new QToolButton(buttons);
    right_button->setText(QStringLiteral(">"));
    action_button = new QPushButton(buttons);
    action2_button = new QPushButton(buttons);
    explanation = new QLabel(buttons);
    explanation->setWordWrap(true);
    row->addWidget(left_button);
    row->addWidget(explanation, 1);
    row->addWidget(action_button);
    row->addWidget(action2_button);
    row->addWidget(right_button);
    wizzard_display = new QLabel(this);
    wizzard_display->setMinimumSize(600, 420);
    wizzard_display->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->addWidget(buttons);
    column->addWidget(wizzard_display, 1);
    step_text = {QStringLiteral("Step 1: Dummy")};
    actions = {QStringLiteral("No action defined")};
    actions2 = {QStringLiteral("-----")};
    connect(left_button, &QToolButton::clicked, this, [this] { left_buttonClick(); });
    connect(right_button, &QToolButton::clicked, this, [this] { right_buttonClick(); });
    connect(action_button, &QPushButton::clicked, this, [this] { do_it(); });
    connect(action2_button, &QPushButton::clicked, this, [this] { do_it_2(); });
}

Tgeneric_wizard::~Tgeneric_wizard() = default;

void Tgeneric_wizard::update()
{
    const auto index = qsizetype(current_step - 1);
    explanation->setText(step_text.value(index));
    action_button->setText(actions.value(index));
    action2_button->setText(actions2.value(index));
    left_button->setEnabled(current_step > 1);
    right_button->setText(current_step >= max_step ? QStringLiteral("Finish!") : QStringLiteral(">"));
    repaint_page();
}

void Tgeneric_wizard::repaint_page()
{
    QPixmap picture(wizzard_display->isVisible() ? wizzard_display->size() : wizzard_display->minimumSize());
    picture.fill(palette().color(QPalette::Button));
    QPainter painter(&picture);
    draw_page(painter, picture.rect());
    painter.end();
    wizzard_display->setPixmap(picture);
}

void Tgeneric_wizard::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    repaint_page();
}

void Tgeneric_wizard::do_it()
{
    show_message(QStringLiteral("No action defined!"));
}

void Tgeneric_wizard::do_it_2()
{
    show_message(QStringLiteral("No action defined!"));
}

void Tgeneric_wizard::right_buttonClick()
{
    if (!step_finished())
        return;
    ++current_step;
    if (current_step > max_step) {
        current_step = max_step;
        valid_result = true;
        done(QDialog::Accepted);
        return;
    }
    update();
}

void Tgeneric_wizard::left_buttonClick()
{
    current_step = std::max(current_step - 1, 1);
    update();
}

void Tgeneric_wizard::run()
{
    current_step = 1;
    update();
    run_modal(*this);
}

void Tgeneric_wizard::draw_text_page(QPainter& painter, const QRect& area, const QString& title,
                                     const QStringList& lines, const QString& last_line, int title_height)
{
    QFont font = painter.font();
    font.setPixelSize(title_height);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left(), area.top() + 10, area.width(), title_height + 10), Qt::AlignHCenter, title);
    font.setPixelSize(13);
    painter.setFont(font);
    const int step = area.height() / 10;
    const int left = area.left() + area.width() / 10;
    int y = area.top() + step + title_height;
    for (const QString& line : lines) {
        painter.drawText(QPoint(left, y), line);
        y += std::min(step, 28);
    }
    painter.drawText(QRect(area.left() + 5, area.bottom() - 45, area.width() - 10, 40),
                     Qt::AlignLeft | Qt::TextWordWrap, last_line);
}

void Tgeneric_wizard::draw_graph(QPainter& painter, const QRect& area, const std::vector<float>& values,
                                 float minimum, float maximum, const QString& title, const QString& y_text)
{
    painter.fillRect(area, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left(), area.top() + 4, area.width(), 20), Qt::AlignHCenter, title);
    const QRect plot = area.adjusted(60, 30, -20, -40);
    painter.drawRect(plot);
    painter.drawText(QRect(area.left(), plot.bottom() + 4, area.width(), 18), Qt::AlignHCenter,
                     QStringLiteral("%1 ... %2").arg(minimum).arg(maximum));
    painter.save();
    painter.translate(area.left() + 14, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, -10, plot.height(), 20), Qt::AlignHCenter, y_text);
    painter.restore();
    if (values.size() < 2)
        return;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const float y_low = std::min(*low, 0.0f);
    const float y_high = std::max(*high, y_low + 1e-6f);
    QPainterPath path;
    for (size_t i = 0; i < values.size(); ++i) {
        const QPointF point(plot.left() + double(i) / double(values.size() - 1) * plot.width(),
                            plot.bottom() - (std::isfinite(values[i]) ? values[i] - y_low : 0) / (y_high - y_low)
                                                * plot.height());
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    painter.setPen(QPen(Qt::red, 1));
    painter.drawPath(path);
}

// ---- Import steps ----

import_steps_wizard::import_steps_wizard(QWidget* owner)
    : Tgeneric_wizard(owner), my_import_field(std::make_unique<Tgeneric_y_field>())
{
}

import_steps_wizard::~import_steps_wizard() = default;

import_steps_wizard::import_step* import_steps_wizard::current_import_step()
{
    const auto index = size_t(current_step - 3);
    return current_step >= 3 && index < import_steps.size() ? &import_steps[index] : nullptr;
}

void import_steps_wizard::size_arrays()
{
    for (import_step& step : import_steps)
        step.values->resize(size_t(std::max(grid_points(), 0)), 0.0f);
}

void import_steps_wizard::take_imported(import_step& step)
{
    size_arrays();
    for (int32_t i = 0; i < grid_points(); ++i)
        (*step.values)[size_t(i)] = my_import_field->interpol(grid_wavenumber(i));
}

void import_steps_wizard::do_it()
{
    if (current_step == 2) {
        set_range();
        size_arrays();
    } else if (import_step* step = current_import_step()) {
        my_import_field->Import1Click();
        take_imported(*step);
    }
    repaint_page();
}

void import_steps_wizard::do_it_2()
{
    if (import_step* step = current_import_step()) {
        for (float& value : my_import_field->y_data)
            value /= 100;
        take_imported(*step);
        my_import_field->auto_scale_graphics(true, true);
    }
    repaint_page();
}

bool import_steps_wizard::step_finished()
{
    if (import_step* step = current_import_step())
        take_imported(*step);
    if (current_step == max_step)
        compute();
    return true;
}

void import_steps_wizard::draw_page(QPainter& painter, const QRect& area)
{
    const bool last = current_step == max_step;
    action_button->setVisible(current_step > 1 && !last);
    action2_button->setVisible(current_step > 2 && !last);
    if (current_step <= 2) {
        draw_welcome(painter, area);
        return;
    }
    if (import_step* step = current_import_step()) {
        size_arrays();
        draw_graph(painter, area, *step->values, grid_minimum(), grid_maximum(), step->title, step->y_text);
        return;
    }
    draw_graph(painter, area, my_import_field->y_data, my_import_field->min, my_import_field->max,
               QString(), QString());
}

// ---- Glass coating ----

Tglass_coating_wizard::Tglass_coating_wizard(QWidget* owner) : import_steps_wizard(owner)
{
    setWindowTitle(QStringLiteral("Glass coating wizard"));
    max_step = 8;
    step_text = {lwu::read_information,
                 QStringLiteral("Step 1: Set the wanted spectral range.\n\rThe range must be fully covered by all "
                                "imported spectra."),
                 lwu::import_text(2, QStringLiteral("reflectance spectrum of the uncoated pane")),
                 QStringLiteral("Step 3: Import the transmittance spectrum of the uncoated pane\n\rThe spectrum must "
                                "be scaled from 0 to 1."),
                 lwu::import_text(4, QStringLiteral("reflectance spectrum (coating side) of the coated pane")),
                 lwu::import_text(5, QStringLiteral("reflectance spectrum (glass side) of the coated pane")),
                 lwu::import_text(6, QStringLiteral("transmittance spectrum of the coated pane")),
                 QStringLiteral("Step 7: All data collected.")};
    actions = {QString(),
               QStringLiteral("Set the spectral range"),
               QStringLiteral("Import reflectance spectrum of blank pane"),
               QStringLiteral("Import transmittance spectrum of blank pane"),
               QStringLiteral("Import reflectance spectrum of coated pane (coating side)"),
               QStringLiteral("Import reflectance spectrum of coated pane (glass side)"),
               QStringLiteral("Import transmittance spectrum of coated pane"),
               QStringLiteral("Finish computation")};
    actions2 = {QString(), QString(), lwu::divide_by_100, lwu::divide_by_100, lwu::divide_by_100,
                lwu::divide_by_100, lwu::divide_by_100, QStringLiteral("---")};
    import_steps = {{&rho_s, QStringLiteral("Reflectance of uncoated glass"), lwu::import_reflectance_title},
                    {&tau_s, QStringLiteral("Transmittance of uncoated glass"), lwu::import_transmittance_title},
                    {&rho_1, QStringLiteral("Coating side reflectance of coated glass"), lwu::import_reflectance_title},
                    {&rho_2, QStringLiteral("Glass side reflectance of coated glass"), lwu::import_reflectance_title},
                    {&tau, QStringLiteral("Transmittance of coated glass"), lwu::import_transmittance_title}};
    update();
}

float Tglass_coating_wizard::grid_minimum() const
{
    return my_coating && my_coating->my_data ? my_coating->my_data->min : 0;
}

float Tglass_coating_wizard::grid_maximum() const
{
    return my_coating && my_coating->my_data ? my_coating->my_data->max : 0;
}

int32_t Tglass_coating_wizard::grid_points() const
{
    return my_coating && my_coating->my_data ? my_coating->my_data->no_points : 0;
}

float Tglass_coating_wizard::grid_wavenumber(int32_t i)
{
    return my_coating->my_data->wavenumber_from_point(i);
}

void Tglass_coating_wizard::set_range()
{
    if (my_coating && my_coating->my_data)
        my_coating->my_data->do_range_dialog(0);
}

void Tglass_coating_wizard::compute()
{
    if (!my_coating || !my_coating->my_data)
        return;
    Tmeasured_coating_data& data = *my_coating->my_data;
    size_arrays();
    for (std::vector<float>* spectrum : {&data.reflectance_top, &data.reflectance_bottom, &data.transmittance})
        spectrum->resize(size_t(grid_points()), 0.0f);
    for (int32_t i = 0; i < grid_points(); ++i) {
        const auto k = size_t(i);
        const coating_spectra spectra =
            glass_coating_point(rho_s[k], tau_s[k], rho_1[k], rho_2[k], tau[k], grid_wavenumber(i));
        data.reflectance_top[k] = spectra.reflectance_top;
        data.reflectance_bottom[k] = spectra.reflectance_bottom;
        data.transmittance[k] = spectra.transmittance;
    }
}

void Tglass_coating_wizard::draw_welcome(QPainter& painter, const QRect& area)
{
    if (current_step == 2) {
        draw_text_page(painter, area, QString(), {QStringLiteral("Set the spectral range for the results")}, QString());
        return;
    }
    draw_text_page(painter, area, QStringLiteral("Welcome to glass coating wizard!"),
                   {lwu::range_first, QStringLiteral("Be prepared to supply 5 spectra:"),
                    QStringLiteral("- reflectance of the uncoated pane"),
                    QStringLiteral("- transmittance of the uncoated pane"),
                    QStringLiteral("- reflectance of the coated pane (coating side)"),
                    QStringLiteral("- reflectance of the coated pane (glass side)"),
                    QStringLiteral("- transmittance of the coated pane")},
                   QStringLiteral("If your spectra are scaled in %, please use the \"Divide by 100\" button to scale "
                                  "them to 0 ... 1"),
                   30);
}

// ---- Foil ----

Tfoil_wizard::Tfoil_wizard(QWidget* owner)
    : material_result_wizard(std::make_unique<nv_dielectric_function>(QStringLiteral("Foil material")), owner)
{
    setWindowTitle(QStringLiteral("Foil wizard"));
    my_imported_df->set_range(320, 2500, 500, spec_unit_type::nanometer);
    rename_object(*my_imported_df, QStringLiteral("New foil"));
    max_step = 9;
    step_text = {lwu::read_information,
                 QStringLiteral("Step 1: Set the foil thickness and the wanted spectral range.\n\rThe range must be "
                                "fully covered by all imported spectra."),
                 lwu::import_text(2, QStringLiteral("reflectance spectrum of the top pane")),
                 QStringLiteral("Step 3: Import the transmittance spectrum of the top pane\n\rThe spectrum must be "
                                "scaled from 0 to 1."),
                 lwu::import_text(4, QStringLiteral("reflectance spectrum of the bottom pane")),
                 lwu::import_text(5, QStringLiteral("transmittance spectrum of the bottom pane")),
                 lwu::import_text(6, QStringLiteral("reflectance spectrum of the float/foil/float laminate")),
                 lwu::import_text(7, QStringLiteral("transmittance spectrum of the float/foil/float laminate")),
                 QStringLiteral("Step 8: All data collected.")};
    actions = {QString(),
               QStringLiteral("Set thickness and spectral range"),
               QStringLiteral("Import reflectance spectrum of top pane"),
               QStringLiteral("Import transmittance spectrum of top pane"),
               QStringLiteral("Import reflectance spectrum of the bottom pane"),
               QStringLiteral("Import transmittance spectrum of the bottom pane"),
               QStringLiteral("Import reflectance spectrum of the laminate"),
               QStringLiteral("Import transmittance spectrum of the laminate"),
               QStringLiteral("Finish computation")};
    actions2 = {QString(), QStringLiteral("-----"), lwu::divide_by_100, lwu::divide_by_100, lwu::divide_by_100,
                lwu::divide_by_100, lwu::divide_by_100, lwu::divide_by_100, QStringLiteral("-----")};
    import_steps = {{&r_1, QStringLiteral("Reflectance of top pane"), lwu::import_reflectance_title},
                    {&t_1, QStringLiteral("Transmittance of top pane"), lwu::import_transmittance_title},
                    {&r_2, QStringLiteral("Reflectance of bottom pane"), lwu::import_reflectance_title},
                    {&t_2, QStringLiteral("Transmittance of bottom pane"), lwu::import_transmittance_title},
                    {&r_foil, QStringLiteral("Reflectance of laminate"), lwu::import_reflectance_title},
                    {&t_foil, QStringLiteral("Transmittance of laminate"), lwu::import_transmittance_title}};
    update();
}

Tfoil_wizard::~Tfoil_wizard() = default;

bool Tfoil_wizard::ask_thickness()
{
    return lwu::ask_number(QStringLiteral("Foil thickness"), QStringLiteral(" Unit : Micrometer"),
                           QStringLiteral(" cannot be converted to a valid thickness value. Please try again!"),
                           thickness, 6, 1);
}

void Tfoil_wizard::set_range()
{
    if (ask_thickness())
        my_imported_df->do_range_dialog(0);
}

void Tfoil_wizard::compute()
{
    size_arrays();
    for (int32_t i = 0; i < grid_points(); ++i) {
        const auto k = size_t(i);
        const dielectric_point point =
            foil_point(r_1[k], t_1[k], r_2[k], t_2[k], r_foil[k], t_foil[k], grid_wavenumber(i), thickness * 1e-4);
        my_imported_df->real_data[k] = point.eps1;
        my_imported_df->imag_data[k] = point.eps2;
    }
}

void Tfoil_wizard::draw_welcome(QPainter& painter, const QRect& area)
{
    draw_text_page(painter, area, QStringLiteral("Welcome to foil wizard!"),
                   {lwu::range_first, QStringLiteral("Be prepared to supply 6 spectra:"),
                    QStringLiteral("- reflectance of the top pane"), QStringLiteral("- transmittance of the top pane"),
                    QStringLiteral("- reflectance of the bottom pane"),
                    QStringLiteral("- transmittance of the bottom pane"), QStringLiteral("- reflectance of the laminate"),
                    QStringLiteral("- transmittance of the laminate")},
                   current_step == 1 ? lwu::divide_hint : lwu::converter_hint);
}

// ---- Screen print ----

Tscreenprint_wizard::Tscreenprint_wizard(QWidget* owner)
    : material_result_wizard(std::make_unique<TDielectric_function>(), owner)
{
    setWindowTitle(QStringLiteral("screenprint_wizard"));
    my_imported_df->setWindowTitle(QStringLiteral("New screenprint"));
    my_imported_df->set_range(320, 2500, 500, spec_unit_type::nanometer);
    max_step = 7;
    step_text = {lwu::read_information,
                 QStringLiteral("Step 1: Set the area fraction and the wanted spectral range.\n\rThe range must be "
                                "fully covered by all imported spectra."),
                 lwu::import_text(2, QStringLiteral("reflectance spectrum of the substrate")),
                 QStringLiteral("Step 3: Import the transmittance spectrum of the substrate\n\rThe spectrum must be "
                                "scaled from 0 to 1."),
                 lwu::import_text(4, QStringLiteral("reflectance spectrum of the screenprint/substrate sample")),
                 lwu::import_text(5, QStringLiteral("transmittance spectrum of the screenprint/substrate sample")),
                 QStringLiteral("Step 6: All data collected.")};
    actions = {QString(),
               QStringLiteral("Set area fraction and spectral range"),
               QStringLiteral("Import reflectance spectrum of substrate"),
               QStringLiteral("Import transmittance spectrum of substrate"),
               QStringLiteral("Import reflectance spectrum of screenprint sample"),
               QStringLiteral("Import transmittance spectrum of screenprint sample"),
               QStringLiteral("Finish computation")};
    actions2 = {QString(), QStringLiteral("-----"), lwu::divide_by_100, lwu::divide_by_100, lwu::divide_by_100,
                lwu::divide_by_100, QStringLiteral("-----")};
    import_steps = {{&r_1, QStringLiteral("Reflectance of substrate"), lwu::import_reflectance_title},
                    {&t_1, QStringLiteral("Transmittance of substrate"), lwu::import_transmittance_title},
                    {&r_screenprint, QStringLiteral("Reflectance of screenprint sample"), lwu::import_reflectance_title},
                    {&t_screenprint, QStringLiteral("Transmittance of screenprint sample"),
                     lwu::import_transmittance_title}};
    update();
}

Tscreenprint_wizard::~Tscreenprint_wizard() = default;

bool Tscreenprint_wizard::ask_area_fraction()
{
    return lwu::ask_number(QStringLiteral("Screenprint area fraction"),
                           QStringLiteral("Enter the fraction of the printed area [0 ... 1]:"),
                           QStringLiteral(" cannot be converted to a valid area fraction. Please try again!"),
                           area_fraction, 6, 3);
}

void Tscreenprint_wizard::set_range()
{
    if (ask_area_fraction())
        my_imported_df->do_range_dialog(0);
}

void Tscreenprint_wizard::compute()
{
    size_arrays();
    for (int32_t i = 0; i < grid_points(); ++i) {
        const auto k = size_t(i);
        const dielectric_point point = screenprint_point(r_1[k], t_1[k], t_screenprint[k], area_fraction,
                                                         grid_wavenumber(i), default_thickness * 0.1);
        my_imported_df->real_data[k] = point.eps1;
        my_imported_df->imag_data[k] = point.eps2;
    }
}

void Tscreenprint_wizard::draw_welcome(QPainter& painter, const QRect& area)
{
    draw_text_page(painter, area, QStringLiteral("Welcome to screenprint wizard!"),
                   {lwu::range_first, QStringLiteral("Be prepared to supply 4 spectra:"),
                    QStringLiteral("- reflectance of the substrate"), QStringLiteral("- transmittance of the substrate"),
                    QStringLiteral("- reflectance of the screenprint sample"),
                    QStringLiteral("- transmittance of the screenprint sample")},
                   current_step == 1 ? lwu::divide_hint : lwu::converter_hint);
}

// ---- Pane ----

Tpane_wizard::Tpane_wizard(QWidget* owner) : Tgeneric_wizard(owner), my_permivo(std::make_unique<TMainWindow>())
{
    setWindowTitle(QStringLiteral("Pane wizard"));
    max_step = 4;
    step_text = {QStringLiteral("Step 1: Import the reflectance spectrum of the pane.\n\rThe spectrum must be scaled "
                                "from 0 to 1.\n\rUse the \"Divide by 100\" if your spectra are given in % (i.e. "
                                "scaled from 0 to 100)"),
                 QStringLiteral("Step 2: Import the transmittance spectrum of the pane"),
                 QStringLiteral("Step 3: Set thickness of pane and spectral range of output data.\n\rBoth R and T "
                                "must be larger than 0 for valid results."),
                 QStringLiteral("Step 4: Check and format results to create optical constants\n\rfor database.")};
    actions = {QStringLiteral("Import reflectance spectrum"), QStringLiteral("Import transmittance spectrum"),
               QStringLiteral("Set thickness and spectral range"), QStringLiteral("Change graphics settings")};
    actions2 = {lwu::divide_by_100, lwu::divide_by_100, QStringLiteral("-----"), QStringLiteral("-----")};
    update();
}

Tpane_wizard::~Tpane_wizard() = default;

void Tpane_wizard::update()
{
    if (QWidget* main = QApplication::activeWindow(); main && main != this)
        move(main->x() + main->width() / 2 - width() / 2, main->y() + main->height() / 2 - height() / 2);
    Tgeneric_wizard::update();
}

void Tpane_wizard::do_it()
{
    switch (current_step) {
    case 1:
        my_permivo->refl->Import1Click();
        my_permivo->refl->auto_scale_graphics(true, true);
        break;
    case 2:
        my_permivo->trans->Import1Click();
        my_permivo->trans->auto_scale_graphics(true, true);
        break;
    case 3:
        my_permivo->Thickness2Click();
        my_permivo->do_range_dialog(0);
        my_permivo->Update1Click();
        valid_result = true;
        break;
    default:
        my_permivo->the_df->edit_plotparameters();
        valid_result = true;
        break;
    }
    repaint_page();
}

void Tpane_wizard::do_it_2()
{
    measured_spectrum_form* spectrum = current_step == 1 ? static_cast<measured_spectrum_form*>(my_permivo->refl)
                                       : current_step == 2 ? static_cast<measured_spectrum_form*>(my_permivo->trans)
                                                           : nullptr;
    if (spectrum) {
        for (float& value : spectrum->y_data)
            value /= 100;
        spectrum->auto_scale_graphics(true, true);
    }
    repaint_page();
}

bool Tpane_wizard::step_finished()
{
    if (current_step == 3) {
        my_permivo->Update1Click();
        return true;
    }
    if (current_step == 4) {
        if (!my_permivo->connect_database(database_path))
            return false;
        my_permivo->database_connected = true;
        my_permivo->SpeedButton2Click();
    }
    return true;
}

void Tpane_wizard::draw_page(QPainter& painter, const QRect& area)
{
    if (current_step <= 3) {
        valid_result = false;
        action_button->setVisible(true);
    }
    action2_button->setVisible(current_step <= 2);
    switch (current_step) {
    case 1:
        draw_graph(painter, area, my_permivo->refl->y_data, my_permivo->refl->min, my_permivo->refl->max,
                   QStringLiteral("Reflectance"), QStringLiteral("Reflectance"));
        break;
    case 2:
        draw_graph(painter, area, my_permivo->trans->y_data, my_permivo->trans->min, my_permivo->trans->max,
                   QStringLiteral("Transmittance"), QStringLiteral("Transmittance"));
        break;
    case 3: {
        QFont font = painter.font();
        font.setPixelSize(40);
        painter.setFont(font);
        painter.drawText(area, Qt::AlignCenter,
                         QStringLiteral("Pane thickness [microns]: ")
                             + single_to_string(float(my_permivo->thickness), 10, 2));
        break;
    }
    default:
        draw_graph(painter, area, my_permivo->real_data, my_permivo->min, my_permivo->max,
                   QStringLiteral("Dielectric function"), QString());
        break;
    }
}
