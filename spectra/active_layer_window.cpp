// The window of the spectra of an active layer: the excitation wavelength, the active layer with
// its arrows, the number of sources, "Abs." and "Eff.", the observation angle with its arrows and
// the observation polarization, added to the spectrum window's head panel, and the two items of
// the "Objects" menu.

#include "spectra/active_layer_spectrum.h"

#include "foundation/number_text.h"
#include "spectra/electric_field_distribution.h"
#include "spectra/pl_internal_efficiency.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <initializer_list>

namespace {
namespace active_layer_window_unit {

QToolButton* arrow(QWidget* parent, Qt::ArrowType direction)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(direction);
    return button;
}

}  // namespace active_layer_window_unit
}  // namespace

// Needs the base window's head panel and menus, since it dereferences h.panel and adds to
// m.objects. The steps run in a fixed order: trim what the base offers, create the widgets,
// register their texts for translation, then connect the signals. The saved settings are not
// applied here but in show_settings().
void Tactive_layer_spectrum::build_active_layer_controls()
{
    using active_layer_window_unit::arrow;
    active_layer_controls& c = layer_controls;
    spectrum_head_panel& h = head_panel;
    spectrum_window_menus& m = window_menus;
    QFrame& panel = *h.panel;

    m.recaption(h.layer_stack_caption, QStringLiteral("Layer stack:"));
    // Entries go from the end of the list, so those that stay keep their index. The last one left
    // is the entry at index transmittance.
    while (h.type_box->count() > transmittance + 1)
        h.type_box->removeItem(h.type_box->count() - 1);
    // Hiding the parent widget takes everything inside it along, not just the caption.
    h.atr_caption->parentWidget()->hide();

    c.wavelength_caption = new QLabel(QStringLiteral("Wavelength "), &panel);
    c.wl_edit = new QLineEdit(&panel);
    c.excitation_caption = add_head_column(panel, QStringLiteral("Excitation"), {c.wavelength_caption, c.wl_edit});

    c.layer_caption = new QLabel(QStringLiteral("Layer:"), &panel);
    c.layer_previous = arrow(&panel, Qt::LeftArrow);
    c.active_label = new QLabel(&panel);
    c.layer_next = arrow(&panel, Qt::RightArrow);
    c.sources_caption = new QLabel(QStringLiteral("Number of sources: "), &panel);
    // The "20" is only a starting text. show_settings() replaces it with sources_text, and typing
    // writes back to that field.
    c.sources_box = new QLineEdit(QStringLiteral("20"), &panel);
    c.absorption_button = new QPushButton(QStringLiteral("Abs."), &panel);
    c.efficiency_button = new QPushButton(QStringLiteral("Eff."), &panel);
    c.conversion_caption =
        add_head_column(panel, QStringLiteral("Conversion"),
                        {c.layer_caption, c.layer_previous, c.active_label, c.layer_next, c.sources_caption,
                         c.sources_box, c.absorption_button, c.efficiency_button});

    c.out_angle_caption = new QLabel(QStringLiteral("Angle"), &panel);
    c.angle_out_editor = new QLineEdit(QStringLiteral("0"), &panel);
    c.out_angle_up = arrow(&panel, Qt::UpArrow);
    c.out_angle_down = arrow(&panel, Qt::DownArrow);
    c.out_polarization_caption = new QLabel(QStringLiteral("Pol."), &panel);
    c.polarization_out_editor = new QComboBox(&panel);
    // The order of these items is the stored code: index 0 is s, 1 is p and 2 is mixed. The index
    // goes unchanged into polarization_out_type, so reordering the items would change the meaning
    // of saved values.
    c.polarization_out_editor->addItems({QStringLiteral("s-pol."), QStringLiteral("p-pol."), QStringLiteral("mixed")});
    c.emission_caption = add_head_column(panel, QStringLiteral("Emission"),
                                         {c.out_angle_caption, c.angle_out_editor, c.out_angle_up, c.out_angle_down,
                                          c.out_polarization_caption, c.polarization_out_editor});

    // Each widget is stored with the text it has now. This must follow the three add_head_column()
    // calls, because they return the column captions listed here.
    for (QLabel* caption :
         std::initializer_list<QLabel*>{c.excitation_caption, c.wavelength_caption, c.conversion_caption,
                                        c.layer_caption, c.sources_caption, c.emission_caption, c.out_angle_caption,
                                        c.out_polarization_caption})
        m.translated.emplace_back(caption, caption->text());
    for (QPushButton* button : std::initializer_list<QPushButton*>{c.absorption_button, c.efficiency_button})
        m.translated.emplace_back(button, button->text());

    c.absorbance_item = m.objects->addAction(QStringLiteral("Absorbance in active layer"));
    c.efficiency_item = m.objects->addAction(QStringLiteral("Internal efficiency"));
    for (QAction* added : std::initializer_list<QAction*>{c.absorbance_item, c.efficiency_item})
        m.translated.emplace_back(added, added->text());
    // These base actions are hidden and not deleted, so the pointers to them stay valid for other
    // code.
    for (QAction* hidden : std::initializer_list<QAction*>{New1, m.objects_polarization, m.objects_reference,
                                                           m.objects_angle_distribution})
        hidden->setVisible(false);

    // What the user changes goes into the fields at once.
    connect(c.wl_edit, &QLineEdit::textEdited, this, [this](const QString& text) { excite_text = text; });
    // textEdited fires for typing only, not for setText(). That lets show_settings() fill the
    // boxes without writing back into the fields. The text is kept as typed and is not parsed
    // here.
    connect(c.sources_box, &QLineEdit::textEdited, this, [this](const QString& text) { sources_text = text; });
    connect(c.angle_out_editor, &QLineEdit::textEdited, this, [this](const QString& text) { out_angle_text = text; });
    // activated fires only when the user picks an item, so setCurrentIndex() in show_settings()
    // does not come back here.
    connect(c.polarization_out_editor, &QComboBox::activated, this,
            [this](int index) { polarization_out_type = uint8_t(index); });
    connect(c.layer_previous, &QToolButton::clicked, this, [this] { active_layer_down(); });
    connect(c.layer_next, &QToolButton::clicked, this, [this] { active_layer_up(); });
    connect(c.out_angle_up, &QToolButton::clicked, this, [this] { out_angle_upClick(); });
    connect(c.out_angle_down, &QToolButton::clicked, this, [this] { out_angle_downClick(); });
    connect(c.absorption_button, &QPushButton::clicked, this, [this] { show_absorption(); });
    // The menu item shows the engine directly, whereas the "Abs." button goes through
    // show_absorption(). A change to one route does not reach the other.
    connect(c.absorbance_item, &QAction::triggered, this, [this] { absorption_engine().show(); });
    connect(c.efficiency_button, &QPushButton::clicked, this, [this] { show_efficiency(); });
    connect(c.efficiency_item, &QAction::triggered, this, [this] { show_efficiency(); });
}

// Carries the fields into the controls, the reverse of the connections made in
// build_active_layer_controls().
void Tactive_layer_spectrum::show_settings()
{
    TSpectrum_simulation::show_settings();
    // The pointers in layer_controls are set while the window is built, so they must not be used
    // before that. The fields keep their values and can be shown later.
    if (!window_built())
        return;
    const active_layer_controls& c = layer_controls;
    c.wl_edit->setText(excite_text);
    c.sources_box->setText(sources_text);
    c.angle_out_editor->setText(out_angle_text);
    c.polarization_out_editor->setCurrentIndex(polarization_out_type);
    // The label has no signal back to a field, so active_label_text has to be changed elsewhere
    // and shown through this call.
    c.active_label->setText(active_label_text);
}

// Shared by the "Eff." button and the "Internal efficiency" menu item. ie must be set before
// either is used.
void Tactive_layer_spectrum::show_efficiency()
{
    ie->show();
}
