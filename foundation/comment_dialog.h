#pragma once

#include "foundation/memo_dialog.h"

// The "Change object comment" window: a multi-line text field above OK and Cancel.
class Tcomment_dialog : public Tmemo_dialog_form {
    Q_OBJECT

public:
    explicit Tcomment_dialog(QWidget* owner = nullptr);
};
