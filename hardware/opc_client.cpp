/*
 * Makes an OPC client window usable as a device: scripts steer its connection and write values,
 * formulas read the values it received, and its settings go to and from a stream. The window does
 * the work and holds the state; the methods here translate commands, choose which value answers a
 * request and fix the stream's layout. Loading disconnects first, fills the window's fields, then
 * its controls, and only then reconnects.
 */
#include "hardware/opc_client.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/text_items.h"
#include "objects/exchange/poi.h"

#include <QPlainTextEdit>

namespace {
namespace opc_client_unit {

// The subscribed items and the connection state are stored above this generation.
constexpr long double items_above = 4.5L;

}  // namespace opc_client_unit
}  // namespace

opc_client::opc_client(QWidget* parent_window)
    : generic_spectrometer(parent_window), client_form_(std::make_unique<Topc_client_form>(parent_window))
{
    type_spec.assign(QStringLiteral("OPC client"));
    object_name = QStringLiteral("OPC client");
    no_spectra = 0;
    ellipsometry = false;
    required_object_generation = 4.27f;
    client_form_->dOPCXMLServer.held_during_calls = this;
}

opc_client::~opc_client() = default;

bool opc_client::object_command(const QString& object, const QString& command)
{
    if (object.toLower() != name().toLower())
        return false;
    Topc_client_form& form = *client_form_;
    const QString text = command.toLower();
    // Keywords are compared in lower case, but the tag is cut from the original command, so
    // messages show it as written. "send integer, Pump, 3" yields the keyword, the tag and the
    // value 3 as items 1 to 3. An unknown command still returns true.
    if (text == u"pause listening" || text == u"stop listening")
        form.pause_listening();
    else if (text == u"continue listening")
        form.continue_listening();
    else if (text == u"connect")
        form.connect_to_server();
    else if (item_from_string_comma(text, 1) == u"send integer")
        form.write_integer(item_from_string_comma(command, 2),
                           integer_from_string_null_as_default(item_from_string_comma(command, 3)));
    return true;
}

bool opc_client::evaluate_request(const QString& request, float& number)
{
    const Topc_client_form& form = *client_form_;
    // Nothing that the server has not confirmed within two update periods is answered.
    if (!form.dOPCXMLServer.Fresh())
        return false;
    const QString nickname = form.nick_name.toLower();
    // Only the beginning has to match: with the nickname "temp", the request "Temp now" is
    // compared by its first 4 characters and answered with last_value. If no value has arrived
    // yet, the answer is false and the memo is not searched.
    if (request.left(nickname.size()).toLower() == nickname) {
        if (!form.last_value_read)
            return false;
        number = form.last_value;
        return true;
    }
    return form.memo_value(request, number);
}

void opc_client::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    Topc_client_form& form = *client_form_;
    // Brings the fields up to date with the controls before they are written.
    form.get_form_values();
    save_string_to_stream(form.opc_computer_name, stream);
    save_string_to_stream(form.opc_server_name, stream);
    save_string_to_stream(form.opc_parameter_name, stream);
    save_string_to_stream(form.nick_name, stream);
    write_single(stream, form.last_value);
    write_int32(stream, form.opc_update_rate);
    if (generation_above(program_object_version, opc_client_unit::items_above)) {
        write_int32(stream, int32_t(form.my_selected_items.size()));
        for (const QString& item : form.my_selected_items)
            save_string_to_stream(item, stream);
        write_bool(stream, form.dOPCXMLServer.Active());
    }
}

void opc_client::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    Topc_client_form& form = *client_form_;
    form.my_selected_items.clear();
    // Closes the old connection before its settings are overwritten; the handler for a disconnect
    // also resets last_value, which is read further down.
    form.dOPCXMLServer.SetActive(false);
    load_string_from_stream(form.opc_computer_name, stream);
    load_string_from_stream(form.opc_server_name, stream);
    load_string_from_stream(form.opc_parameter_name, stream);
    load_string_from_stream(form.nick_name, stream);
    // last_value_read is not set here, so the stored number does not count as a received one;
    // connecting resets it to 0.
    form.last_value = read_single(stream);
    form.opc_update_rate = read_int32(stream);
    bool connected = false;
    if (generation_above(file_object_version, opc_client_unit::items_above)) {
        const int32_t count = read_int32(stream);
        // The count comes from the stream and is checked before the loop relies on it.
        check_stream_count(stream, count, 4);
        for (int32_t i = 0; i < count; ++i) {
            QString item;
            load_string_from_stream(item, stream);
            form.my_selected_items << item;
            form.log_memo->appendPlainText(QStringLiteral("New item: ") + item);
        }
        connected = read_bool(stream);
    }
    // Must precede connecting, because connect_to_server takes the server name from the control,
    // not from the field. Streams without the item block leave connected false and stay offline.
    form.update_form();
    if (connected)
        form.connect_to_server();
}

void opc_client::edit()
{
    // Shown without waiting for the window to close, so listening and scripts go on while it is
    // open.
    client_form_->show();
}

QString opc_client::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("---") : QString();
}

QWidget* opc_client::get_subobject()
{
    return client_form_.get();
}

void opc_client::send_integer(const QString& tag, int32_t value)
{
    client_form_->write_integer(tag, value);
}

void opc_client::send_boolean(const QString& tag, bool value)
{
    client_form_->write_boolean(tag, value);
}
