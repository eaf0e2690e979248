#pragma once

// The instruction an operator confirms before a script goes on: the caption as window title, the
// hint in the description label and the instruction in a read-only text below it.

#include "foundation/basic_dialog.h"

class QPlainTextEdit;

class Tinstruction_dialog : public TBasic_dialog {
    Q_OBJECT

public:
    explicit Tinstruction_dialog(QWidget* owner = nullptr);

    QPlainTextEdit* instruction;
};
