#pragma once

// TAVS_HardwareF: the dialog of the AS161 device window that shows and changes what the spectrometer
// keeps in its EEPROM: the channel count and per channel the wavelength coefficients, gain, offset
// and pixel range. It keeps no values of its own: every edit goes at once into the window's fields;
// OK writes them into the device after a confirmation, Cancel (and No) reads the device's back.

#include <QDialog>

#include <array>

class QButtonGroup;
class QLineEdit;
class Tavantes_parameters;

class TAVS_HardwareF : public QDialog {
    Q_OBJECT

public:
    explicit TAVS_HardwareF(Tavantes_parameters& owner);

    Tavantes_parameters& the_main_window;

    QLineEdit* detector_field;
    QLineEdit* EditNrOfChan;
    QLineEdit* pixels_field;
    QButtonGroup* RadioGroupWLChan;
    QLineEdit* EditI;
    std::array<QLineEdit*, 4> Editx;
    QLineEdit* EditG;
    QLineEdit* EditO;
    QLineEdit* EditSP;
    QLineEdit* EditEP;

    void FormShow();
    void RadioGroupWLChanClick();
    void EditNrOfChanExit();
    void EditIExit();
    // Coefficient 1 to 4.
    void EditxExit(int coefficient);
    void EditGExit();
    void EditOExit();
    void EditSPExit();
    void EditEPExit();
    void OKBtnClick();
    void CancelBtnClick();

    // The channel chosen in the radio group.
    int channel() const;
    // Delphi's exponent format: precision significant digits, at least digits exponent digits.
    static QString exponent_text(double value, int precision, int digits);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void show_channel();
    void write_parameters();
    void read_back_parameters();
};
