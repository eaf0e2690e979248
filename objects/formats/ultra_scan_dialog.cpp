/*
 * Builds a dialog with a prompt above a drop-down list and wraps it in one call that fills the
 * list, runs the dialog and returns the selected index.
 */
#include "objects/formats/ultra_scan_dialog.h"

#include "foundation/modal_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// Bevel1 belongs to the base class, which is constructed first, so it can already serve as parent
// here.
Tultra_scan_dialog::Tultra_scan_dialog(QWidget* owner)
    : TOKBottomDlg(owner),
      prompt(new QLabel(QStringLiteral("Select the spectrum to be imported from the list below and press OK:"),
                        Bevel1)),
      the_spectra(new QComboBox(Bevel1))
{
    setWindowTitle(QStringLiteral("HunterLab UltraScan data import"));
    the_spectra->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(Bevel1);
    layout->addWidget(prompt);
    layout->addWidget(the_spectra);
    layout->addStretch();
}

int32_t selected_spectrum(const QStringList& entries, const QString& caption)
{
    Tultra_scan_dialog dialog;
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.the_spectra->addItems(entries);
    dialog.the_spectra->setCurrentIndex(0);
    run_modal(dialog);
    // An empty list has the current index -1, which becomes 0.
    return std::max(dialog.the_spectra->currentIndex(), 0);
}
