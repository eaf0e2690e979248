/*
 * Builds and runs the dialog for the options of a thermal quantity, with a clickable cross-section
 * of the glazing. fill_from copies the quantity's settings into the widgets and into my_eps and
 * my_compute_eps, clicks change only these copies, and take_into writes them back once the caller
 * has seen the dialog accepted. Each change ends in do_plot, which first lays out the form for the
 * gap count and then redraws the picture at the resulting size. The extended form replaces the
 * temperature labels with panels of input fields and overrides the layout step alone.
 */
#include "integral_quantities/u_parameter_dialog.h"

#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/u_value.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {
namespace u_parameter_dialog_unit {

// Height of one drawn strip in pixels. Strips alternate between surfaces and the pane or gap
// between them, so two strips make the 40 pixel step from surface to surface.
constexpr int32_t band = 20;

// Colours as the stored system values $BBGGRR.
QColor system_colour(uint32_t bgr)
{
    // Red sits in the lowest byte: 0x9696FF gives red 255, green 150 and blue 150.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

const QColor gap_colour = system_colour(0xC8C8C8);
const QColor pane_colour = system_colour(0x96FF96);
const QColor surface_colour = system_colour(0x9696FF);
const QColor dimmed_text = system_colour(0x646464);

QLabel* label_at(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    // No layout manager sizes these widgets, so the label has to fit itself to its text.
    label->adjustSize();
    return label;
}

QLineEdit* editor_at(QWidget* parent, int x, int y, int width)
{
    auto* editor = new QLineEdit(parent);
    editor->setGeometry(x, y, width, 21);
    return editor;
}

QCheckBox* check_box_at(QWidget* parent, const QString& text, int y)
{
    auto* box = new QCheckBox(text, parent);
    box->setGeometry(8, y, 260, 17);
    return box;
}

void move_to_y(QWidget* widget, int y)
{
    widget->move(widget->x(), y);
}

}  // namespace u_parameter_dialog_unit
}  // namespace

QString message_line_break()
{
    return QStringLiteral("\n");
}

u_cross_section::u_cross_section(QWidget* parent) : QWidget(parent) {}

void u_cross_section::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void u_cross_section::mousePressEvent(QMouseEvent* event)
{
    // Without a handler the press is ignored; otherwise the fractional position is cut to whole
    // pixels of the picture, which is painted unscaled from the widget's corner.
    if (on_press)
        on_press(int32_t(event->position().x()), int32_t(event->position().y()));
}

