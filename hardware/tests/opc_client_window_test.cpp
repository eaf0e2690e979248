// The OPC client as a user meets it in the program's engine window: added to the device list, set up
// in its window by typing and clicking, and asked by the window's formulas, against the test's XML-DA
// server. Nothing needs a save for the window's fields to count, a formula never gets a value the
// client did not read or that is older than two update periods, and a server that keeps the window
// waiting leaves it responsive.

#include "engine/tests/engine_window_fixture.h"
#include "hardware/opc_client.h"
#include "hardware/tests/fake_opc_server.h"

#include "acquire/device_kinds.h"
#include "acquire/keldo_main_window.h"
#include "acquire/spectrometer_list.h"
#include "foundation/running_work.h"
#include "foundation/tests/dialog_test_support.h"
#include "hardware/hardware_kinds.h"
#include "hardware/tests/hardware_fixture.h"
#include "platform/opc/opc_browse_dialog.h"
#include "platform/opc/xml_da.h"
#include "test_support/menu_crawl.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

class opc_client_window_test : public testing::Test {
protected:
    opc_client_window_test()
    {
        scripted_dialogs().clear();
        provide_hardware_kinds();
        window = started_engine_window();
        devices().grid_row = 0;
        client = dynamic_cast<opc_client*>(devices().create_device(QStringLiteral("OPC client")));
        form = client ? client->client_form() : nullptr;
    }
    ~opc_client_window_test() override
    {
        // The window's last calls are answered at once.
        server.set_silent(false);
        server.set_reply_delay_ms(0);
        window.reset();
        reset_device_kind_table();
    }

    nv_spectrometer_list& devices() { return window->the_spectrometers(); }
    static QStringList messages() { return scripted_dialogs().messages(); }
    QStringList log() const { return form->log_memo->toPlainText().split(u'\n', Qt::SkipEmptyParts); }

    // The formula term "OPC client(request)" as the engine evaluates it; none when no object answers.
    std::optional<float> formula(const QString& request) const
    {
        float value = 0.0f;
        if (!window->function_evaluation(QStringLiteral("OPC client(%1)").arg(request), value))
            return std::nullopt;
        return value;
    }

    // The window shown, with the nickname and the server's address typed as a user types them.
    void set_up_by_typing(const QString& nickname)
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        QTest::keyClick(form->nickname_edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->nickname_edit, nickname);
        QTest::keyClicks(form->server_list->lineEdit(), server.address());
    }
    // "Add items" with these items picked in the browser.
    void add_items(const QStringList& items)
    {
        scripted_modal_runner runner;
        runner.queue([items](QDialog& dialog) {
            auto& browser = dynamic_cast<dOPCBrowseDlg&>(dialog);
            browser.select(items);
            browser.accept();
        });
        QTest::mouseClick(form->add_items_button, Qt::LeftButton);
        EXPECT_TRUE(runner.all_steps_taken());
    }

    fake_opc_server server;
    std::unique_ptr<Tkeldo_main_window> window;
    opc_client* client = nullptr;
    Topc_client_form* form = nullptr;
};

