#pragma once

// opc_client ("OPC client"): a device that keeps the latest values of the items of an OPC server,
// answers formula requests with them and writes integer and boolean values to items for scripts
// and other devices.

#include "acquire/device_roles.h"
#include "acquire/generic_spectrometer.h"
#include "hardware/opc_client_form.h"

#include <memory>

class opc_client : public generic_spectrometer, public opc_client_device {
public:
    explicit opc_client(QWidget* parent_window = nullptr);
    ~opc_client() override;

    Topc_client_form* client_form() const { return client_form_.get(); }

    // For the device's name (letter case aside, blanks counting) every command is accepted;
    // "pause listening", "stop listening", "continue listening", "connect" and
    // "send integer, tag, value" act.
    bool object_command(const QString& object, const QString& command) override;
    // A request that begins with the nickname is last_value; otherwise the value of the item of
    // that name in the values memo.
    bool evaluate_request(const QString& request, float& number) override;
    void store_config(QIODevice& stream) override;
    // Connects afterwards when the stream was stored connected.
    void load_config(QIODevice& stream) override;
    void edit() override;
    QString name_of_spectrum(int32_t recording) const override;
    QWidget* get_subobject() override;
    void send_integer(const QString& tag, int32_t value) override;
    void send_boolean(const QString& tag, bool value) override;

private:
    std::unique_ptr<Topc_client_form> client_form_;
};
