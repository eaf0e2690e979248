#pragma once

// The multi-line text editor of the text-like elements: the text, word wrap, font and background
// colours, and a picture (an enhanced metafile) that the caller lends for editing in place. The
// caller fills the controls, the colours and the picture, shows the form and takes them back after
// OK.

#include "foundation/plot/drawing_target.h"

#include <QByteArray>
#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class Tstringlist_editor : public QDialog {
    Q_OBJECT

public:
    explicit Tstringlist_editor(QWidget* owner = nullptr);

    QPlainTextEdit* Memo1;
    QWidget* Panel1;
    QPushButton* CancelBtn;
    QCheckBox* word_wrap_checkbox;
    QPushButton* OKBtn;
    QPushButton* color_Button;
    QPushButton* back_color_button;
    QCheckBox* back_color_check;
    QCheckBox* use_image_check;
    QPushButton* load_image_button;
    QPushButton* past_image_button;
    QPushButton* copy_image_button;
    color_ref font_color = 0;
    color_ref back_color = 0xFFFFFF;
    // The caller's picture (enhanced metafile bytes), edited in place; null: no picture functions.
    QByteArray* my_metafile = nullptr;

    void color_ButtonClick();
    void back_color_buttonClick();
    void word_wrap_checkboxClick();
    // "Image": an .emf file from the program's "pictures" folder into the picture.
    void load_image_buttonClick();
    // "Paste": the clipboard's metafile picture, when it offers one.
    void past_image_buttonClick();
    // "Copy": the picture onto the clipboard.
    void copy_image_buttonClick();
};
