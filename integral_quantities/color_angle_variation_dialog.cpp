/*
 * Builds the controls of the colour angle dialog, lays them out in one grid and keeps the labels
 * of the three formula rows in step with the colour set. The constructor creates the controls
 * first, places them with a running row counter, then connects the selector and sets the labels. A
 * changed colour set and focus entering the selector both go through color_set_selectorEnter to
 * update_labels. The entered texts are not checked here.
 */
#include "integral_quantities/color_angle_variation_dialog.h"

#include "integral_quantities/colour_selections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>

namespace {
namespace color_angle_variation_dialog_unit {

// The coordinate names of the colour sets 1 to 5, by selector position.
const std::array<std::array<const char*, 3>, 5> set_labels{{{"L*", "a*", "b*"},
                                                           {"X", "Y", "Z"},
                                                           {"x", "y", "z"},
                                                           {"L", "a", "b"},
                                                           {"L*", "C*", "h"}}};

// The font is copied, made bold and set again, because font() gives no way to alter the label's
// font in place.
QLabel* bold_label(QWidget* owner, const QString& text)
{
    auto* label = new QLabel(text, owner);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Returns the control with its own type, so that it can be created, named and assigned to its
// member in one expression.
template <class Control>
Control* named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

}  // namespace color_angle_variation_dialog_unit
}  // namespace

Tcolor_angle_variation_dialog::Tcolor_angle_variation_dialog(QWidget* owner) : TOKBottomDlg(owner)
{
    using namespace color_angle_variation_dialog_unit;
    setWindowTitle(QStringLiteral("Color: Angle variation"));
    QWidget* area = Bevel1;
    color_set_selector = named(new QComboBox(area), "color_set_selector");
    color_set_selector->addItems({QStringLiteral("L*, a*, b*"), QStringLiteral("X,Y,Z"), QStringLiteral("x,y,z"),
                                  QStringLiteral("L,a,b"), QStringLiteral("L*, C*, h")});
    color_set_selector->setCurrentIndex(0);
    select_spectrum = named(new QComboBox(area), "select_spectrum");
    // A starting list only; fill_illuminant_selection works on it again at the end of the
    // constructor.
    select_spectrum->addItems(design_time_illuminants());
    select_observation_angle = named(new QComboBox(area), "select_observation_angle");
    select_observation_angle->addItems(observer_names());
    angle_min_editor = named(new QLineEdit(area), "angle_min_editor");
    angle_max_editor = named(new QLineEdit(area), "angle_max_editor");
    np_editor = named(new QLineEdit(area), "np_editor");
    reverse_checkbox = named(new QCheckBox(QStringLiteral("Count angles from backside normal"), area), "reverse_checkbox");
    L_star_formula_editor = named(new QLineEdit(area), "L_star_formula_editor");
    a_star_formula_editor = named(new QLineEdit(area), "a_star_formula_editor");
    b_star_formula_editor = named(new QLineEdit(area), "b_star_formula_editor");
    Label6 = named(new QLabel(area), "Label6");
    Label7 = named(new QLabel(area), "Label7");
    Label8 = named(new QLabel(area), "Label8");
    fit_l_star = named(new QCheckBox(area), "fit_l_star");
    fit_a_star = named(new QCheckBox(area), "fit_a_star");
    fit_b_star = named(new QCheckBox(area), "fit_b_star");
    plot_l_star = named(new QCheckBox(area), "plot_l_star");
    plot_a_star = named(new QCheckBox(area), "plot_a_star");
    plot_b_star = named(new QCheckBox(area), "plot_b_star");
    plot_weight_editor = named(new QCheckBox(area), "plot_weight_editor");
    pen_lstar_editor = named(new QLineEdit(area), "pen_lstar_editor");
    pen_astar_editor = named(new QLineEdit(area), "pen_astar_editor");
    pen_bstar_editor = named(new QLineEdit(area), "pen_bstar_editor");
    weight_editor = named(new QLineEdit(area), "weight_editor");

    // Giving the layout its parent installs it on Bevel1. Tangle_variation_dialog casts this
    // layout to QGridLayout and appends rows to it, so its type must not change.
    auto* grid = new QGridLayout(area);
    // The next free grid row; each row++ below sits in the last call that uses the row.
    int row = 0;
    grid->addWidget(bold_label(area, QStringLiteral("Color computation")), row++, 0, 1, 5);
    // Puts the caption in column 0 and the control across columns 1 to 4, then moves one row down,
    // since row is captured by reference. After the heading in row 0 the three colour controls
    // take rows 1 to 3.
    const auto labelled = [&](const QString& caption, QWidget* control) {
        grid->addWidget(new QLabel(caption, area), row, 0);
        grid->addWidget(control, row++, 1, 1, 4);
    };
    labelled(QStringLiteral("Color set:"), color_set_selector);
    labelled(QStringLiteral("Illuminant:"), select_spectrum);
    labelled(QStringLiteral("Observation angle:"), select_observation_angle);
    grid->addWidget(bold_label(area, QStringLiteral("Angle range")), row++, 0, 1, 5);
    labelled(QStringLiteral("Angle minimum [deg]:"), angle_min_editor);
    labelled(QStringLiteral("Angle maximum [deg]:"), angle_max_editor);
    labelled(QStringLiteral("Number of points:"), np_editor);
    grid->addWidget(reverse_checkbox, row++, 0, 1, 5);
    grid->addWidget(bold_label(area, QStringLiteral("Color variation")), row++, 0, 1, 5);
    // The four column headings share row 10, so only the last of them advances the counter.
    grid->addWidget(bold_label(area, QStringLiteral("Wanted color variation with angle (denote angle as 'x')")), row, 1);
    grid->addWidget(bold_label(area, QStringLiteral("Use in computation")), row, 2);
    grid->addWidget(bold_label(area, QStringLiteral("Show in graph")), row, 3);
    grid->addWidget(bold_label(area, QStringLiteral("Pen")), row++, 4);
    // Each inner array follows the column order of the headings above: label, formula, use in
    // computation, show in graph, pen. Reordering one without the other would put controls under
    // the wrong heading.
    const std::array<std::array<QWidget*, 5>, 3> formula_rows{{
        {Label6, L_star_formula_editor, fit_l_star, plot_l_star, pen_lstar_editor},
        {Label7, a_star_formula_editor, fit_a_star, plot_a_star, pen_astar_editor},
        {Label8, b_star_formula_editor, fit_b_star, plot_b_star, pen_bstar_editor},
    }};
    for (const auto& controls : formula_rows) {
        for (int column = 0; column < 5; ++column)
            grid->addWidget(controls[static_cast<size_t>(column)], row, column);
        ++row;
    }
    // The heading and the check box for showing the weight share row 14, with the box in the "Show
    // in graph" column; the editor follows in row 15.
    grid->addWidget(bold_label(area, QStringLiteral("Weight function (denote angle as 'x')")), row, 1);
    grid->addWidget(plot_weight_editor, row++, 3);
    grid->addWidget(weight_editor, row++, 1);

    // Connected only now that Label6 to Label8 exist, since update_labels writes to them. The
    // index changes during the filling of the selector would otherwise reach uninitialised
    // pointers.
    connect(color_set_selector, &QComboBox::currentIndexChanged, this, [this] { color_set_selectorEnter(); });
    // currentIndexChanged stays silent when the user enters the selector without changing it; the
    // filter catches that case through the focus event.
    color_set_selector->installEventFilter(this);

    fill_illuminant_selection(*select_spectrum);
    // The first selection was made before the connection, so the labels need this one direct call.
    update_labels();
}

void Tcolor_angle_variation_dialog::update_labels()
{
    const int set = color_set_selector->currentIndex();
    // An empty selection has index -1, and the upper bound keeps the access inside set_labels if
    // the selector ever gets more entries than the table.
    if (set < 0 || set >= static_cast<int>(color_angle_variation_dialog_unit::set_labels.size()))
        return;
    // Selector and table must keep the same order: position 1 shows "X,Y,Z" and gives the labels
    // X, Y and Z, position 4 gives L*, C* and h.
    const auto& names = color_angle_variation_dialog_unit::set_labels[static_cast<size_t>(set)];
    Label6->setText(QString::fromLatin1(names[0]));
    Label7->setText(QString::fromLatin1(names[1]));
    Label8->setText(QString::fromLatin1(names[2]));
}

// Shared end point of the selector's change signal and the focus event.
void Tcolor_angle_variation_dialog::color_set_selectorEnter()
{
    update_labels();
}

bool Tcolor_angle_variation_dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == color_set_selector && event->type() == QEvent::FocusIn)
        color_set_selectorEnter();
    // The event is only observed and goes on to the base class, so the selector still gets its
    // normal focus handling.
    return TOKBottomDlg::eventFilter(watched, event);
}
