#include "frontend/spectra_dialog.h"

Tspectra_dialog::Tspectra_dialog(QWidget* owner) : Tdialog_prototype(owner)
{
    setWindowTitle(QStringLiteral("Spectrum display dialog"));
    group_rows = 4;
    set_grid_rows(30);
    item_names[1] = QStringLiteral("VN");
    item_names[2] = QStringLiteral("Spectrum");
    item_names[3] = QStringLiteral("Display mode");
}
