// What the batch fit window asks of the engine main window.

#include "engine/keldo_98_main.h"

#include "foundation/basics_extension.h"
#include "foundation/user_dialogs.h"
#include "views/batch_control_window.h"
#include "views/views_list.h"

#include <QPushButton>

namespace {
namespace batch_services_unit {

bool refused(const QString& what)
{
    show_message(what + QStringLiteral(" is not available in this version!"));
    return false;
}

}  // namespace batch_services_unit
}  // namespace

using namespace batch_services_unit;

bool TKELDO_98_main::batch_integral_quantities(QStringList&, std::vector<float>&)
{
    return false;
}

bool TKELDO_98_main::batch_function_evaluation(const QString& text, float& value)
{
    return function_evaluation(text, value);
}

bool TKELDO_98_main::batch_view_page_shown() const
{
    return main_view_button && !main_view_button->isHidden();
}

QString TKELDO_98_main::batch_configuration_folder() const
{
    const QString& file = OpenDialog1.file_name;
    return file.left(file.size() - extract_filename(file).size());
}

void TKELDO_98_main::batch_run_pre_fit_script()
{
    if (!pre_fit_script.isEmpty())
        views->execute_script_by_name(pre_fit_script);
}

bool TKELDO_98_main::batch_acquire_spectra()
{
    return refused(QStringLiteral("Acquiring spectra without acquisition devices"));
}

bool TKELDO_98_main::import_all_spectra_from_batch_control_column(int32_t)
{
    return refused(QStringLiteral("Reading spectra from the page of input spectra"));
}

bool TKELDO_98_main::export_all_spectra_to_batch_control_column(int32_t)
{
    return refused(QStringLiteral("Writing spectra to the page of input spectra"));
}

bool TKELDO_98_main::import_outside_positions(outside_file kind, QString&, std::vector<float>&)
{
    return refused(kind == outside_file::optoplex_ngq ? QStringLiteral("The import of Optoplex NGQ files")
                                                      : QStringLiteral("The import of all spectra of Von Ardenne "
                                                                       "exsitu files"));
}

bool TKELDO_98_main::extract_optoplex_51_pane(int32_t pane_id, QString&)
{
    optoplex_51_pane_id = pane_id;
    return refused(QStringLiteral("The extraction of single spectra from Optoplex 5.1 files"));
}