TEST_F(opc_client_window_test, a_new_client_answers_formulas_with_the_values_it_read_without_a_save)
{
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(formula(QStringLiteral("anything")).has_value()) << "a new client has read nothing";
    set_up_by_typing(QStringLiteral("temp"));
    EXPECT_FALSE(formula(QStringLiteral("temp")).has_value());

    QTest::mouseClick(form->connect_button, Qt::LeftButton);
    ASSERT_TRUE(form->dOPCXMLServer.Connected()) << messages().join(u'|').toStdString();
    EXPECT_FALSE(formula(QStringLiteral("temp")).has_value()) << "connected without items, nothing was read";
    add_items({QStringLiteral("Temperature")});
    add_items({QStringLiteral("Setpoint")});
    ASSERT_EQ(form->my_selected_items, QStringList({QStringLiteral("Temperature"), QStringLiteral("Setpoint")}));
    EXPECT_EQ(formula(QStringLiteral("temp")), 20.0f) << "the first value came with the subscription";
    EXPECT_EQ(formula(QStringLiteral("Setpoint")), 7.0f);
    EXPECT_EQ(form->value_label->text(), QStringLiteral("20"));
    EXPECT_EQ(form->item_label->text(), QStringLiteral("Temperature"));

    server.set_value(QStringLiteral("Temperature"), 21.5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return formula(QStringLiteral("temp")) == 21.5f; }, 20000));
    EXPECT_EQ(form->value_label->text(), QStringLiteral("21.5"));

    // Connecting again: until the server's first answer nothing is current, whatever was read before.
    server.set_reply_delay_ms(1000);
    std::optional<float> during_the_connection = 0.0f;
    const bool asked = run_inside_work([this] { QTest::mouseClick(form->connect_button, Qt::LeftButton); },
                                       [this] { return !work_holding(client).isEmpty(); },
                                       [&] { during_the_connection = formula(QStringLiteral("temp")); });
    EXPECT_TRUE(asked);
    EXPECT_FALSE(during_the_connection.has_value());
    ASSERT_TRUE(form->dOPCXMLServer.Connected());
    EXPECT_EQ(formula(QStringLiteral("temp")), 21.5f);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// A server that takes requests and never answers: the values it gave read stale within two update
// periods, well before the poll's call gives up; "+" to it keeps the window's event loop turning and
// ends with one message naming the server.
TEST_F(opc_client_window_test, a_silent_server_leaves_no_values_and_the_window_responsive)
{
    ASSERT_NE(client, nullptr);
    set_up_by_typing(QStringLiteral("temp"));
    form->dOPCXMLServer.Group().SetUpdateRate(250);
    form->my_selected_items = {QStringLiteral("Temperature"), QStringLiteral("Setpoint")};
    QTest::mouseClick(form->connect_button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return formula(QStringLiteral("temp")) == 20.0f; }, 20000));
    const QString connected = QStringLiteral("connected to server ") + server.address();
    ASSERT_EQ(log(), QStringList{connected});

    server.set_silent(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !formula(QStringLiteral("temp")).has_value(); }, 20000));
    EXPECT_TRUE(form->dOPCXMLServer.Connected()) << "stale before the poll's call gave up";
    EXPECT_EQ(log(), QStringList{connected});
    EXPECT_FALSE(formula(QStringLiteral("Setpoint")).has_value());
    EXPECT_TRUE(form->values_memo->toPlainText().isEmpty());
    EXPECT_EQ(form->value_label->text(), QStringLiteral("---"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->dOPCXMLServer.Connected(); }, 20000));
    EXPECT_EQ(log(), QStringList({connected, QStringLiteral("disconnected from server ") + server.address()}));

    int turns = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&turns] { ++turns; });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form->connect_button, Qt::LeftButton);
    const qint64 took = clock.elapsed();
    timer.stop();
    EXPECT_GE(took, xml_da_call_limit_ms) << "the call waited for the silent server";
    // A tenth of the turns an idle loop makes: the loop turned throughout, not once per call.
    EXPECT_GE(turns, took / 100) << "the event loop stood still during " << took << " ms";
    EXPECT_FALSE(form->dOPCXMLServer.Active());
    ASSERT_EQ(messages().size(), 1) << messages().join(u'|').toStdString();
    EXPECT_EQ(messages().at(0), QStringLiteral("OPC client: The OPC server %1 did not answer within 5 s.").arg(server.address()));
    EXPECT_FALSE(formula(QStringLiteral("temp")).has_value());
    EXPECT_EQ(form->value_label->text(), QStringLiteral("---"));

    // Answering again, the server's values count again.
    server.set_silent(false);
    QTest::mouseClick(form->connect_button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return formula(QStringLiteral("temp")) == 20.0f; }, 20000));
}

}  // namespace
