/*
 * Fills a combo box with option texts and translates between the row picked and the mode number at
 * the same index of assigned_mode. The mode is written back to selected_mode only when the
 * dialog's values are accepted.
 */
#include "views/mode_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

Tmode_dialog::Tmode_dialog(QWidget* owner)
    : TBasic_dialog(owner), mode_selection(new QComboBox(Bevel1)), selected_mode_label(new QLabel(Bevel1))
{
    auto* layout = new QVBoxLayout(Bevel1);
    layout->addWidget(mode_selection);
    layout->addWidget(selected_mode_label);
    layout->addStretch();
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // select_option does not call itself through it.
    connect(mode_selection, &QComboBox::activated, this, [this] { mode_selectionChange(); });
}

void Tmode_dialog::copy_original_values_to_dialog()
{
    TBasic_dialog::copy_original_values_to_dialog();
    mode_selection->clear();
    for (int i = 0; i < number_of_modes && i < options.size(); ++i)
        mode_selection->addItem(options[i]);
    // Qt selects the first item added to an empty box; without this reset an unknown mode would
    // appear as option 0.
    mode_selection->setCurrentIndex(-1);
    select_option(selected_mode);
}

void Tmode_dialog::select_option(int this_mode)
{
    for (int i = 0; i < mode_selection->count() && i < int(assigned_mode.size()); ++i)
        if (assigned_mode[size_t(i)] == this_mode) {
            mode_selection->setCurrentIndex(i);
            selected_mode_label->setText(QStringLiteral("Selected mode: ") + QString::number(this_mode));
            return;
        }
}

int Tmode_dialog::get_mode_from_itemindex() const
{
    const int index = mode_selection->currentIndex();
    return index >= 0 && index < int(assigned_mode.size()) ? assigned_mode[size_t(index)] : selected_mode;
}

void Tmode_dialog::mode_selectionChange()
{
    // When modes repeat, the selection moves to the first row of that mode: with {0, 1, 1},
    // picking row 2 ends on row 1.
    select_option(get_mode_from_itemindex());
}

bool Tmode_dialog::user_values_are_ok()
{
    if (!TBasic_dialog::user_values_are_ok())
        return false;
    selected_mode = get_mode_from_itemindex();
    return true;
}
