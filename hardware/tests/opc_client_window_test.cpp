// The OPC client as a user meets it in the program's engine window: added to the device list, set up
// in its window by typing and clicking, and asked by the window's formulas, against the test's XML-DA
// server. Nothing needs a save for the window's fields to count, a formula never gets a value the
// client did not read or that is older than two update periods, and a server that keeps the window
// waiting leaves it responsive: the window's menus, crawled inside such a wait, work or are refused,
// and the configuration saves and reads back afterwards.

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
#include "views/views_list.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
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

// Items that, on the empty configuration holding the client and a view page of its spectrum, have
// nothing to show inside the call, with the reason.
const QMap<QString, QString> silent_inside_the_call = {
    {QStringLiteral("File > Options"), QStringLiteral("the base form's item, without action in this window")},
    {QStringLiteral("Fit > Start"),
     QStringLiteral("the configuration has no fit parameters, fit steps or pre-fit script")},
    {QStringLiteral("Actions > Spectra > Hide spectra windows"), QStringLiteral("no spectrum window is shown")},
    {QStringLiteral("Options > Main window > Laptop presentation style"),
     QStringLiteral("the item before gave the window the presentation style and laptop dimensions already")},
    {QStringLiteral("File > Delete translation table for spectrum names"),
     QStringLiteral("the configuration has no translation table")},
    {QStringLiteral("Objects > Clear error messages"), QStringLiteral("no error message was collected")},
    {QStringLiteral("Objects > Clear fit statistics"), QStringLiteral("the fit label is empty")},
    {QStringLiteral("View > Create view of optical constants"),
     QStringLiteral("the configuration holds no material besides vacuum")},
    {QStringLiteral("Fit > Set all fit parameters to downhill simplex"),
     QStringLiteral("the configuration has no fit parameters")},
    {QStringLiteral("Options > Fit > Freeze all fit parameters"),
     QStringLiteral("the configuration has no fit parameters")},
    {QStringLiteral("Automation > Acquire"),
     QStringLiteral("the client delivers no spectrum: the model is recomputed and drawn as it stands")},
    {QStringLiteral("Actions > Recover script execution"), QStringLiteral("no script is running")},
    {QStringLiteral("Options > Fit > Use current model for computation of confidence limits"),
     QStringLiteral("sets the spectra's model errors, which nothing shows")},
    {QStringLiteral("Options > Fit > Stop batch fit"), QStringLiteral("no batch is running")},
    {QStringLiteral("Options > Views > Snap to grid points"), QStringLiteral("the view page has no grid to snap to")},
    {QStringLiteral("Options > Debug information > On"), QStringLiteral("switches process-wide debug lines on")},
    {QStringLiteral("Options > Debug information > Off"), QStringLiteral("switches process-wide debug lines off")},
    {QStringLiteral("Options > Activate hardware components when loading"),
     QStringLiteral("sets the process-wide flag that the next load reads")},
    {QStringLiteral("Options > Do not activate hardware components when loading"),
     QStringLiteral("sets the process-wide flag that the next load reads")},
    {QStringLiteral("ZIMPA > Copy batch control content to all instances"),
     QStringLiteral("there is no outside instance")},
    {QStringLiteral("Message board > Hide"), QStringLiteral("the board is not shown")},
};

// The engine window's menus crawled from the first turn of the event loop inside "+"'s call to a
// server that delays its answers: every item works or is refused with one message while the call
// holds the client, and nothing frees it; afterwards the connection stands and the configuration
// saves and reads back with the client.
TEST_F(opc_client_window_test, the_engine_windows_menus_inside_the_call_to_the_server)
{
    ASSERT_NE(client, nullptr);
    form->nickname_edit->setText(QStringLiteral("temp"));
    form->server_list->setCurrentText(server.address());
    form->my_selected_items = {QStringLiteral("Temperature"), QStringLiteral("Setpoint")};
    // A view page, so that the items that copy, export or add to the current page have one.
    window->Createviewofspectra1Click();
    ASSERT_GT(window->views->count(), 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(100);

    menu_crawler::probes probes;
    probes.configuration = [this] { return configuration_stream(*window); };
    probes.folders = {application_directory()};
    probes.after_item = [this] { end_timers(*window); };
    probes.work = [this] { return work_holding(client); };
    probes.confirm = true;
    menu_crawler crawler(*window, probes);
    const std::vector<crawl_item> every_item = crawler.items();
    server.set_reply_delay_ms(1000);
    std::vector<crawl_outcome> outcomes;
    const QStringList exits = {QStringLiteral("[button] Exit the program"), QStringLiteral("File > Exit")};
    const bool crawled = run_inside_work([this] { form->connect_button->click(); },
                                         [this] { return !work_holding(client).isEmpty(); },
                                         [&] { outcomes = crawler.crawl(exits); });
    ASSERT_TRUE(crawled) << "the crawl ran inside the call";
    server.set_reply_delay_ms(0);
    const auto refused = std::count_if(outcomes.begin(), outcomes.end(), refused_while_working);
    std::fprintf(stdout, "%s\n%zu items crawled inside the call to the OPC server, %td refused\n",
                 qPrintable(menu_crawler::table(outcomes)), outcomes.size(), refused);
    for (const crawl_outcome& outcome : outcomes) {
        EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.path.toStdString() << ": "
                                                << outcome.failures.join("; ").toStdString();
        EXPECT_FALSE(outcome.effects.contains(QStringLiteral("closed the window"))) << outcome.path.toStdString();
        if (refused_while_working(outcome)) {
            EXPECT_EQ(std::count_if(outcome.effects.begin(), outcome.effects.end(), is_refusal), 1)
                << outcome.path.toStdString();
        }
    }
    for (const QString& problem : unexpected_silence(outcomes, silent_inside_the_call, every_item))
        ADD_FAILURE() << problem.toStdString();
    EXPECT_GT(refused, 0) << "the items that would free the client were refused";

    ASSERT_TRUE(running_work_name().isEmpty()) << qPrintable(running_work_name());
    ASSERT_EQ(devices().count(), 1);
    ASSERT_EQ(devices().device(0), client) << "the client outlived the call";
    EXPECT_TRUE(form->dOPCXMLServer.Connected()) << "the delayed answer still counts";
    const QString saved = QDir(application_directory()).filePath(QStringLiteral("opc call.kq2"));
    ASSERT_TRUE(window->savetofile(saved));
    ASSERT_TRUE(window->load_old_configuration(saved));
    ASSERT_EQ(devices().count(), 1);
    auto* read = dynamic_cast<opc_client*>(devices().device(0));
    ASSERT_NE(read, nullptr);
    client = read;
    form = read->client_form();
    EXPECT_EQ(form->my_selected_items, QStringList({QStringLiteral("Temperature"), QStringLiteral("Setpoint")}));
    EXPECT_EQ(form->nick_name, QStringLiteral("temp"));
    EXPECT_TRUE(form->dOPCXMLServer.Connected()) << "stored connected, read connected";
    EXPECT_TRUE(QTest::qWaitFor([this] { return formula(QStringLiteral("temp")) == 20.0f; }, 20000));
}

}  // namespace
