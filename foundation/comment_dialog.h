#pragma once

#include "foundation/ok_bottom_dlg.h"

class QPlainTextEdit;

// The "Change object comment" window: a multi-line text field above OK and Cancel.
class Tcomment_dialog : public TOKBottomDlg {
    Q_OBJECT

public:
    explicit Tcomment_dialog(QWidget* owner = nullptr);

    QPlainTextEdit* memo;
};
