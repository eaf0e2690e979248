/*
 * Asks the user for a font face through the installed chooser, or through Qt's dialog when the
 * shared static holds an empty one; the installer swaps that static, so a new chooser counts from
 * the next request.
 */
#include "engine/font_choice.h"

#include "foundation/modal_dialog.h"

#include <QApplication>
#include <QFontDialog>

#include <utility>

namespace {
namespace font_choice_unit {

font_chooser& installed()
{
    static font_chooser chooser;
    return chooser;
}

}  // namespace font_choice_unit
}  // namespace

font_chooser install_font_chooser(font_chooser chooser)
{
    return std::exchange(font_choice_unit::installed(), std::move(chooser));
}

bool choose_font_name(const QString& caption, QString& name)
{
    if (const font_chooser& chooser = font_choice_unit::installed())
        return chooser(caption, name);
    QFontDialog dialog(QFont(name), QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    // Just the family is kept; a size or style picked in the dialog is dropped.
    name = dialog.currentFont().family();
    return true;
}
