#include "engine/font_choice.h"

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
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, QFont(name), QApplication::activeWindow(), caption);
    if (ok)
        name = chosen.family();
    return ok;
}
