/*
 * Builds the colour view's dialog and carries the user's choices to the owner. A handler stores
 * the selector position where there is one, lets the owner compute, and then shows the fields with
 * Update. List positions serve directly as illuminant and observer indices. Without an owner the
 * handlers just show the present fields again.
 */
#include "integral_quantities/color_window.h"

#include "integral_quantities/colour_selections.h"
#include "integral_quantities/integral_quantity.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
namespace color_window_unit {

// The size is fixed, so the panels share it out: 449 - 129 leaves the colour area 320 pixels of
// width, and 303 - 67 leaves the upper part 236 of height.
constexpr int client_width = 449;
constexpr int client_height = 303;
constexpr int left_panel_width = 129;
constexpr int bottom_panel_height = 67;

// The owner widget deletes the label, so the window can keep plain pointers to it.
QLabel* value_label(QWidget* owner, const char* name)
{
    auto* label = new QLabel(owner);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Changes a copy of the palette and sets it again. The components must lie in 0 ... 255, otherwise
// QColor is invalid. The colour shows only on a panel that fills its own background, as those from
// colour_panel do.
void paint_panel(QWidget& panel, int32_t r, int32_t g, int32_t b)
{
    QPalette colours = panel.palette();
    colours.setColor(QPalette::Window, QColor(r, g, b));
    panel.setPalette(colours);
}

QWidget* colour_panel(QWidget* owner, const char* name)
{
    auto* panel = new QWidget(owner);
    panel->setObjectName(QString::fromLatin1(name));
    // Without this a plain child widget does not paint its palette's window colour, and
    // paint_panel would have no visible effect.
    panel->setAutoFillBackground(true);
    return panel;
}

}  // namespace color_window_unit
}  // namespace

Tcolor_window::Tcolor_window(QWidget* owner) : QDialog(owner)
{
    using namespace color_window_unit;
    setWindowTitle(QStringLiteral("Color View"));
    setFixedSize(client_width, client_height);

    auto* left = new QWidget(this);
    left->setFixedWidth(left_panel_width);
    spectrum_selector = new QComboBox(left);
    spectrum_selector->setObjectName(QStringLiteral("spectrum_selector"));
    // Three fixed names, so that the initial illuminant 1 can be selected before
    // update_illuminants brings in the names of the tables.
    spectrum_selector->addItems(design_time_illuminants());
    observation_angle_selector = new QComboBox(left);
    observation_angle_selector->setObjectName(QStringLiteral("observation_angle_selector"));
    observation_angle_selector->addItems(observer_names());
    x_value = value_label(left, "x_value");
    y_value = value_label(left, "y_value");
    z_value = value_label(left, "z_value");
    l_star_label = value_label(left, "l_star_label");
    a_star_label = value_label(left, "a_star_label");
    b_star_label = value_label(left, "b_star_label");
    r_value = value_label(left, "r_value");
    g_value = value_label(left, "g_value");
    b_value = value_label(left, "b_value");

    auto* left_column = new QVBoxLayout(left);
    left_column->setContentsMargins(2, 2, 2, 2);
    left_column->setSpacing(0);
    left_column->addWidget(new QLabel(QStringLiteral("Illuminating spectrum:"), left));
    left_column->addWidget(spectrum_selector);
    left_column->addWidget(new QLabel(QStringLiteral("Observation angle:"), left));
    left_column->addWidget(observation_angle_selector);
    auto* values = new QGridLayout;
    values->setSpacing(0);
    const std::pair<const char*, QLabel*> rows[] = {{"X", x_value},       {"Y", y_value},       {"Z", z_value},
                                                    {"L*", l_star_label}, {"a*", a_star_label}, {"b*", b_star_label},
                                                    {"R", r_value},       {"G", g_value},       {"B", b_value}};
    int row = 0;
    for (const auto& [caption, label] : rows) {
        values->addWidget(new QLabel(QString::fromLatin1(caption), left), row, 0);
        // The row advances only after caption and value have both been placed: X stands in row 0,
        // B in row 8.
        values->addWidget(label, row++, 1);
    }
    left_column->addLayout(values);
    left_column->addStretch();

    color_area = colour_panel(this, "color_area");
    bright = colour_panel(this, "bright");
    bright->setFixedHeight(bottom_panel_height);
    new_lstar = new QScrollBar(Qt::Horizontal, bright);
    new_lstar->setObjectName(QStringLiteral("new_lstar"));
    new_lstar->setRange(0, 100);
    // Set before the signals are connected, so the starting value triggers no handler.
    new_lstar->setValue(70);
    LStar_User_label = value_label(bright, "LStar_User_label");
    auto* bottom_row = new QHBoxLayout(bright);
    bottom_row->addWidget(new_lstar, 1);
    bottom_row->addWidget(LStar_User_label);

    auto* upper = new QHBoxLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(0);
    upper->addWidget(left);
    upper->addWidget(color_area, 1);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    whole->addLayout(upper, 1);
    whole->addWidget(bright);

    // activated is emitted only when the user chooses, so setCurrentIndex in update_controls and
    // update_illuminants starts no computation. valueChanged of the scroll bar also follows a
    // setValue from code.
    connect(spectrum_selector, &QComboBox::activated, this, [this] { spectrum_selectorChange(); });
    connect(observation_angle_selector, &QComboBox::activated, this, [this] { observation_angle_selectorChange(); });
    connect(new_lstar, &QScrollBar::valueChanged, this, [this] { new_lstarChange(); });

    update_controls();
}

void Tcolor_window::update_illuminants()
{
    // Read before filling, because clearing the list loses the selection. A remembered position 4
    // is kept in a list of five names but becomes 0 in a list of three; -1, no selection, becomes
    // 0 too.
    const int remembered = spectrum_selector->currentIndex();
    fill_illuminant_selection(*spectrum_selector);
    spectrum_selector->setCurrentIndex(remembered >= 0 && remembered < spectrum_selector->count() ? remembered : 0);
}

void Tcolor_window::update_controls()
{
    spectrum_selector->setCurrentIndex(illu);
    observation_angle_selector->setCurrentIndex(angle);
}

void Tcolor_window::recompute_data()
{
    if (my_owner)
        my_owner->compute();
}

void Tcolor_window::Update()
{
    using color_window_unit::paint_panel;
    LStar_User_label->setText(QStringLiteral("L*: ") + QString::number(new_lstar->value()));
    // The field width of 4 pads on the left, so 7 and 255 end at the same character position.
    r_value->setText(QStringLiteral("%1").arg(r_normal, 4));
    g_value->setText(QStringLiteral("%1").arg(g_normal, 4));
    b_value->setText(QStringLiteral("%1").arg(b_normal, 4));
    paint_panel(*color_area, r_normal, g_normal, b_normal);
    setWindowTitle(spec);
    paint_panel(*bright, r_bright, g_bright, b_bright);
}

void Tcolor_window::spectrum_selectorChange()
{
    illu = spectrum_selector->currentIndex();
    recompute_data();
    // A successful computation has already called Update. This call also covers a computation that
    // ended early or a window without an owner.
    Update();
}

void Tcolor_window::observation_angle_selectorChange()
{
    angle = observation_angle_selector->currentIndex();
    recompute_data();
    Update();
}

// The lightness has no field here: the owner's compute reads it from the scroll bar. Update then
// renews the label even if nothing could be computed.
void Tcolor_window::new_lstarChange()
{
    recompute_data();
    Update();
}
