#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

// The base of the modal parameter dialogs: the opener copies its values into the dialog's fields,
// user_interaction shows them, lets the user edit and shows the dialog again until the values pass
// user_values_are_ok or the user leaves it without OK; the opener then reads result() and, after
// OK, takes the fields back.
class TBasic_dialog : public QDialog {
    Q_OBJECT

public:
    // Caption "Basic dialog", client area 381 x 232, centred on the screen when shown.
    explicit TBasic_dialog(QWidget* owner = nullptr);

    QString my_caption;
    QString my_description;

    QLabel* description_label;
    // Derived dialogs place their controls in this frame (with a layout of their own).
    QFrame* Bevel1;
    QPushButton* OK_button;
    QPushButton* Cancel_button;

    // The caption and the description label from my_caption and my_description; derived dialogs
    // add their controls.
    virtual void copy_original_values_to_dialog();
    // Copies the values in, then shows the dialog modally until it is closed other than with OK
    // or user_values_are_ok accepts; the controls keep the user's input between the showings.
    virtual void user_interaction();
    // True unless the dialog was cancelled; derived dialogs take their controls back into their
    // fields here and explain problems to the user.
    virtual bool user_values_are_ok();

protected:
    // Lays the window out for a client area of the given size: the description at the top, the
    // frame between it and the buttons, "OK" 60 pixels from the left edge and "Cancel" 62 pixels
    // from the right edge, 15 pixels above the bottom.
    void set_client_size(int width, int height);
    // The client size that gives the frame room for its layout, never below the base size; on a
    // screen too low for it, the frame scrolls in the room the screen leaves.
    void fit_client_to_bevel();

private:
    QScrollArea* bevel_scroller_ = nullptr;
};
