#pragma once

// "ETA Optik spectrometer parameters": integration time, spectrum and scan averaging, detector,
// controller, port, baud rate and the scattering correction of the older Eta-Optik window.

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;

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
