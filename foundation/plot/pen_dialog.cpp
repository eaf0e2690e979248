#include "foundation/plot/pen_dialog.h"

#include "foundation/default_values.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// List position + 1 is the plot line mode; position 9 (line mode 10) has no name.
const char* const line_mode_names[] = {"solid",
                                       "dotted",
                                       "dashed",
                                       "dash-dotted",
                                       "dashes (long+short)",
                                       "dotted (large gaps)",
                                       "dashed (large)",
                                       "dash-dotted (large)",
                                       "dashes (long+short, large)",
                                       "",
                                       "circles",
                                       "rectangles",
                                       "diamonds",
                                       "triangles",
                                       "bars to baseline",
                                       "dots",
                                       "thin lines to baseline",
                                       "large dots"};

QLabel* text_label(const char* text, QWidget* parent)
{
    return new QLabel(translate(QString::fromLatin1(text)), parent);
}

QLabel* heading(const char* text, QWidget* parent)
{
    QLabel* label = text_label(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QComboBox* pen_list(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    for (int pen = 1; pen <= highest_pen; ++pen)
        list->addItem(integer_to_string(pen, 0));
    return list;
}

QComboBox* line_mode_list(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    for (const char* name : line_mode_names)
        list->addItem(*name ? translate(QString::fromLatin1(name)) : QString());
    return list;
}

void select_entry(QComboBox* list, int32_t value)
{
    list->setCurrentIndex(value >= 1 && value <= list->count() ? value - 1 : -1);
}

int32_t selected_value(const QComboBox* list)
{
    return list->currentIndex() + 1;
}

}  // namespace

Tpen_dialog::Tpen_dialog(QWidget* owner)
    : TBasic_dialog(owner),
      opt_const_pen_real_box(pen_list(Bevel1)),
      opt_const_line_mode_real_box(line_mode_list(Bevel1)),
      opt_const_pen_imag_box(pen_list(Bevel1)),
      opt_const_line_mode_imag_box(line_mode_list(Bevel1)),
      spec_sim_pen_box(pen_list(Bevel1)),
      spec_sim_line_mode_box(line_mode_list(Bevel1)),
      spec_meas_pen_box(pen_list(Bevel1)),
      spec_meas_line_mode_box(line_mode_list(Bevel1)),
      always_default_box(new QCheckBox(translate(QStringLiteral("Always use default pens, ignore object settings ")), Bevel1))
{
    auto* pens = new QGridLayout;
    pens->setHorizontalSpacing(10);
    pens->setVerticalSpacing(3);
    pens->addWidget(heading("Pen", Bevel1), 0, 0);
    pens->addWidget(heading("Line thickness", Bevel1), 0, 1);
    pens->addWidget(heading("Color", Bevel1), 0, 2, 1, 2);
    for (int pen = 1; pen <= highest_pen; ++pen) {
        auto* number = new QLabel(integer_to_string(pen, 0), Bevel1);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new QLineEdit(Bevel1);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
        auto* panel = new QFrame(Bevel1);
        panel->setFrameStyle(QFrame::Box | QFrame::Plain);
        panel->setFixedSize(48, 18);
        panel->setAutoFillBackground(true);
        auto* button = new QPushButton(translate(QStringLiteral("Set color")), Bevel1);
        connect(button, &QPushButton::clicked, this, [this, pen] { set_color_click(pen); });
        thickness_edits[pen] = edit;
        color_panels[pen] = panel;
        color_buttons[pen] = button;
        pens->addWidget(number, pen, 0);
        pens->addWidget(edit, pen, 1);
        pens->addWidget(panel, pen, 2);
        pens->addWidget(button, pen, 3);
    }

    auto* defaults = new QGridLayout;
    defaults->setHorizontalSpacing(8);
    defaults->setVerticalSpacing(6);
    defaults->addWidget(heading("Default pen and line mode assignments:", Bevel1), 0, 0, 1, 3);
    defaults->addWidget(text_label("Graphs of optical contants:", Bevel1), 1, 0, 1, 3);
    defaults->addWidget(text_label("Real part:", Bevel1), 2, 0);
    defaults->addWidget(opt_const_pen_real_box, 2, 1);
    defaults->addWidget(opt_const_line_mode_real_box, 2, 2);
    defaults->addWidget(text_label("Imaginary part:", Bevel1), 3, 0);
    defaults->addWidget(opt_const_pen_imag_box, 3, 1);
    defaults->addWidget(opt_const_line_mode_imag_box, 3, 2);
    defaults->setRowMinimumHeight(4, 12);
    defaults->addWidget(text_label("Reflectance and transmittance spectra:", Bevel1), 5, 0, 1, 3);
    defaults->addWidget(text_label("Simulated:", Bevel1), 6, 0);
    defaults->addWidget(spec_sim_pen_box, 6, 1);
    defaults->addWidget(spec_sim_line_mode_box, 6, 2);
    defaults->addWidget(text_label("Measured:", Bevel1), 7, 0);
    defaults->addWidget(spec_meas_pen_box, 7, 1);
    defaults->addWidget(spec_meas_line_mode_box, 7, 2);
    defaults->setRowMinimumHeight(8, 12);
    defaults->addWidget(always_default_box, 9, 0, 1, 3);
    defaults->setColumnStretch(2, 1);

    auto* layout = new QHBoxLayout(Bevel1);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(24);
    layout->addLayout(pens);
    auto* separator = new QFrame(Bevel1);
    separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    layout->addWidget(separator);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addLayout(defaults);
    right->addStretch(1);
    layout->addLayout(right, 1);
    fit_client_to_bevel();
}

void Tpen_dialog::copy_original_values_to_dialog()
{
    TBasic_dialog::copy_original_values_to_dialog();
    for (int pen = 1; pen <= highest_pen; ++pen) {
        thickness_edits[pen]->setText(integer_to_string(pen_thickness[pen], 0));
        paint_color_panel(pen);
    }
    select_entry(opt_const_pen_real_box, opt_const_pen_real);
    select_entry(opt_const_pen_imag_box, opt_const_pen_imag);
    select_entry(spec_sim_pen_box, spec_sim_pen);
    select_entry(spec_meas_pen_box, spec_meas_pen);
    select_entry(opt_const_line_mode_real_box, opt_const_line_mode_real);
    select_entry(opt_const_line_mode_imag_box, opt_const_line_mode_imag);
    select_entry(spec_sim_line_mode_box, spec_sim_line_mode);
    select_entry(spec_meas_line_mode_box, spec_meas_line_mode);
    always_default_box->setChecked(always_default);
}

bool Tpen_dialog::user_values_are_ok()
{
    bool ok = true;
    for (int pen = 1; pen <= highest_pen; ++pen) {
        const QString text = thickness_edits[pen]->text();
        if (!integer_from_string(text, pen_thickness[pen])) {
            show_message(translate(QStringLiteral("Warning: ")) + text +
                         translate(QStringLiteral(" could not be converted to a number.")));
            ok = false;
        }
    }
    opt_const_pen_real = selected_value(opt_const_pen_real_box);
    opt_const_pen_imag = selected_value(opt_const_pen_imag_box);
    spec_sim_pen = selected_value(spec_sim_pen_box);
    spec_meas_pen = selected_value(spec_meas_pen_box);
    opt_const_line_mode_real = selected_value(opt_const_line_mode_real_box);
    opt_const_line_mode_imag = selected_value(opt_const_line_mode_imag_box);
    spec_sim_line_mode = selected_value(spec_sim_line_mode_box);
    spec_meas_line_mode = selected_value(spec_meas_line_mode_box);
    always_default = always_default_box->isChecked();
    return ok;
}

void Tpen_dialog::set_color_click(int pen)
{
    QColorDialog chooser(to_qcolor(pen_color[pen]), this);
    if (run_modal(chooser) != QDialog::Accepted)
        return;
    const QColor chosen = chooser.currentColor();
    pen_color[pen] = rgb_color(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
    paint_color_panel(pen);
}

void Tpen_dialog::paint_color_panel(int pen)
{
    QPalette colored = color_panels[pen]->palette();
    colored.setColor(QPalette::Window, to_qcolor(pen_color[pen]));
    color_panels[pen]->setPalette(colored);
}

void set_pen_properties()
{
    Tpen_dialog dialog;
    dialog.my_caption = translate(QStringLiteral("Pen properties"));
    dialog.my_description = translate(QStringLiteral("Set properties of 16 pens"));
    for (int pen = 1; pen <= highest_pen; ++pen) {
        dialog.pen_color[pen] = pen_info[pen].color;
        dialog.pen_thickness[pen] = pen_info[pen].width_x;
    }
    dialog.opt_const_pen_real = default_pen_optical_constants_real_part;
    dialog.opt_const_pen_imag = default_pen_optical_constants_imaginary_part;
    dialog.spec_sim_pen = default_pen_simulated_spectra;
    dialog.spec_meas_pen = default_pen_measured_spectra;
    dialog.opt_const_line_mode_real = default_line_mode_optical_constants_real_part;
    dialog.opt_const_line_mode_imag = default_line_mode_optical_constants_imaginary_part;
    dialog.spec_sim_line_mode = default_line_mode_simulated_spectra;
    dialog.spec_meas_line_mode = default_line_mode_measured_spectra;
    dialog.always_default = always_use_default_pens;

    dialog.user_interaction();
    if (dialog.result() != QDialog::Accepted)
        return;
    for (int pen = 1; pen <= highest_pen; ++pen) {
        pen_info[pen].color = dialog.pen_color[pen];
        pen_info[pen].width_x = dialog.pen_thickness[pen];
    }
    default_pen_optical_constants_real_part = dialog.opt_const_pen_real;
    default_pen_optical_constants_imaginary_part = dialog.opt_const_pen_imag;
    default_pen_simulated_spectra = dialog.spec_sim_pen;
    default_pen_measured_spectra = dialog.spec_meas_pen;
    default_line_mode_optical_constants_real_part = dialog.opt_const_line_mode_real;
    default_line_mode_optical_constants_imaginary_part = dialog.opt_const_line_mode_imag;
    default_line_mode_simulated_spectra = dialog.spec_sim_line_mode;
    default_line_mode_measured_spectra = dialog.spec_meas_line_mode;
    always_use_default_pens = dialog.always_default;
}
