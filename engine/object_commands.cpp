// Engine objects addressed by name: object commands, script elements by name, and an object's
// data to the clipboard.

#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/special_computations_list.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "spectra/spectra_list.h"
#include "views/views_list.h"

#include <array>

// Passes requests that name an object to the lists that hold the objects. A command goes from list
// to list in a fixed order until one reports it as handled, so with equal names the earlier list
// wins, and only a command no list takes reaches ado_sql_command. Scripts go straight to the
// views.
bool TKELDO_98_main::object_command(const QString& object_name, const QString& command)
{
    const std::array<generic_list*, 7> lists{the_df_list.get(),
                                            the_spectrometers_list.get(),
                                            the_spectra.get(),
                                            stacks.get(),
                                            views.get(),
                                            the_special_computations.get(),
                                            fit_parameters.get()};
    for (generic_list* list : lists)
        if (list && list->object_command(object_name, command))
            return true;
    return ado_sql_command(object_name, command);
}

bool TKELDO_98_main::ado_sql_command(const QString& object_name, const QString&) const
{
    return object_name == QStringLiteral("ado_sql");
}

void TKELDO_98_main::execute_script_by_name(const QString& name)
{
    views->execute_script_by_name(name);
}

void TKELDO_98_main::export_data_to_clipboard(const QString& object_name)
{
    // Spectra are asked only when no material took the name, so a material hides a spectrum of the
    // same name.
    if (!the_df_list->export_data_to_clipboard(object_name))
        the_spectra->export_data_to_clipboard(object_name);
}
