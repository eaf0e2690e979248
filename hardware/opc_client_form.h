#pragma once

// Topc_client_form ("OPC client"): the window of an OPC client device. It holds the connection to
// one OPC server with one group of items, logs connections and subscriptions, keeps the latest
// value of every item in the values memo (one line "item,   value,   time stamp" per item, in
// subscription order) and the value of one chosen item as last_value, and writes integer and
// boolean values to subscribed items. The nickname takes effect as it is typed, the chosen item
// (the group's first) when the items are subscribed, so that last_value follows it from its first
// value. Values older than two update periods leave the memo and the value label until the server
// answers again; a server that stops answering is logged as a disconnection until the connection
// finds it again and logs the connection; the chosen item's value is forgotten whenever the
// connection ends.

#include "platform/opc/opc_server.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class Topc_client_form : public QDialog {
    Q_OBJECT
public:
    // The server address a new window offers.
    static inline const QString designed_server_address = QStringLiteral("http://localhost:8080/opc/xmlda");

    explicit Topc_client_form(QWidget* parent = nullptr);
    ~Topc_client_form() override;

    TdOPCServer dOPCXMLServer;
    QPlainTextEdit* log_memo;
    QToolButton* connect_button;
    QToolButton* disconnect_button;
    QLineEdit* computer_edit;
    QComboBox* server_list;
    QPushButton* add_items_button;
    QPushButton* pause_button;
    QPlainTextEdit* values_memo;
    QLineEdit* nickname_edit;
    QLabel* value_label;
    QLabel* item_label;
    QLineEdit* update_rate_edit;

    float last_value = 0.0f;
    // last_value was read from the item since the connection began.
    bool last_value_read = false;
    QString nick_name;
    QString opc_parameter_name;
    QString opc_server_name;
    QString opc_computer_name;
    int32_t opc_update_rate = 1000;
    QStringList my_selected_items;

    // Connects to the server of the server list and subscribes every selected item; a failure
    // leaves the connection off and tells the user why, naming the server.
    void connect_to_server();
    void disconnect_from_server();
    // "Add items": the items picked in the browse dialog join the group and the selection.
    void add_items();
    void pause_listening();
    void continue_listening();
    void update_form();
    void get_form_values();
    // To the first subscribed item of the tag (letter case aside); nothing for a tag not subscribed.
    void write_integer(const QString& tag, int32_t value);
    void write_boolean(const QString& tag, bool value);
    // The first line of the values memo whose item is the name (letter case aside): its value.
    bool memo_value(const QString& name, float& value) const;

private:
    void write_value(const QString& tag, const QVariant& value);
    void log(const QString& line);
    void data_change(const std::vector<TdOPCItem*>& changed);
    // last_value 0 and the value label "---", as before the first value.
    void forget_last_value();
    // The identifier of the group's first item; empty when it has none.
    QString first_item() const;
    // Fills an empty server list from the known servers.
    void fill_server_list();
};
