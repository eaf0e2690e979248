#pragma once

#include <QDialog>

class QFrame;
class QPushButton;

// The plain OK/Cancel dialog: a framed area for the dialog's controls above the buttons "OK"
// (default button, result Accepted) and "Cancel" (Escape, result Rejected).
class TOKBottomDlg : public QDialog {
    Q_OBJECT

public:
    explicit TOKBottomDlg(QWidget* owner = nullptr);

    // Derived dialogs put their controls into it (with a layout of their own).
    QFrame* Bevel1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};
