/*
 * Runs the connection to an OPC server and shows what it delivers. my_selected_items is the
 * lasting list of subscribed items; the component's group is rebuilt from it at each connect and
 * emptied on disconnect. Both lists keep the same order, and an item's index in the group is also
 * its line in the values memo. Data changes arrive through callbacks that fill the memo and
 * last_value; memo_value later parses the same text to answer requests.
 */
#include "hardware/opc_client_form.h"

#include "foundation/date_time_value.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "platform/opc/opc_browse_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>

namespace {
namespace opc_client_form_unit {

// A server list that fills itself from the known servers when it is opened empty.
class server_box final : public QComboBox {
public:
    server_box(QWidget* parent, std::function<void()> fill) : QComboBox(parent), fill_(std::move(fill))
    {
        setEditable(true);
    }
    void showPopup() override
    {
        // Fills only an empty list, so the search for servers is not repeated once entries exist.
        // The box is editable, so an address can be typed without any search.
        if (count() == 0)
            fill_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> fill_;
};

// Builds "item,   value,   time". memo_value splits this line at the commas and relies on the item
// being first and the value second; an invalid time stamp leaves the third part empty.
QString memo_line(const TdOPCItem& item)
{
    const QString stamp =
        item.TimeStamp.isValid() ? date_time_to_string(date_time_value(item.TimeStamp.toLocalTime())) : QString();
    return item.ItemID + QStringLiteral(",   ") + item.ValueStr() + QStringLiteral(",   ") + stamp;
}

}  // namespace opc_client_form_unit
}  // namespace

Topc_client_form::Topc_client_form(QWidget* parent) : QDialog(parent)
{
    using namespace opc_client_form_unit;
    setWindowTitle(QStringLiteral("OPC client"));
    dOPCXMLServer.ServerName = designed_server_address;
    auto* layout = new QGridLayout(this);
    log_memo = new QPlainTextEdit(this);
    log_memo->setReadOnly(true);
    layout->addWidget(log_memo, 0, 0, 3, 1);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Groups"), this), 0, 0);
    connect_button = new QToolButton(this);
    connect_button->setText(QStringLiteral("+"));
    connect_button->setToolTip(QStringLiteral("Connect to server"));
    disconnect_button = new QToolButton(this);
    disconnect_button->setText(QStringLiteral("-"));
    disconnect_button->setToolTip(QStringLiteral("Disconnect from server"));
    computer_edit = new QLineEdit(this);
    server_list = new server_box(this, [this] { fill_server_list(); });
    server_list->setToolTip(QStringLiteral("Select OPC Server"));
    add_items_button = new QPushButton(QStringLiteral("Add items"), this);
    pause_button = new QPushButton(QStringLiteral("Pause listening"), this);
    top->addWidget(connect_button, 0, 1);
    top->addWidget(disconnect_button, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Computer:"), this), 0, 3);
    top->addWidget(computer_edit, 0, 4);
    top->addWidget(server_list, 0, 5);
    top->addWidget(add_items_button, 0, 6);
    top->addWidget(pause_button, 0, 7);
    layout->addLayout(top, 0, 1);

    values_memo = new QPlainTextEdit(this);
    values_memo->setReadOnly(true);
    layout->addWidget(values_memo, 1, 1);

    auto* bottom = new QGridLayout;
    nickname_edit = new QLineEdit(QStringLiteral("---"), this);
    // Set by hand because the textChanged connection that keeps nick_name current is only made
    // further down.
    nick_name = nickname_edit->text();
    value_label = new QLabel(QStringLiteral("---"), this);
    item_label = new QLabel(QStringLiteral("---"), this);
    update_rate_edit = new QLineEdit(QStringLiteral("1000"), this);
    bottom->addWidget(new QLabel(QStringLiteral("Nickname:"), this), 0, 0);
    bottom->addWidget(nickname_edit, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Value:"), this), 0, 2);
    bottom->addWidget(value_label, 0, 3);
    bottom->addWidget(new QLabel(QStringLiteral("OPC name:"), this), 0, 4);
    bottom->addWidget(item_label, 0, 5);
    bottom->addWidget(new QLabel(QStringLiteral("Update rate:"), this), 0, 6);
    bottom->addWidget(update_rate_edit, 0, 7);
    layout->addLayout(bottom, 2, 1);

    dOPCXMLServer.OnConnect = [this] { log(QStringLiteral("connected to server %1").arg(dOPCXMLServer.ServerName)); };
    // Emptying the group is what later tells write_value that there is no connection.
    // my_selected_items is left alone, so the next connect can subscribe the same items again.
    dOPCXMLServer.OnDisconnect = [this] {
        dOPCXMLServer.Group().RemoveAll();
        forget_last_value();
        log(QStringLiteral("disconnected from server %1").arg(dOPCXMLServer.ServerName));
    };
    // The values of a server that is gone are not answered; the component looks for it again.
    dOPCXMLServer.OnConnectionLost = [this] {
        // Unlike the disconnect handler, this one keeps the group's items, as the component goes
        // on looking for the server and still needs them.
        values_memo->clear();
        forget_last_value();
        log(QStringLiteral("disconnected from server %1").arg(dOPCXMLServer.ServerName));
    };
    // Only the display is cleared. last_value and last_value_read stay as they are;
    // opc_client::evaluate_request holds them back by asking Fresh() first.
    dOPCXMLServer.OnStale = [this] {
        values_memo->clear();
        value_label->setText(QStringLiteral("---"));
    };
    dOPCXMLServer.OnDatachange = [this](const std::vector<TdOPCItem*>& changed) { data_change(changed); };
    QObject::connect(nickname_edit, &QLineEdit::textChanged, this, [this](const QString& text) { nick_name = text; });
    QObject::connect(connect_button, &QToolButton::clicked, this, [this] { connect_to_server(); });
    QObject::connect(disconnect_button, &QToolButton::clicked, this, [this] { disconnect_from_server(); });
    QObject::connect(add_items_button, &QPushButton::clicked, this, [this] { add_items(); });
    QObject::connect(pause_button, &QPushButton::clicked, this, [this] {
        // The group's own state decides, not the button's text, so the button also works after a
        // script has paused or continued listening.
        if (dOPCXMLServer.Group().IsActive())
            pause_listening();
        else
            continue_listening();
    });
}

Topc_client_form::~Topc_client_form()
{
    // These callbacks capture this and use the widgets. They are removed before the connection is
    // closed, so that closing it does not call back into a window being destroyed.
    dOPCXMLServer.OnDisconnect = nullptr;
    dOPCXMLServer.OnConnectionLost = nullptr;
    dOPCXMLServer.OnStale = nullptr;
    dOPCXMLServer.OnDatachange = nullptr;
    dOPCXMLServer.SetActive(false);
}

void Topc_client_form::log(const QString& line)
{
    log_memo->appendPlainText(line);
}

// Clearing last_value_read is what stops requests by nickname; the 0 alone would look like a
// measured value.
void Topc_client_form::forget_last_value()
{
    last_value = 0.0f;
    last_value_read = false;
    value_label->setText(QStringLiteral("---"));
}

// The group's first item is the one whose value becomes last_value. The result is empty while the
// group has no items.
QString Topc_client_form::first_item() const
{
    const TdOPCGroup& group = dOPCXMLServer.Group();
    return group.Count() > 0 ? group.Item(0).ItemID : QString();
}

void Topc_client_form::fill_server_list()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    server_list->addItems(GetOPCDAServers());
    QApplication::restoreOverrideCursor();
}

// Also serves as reconnect: an active connection is closed first, and the group is then refilled
// from my_selected_items. Nothing is changed when no server is chosen or refuse_while_held
// declines.
void Topc_client_form::connect_to_server()
{
    if (server_list->currentText().trimmed().isEmpty()) {
        show_message(QStringLiteral("No OPC server selected!\n\rSelect OPC Server first before you try to connect ..."));
        return;
    }
    if (!refuse_while_held(&dOPCXMLServer, QStringLiteral("Connecting to an OPC server")))
        return;
    // Closed before ServerName changes, because the disconnect handler logs that name and should
    // report the old server.
    if (dOPCXMLServer.Active())
        dOPCXMLServer.SetActive(false);
    dOPCXMLServer.ServerName = server_list->currentText();
    // The items join the group first, so that the connection is only reported once they are
    // subscribed.
    TdOPCGroup& group = dOPCXMLServer.Group();
    group.RemoveAll();
    for (const QString& item : my_selected_items)
        group.AddItem(item);
    // The chosen item's first value comes with the subscription.
    opc_parameter_name = first_item();
    // Done before activation, so that a value arriving with the subscription is not wiped out
    // again.
    forget_last_value();
    try {
        dOPCXMLServer.SetActive(true);
    } catch (const opc_error& error) {
        // With the group empty, write_value reports the missing connection instead of writing.
        // my_selected_items stays, so connecting can be tried again.
        group.RemoveAll();
        show_message(QStringLiteral("OPC client: ") + QString::fromStdString(error.what()));
    }
}

void Topc_client_form::disconnect_from_server()
{
    if (refuse_while_held(&dOPCXMLServer, QStringLiteral("Disconnecting from the OPC server")))
        dOPCXMLServer.SetActive(false);
}

void Topc_client_form::add_items()
{
    if (!refuse_while_held(&dOPCXMLServer, QStringLiteral("Adding OPC items")))
        return;
    dOPCBrowseDlg browser(dOPCXMLServer, this);
    if (run_modal(browser) != QDialog::Accepted)
        return;
    TdOPCGroup& group = dOPCXMLServer.Group();
    for (const QString& item : browser.selected_items()) {
        log(QStringLiteral("Item %1 insert to group %2").arg(item, group.Name));
        // The first item of an empty group becomes the one behind last_value. The name is set
        // before AddItem, so that data_change recognises a value that comes with the subscription.
        if (group.Count() == 0)
            opc_parameter_name = item;
        try {
            group.AddItem(item);
        } catch (const opc_error& error) {
            // A refused item ends the whole connection and skips the remaining ones. Items added
            // before it are already in my_selected_items and return with the next connect; the
            // refused one is not.
            dOPCXMLServer.SetActive(false);
            show_message(QStringLiteral("OPC client: ") + QString::fromStdString(error.what()));
            return;
        }
        // Appended only after the group took the item, which keeps the indexes of both lists equal
        // for write_value.
        my_selected_items << item;
    }
}

// Only the group is switched; the connection and its items remain. The button's text names what
// the next click does.
void Topc_client_form::pause_listening()
{
    dOPCXMLServer.Group().SetIsActive(false);
    pause_button->setText(QStringLiteral("Continue listening"));
}

void Topc_client_form::continue_listening()
{
    dOPCXMLServer.Group().SetIsActive(true);
    pause_button->setText(QStringLiteral("Pause listening"));
}

// Takes over each changed item: the one named opc_parameter_name updates last_value and its label,
// and every changed item gets its line in the values memo.
void Topc_client_form::data_change(const std::vector<TdOPCItem*>& changed)
{
    TdOPCGroup& group = dOPCXMLServer.Group();
    for (TdOPCItem* item : changed) {
        if (item->ItemID == opc_parameter_name) {
            item_label->setText(item->ItemID);
            last_value = float(item->Value.toDouble());
            last_value_read = true;
            value_label->setText(float_to_text_general(last_value, 15));
        }
        int32_t line = 0;
        // The item is found by its address in the group, and its index is the memo line to
        // replace.
        while (line < group.Count() && &group.Item(line) != item)
            ++line;
        QStringList lines = values_memo->toPlainText().split(u'\n');
        if (values_memo->toPlainText().isEmpty())
            lines.clear();
        while (lines.size() <= line)
            lines << QString();
        lines[line] = opc_client_form_unit::memo_line(*item);
        values_memo->setPlainText(lines.join(u'\n'));
    }
}

// Passes the loaded fields to the controls, and the computer name and update rate to the component
// as well. The server name only goes to the list, where connect_to_server picks it up.
void Topc_client_form::update_form()
{
    dOPCXMLServer.ComputerName = opc_computer_name;
    computer_edit->setText(opc_computer_name);
    server_list->setCurrentText(opc_server_name);
    dOPCXMLServer.Group().SetUpdateRate(opc_update_rate);
    update_rate_edit->setText(QString::number(opc_update_rate));
    nickname_edit->setText(nick_name);
}

// The reverse of update_form, run before storing. opc_parameter_name is derived from the group
// rather than from a control, so it is empty while the group has no items.
void Topc_client_form::get_form_values()
{
    dOPCXMLServer.ComputerName = computer_edit->text();
    opc_computer_name = dOPCXMLServer.ComputerName;
    opc_server_name = dOPCXMLServer.ServerName;
    opc_parameter_name = first_item();
    nick_name = nickname_edit->text();
    opc_update_rate = integer_from_string_null_as_default(update_rate_edit->text());
}

// Finds the tag in my_selected_items regardless of letter case and writes to the group item with
// the same index. A tag that is not in the list is ignored without a message.
void Topc_client_form::write_value(const QString& tag, const QVariant& value)
{
    const QString wanted = tag.toLower();
    qsizetype index = 0;
    while (index < my_selected_items.size() && my_selected_items.at(index).toLower() != wanted)
        ++index;
    if (index == my_selected_items.size())
        return;
    TdOPCGroup& group = dOPCXMLServer.Group();
    // The list outlives the connection while the group does not: with three selected items and an
    // empty group, index 1 is not below Count() 0, and the message appears instead of an access
    // past the end.
    if (index >= group.Count()) {
        show_message(QStringLiteral("OPC client: not connected to the server; %1 was not written to %2.")
                         .arg(value.toString(), tag));
        return;
    }
    try {
        group.Item(int32_t(index)).WriteSync(value);
    } catch (const opc_error& error) {
        show_message(QStringLiteral("OPC client: ") + QString::fromStdString(error.what()));
    }
}

void Topc_client_form::write_integer(const QString& tag, int32_t value)
{
    write_value(tag, QVariant(value));
}

void Topc_client_form::write_boolean(const QString& tag, bool value)
{
    write_value(tag, QVariant(value));
}

// Searches the displayed text, so clearing the memo also withdraws the values. The first line with
// the name decides: from "Tank.Level,   21.5,   ..." the request "tank.level" gets 21.5, and if
// the second part is not a number the search does not go on.
bool Topc_client_form::memo_value(const QString& name, float& value) const
{
    const QString wanted = name.toLower();
    for (const QString& line : values_memo->toPlainText().split(u'\n'))
        if (item_from_string_comma(line, 1).toLower() == wanted)
            return number_from_string(item_from_string_comma(line, 2), value);
    return false;
}
