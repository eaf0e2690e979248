/*
 * Shows a list of text lines in a modal window and reports which rows were selected. The caller
 * sets variation_flag and the lines, calls run, and reads the selection back by row number while
 * the dialog object still exists. The flag decides the layout: re_scale shows or hides the range
 * controls and moves the buttons to suit.
 */
#include "fitting/fit_parameter_selector.h"

#include "foundation/modal_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Tfit_parameter_selector::Tfit_parameter_selector(QWidget* owner)
    : QDialog(owner),
      panel(new QWidget(this)),
      range_label(new QLabel(QStringLiteral("Parameter range:"), panel)),
      minimum_label(new QLabel(QStringLiteral("Minimum"), panel)),
      maximum_label(new QLabel(QStringLiteral("Maximum"), panel)),
      points_label(new QLabel(QStringLiteral("Points"), panel)),
      minimum_editor(new QLineEdit(QStringLiteral("0"), panel)),
      maximum_editor(new QLineEdit(QStringLiteral("1"), panel)),
      points_editor(new QLineEdit(QStringLiteral("11"), panel)),
      ok_button(new QPushButton(QStringLiteral("OK"), panel)),
      cancel_button(new QPushButton(QStringLiteral("Cancel"), panel)),
      list_box(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Fit parameter selection"));
    resize(400, 500);
    // Extended selection allows several rows at once, with Shift and Ctrl.
    list_box->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // The stretch factor 1 gives the list box all spare height; the panel keeps the fixed height
    // set in re_scale.
    layout->addWidget(list_box, 1);
    range_label->setGeometry(8, 5, 110, 20);
    minimum_label->setGeometry(8, 30, 60, 20);
    minimum_editor->setGeometry(70, 28, 70, 22);
    maximum_label->setGeometry(150, 30, 60, 20);
    maximum_editor->setGeometry(212, 28, 70, 22);
    points_label->setGeometry(290, 5, 50, 20);
    points_editor->setGeometry(290, 28, 50, 22);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    re_scale();
}

void Tfit_parameter_selector::re_scale()
{
    // The controls are placed by hand inside the panel and no layout manages them, so hiding them
    // frees no room. The panel height and button positions below have to change along with them.
    for (QWidget* control : {static_cast<QWidget*>(range_label), static_cast<QWidget*>(minimum_label),
                             static_cast<QWidget*>(maximum_label), static_cast<QWidget*>(points_label),
                             static_cast<QWidget*>(minimum_editor), static_cast<QWidget*>(maximum_editor),
                             static_cast<QWidget*>(points_editor)})
        control->setVisible(variation_flag);
    const int height = variation_flag ? 82 : 30;
    const int buttons = variation_flag ? 57 : 5;
    panel->setFixedHeight(height);
    ok_button->setGeometry(8, buttons, 75, 22);
    cancel_button->setGeometry(90, buttons, 75, 22);
}

void Tfit_parameter_selector::set_lines(const QStringList& lines)
{
    // Clearing first keeps lines of an earlier call from shifting the row numbers.
    list_box->clear();
    list_box->addItems(lines);
}

bool Tfit_parameter_selector::line_selected(int i) const
{
    // QListWidget returns null for a row outside the list, so such an index reads as not selected.
    const QListWidgetItem* line = list_box->item(i);
    return line && line->isSelected();
}

std::vector<int> Tfit_parameter_selector::selected_lines() const
{
    std::vector<int> lines;
    for (int i = 0; i < list_box->count(); ++i)
        if (line_selected(i))
            lines.push_back(i);
    return lines;
}

bool Tfit_parameter_selector::run()
{
    // The caller may have changed variation_flag since construction, so the layout is brought up
    // to date before the window appears.
    re_scale();
    return run_modal(*this) == QDialog::Accepted;
}
