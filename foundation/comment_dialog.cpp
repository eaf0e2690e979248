#include "foundation/comment_dialog.h"

#include "foundation/sprachen.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QVBoxLayout>

Tcomment_dialog::Tcomment_dialog(QWidget* owner) : TOKBottomDlg(owner), memo(new QPlainTextEdit(Bevel1))
{
    setWindowTitle(translate(QStringLiteral("Change object comment")));
    auto* layout = new QVBoxLayout(Bevel1);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(memo);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    resize(420, 260);
    setFocusProxy(memo);
}
