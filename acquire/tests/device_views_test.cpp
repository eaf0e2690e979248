// The devices as the view pages see them: a field view bound to a device controller is stored as
// the device's position in the device list and comes back bound to the device's data.
#include "acquire/tests/acquire_fixture.h"

#include "views/field_view.h"
#include "views/view_devices.h"
#include "views/view_owner.h"

#include <QWidget>

namespace {

// A recording device that offers an object of its own as default field. The object is a member, so
// a view's pointer to it holds only as long as the device lives.
struct device_with_data : recording_device {
    nv_generic_keldo_object data{QStringLiteral("device data")};
    generic_keldo_object* default_field() override { return &data; }
};

// Stands between a view and a device: it is no device itself and only names one through my_boss,
// which is how the view has to reach the device's data. It doesn't own the device.
struct device_controller : nv_generic_keldo_object, view_device_controller {
    explicit device_controller(generic_keldo_object* device)
        : nv_generic_keldo_object(QStringLiteral("Controller")), device_(device)
    {
    }
    generic_keldo_object* my_boss() const override { return device_; }

private:
    generic_keldo_object* device_;
};

// The engine main window of the view pages, holding only the device list.
class view_engine : public QWidget, public view_owner {
public:
    // Keeps a reference, so the list has to outlive the window.
    explicit view_engine(generic_list& devices) : devices_(devices) {}
    generic_list* source_list(view_source_list which) override
    {
        // Only the device list exists here; a view that asks for another source gets null.
        return which == view_source_list::devices ? &devices_ : nullptr;
    }
    bool fitting() const override { return false; }
    void update_fit_para_list() override {}
    void update_data() override {}
    void update_plot() override {}
    void set_view_object_name(const QString&) override {}
    void set_cursor_position_text(const QString&) override {}
    generic_view* active_view_object() const override { return nullptr; }
    void set_active_view_object(generic_view*) override {}
    bool set_master_parameter_by_name(const QString&, float) override { return false; }
    QString sample_description() const override { return QString(); }
    void set_sample_description(const QString&) override {}
    QString rating() const override { return QString(); }
    float fit_deviation() override { return 0.0f; }

private:
    generic_list& devices_;
};

using device_views = acquire_test;

TEST_F(device_views, a_field_view_of_a_device_controller_rebinds_to_the_device_data)
{
    device_kind_row row;
    row.kind_names = {QStringLiteral("Data device")};
    row.class_name = QStringLiteral("device_with_data");
    row.make = [] { return std::make_unique<device_with_data>(); };
    // The kind has to be in the table before add asks for a device of that kind.
    device_kind_table().push_back(row);
    add_recorder(QStringLiteral("First"));
    auto& second = add<device_with_data>(QStringLiteral("Data device"), QStringLiteral("Second"));

    view_engine window(list);
    field_view shown;
    shown.the_boss = &window;
    device_controller controller(&second);
    shown.take_source(&controller);
    // The view is given the controller, yet what gets stored is a position: object index 1, the
    // second device in the list.
    const QByteArray bytes = stored(shown, program_object_version);
    EXPECT_EQ(shown.list_index, 5);
    EXPECT_EQ(shown.object_index, 1);

    field_view copy;
    // The owner is set before the pointers are updated, since the stored positions are looked up
    // in the lists it hands out.
    copy.the_boss = &window;
    load(copy, bytes, program_object_version);
    // Loading restores positions only; this call turns them into a pointer to the device's data.
    copy.update_pointers();
    EXPECT_EQ(copy.the_field, &second.data);
    // Position 0 is a plain recording device without a field to show. The pointer must become null
    // and not keep the data of the device bound before.
    copy.object_index = 0;
    copy.update_pointers();
    EXPECT_EQ(copy.the_field, nullptr);

    // The status text through the views' interface.
    const view_device_list& devices = list;
    // Read through the base class the views know; the devices appear in list order, parted by
    // "\n\r".
    EXPECT_EQ(devices.status_text(), QStringLiteral("Spectrometer status\n\r\n\rready First\n\rready Second"));
}

}  // namespace
