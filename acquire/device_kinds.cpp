#include "acquire/device_kinds.h"

#include "acquire/generic_spectrometer.h"
#include "acquire/file_import_spectrometer.h"
#include "acquire/file_scan_spectrometer.h"
#include "acquire/qarn_trigger.h"
#include "acquire/double_spectrometer.h"
#include "acquire/virtual_devices.h"

#include <algorithm>

std::function<void()> create_avantes_auxiliary_windows;
std::function<bool()> jeti_library_loaded;

namespace {
namespace device_kinds_unit {

constexpr qsizetype compared_characters = 30;

device_kind_row row(QStringList names, bool first_30, const QString& class_name, const QString& menu_text,
                    device_kind_step step)
{
    device_kind_row made;
    made.kind_names = std::move(names);
    made.first_30 = first_30;
    made.class_name = class_name;
    made.menu_text = menu_text;
    made.step = step;
    return made;
}

std::vector<device_kind_row> program_table()
{
    std::vector<device_kind_row> table{
        row({QStringLiteral("Dummy spectrometer")}, false, QStringLiteral("generic_spectrometer"), QString(), device_kind_step::none),
        row({QStringLiteral("MINT traverse")}, false, QStringLiteral("mint_traverse"), QStringLiteral("MINT traverse"), device_kind_step::none),
        row({QStringLiteral("Speech reader")}, false, QStringLiteral("speech_reader"), QStringLiteral("Speech reader"), device_kind_step::none),
        row({QStringLiteral("OPC client")}, false, QStringLiteral("opc_client"), QStringLiteral("OPC client"), device_kind_step::none),
        row({QStringLiteral("Trinamic traverse")}, false, QStringLiteral("trinamic_traverse"), QStringLiteral("Trinamic traverse"), device_kind_step::list_after_insertion),
        row({QStringLiteral("Micos corvus x-y-table")}, false, QStringLiteral("micos_corvus_x_y_table"), QStringLiteral("Micos corvus x-y-table"), device_kind_step::list_after_insertion),
        row({QStringLiteral("QARN linear actuator")}, false, QStringLiteral("QARN_linear_actuator"), QStringLiteral("QARN linear actuator"), device_kind_step::list_after_insertion),
        row({QStringLiteral("QARN x-y-table")}, false, QStringLiteral("QARN_x_y_table"), QStringLiteral("QARN x-y-table"), device_kind_step::list_after_insertion),
        row({QStringLiteral("QARN microscope controller")}, false, QStringLiteral("qarn_microscope_controller"), QStringLiteral("QARN microscope controller"), device_kind_step::list_after_insertion),
        row({QStringLiteral("HV-SP shutter"), QStringLiteral("QARN shutter")}, false, QStringLiteral("qarn_shutter"), QStringLiteral("QARN shutter"), device_kind_step::none),
        row({QStringLiteral("Maestro shutter controller")}, false, QStringLiteral("maestro_shutter"), QStringLiteral("Maestro shutter controller"), device_kind_step::none),
        row({QStringLiteral("GRBL actuator")}, false, QStringLiteral("GRBL_actuator"), QStringLiteral("GRBL actuator"), device_kind_step::list_after_insertion),
        row({QStringLiteral("HV-SP traverse"), QStringLiteral("QARN traverse")}, false, QStringLiteral("qarn_traverse"), QStringLiteral("QARN traverse"), device_kind_step::list_before_insertion),
        row({QStringLiteral("HV-SP color sensor"), QStringLiteral("QARN color sensor")}, false, QStringLiteral("qarn_color_sensor"), QStringLiteral("QARN color sensor"), device_kind_step::none),
        row({QStringLiteral("Trigger"), QStringLiteral("QARN trigger")}, false, QStringLiteral("qarn_trigger"), QStringLiteral("Trigger"), device_kind_step::none),
        row({QStringLiteral("QARN temperature sensor")}, false, QStringLiteral("qarn_temperature_sensor"), QStringLiteral("QARN temperature sensor"), device_kind_step::none),
        row({QStringLiteral("QARN solid state relay")}, false, QStringLiteral("qarn_solid_state_relay"), QStringLiteral("QARN solid state relay"), device_kind_step::none),
        row({QStringLiteral("QARN dual relay")}, false, QStringLiteral("qarn_dual_relay"), QStringLiteral("QARN dual relay"), device_kind_step::none),
        row({QStringLiteral("QARN RGB button")}, false, QStringLiteral("qarn_RGB_button"), QStringLiteral("QARN RGB button"), device_kind_step::none),
        row({QStringLiteral("QARN camera")}, false, QStringLiteral("qarn_camera"), QStringLiteral("QARN camera"), device_kind_step::none),
        row({QStringLiteral("File import")}, false, QStringLiteral("file_import_spectrometer"), QStringLiteral("File import"), device_kind_step::none),
        row({QStringLiteral("File scan")}, false, QStringLiteral("file_scan_spectrometer"), QString(), device_kind_step::none),
        row({QStringLiteral("Kill all and get next file")}, false, QStringLiteral("kill_all_and_get_next_file"), QStringLiteral("Kill all and get next file"), device_kind_step::none),
        row({QStringLiteral("Jeti spectrometer")}, false, QStringLiteral("jeti_spectrometer"), QStringLiteral("Jeti spectrometer"), device_kind_step::jeti_library),
        row({QStringLiteral("Eta-Optik reflectance")}, false, QStringLiteral("eta_spectrometer"), QString(), device_kind_step::none),
        row({QStringLiteral("Eta 2005"), QStringLiteral("Eta-Optik 2005")}, false, QStringLiteral("eta_2005_spectrometer"), QString(), device_kind_step::none),
        row({QStringLiteral("Eta-Optik transmittance")}, false, QStringLiteral("eta_spectrometer_t"), QString(), device_kind_step::none),
        row({QStringLiteral("Avantes Vis")}, false, QStringLiteral("avantes_vis"), QStringLiteral("Avantes Vis"), device_kind_step::none),
        row({QStringLiteral("Avantes NIR")}, false, QStringLiteral("avantes_nir"), QStringLiteral("Avantes NIR"), device_kind_step::none),
        row({QStringLiteral("Avantes USB2")}, false, QStringLiteral("avantes_usb2"), QStringLiteral("Avantes USB2"), device_kind_step::avantes_auxiliary_windows),
        row({QStringLiteral("Avantes Ethernet")}, false, QStringLiteral("avantes_ethernet"), QStringLiteral("Avantes Ethernet"), device_kind_step::avantes_auxiliary_windows),
        row({QStringLiteral("Avantes Ethernet double")}, false, QStringLiteral("avantes_ethernet_double"), QStringLiteral("Avantes Ethernet double"), device_kind_step::avantes_auxiliary_windows),
        row({QStringLiteral("Avantes Ethernet triple")}, false, QStringLiteral("avantes_ethernet_triple"), QStringLiteral("Avantes Ethernet triple"), device_kind_step::avantes_auxiliary_windows),
        row({QStringLiteral("Avantes Avaspec USB triple")}, false, QStringLiteral("avantes_avaspec_usb_triple"), QStringLiteral("Avantes Avaspec USB triple"), device_kind_step::avantes_auxiliary_windows),
        row({QStringLiteral("Avantes Ethernet (int. sphere)")}, true, QStringLiteral("avantes_ethernet_integrating_sphere"), QStringLiteral("Avantes Ethernet (int. sphere)"), device_kind_step::avantes_auxiliary_windows),
        row({QStringLiteral("Avantes Avaspec USB (int. sphere)")}, true, QStringLiteral("avantes_avaspec_usb_integrating_sphere"), QStringLiteral("Avantes Avaspec USB (int. sphere)"), device_kind_step::avantes_auxiliary_windows),
        row({QStringLiteral("Avantes USB (int. sphere R only)")}, true, QStringLiteral("avantes_avaspec_usb_integrating_sphere_r_only"), QStringLiteral("Avantes USB (int. sphere R only)"), device_kind_step::avantes_auxiliary_windows),
        row({QStringLiteral("Avantes Ethernet (R, int. sphere"), QStringLiteral("Avantes Ethernet (integrating sphere")}, true, QStringLiteral("avantes_ethernet_integrating_sphere_R_only"), QStringLiteral("Avantes Ethernet (R, int. sphere)"), device_kind_step::avantes_auxiliary_windows),
        row({QStringLiteral("Avantes USB2 Vis/NIR comb.")}, false, QStringLiteral("avantes_usb2_vis_nir"), QStringLiteral("Avantes USB2 Vis/NIR comb."), device_kind_step::avantes_auxiliary_windows),
        row({QStringLiteral("Avantes USB2 triple")}, false, QStringLiteral("avantes_USB2_triple"), QStringLiteral("Avantes USB2 triple"), device_kind_step::avantes_auxiliary_windows),
        row({QStringLiteral("tec5 USB (single)")}, false, QStringLiteral("tec5_USB_single"), QStringLiteral("tec5 USB (single)"), device_kind_step::none),
        row({QStringLiteral("tec5 USB (double)")}, false, QStringLiteral("tec5_USB_double"), QStringLiteral("tec5 USB (double)"), device_kind_step::none),
        row({QStringLiteral("tec5 USB (triple)")}, false, QStringLiteral("tec5_USB_triple"), QStringLiteral("tec5 USB (triple)"), device_kind_step::none),
        row({QStringLiteral("tec5 (integrating sphere, R)")}, false, QStringLiteral("tec5_integrating_sphere_R_only"), QStringLiteral("tec5 (integrating sphere, R)"), device_kind_step::none),
        row({QStringLiteral("tec5 (integrating sphere)")}, false, QStringLiteral("tec5_integrating_sphere"), QStringLiteral("tec5 (integrating sphere)"), device_kind_step::none),
        row({QStringLiteral("spegg")}, false, QStringLiteral("spegg"), QStringLiteral("spegg"), device_kind_step::none),
        row({QStringLiteral("omt USB (single)")}, false, QStringLiteral("omt_USB_single"), QString(), device_kind_step::none),
        row({QStringLiteral("MiniScan")}, false, QStringLiteral("miniscan_spectrometer"), QString(), device_kind_step::none),
        row({QStringLiteral("Minolta CM-2600d")}, false, QStringLiteral("minolta_spectrometer"), QStringLiteral("Minolta CM-2600d"), device_kind_step::none),
        row({QStringLiteral("Minolta CM-2002")}, false, QStringLiteral("minolta_2_spectrometer"), QStringLiteral("Minolta CM-2002"), device_kind_step::none),
        row({QStringLiteral("MiniScan (customer 1)")}, false, QStringLiteral("miniscan_spectrometer_c1"), QString(), device_kind_step::none),
        row({QStringLiteral("Virtual array spectrometer")}, false, QStringLiteral("virtual_array_spectrometer"), QStringLiteral("Virtual array spectrometer"), device_kind_step::none),
        row({QStringLiteral("Get simulated spectrum")}, false, QStringLiteral("get_simulated_spectrum"), QStringLiteral("Get simulated spectrum"), device_kind_step::none),
        row({QStringLiteral("Double spectrometer")}, false, QStringLiteral("two_spectrometer_array"), QStringLiteral("Double spectrometer"), device_kind_step::list_before_insertion),
        row({QStringLiteral("Public Lab DIY spectrometer")}, false, QStringLiteral("public_lab_diy_spectrometer"), QStringLiteral("Public Lab DIY spectrometer"), device_kind_step::none),
        row({QStringLiteral("Basler camera")}, false, QStringLiteral("basler_camera"), QStringLiteral("Basler camera"), device_kind_step::none),
    };
    table.front().make = [] { return std::make_unique<generic_spectrometer>(); };
    // The kinds without hardware.
    const std::vector<std::pair<QString, std::function<std::unique_ptr<generic_spectrometer>()>>> own_kinds{
        {QStringLiteral("qarn_trigger"), [] { return std::make_unique<qarn_trigger>(); }},
        {QStringLiteral("file_import_spectrometer"), [] { return std::make_unique<file_import_spectrometer>(); }},
        {QStringLiteral("kill_all_and_get_next_file"), [] { return std::make_unique<kill_all_and_get_next_file>(); }},
        {QStringLiteral("file_scan_spectrometer"), [] { return std::make_unique<file_scan_spectrometer>(); }},
        {QStringLiteral("virtual_array_spectrometer"), [] { return std::make_unique<virtual_array_spectrometer>(); }},
        {QStringLiteral("get_simulated_spectrum"), [] { return std::make_unique<get_simulated_spectrum>(); }},
        {QStringLiteral("two_spectrometer_array"), [] { return std::make_unique<two_spectrometer_array>(); }},
    };
    for (device_kind_row& kind : table)
        for (const auto& [class_name, make] : own_kinds)
            if (kind.class_name == class_name)
                kind.make = make;
    for (device_kind_row& kind : table)
        if (kind.class_name == QStringLiteral("two_spectrometer_array"))
            kind.take_list = [](generic_spectrometer& device, nv_spectrometer_list& list) {
                static_cast<two_spectrometer_array&>(device).tandem->the_spectrometer_list = &list;
            };
    return table;
}

}  // namespace device_kinds_unit
}  // namespace

