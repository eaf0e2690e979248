#include "acquire/eta_parameter_dialog.h"

#include "foundation/help_topics.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

eta_dialog_rows::eta_dialog_rows(QDialog& dialog) : dialog_(dialog), layout_(new QGridLayout(&dialog))
{
    dialog.setWindowTitle(QStringLiteral("ETA Optik spectrometer parameters"));
}

void eta_dialog_rows::add(const QString& caption, QWidget* field, const QString& after)
{
    layout_->addWidget(new QLabel(caption, &dialog_), row_, 0);
    layout_->addWidget(field, row_, 1);
    if (!after.isEmpty())
        layout_->addWidget(new QLabel(after, &dialog_), row_, 2);
    ++row_;
}

void eta_dialog_rows::add_buttons(QPushButton*& ok, QPushButton*& cancel, QPushButton*& help)
{
    ok = new QPushButton(QStringLiteral("OK"), &dialog_);
    cancel = new QPushButton(QStringLiteral("Cancel"), &dialog_);
    help = new QPushButton(QStringLiteral("&Help"), &dialog_);
    layout_->addWidget(ok, row_, 0);
    layout_->addWidget(cancel, row_, 1);
    layout_->addWidget(help, row_, 2);
    QObject::connect(ok, &QPushButton::clicked, &dialog_, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog_, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, &dialog_,
                     [] { open_help_topic(Teta_parameter_dialog::help_context); });
}

Teta_parameter_dialog::Teta_parameter_dialog(QWidget* parent) : QDialog(parent)
{
    eta_dialog_rows rows(*this);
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
    rows.add(QStringLiteral("Integration time [ms]"), int_time_editor);
    rows.add(QStringLiteral("Averaging over "), averaging_editor, QStringLiteral("spectra"));
    rows.add(QString(), scan_editor, QStringLiteral("scans"));
    rows.add(QStringLiteral("Detector"), detector_editor);
    rows.add(QStringLiteral("Controller"), Controller_editor);
    rows.add(QStringLiteral("Port"), port_selector);
    rows.add(QStringLiteral("Baudrate"), baudrate_selector);
    rows.add(QStringLiteral("Scattering correction"), scat_fac_edit);
    rows.add_buttons(ok_button, cancel_button, help_button);
}
