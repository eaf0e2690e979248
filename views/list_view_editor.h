#pragma once

// The settings of a list view: font and background colour, the drawing style and the title.

#include "foundation/plot/drawing_target.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class Tlist_view_editor : public QDialog {
    Q_OBJECT

public:
    explicit Tlist_view_editor(QWidget* owner = nullptr);

    color_ref font_color = 0;
    color_ref back_color = 0x808080;
    // "Plain text", "Text with background color", "Text with background color, extra color every
    // 2nd line", "Text with background color bar on left side".
    QComboBox* style_selector;
    QLineEdit* Title_editor;
    QPushButton* font_color_button;
    QPushButton* back_color_button;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};
