/*
 * Fixes only the window title, in the current language; the base form does the rest.
 */
#include "foundation/comment_dialog.h"

#include "foundation/sprachen.h"

Tcomment_dialog::Tcomment_dialog(QWidget* owner) : Tmemo_dialog_form(owner)
{
    setWindowTitle(translate(QStringLiteral("Change object comment")));
}
