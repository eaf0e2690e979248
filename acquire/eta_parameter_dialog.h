#pragma once

// "ETA Optik spectrometer parameters": integration time, spectrum and scan averaging, detector,
// controller, port, baud rate and the scattering correction of the older Eta-Optik window.

#include <QDialog>

#include <cstdint>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

// The rows both Eta-Optik settings dialogs are built of: a caption, the field and an optional unit
// text; and their last row of OK, Cancel and "&Help" (the help topic of the dialogs).
class eta_dialog_rows {
public:
    explicit eta_dialog_rows(QDialog& dialog);

    void add(const QString& caption, QWidget* field, const QString& after = QString());
    void add_buttons(QPushButton*& ok, QPushButton*& cancel, QPushButton*& help);

private:
    QDialog& dialog_;
    QGridLayout* layout_;
    int row_ = 0;
};

class Teta_parameter_dialog : public QDialog {
    Q_OBJECT

public:
    // The topic the Help button opens.
    static constexpr int32_t help_context = 60;

    explicit Teta_parameter_dialog(QWidget* parent = nullptr);

    QLineEdit* int_time_editor;
    QLineEdit* averaging_editor;
    QLineEdit* scan_editor;
    QComboBox* detector_editor;
    QComboBox* Controller_editor;
    QComboBox* port_selector;
    QComboBox* baudrate_selector;
    QLineEdit* scat_fac_edit;
    QPushButton* ok_button;
    QPushButton* cancel_button;
    QPushButton* help_button;
};
