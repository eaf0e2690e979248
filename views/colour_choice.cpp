/*
 * Runs a modal colour dialog that works in RGB: the preset is converted first, and an accepted
 * colour is stored as three 8-bit channels without alpha.
 */
#include "views/colour_choice.h"

#include "foundation/colours_and_text.h"
#include "foundation/modal_dialog.h"

#include <QColorDialog>

bool choose_colour(color_ref& colour, QWidget* parent)
{
    QColorDialog chooser(to_qcolor(color_to_rgb(colour)), parent);
    if (run_modal(chooser) != QDialog::Accepted)
        return false;
    const QColor chosen = chooser.currentColor();
    colour = rgb_color(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
    return true;
}