bool device_kind_row::answers_to(const QString& kind_name) const
{
    using device_kinds_unit::compared_characters;
    return std::any_of(kind_names.begin(), kind_names.end(), [&](const QString& name) {
        return first_30 ? kind_name.left(compared_characters) == name.left(compared_characters) : kind_name == name;
    });
}

std::vector<device_kind_row>& device_kind_table()
{
    static std::vector<device_kind_row> table = device_kinds_unit::program_table();
    return table;
}

const device_kind_row* device_kind_for(const QString& kind_name)
{
    const std::vector<device_kind_row>& table = device_kind_table();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&kind_name](const device_kind_row& r) { return r.answers_to(kind_name); });
    return found == table.end() ? nullptr : &*found;
}

bool provide_device_kind(const QString& class_name, std::function<std::unique_ptr<generic_spectrometer>()> make,
                         std::function<void(generic_spectrometer&, nv_spectrometer_list&)> take_list)
{
    std::vector<device_kind_row>& table = device_kind_table();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&class_name](const device_kind_row& r) { return r.class_name == class_name; });
    if (found == table.end())
        return false;
    found->make = std::move(make);
    found->take_list = std::move(take_list);
    return true;
}

QStringList device_kind_menu_texts()
{
    // Kinds the menu offers though no class answers to them: choosing one is refused like any
    // unknown kind.
    const QStringList never_made{QStringLiteral("OceanOptics ADC1000USB"), QStringLiteral("OceanOptics USB2000"),
                                 QStringLiteral("OceanOptics USB4000"), QStringLiteral("OceanOptics NIR512"),
                                 QStringLiteral("OceanOptics Omnidriver")};
    // The other groups by the classes of their rows, whose menu texts they show.
    const std::vector<std::vector<const char*>> groups{
        {"avantes_vis", "avantes_nir", "avantes_usb2", "avantes_ethernet", "avantes_ethernet_double",
         "avantes_ethernet_triple", "avantes_avaspec_usb_triple", "avantes_ethernet_integrating_sphere",
         "avantes_avaspec_usb_integrating_sphere", "avantes_avaspec_usb_integrating_sphere_r_only",
         "avantes_ethernet_integrating_sphere_R_only", "avantes_usb2_vis_nir", "avantes_USB2_triple"},
        {"jeti_spectrometer"},
        {"tec5_USB_single", "tec5_USB_double", "tec5_USB_triple", "tec5_integrating_sphere",
         "tec5_integrating_sphere_R_only"},
        {"spegg"},
        {"minolta_spectrometer", "minolta_2_spectrometer"},
        {"two_spectrometer_array"},
        {"public_lab_diy_spectrometer"},
        {"virtual_array_spectrometer", "get_simulated_spectrum"},
        {"file_import_spectrometer", "kill_all_and_get_next_file"},
        {"qarn_shutter", "qarn_traverse", "qarn_color_sensor", "qarn_temperature_sensor", "qarn_solid_state_relay",
         "qarn_dual_relay", "qarn_RGB_button", "qarn_camera", "QARN_linear_actuator", "QARN_x_y_table",
         "qarn_microscope_controller", "qarn_trigger"},
        {"GRBL_actuator", "mint_traverse", "trinamic_traverse", "maestro_shutter"},
        {"basler_camera"},
        {"micos_corvus_x_y_table"},
        {"speech_reader", "opc_client"},
    };
    const std::vector<device_kind_row>& table = device_kind_table();
    QStringList texts = never_made;
    for (const std::vector<const char*>& group : groups) {
        texts.append(QString());
        for (const char* class_name : group) {
            const auto found = std::find_if(table.begin(), table.end(), [class_name](const device_kind_row& r) {
                return r.class_name == QLatin1String(class_name);
            });
            if (found != table.end())
                texts.append(found->menu_text);
        }
    }
    return texts;
}

void reset_device_kind_table()
{
    device_kind_table() = device_kinds_unit::program_table();
    create_avantes_auxiliary_windows = nullptr;
    jeti_library_loaded = nullptr;
}
