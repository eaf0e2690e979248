/*
 * Shows the four my_ texts in editors for the user to change, and writes the edited text back to
 * them only after the base class has accepted its own values.
 */
#include "frontend/prediction_trigger_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

Tprediction_trigger_dialog::Tprediction_trigger_dialog(QWidget* owner) : TBasic_dialog(owner)
{
    my_caption = QStringLiteral("TOVRA prediction");
    my_description = QStringLiteral("Prediction is done when results arrive for");
    auto* layout = new QGridLayout(Bevel1);
    layout->addWidget(new QLabel(QStringLiteral("varnel")), 0, 0);
    VN_editor = new QLineEdit;
    layout->addWidget(VN_editor, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("at position")), 1, 0);
    // The array holds the addresses of the editor members, so the loop stores each new editor in
    // its member; label i and editor i share row 2 + i.
    QLineEdit** editors[] = {&x_Editor, &y_Editor, &z_Editor};
    const char* labels[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new QLabel(QString::fromLatin1(labels[i])), 2 + i, 0);
        *editors[i] = new QLineEdit;
        layout->addWidget(*editors[i], 2 + i, 1);
    }
}

void Tprediction_trigger_dialog::copy_original_values_to_dialog()
{
    TBasic_dialog::copy_original_values_to_dialog();
    VN_editor->setText(my_vn);
    x_Editor->setText(my_x);
    y_Editor->setText(my_y);
    z_Editor->setText(my_z);
}

bool Tprediction_trigger_dialog::user_values_are_ok()
{
    // A refusal here leaves all four my_ texts as they were.
    if (!TBasic_dialog::user_values_are_ok())
        return false;
    my_vn = VN_editor->text();
    my_x = x_Editor->text();
    my_y = y_Editor->text();
    my_z = z_Editor->text();
    return true;
}
