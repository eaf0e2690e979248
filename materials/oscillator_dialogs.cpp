/*
 * Builds the parameter dialogs of the susceptibility terms by adding labelled edit fields to a
 * common base dialog. Constructors shared by several dialogs add the common fields first and leave
 * the closing ones to the derived constructor, so that the name field is added last. The Gervais
 * dialog instead fills the base's grid directly with a table of ten numbered rows.
 */
#include "materials/oscillator_dialogs.h"

#include "foundation/number_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// ---- Tdrude_dialog ----

Tdrude_dialog::Tdrude_dialog(const QString& caption, const QString& damping_label, QWidget* owner)
    : susceptibility_dialog(caption, owner),
      plasma_freq_editor(add_field(QStringLiteral("Plasma frequency"))),
      damping_editor(add_field(damping_label))
{
    // Set in the shared constructor, so the extended Drude dialog gets the same topic.
    help_topic = 2213;
}

// Mass and name are not added by the shared constructor, because the extended dialog has to place
// three more fields before them.
Tdrude_dialog::Tdrude_dialog(QWidget* owner)
    : Tdrude_dialog(QStringLiteral("Drude model"), QStringLiteral("Damping constant"), owner)
{
    add_mass_and_name();
}

void Tdrude_dialog::add_mass_and_name()
{
    // Assigned here rather than in an initializer list, so the pointer is usable only after this
    // call; each complete Drude dialog makes it once.
    effective_mass_editor = add_field(QStringLiteral("Effective mass : "));
    add_name_field();
}

// ---- Text_drude_dialog ----

Text_drude_dialog::Text_drude_dialog(QWidget* owner)
    : Tdrude_dialog(QStringLiteral("Extended Drude model"), QStringLiteral("Damping (low freq.)"), owner),
      damping_high_editor(add_field(QStringLiteral("Damping (high freq.)"))),
      damping_crossover_editor(add_field(QStringLiteral("Crossover freq."))),
      width_editor(add_field(QStringLiteral("Crossover width")))
{
    // By now the base has added plasma frequency and low-frequency damping, and the initializers
    // the three crossover fields. Initializers run in the order the members are declared, so
    // reordering those declarations reorders the add_field calls.
    add_mass_and_name();
}

// ---- Tdebye_relaxation_dialog ----

Tdebye_relaxation_dialog::Tdebye_relaxation_dialog(QWidget* owner)
    : susceptibility_dialog(QStringLiteral("Debye relaxation"), owner),
      plasma_freq_editor(add_field(QStringLiteral("Strength:"))),
      damping_editor(add_field(QStringLiteral("Relaxation freq.")))
{
    help_topic = 2213;
    add_name_field();
}

// ---- Tharm_osc_dialog ----

Tharm_osc_dialog::Tharm_osc_dialog(QWidget* owner)
    : susceptibility_dialog(QStringLiteral("Harmonic oscillator"), owner),
      omega_TO_editor(add_field(QStringLiteral("Resonance frequency"))),
      omega_p_editor(add_field(QStringLiteral("Oscillator strength"))),
      omega_tau_editor(add_field(QStringLiteral("Damping constant")))
{
    help_topic = 2212;
    add_name_field();
}

// ---- Tbrendel_dialog and its kin ----

Tbrendel_dialog::Tbrendel_dialog(const QString& caption, const std::array<QString, 4>& labels, QWidget* owner)
    : susceptibility_dialog(caption, owner),
      omega_to_editor(add_field(labels[0])),
      omega_p_editor(add_field(labels[1])),
      omega_tau_editor(add_field(labels[2])),
      width_editor(add_field(labels[3]))
{
}

// The four labels go to omega_to, omega_p, omega_tau and width in that order. Topic and name field
// are set here, not in the four-label constructor, so derived dialogs do not inherit them.
Tbrendel_dialog::Tbrendel_dialog(QWidget* owner)
    : Tbrendel_dialog(QStringLiteral("Brendel oscillator"),
                      {QStringLiteral("Resonance frequency"), QStringLiteral("Oscillator strength"),
                       QStringLiteral("Damping"), QStringLiteral("Distribution width")},
                      owner)
{
    help_topic = 2214;
    add_name_field();
}

// Reuses the four Brendel editors; width_editor holds the Gauss-Lorentz-switch here.
Tkim_dialog::Tkim_dialog(QWidget* owner)
    : Tbrendel_dialog(QStringLiteral("Kim oscillator"),
                      {QStringLiteral("Resonance frequency"), QStringLiteral("Oscillator strength"),
                       QStringLiteral("Damping"), QStringLiteral("Gauss-Lorentz-switch")},
                      owner)
{
    add_name_field();
}

// The inherited editor names do not match the labels: omega_to_editor holds C0, omega_p_editor
// beta, omega_tau_editor Eg and width_editor Gamma. Only mu has an editor of its own.
Tleng_dialog::Tleng_dialog(QWidget* owner)
    : Tbrendel_dialog(QStringLiteral("Leng oscillator parameters"),
                      {QStringLiteral("C0"), QStringLiteral("beta"), QStringLiteral("Eg"), QStringLiteral("Gamma")},
                      owner),
      mu_editor(add_field(QStringLiteral("mu")))
{
    add_name_field();
}

// ---- Tgervais_dialog ----

Tgervais_dialog::Tgervais_dialog(const QString& caption, QWidget* owner)
    : susceptibility_dialog(caption, owner), db(new QLineEdit(Bevel1))
{
    // The label spans columns 0 and 1, which puts its edit under column 2.
    rows->addWidget(new QLabel(QStringLiteral("Dielectric background:"), Bevel1), 0, 0, 1, 2);
    rows->addWidget(db, 0, 2);
    const char* headings[] = {"TO", "damping TO", "LO", "damping LO", "Name"};
    for (int column = 0; column < 5; ++column)
        rows->addWidget(new QLabel(QLatin1String(headings[column]), Bevel1), 1, column + 1);
    for (int k = 0; k < 10; ++k) {
        // Rows 0 and 1 hold the background and the headings: k = 0 is labelled 1 in grid row 2, k
        // = 9 is labelled 10 in row 11.
        const int row = k + 2;
        rows->addWidget(new QLabel(integer_to_string(k + 1, 0), Bevel1), row, 0);
        // Must keep the order of the headings above, since the same column index selects both.
        std::array<QLineEdit*, 10>* columns[] = {&to, &tod, &lo, &lod, &n};
        for (int column = 0; column < 5; ++column) {
            auto* editor = new QLineEdit(Bevel1);
            (*columns[column])[size_t(k)] = editor;
            rows->addWidget(editor, row, column + 1);
        }
    }
}
