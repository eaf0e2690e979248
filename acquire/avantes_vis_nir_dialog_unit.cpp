#include "acquire/avantes_vis_nir_dialog_unit.h"

#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

QLineEdit* add_edit(QGridLayout* layout, int row, const QString& label)
{
    auto* edit = new QLineEdit;
    layout->addWidget(new QLabel(label), row, 0);
    layout->addWidget(edit, row, 1);
    return edit;
}

QGridLayout* add_group(QGridLayout* layout, int row, int column, const QString& title)
{
    auto* group = new QGroupBox(title);
    auto* inner = new QGridLayout(group);
    layout->addWidget(group, row, column);
    return inner;
}

void warn(const QLineEdit* edit)
{
    show_message(QStringLiteral("Warning: ") + edit->text() + QStringLiteral(" could not be converted to a number."));
}

bool take(const QLineEdit* edit, float& value)
{
    float converted = 0.0f;
    if (!number_from_string(edit->text().trimmed(), converted)) {
        warn(edit);
        return false;
    }
    value = converted;
    return true;
}

bool take(const QLineEdit* edit, int32_t& value)
{
    int32_t converted = 0;
    if (!integer_from_string(edit->text().trimmed(), converted)) {
        warn(edit);
        return false;
    }
    value = converted;
    return true;
}

}  // namespace

Tavantes_vis_nir_dialog::Tavantes_vis_nir_dialog(QWidget* owner) : TBasic_dialog(owner)
{
    my_caption = QStringLiteral("Avantes Vis/Nir parameters");
    auto* layout = new QGridLayout(Bevel1);
    QGridLayout* output = add_group(layout, 0, 0, QStringLiteral("Output wavelength range [nm]"));
    wl_min = add_edit(output, 0, QStringLiteral("Minimum:"));
    wl_max = add_edit(output, 1, QStringLiteral("Maximum:"));
    np = add_edit(output, 2, QStringLiteral("Number of points:"));
    QGridLayout* vis = add_group(layout, 0, 1, QStringLiteral("Spectrometer Vis"));
    it_vis = add_edit(vis, 0, QStringLiteral("Integration time [ms]:"));
    avg_vis = add_edit(vis, 1, QStringLiteral("Averaging [number of spectra]"));
    QGridLayout* nir = add_group(layout, 0, 2, QStringLiteral("Spectrometer NIR"));
    it_nir = add_edit(nir, 0, QStringLiteral("Integration time [ms]:"));
    avg_nir = add_edit(nir, 1, QStringLiteral("Averaging [number of spectra]"));
    QGridLayout* general = add_group(layout, 1, 0, QString());
    scans = add_edit(general, 0, QStringLiteral("Number of scans:"));
    wl_transition = add_edit(general, 1, QStringLiteral("Wavelength transition Vis / NIR:"));
    QGridLayout* timeout = add_group(layout, 1, 1, QStringLiteral("Timeout:"));
    time_out_ms = add_edit(timeout, 0, QStringLiteral("Check interval [ms]:"));
    time_out_repetitions = add_edit(timeout, 1, QStringLiteral("Check repetitions:"));
}

void Tavantes_vis_nir_dialog::copy_original_values_to_dialog()
{
    TBasic_dialog::copy_original_values_to_dialog();
    wl_min->setText(single_to_string(my_wl_min, 8, 1));
    wl_max->setText(single_to_string(my_wl_max, 8, 1));
    np->setText(QString::number(my_np));
    it_vis->setText(single_to_string(my_it_vis, 7, 2));
    avg_vis->setText(QString::number(my_avg_vis));
    it_nir->setText(single_to_string(my_it_nir, 7, 2));
    avg_nir->setText(QString::number(my_avg_nir));
    scans->setText(QString::number(my_scans));
    wl_transition->setText(single_to_string(my_transition_wl, 8, 2));
    time_out_ms->setText(QString::number(my_time_out_ms));
    time_out_repetitions->setText(QString::number(my_time_out_repetitions));
}

bool Tavantes_vis_nir_dialog::user_values_are_ok()
{
    if (!TBasic_dialog::user_values_are_ok())
        return false;
    // Not short-circuited: every edit is tried.
    const bool all = take(wl_min, my_wl_min) & take(wl_max, my_wl_max) & take(np, my_np) & take(it_vis, my_it_vis)
                     & take(avg_vis, my_avg_vis) & take(it_nir, my_it_nir) & take(avg_nir, my_avg_nir)
                     & take(scans, my_scans) & take(wl_transition, my_transition_wl)
                     & take(time_out_ms, my_time_out_ms) & take(time_out_repetitions, my_time_out_repetitions);
    return all;
}
