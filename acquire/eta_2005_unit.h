#pragma once

// Teta_2005: the Eta-Optik window on the newer library (platform/eta/specdrv.h), which finds the
// spectrometer by its serial number on the USB or the serial port and reads the pixels itself.

#include "acquire/eta_main_unit.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The settings dialog of the newer library, made anew for every editing.
class Teta_parameter_2005_dialog : public QDialog {
    Q_OBJECT

public:
    explicit Teta_parameter_2005_dialog(QWidget* parent = nullptr);

    QLineEdit* serial_number_editor;
    QComboBox* port_selector;
    QLineEdit* int_time_editor;
    QLineEdit* averaging_editor;
    QLineEdit* scan_editor;
    QLineEdit* scat_fac_edit;
    QPushButton* ok_button;
    QPushButton* cancel_button;
    QPushButton* help_button;
};

class Teta_2005 : public Teta_main {
    Q_OBJECT

public:
    // connection_port: the port a device is looked for on; "No hardware" is stored as this.
    static constexpr int32_t usb_port = 1;
    static constexpr int32_t serial_port = 2;
    static constexpr int32_t no_hardware = 3;

    explicit Teta_2005(QWidget* owner = nullptr);
    ~Teta_2005() override;

    QString serial_number = QStringLiteral("000000");
    int32_t connection_port = usb_port;

    bool Initialize_spectrometer() override;
    int32_t read_detector(QString& failure) override;
    void edit_parameters() override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};
