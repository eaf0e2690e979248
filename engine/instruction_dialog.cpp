/*
 * Fills the inherited Bevel1 with a layout holding one read-only text field, then fits the
 * dialog's client area.
 */
#include "engine/instruction_dialog.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QVBoxLayout>

Tinstruction_dialog::Tinstruction_dialog(QWidget* owner) : TBasic_dialog(owner)
{
    auto* layout = new QVBoxLayout(Bevel1);
    instruction = new QPlainTextEdit(Bevel1);
    instruction->setReadOnly(true);
    layout->addWidget(instruction);
    fit_client_to_bevel();
}
