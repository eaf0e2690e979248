#pragma once

// The device kinds the device list makes from their kind names: one table of rows in the order the
// names are compared. Every kind of the program has its row here from the start; a row without a
// maker names a kind this build does not provide, and the list refuses to create it. The units
// that build a kind give its row the maker (and the step that hands the kind's window the device
// list) with provide_device_kind at start-up.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class generic_spectrometer;
class nv_spectrometer_list;

// What the list does besides inserting a new device of the kind.
enum class device_kind_step {
    none,
    // The device's window gets the device list right after the device entered the list.
    list_after_insertion,
    // The same, before the device enters the list.
    list_before_insertion,
    // The auxiliary windows of the Avantes drivers are created (once per process).
    avantes_auxiliary_windows,
    // The device is made only when its vendor library loads.
    jeti_library,
};

struct device_kind_row {
    // The kind names the row answers to (one or two).
    QStringList kind_names;
    // The names are compared on their first 30 characters only (kind names too long for the
    // 31-byte kind field).
    bool first_30 = false;
    QString class_name;
    // The entry of the list window's kind menu; empty when the menu does not offer the kind.
    QString menu_text;
    device_kind_step step = device_kind_step::none;
    // Makes a device of the kind; empty while the kind is not provided.
    std::function<std::unique_ptr<generic_spectrometer>()> make;
    // Gives the device's window the device list (steps list_after_insertion and
    // list_before_insertion).
    std::function<void(generic_spectrometer&, nv_spectrometer_list&)> take_list;

    // Whether the kind name asked for is one of the row's.
    bool answers_to(const QString& kind_name) const;
};

// The table, in comparison order.
std::vector<device_kind_row>& device_kind_table();
// The first row that answers to the kind name; null when none does.
const device_kind_row* device_kind_for(const QString& kind_name);
// Gives the row of the class its maker and the step that hands over the device list. False when
// no row names the class.
bool provide_device_kind(const QString& class_name, std::function<std::unique_ptr<generic_spectrometer>()> make,
                         std::function<void(generic_spectrometer&, nv_spectrometer_list&)> take_list = {});
// The entries of the device list window's kind menu: groups of kinds separated by an empty line.
QStringList device_kind_menu_texts();
// Restores the table as the program starts (tests).
void reset_device_kind_table();

// Creates the auxiliary windows of the Avantes drivers; empty until those drivers provide it.
extern std::function<void()> create_avantes_auxiliary_windows;
// Whether the Jeti spectrometer library is loaded; empty (no library) until its binding
// provides it.
extern std::function<bool()> jeti_library_loaded;
