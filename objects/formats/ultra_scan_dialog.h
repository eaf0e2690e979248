#pragma once

#include "foundation/ok_bottom_dlg.h"

#include <QStringList>

#include <cstdint>

class QComboBox;
class QLabel;

// The choice of one spectrum of a file that holds several: a drop-down list of the spectra above
// "OK" and "Cancel".
class Tultra_scan_dialog : public TOKBottomDlg {
    Q_OBJECT

public:
    explicit Tultra_scan_dialog(QWidget* owner = nullptr);

    QLabel* prompt;
    QComboBox* the_spectra;
};

// Shows the dialog with the entries (the first preselected) through run_modal and gives the entry
// selected when it closed, with OK or Cancel, counted from 0. An empty caption keeps the dialog's.
int32_t selected_spectrum(const QStringList& entries, const QString& caption);
