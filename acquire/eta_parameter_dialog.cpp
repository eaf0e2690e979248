#include "acquire/eta_parameter_dialog.h"

#include "foundation/help_topics.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Teta_parameter_dialog::Teta_parameter_dialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ETA Optik spectrometer parameters"));
    auto* layout = new QGridLayout(this);
    int row = 0;
    const auto add = [this, layout, &row](const QString& caption, QWidget* field, const QString& after = QString()) {
        layout->addWidget(new QLabel(caption, this), row, 0);
        layout->addWidget(field, row, 1);
        if (!after.isEmpty())
            layout->addWidget(new QLabel(after, this), row, 2);
        ++row;
    };
    const auto list = [this](const QStringList& entries) {
        auto* box = new QComboBox(this);
        box->addItems(entries);
        return box;
    };
    int_time_editor = new QLineEdit(this);
    averaging_editor = new QLineEdit(this);
    scan_editor = new QLineEdit(this);
    detector_editor = list({QStringLiteral("Test dummy"), QStringLiteral("ETA_CSC"), QStringLiteral("ETA_CSD"),
                            QStringLiteral("ETA_CSD_F ")});
    Controller_editor = list({QStringLiteral("ETA_DUMMY"), QStringLiteral("ETA_PC"), QStringLiteral("ETA_MC"),
                              QStringLiteral("ETA_MC_IO"), QStringLiteral("ETA_MC_166")});
    port_selector = list({QStringLiteral("Com 1"), QStringLiteral("Com 2"), QStringLiteral("Com 3"),
                          QStringLiteral("Com 4"), QString()});
    port_selector->setEditable(true);
    baudrate_selector = list({QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                              QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600")});
    scat_fac_edit = new QLineEdit(this);
    add(QStringLiteral("Integration time [ms]"), int_time_editor);
    add(QStringLiteral("Averaging over "), averaging_editor, QStringLiteral("spectra"));
    add(QString(), scan_editor, QStringLiteral("scans"));
    add(QStringLiteral("Detector"), detector_editor);
    add(QStringLiteral("Controller"), Controller_editor);
    add(QStringLiteral("Port"), port_selector);
    add(QStringLiteral("Baudrate"), baudrate_selector);
    add(QStringLiteral("Scattering correction"), scat_fac_edit);
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    help_button = new QPushButton(QStringLiteral("&Help"), this);
    layout->addWidget(ok_button, row, 0);
    layout->addWidget(cancel_button, row, 1);
    layout->addWidget(help_button, row, 2);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_button, &QPushButton::clicked, this, [] { open_help_topic(help_context); });
}
