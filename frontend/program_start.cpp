#include "frontend/program_start.h"

#include "acquire/avantes_multi_spectrometer.h"
#include "acquire/avantes_io_windows.h"
#include "acquire/avantes_spectrometer.h"
#include "acquire/avantes_usb2.h"
#include "acquire/avantes_usb2_triple.h"
#include "acquire/avantes_usb2_vis_nir.h"
#include "acquire/eta_devices.h"
#include "acquire/jeti_devices.h"
#include "acquire/miniscan_devices.h"
#include "acquire/minolta_devices.h"
#include "acquire/omt_devices.h"
#include "acquire/public_lab_diy_spectrometer.h"
#include "acquire/spectrometer_list.h"
#include "acquire/spegg.h"
#include "acquire/tec5_devices.h"
#include "engine/cloud_access_dialog.h"
#include "engine/coating_design_window.h"
#include "engine/password_files.h"
#include "fitting/master_model.h"
#include "foundation/foundation_startup.h"
#include "hardware/hardware_kinds.h"
#include "integral_quantities/u_value.h"
#include "materials/material_folder_database.h"
#include "objects/fields/color_factors.h"
#include "platform/video/qt_multimedia_video_source.h"
#include "platform/spreadsheet/excel_command.h"
#include "spectra/collector_main.h"
#include "spectra/outside_database_services.h"
#include "views/view_elements.h"

void start_program()
{
    start_foundation();
    register_collector_service();
    register_material_database();
    register_master_model_kind();
    register_view_elements();
    register_movrel_designer_factory();
    provide_spectrometer_list();
    provide_avantes_usb2_kind();
    provide_older_avantes_kinds();
    provide_avantes_usb2_vis_nir_kind();
    provide_avantes_usb2_triple_kind();
    provide_avantes_auxiliary_windows();
    provide_hardware_kinds();
    install_video_frame_source_factory(make_qt_multimedia_video_source);
    provide_avantes_multi_spectrometer_kinds();
    provide_tec5_kinds();
    provide_miniscan_kinds();
    provide_minolta_kinds();
    provide_spegg_kind();
    provide_public_lab_diy_spectrometer_kind();
    provide_omt_kind();
    provide_jeti_kind();
    provide_eta_kinds();
    create_the_color_factors();
    register_u_value_factory();
    read_connection_file = &read_password_from_file;
    write_connection_file = &write_password_to_file;
    // The coating-design windows of both programs upload, download and open their sites with it.
    create_cloud_access_dialog();
}

void stop_program()
{
    release_cloud_access_dialog();
    release_excel();
    free_the_color_factors();
    stop_foundation();
}
