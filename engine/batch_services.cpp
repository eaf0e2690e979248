// What the batch fit window asks of the engine main window.

#include "engine/keldo_98_main.h"

#include "fitting/batch_sheets.h"
#include "foundation/user_dialogs.h"
#include "views/views_list.h"

#include <QImage>
#include <QPushButton>

#include <algorithm>

bool TKELDO_98_main::batch_integral_quantities(QStringList&, std::vector<float>&)
{
    return false;
}

bool TKELDO_98_main::batch_view_page_shown() const
{
    return main_view_button && !main_view_button->isHidden();
}

QString TKELDO_98_main::batch_configuration_folder() const
{
    return batch_sheets::folder_of(OpenDialog1.file_name);
}

void TKELDO_98_main::batch_run_pre_fit_script()
{
    if (!pre_fit_script.isEmpty())
        views->execute_script_by_name(pre_fit_script);
}

bool TKELDO_98_main::batch_save_view_picture(const QString& file_name)
{
    QImage picture(std::max(width(), 640), std::max(height(), 480), QImage::Format_RGB32);
    picture.fill(Qt::white);
    external_view_update(picture);
    if (picture.save(file_name, "JPG"))
        return true;
    show_message(QStringLiteral("The picture of the current view could not be written to ") + file_name +
                 QStringLiteral("."));
    return false;
}

void TKELDO_98_main::batch_add_view_to_pdf_report()
{
    // The engine main window keeps no PDF report; the coating-design window's is not built yet.
    if (is_coating_design_window())
        refuse(QStringLiteral("Adding the current view to the PDF report"));
}

bool TKELDO_98_main::batch_acquire_spectra()
{
    refuse(QStringLiteral("Acquiring spectra without acquisition devices"));
    return false;
}

bool TKELDO_98_main::import_all_spectra_from_batch_control_column(int32_t)
{
    refuse(QStringLiteral("Reading spectra from the page of input spectra"));
    return false;
}

bool TKELDO_98_main::export_all_spectra_to_batch_control_column(int32_t)
{
    refuse(QStringLiteral("Writing spectra to the page of input spectra"));
    return false;
}
