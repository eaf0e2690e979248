/*
 * Builds the parameter dialogs row by row while their members are initialised. Members initialise
 * in declaration order, so the order of the editor members in the classes fixes the order of the
 * add_field rows. The constructor body then sets the help topic and adds the name field last.
 * Tojl2_dialog reuses the OJL layout with one row hidden.
 */
#include "materials/interband_dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
namespace interband_dialogs_unit {

constexpr int32_t ojl_topic = 2222;

}  // namespace interband_dialogs_unit
}  // namespace

interband_oscillator_dialog::interband_oscillator_dialog(const QString& caption, const QString& strength_label,
                                                         int32_t topic, QWidget* owner)
    : susceptibility_dialog(caption, owner),
      omega_0_editor(add_field(QStringLiteral("Resonance frequency"))),
      strength_editor(add_field(strength_label)),
      omega_tau_editor(add_field(QStringLiteral("Damping"))),
      gap_editor(add_field(QStringLiteral("Gap")))
{
    help_topic = topic;
    add_name_field();
}

Ttauc_lorentz_dialog::Ttauc_lorentz_dialog(QWidget* owner)
    : interband_oscillator_dialog(QStringLiteral("Tauc-Lorentz model"), QStringLiteral("Strength"), 2224, owner)
{
}

Tcampi_dialog::Tcampi_dialog(QWidget* owner)
    : interband_oscillator_dialog(QStringLiteral("Campi-Coriasso model"), QStringLiteral("Oscillator strength"),
                                  2223, owner)
{
}

Tojl_dialog::Tojl_dialog(const QString& caption, const QString& m_label, const QString& gamma_label,
                         QWidget* owner)
    : susceptibility_dialog(caption, owner),
      m_editor(add_field(m_label)),
      e0_editor(add_field(QStringLiteral("Gap energy"))),
      gamma_v_editor(add_field(gamma_label)),
      Ratio_label(nullptr),
      Ratio_editor(add_field(QStringLiteral("Ratio"))),
      Decay_editor(add_field(QStringLiteral("Decay")))
{
    // Finds the label in column 0 of the grid. Ratio is the last row but one at this moment, with
    // Decay below it, so this has to run before add_name_field adds to the end.
    Ratio_label = qobject_cast<QLabel*>(rows->itemAtPosition(rows->rowCount() - 2, 0)->widget());
    help_topic = interband_dialogs_unit::ojl_topic;
    add_name_field();
}

Tojl_dialog::Tojl_dialog(QWidget* owner)
    : Tojl_dialog(QStringLiteral("OJL model"), QStringLiteral("Mass"), QStringLiteral("Gamma valence band"), owner)
{
}

Tojl2_dialog::Tojl2_dialog(QWidget* owner)
    : Tojl_dialog(QStringLiteral("OJL2 parameters"), QStringLiteral("Strength"), QStringLiteral("Gamma"), owner)
{
    // Hidden, not removed: both pointers stay valid.
    Ratio_label->hide();
    Ratio_editor->hide();
}