Tu_parameter_dialog::Tu_parameter_dialog(QWidget* owner) : QDialog(owner)
{
    using namespace u_parameter_dialog_unit;
    setWindowTitle(QStringLiteral("Options for U computation"));
    setFixedSize(276, 509);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(silver);
    setAutoFillBackground(true);
    // The temperatures shown here are placeholders until fill_from sets those of the quantity. The
    // vertical positions are provisional too, since do_scaling moves the widgets below the
    // picture.
    toutside = label_at(this, QStringLiteral("Temperature outside: 275.5 K"), 8, 4);
    Image1 = new u_cross_section(this);
    Image1->setGeometry(8, 22, 260, 276);
    Image1->on_press = [this](int32_t x, int32_t y) { Image1MouseDown(x, y); };
    tinside = label_at(this, QStringLiteral("Temperature inside: 290.5 K"), 8, 306);
    Label5 = label_at(this, QStringLiteral("Window tilt angle:"), 8, 330);
    tilt_angle_editor = editor_at(this, 140, 328, 120);
    Label6 = label_at(this, QStringLiteral("Tilt angle formula:"), 8, 356);
    tilt_angle_formula_editor = editor_at(this, 140, 354, 120);
    take_emissivity_values = check_box_at(this, QStringLiteral("Take emissivity settings from assigned spectrum"), 382);
    take_inner_emissivity_serious =
        check_box_at(this, QStringLiteral("Use 'inside' emissivity for computation of hi"), 404);
    ignore_2011_changes = check_box_at(this, QStringLiteral("Ignore modification of hi and he in 2011"), 426);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry(40, 456, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setGeometry(160, 456, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal fires on user action but not on setChecked, so filling the boxes from
    // code does not redraw by itself.
    for (QCheckBox* box : {take_emissivity_values, take_inner_emissivity_serious, ignore_2011_changes})
        connect(box, &QCheckBox::clicked, this, [this] { do_plot(); });
}

void Tu_parameter_dialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centre_on_screen(*this);
    do_plot();
}

int32_t Tu_parameter_dialog::bottom_of(const QWidget* widget)
{
    // This is the first row below the widget, one more than QRect::bottom() would give, so adding
    // 10 leaves exactly 10 free rows.
    return widget->y() + widget->height();
}

void Tu_parameter_dialog::copy_original_values()
{
    if (!my_u)
        return;
    // Both arrays are copied whole, so the edits made by clicking stay in the dialog and a
    // cancelled dialog leaves the quantity's emissivities alone.
    my_eps = my_u->eps;
    my_compute_eps = my_u->compute_eps;
}

void Tu_parameter_dialog::update_original_values()
{
    if (!my_u)
        return;
    my_u->eps = my_eps;
    my_u->compute_eps = my_compute_eps;
    my_u->take_emissivity_settings_from_spectrum = take_emissivity_values->isChecked();
    my_u->use_inside_emissivity = take_inner_emissivity_serious->isChecked();
    // The box is worded the other way round from the flag: checked means hi_he_2011 is false.
    my_u->hi_he_2011 = !ignore_2011_changes->isChecked();
}

void Tu_parameter_dialog::do_scaling()
{
    using u_parameter_dialog_unit::move_to_y;
    const int32_t n = my_u ? my_u->gas_count : 0;
    // Each gap adds four strips of 20 pixels; a lone pane needs three. The extra pixel holds the
    // last border line, so one gap gives 141.
    Image1->resize(Image1->width(), 80 * n + 61);
    move_to_y(tinside, bottom_of(Image1) + 10);
    move_to_y(Label5, bottom_of(tinside) + 10);
    move_to_y(tilt_angle_editor, Label5->y());
    move_to_y(Label6, bottom_of(Label5) + 10);
    move_to_y(tilt_angle_formula_editor, Label6->y());
    place_options_from(bottom_of(Label6) + 10);
    // When the emissivities come from the spectrum, choices made on the picture would be
    // overwritten in the computation, so clicks are switched off.
    Image1->setEnabled(!take_emissivity_values->isChecked());
}

void Tu_parameter_dialog::place_options_from(int32_t y)
{
    using u_parameter_dialog_unit::move_to_y;
    // Each position builds on the one before, so the order of the moves counts. From y = 300 the
    // boxes land at 300, 322 and 344, the buttons at 371, and the form becomes 431 high.
    move_to_y(take_emissivity_values, y);
    move_to_y(take_inner_emissivity_serious, bottom_of(take_emissivity_values) + 5);
    move_to_y(ignore_2011_changes, bottom_of(take_inner_emissivity_serious) + 5);
    move_to_y(OKBtn, bottom_of(ignore_2011_changes) + 10);
    move_to_y(CancelBtn, OKBtn->y());
    setFixedHeight(bottom_of(OKBtn) + 35);
}

void Tu_parameter_dialog::do_plot()
{
    using namespace u_parameter_dialog_unit;
    if (!my_u)
        return;
    // The layout must come first, because the image is created with the size that do_scaling gives
    // the widget. The call is virtual and also serves the extended form.
    do_scaling();
    const int32_t n = my_u->gas_count;
    const int32_t w = Image1->width();
    QImage image(w, Image1->height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const int32_t ascent = painter.fontMetrics().ascent();
    const auto rectangle = [&painter, w](int32_t top, int32_t bottom, const QColor& colour) {
        painter.setBrush(colour);
        painter.setPen(Qt::black);
        // The outline reaches one pixel past the given height, so the strip fills rows top to
        // bottom - 1 and neighbouring strips share a border line.
        painter.drawRect(1, top, w - 1, bottom - top - 1);
    };
    const auto text = [&painter, ascent](int32_t x, int32_t top, const QString& shown, const QColor& colour) {
        painter.setPen(colour);
        // drawText takes the baseline, not the upper edge, so the ascent is added to a margin of 3
        // pixels.
        painter.drawText(x, top + 3 + ascent, shown);
    };
    // With one gap the gas fills rows 60 to 80, the panes start at 20 and 100, and the surfaces at
    // 0, 40, 80 and 120.
    for (int32_t k = 1; k <= n; ++k) {
        rectangle(80 * k - 20, 80 * k + 1, gap_colour);
        text(5, 80 * k - 20, my_u->gas[size_t(k)], Qt::black);
    }
    for (int32_t j = 1; j <= n + 1; ++j) {
        rectangle(80 * j - 60, 80 * j - 39, pane_colour);
        text(5, 80 * j - 60, my_u->pane[size_t(j)], Qt::black);
    }
    // n gaps have 2n + 2 surfaces, counted from 0 at the outside, the same index as in my_eps.
    for (int32_t p = 0; p <= 2 * n + 1; ++p) {
        const int32_t top = 40 * p;
        rectangle(top, top + 21, surface_colour);
        text(5, top, QStringLiteral("Emissivity:"), Qt::black);
        const bool computed = my_compute_eps[size_t(p)];
        text(w / 4 + 5, top, QStringLiteral("Compute"), computed ? QColor(Qt::black) : dimmed_text);
        text(2 * w / 4 + 5, top, QStringLiteral("Fixed value"), computed ? dimmed_text : QColor(Qt::black));
        text(3 * w / 4 + 5, top, single_to_string(my_eps[size_t(p)], 10, 4), dimmed_text);
    }
    // Ending the painter first lets QImage share its pixels with the widget; copying an image that
    // is still being painted makes a deep copy.
    painter.end();
    Image1->picture = image;
    Image1->update();
}

void Tu_parameter_dialog::Image1MouseDown(int32_t x, int32_t y)
{
    // Odd strips are panes and gaps and take no click: y = 70 is strip 3 and is ignored, y = 95 is
    // strip 4 and belongs to surface 2.
    if (!Image1->isEnabled() || y < 0 || (y / u_parameter_dialog_unit::band) % 2 == 1)
        return;
    const int32_t p = y / 40;
    const int32_t quarter = Image1->width() / 4;
    // The four columns match the drawn texts. At a width of 260, x = 70 falls in column 1
    // (compute) and x = 140 in column 2 (fixed value); the outer columns change nothing.
    const int32_t column = quarter > 0 ? x / quarter : 0;
    if (p < int32_t(my_eps.size())) {
        if (column == 1) {
            my_compute_eps[size_t(p)] = true;
        } else if (column == 2) {
            my_compute_eps[size_t(p)] = false;
            QString answer = single_to_string(my_eps[size_t(p)], 10, 4);
            dialogs().input_box(QStringLiteral("Emissivity"),
                                QStringLiteral("Enter effective emissivity at position ") + QString::number(p), answer);
            my_eps[size_t(p)] = float(float_from_text(answer, my_eps[size_t(p)]));
        }
    }
    do_plot();
}

void Tu_parameter_dialog::fill_from(u& quantity)
{
    my_u = &quantity;
    copy_original_values();
    toutside->setText(QStringLiteral("Temperature outside: ") + single_to_string(quantity.ta, 5, 1) + QStringLiteral(" K"));
    toutside->adjustSize();
    tinside->setText(QStringLiteral("Temperature inside: ") + single_to_string(quantity.ti, 5, 1) + QStringLiteral(" K"));
    tinside->adjustSize();
    tilt_angle_editor->setText(single_to_string(quantity.tilt_angle, 10, 1));
    tilt_angle_formula_editor->setText(quantity.tilt_angle_formula);
    take_emissivity_values->setChecked(quantity.take_emissivity_settings_from_spectrum);
    take_inner_emissivity_serious->setChecked(quantity.use_inside_emissivity);
    ignore_2011_changes->setChecked(!quantity.hi_he_2011);
    // The dialog is built anew for each edit, so hidden widgets need no way back. The tilt formula
    // stays visible.
    if (!quantity.show_take_emi_button)
        for (QWidget* hidden : std::initializer_list<QWidget*>{take_emissivity_values, toutside, tinside, Label5,
                                                               tilt_angle_editor})
            hidden->hide();
    do_plot();
}

void Tu_parameter_dialog::take_into(u& quantity)
{
    float tilt = 0.0f;
    const bool tilt_read = number_from_string(tilt_angle_editor->text().trimmed(), tilt);
    // Emissivities and switches go back before the angle is judged, so a refused angle leaves only
    // tilt_angle as it was. A formula that is not empty replaces the typed angle at the next
    // compute().
    update_original_values();
    if (!tilt_read || tilt < 0.0f || tilt > 180.0f)
        show_message(QStringLiteral("Error in value for tilt angle!") + message_line_break() +
                     QStringLiteral("Try again. Value must be in the range 0 ... 180°."));
    else
        quantity.tilt_angle = tilt;
    quantity.tilt_angle_formula = tilt_angle_formula_editor->text();
}

bool Tu_parameter_dialog::show_modally()
{
    return run_modal(*this) == QDialog::Accepted;
}

Tu_parameter_dialog_2::Tu_parameter_dialog_2(QWidget* owner) : Tu_parameter_dialog(owner)
{
    using namespace u_parameter_dialog_unit;
    // The base constructor neither scales nor plots, so the panels exist before the overridden
    // do_scaling first needs them. The picture moves to 173, just below the 170 pixel top panel.
    toutside->hide();
    tinside->hide();
    Image1->setGeometry(8, 173, 257, Image1->height());
    top_panel = new QWidget(this);
    top_panel->setGeometry(0, 0, 276, 170);
    temperature_unit = new QGroupBox(QStringLiteral("Temperature unit"), top_panel);
    temperature_unit->setGeometry(8, 4, 260, 42);
    kelvin_button = new QRadioButton(QStringLiteral("K"), temperature_unit);
    kelvin_button->setGeometry(20, 18, 60, 17);
    celsius_button = new QRadioButton(QStringLiteral("°C"), temperature_unit);
    celsius_button->setGeometry(120, 18, 60, 17);
    label_at(top_panel, QStringLiteral("Input power [W/m^2]:"), 8, 60);
    power_editor = editor_at(top_panel, 160, 58, 100);
    label_at(top_panel, QStringLiteral("Temperature outside:"), 8, 90);
    te_edit = editor_at(top_panel, 160, 88, 100);
    label_at(top_panel, QStringLiteral("Heat transfer [W/m^2 K]:"), 8, 120);
    he_Edit = editor_at(top_panel, 160, 118, 100);
    bottom_panel = new QWidget(this);
    bottom_panel->setGeometry(0, 300, 276, 60);
    label_at(bottom_panel, QStringLiteral("Temperature inside:"), 8, 6);
    ti_Edit = editor_at(bottom_panel, 160, 4, 100);
    label_at(bottom_panel, QStringLiteral("Heat transfer [W/m^2 K]:"), 8, 34);
    hi_Edit = editor_at(bottom_panel, 160, 32, 100);
}

void Tu_parameter_dialog_2::do_scaling()
{
    using u_parameter_dialog_unit::move_to_y;
    Image1->resize(Image1->width(), 80 * (my_u ? my_u->gas_count : 0) + 61);
    // The panel with the inside climate takes the place that the inside temperature label has in
    // the base form, and the tilt row and options follow it.
    move_to_y(bottom_panel, bottom_of(Image1) + 10);
    move_to_y(Label5, bottom_of(bottom_panel) + 10);
    move_to_y(tilt_angle_editor, Label5->y());
    place_options_from(bottom_of(Label5) + 10);
}
