#pragma once

// "EEprom Settings": shows the configuration record an AvaSpec spectrometer keeps in its EEPROM,
// one control per member, and writes it back. Created once per process with the other auxiliary
// windows; acts on m_DeviceHandle and the process-wide record DeviceData.

#include "platform/avaspec/avaspec.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

extern DeviceConfigType DeviceData;

class TfrmEEprom : public QWidget {
    Q_OBJECT

public:
    explicit TfrmEEprom(QWidget* owner = nullptr);

    QTabWidget* tabs;
    QComboBox* sensor_list;
    QPushButton* btnSaveToEEProm;

    // Reads the record and fills the controls (when shown).
    void FormShow();
    // Reads the record again, takes every control into it and writes it; closes the window.
    void SaveToEEPromClick();

    // The control of a caption ("Nr Of Pixels", "Integration Delay", ...): the first of that
    // caption in tab order, null when there is none.
    QLineEdit* edit(const QString& caption) const;
    QCheckBox* check(const QString& caption) const;
    QComboBox* choice(const QString& caption) const;
    QPlainTextEdit* memo(const QString& caption) const;

    // The stored sensor code of a list position, and the position of a code (-1: not listed).
    static int32_t sensor_code(int32_t position);
    static int32_t sensor_position(int32_t code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One control: how it shows its member and how it takes it back (false with the reason
    // shown).
    struct member_control {
        QWidget* control;
        QString caption;
        std::function<void(const DeviceConfigType&)> show;
        std::function<bool(DeviceConfigType&)> take;
    };
    std::vector<member_control> members_;

    void build();
    void fill_controls(const DeviceConfigType& record);
    QWidget* control(const QString& caption) const;
};

// The window once created; null before.
TfrmEEprom* frmEEprom();
