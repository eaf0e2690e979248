/*
 * Drives an OPC client device and its window through connecting, polling, writing, storing and
 * failing, and tests the XML and HTTP readers beneath it on fixed texts. The device tests share
 * one server object, so the fixture resets it before a test and starts it again afterwards. A
 * typical test sets the items and the address, connects, changes a value at the server and lets a
 * poll carry it into the memo, the label and the answers to requests. Waits run the event loop,
 * because the polling timer fires there.
 */
#include "hardware/opc_client.h"
#include "hardware/tests/fake_opc_server.h"
#include "hardware/tests/hardware_fixture.h"

#include "platform/opc/http_answer.h"
#include "platform/opc/opc_browse_dialog.h"
#include "platform/opc/xml_da.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>
#include <utility>

namespace {

// An OPC client device "OPC client" on the test program's one XML-DA server.
class opc_client_test : public hardware_test {
protected:
    opc_client_test()
    {
        // The server outlives the single test, so values, delays and canned answers of the test
        // before must go before a client is added.
        server().reset();
        client = &add<opc_client>(QStringLiteral("OPC client"), QStringLiteral("OPC client"));
        form = client->client_form();
    }
    // The server answers at once again, before the window's last calls.
    ~opc_client_test() override
    {
        // This body runs before the base fixture's destructor. A delay or a stopped server left by
        // the test would otherwise still be in force while the device is torn down.
        server().set_reply_delay_ms(0);
        server().start();
    }

    static fake_opc_server& server()
    {
        // Built at the first call and kept until the program ends, so its address can be used from
        // any test; its state carries over as well, which is why the constructor resets it.
        static fake_opc_server one;
        return one;
    }
    // Connected to the server with the items subscribed.
    void connect_with(const QStringList& items)
    {
        // Replaces the selected items instead of adding to them. Items and address must both be in
        // place before the connect call, which subscribes what it finds there.
        form->my_selected_items = items;
        form->server_list->setCurrentText(server().address());
        form->connect_to_server();
    }
    // Empty parts are dropped, so an empty log gives an empty list and last() needs at least one
    // line to have been written.
    QStringList log() const { return form->log_memo->toPlainText().split(u'\n', Qt::SkipEmptyParts); }
    // Empty parts are kept here, so that a line's index stays the index of its item. An empty memo
    // therefore gives one empty string, not an empty list.
    QStringList memo() const { return form->values_memo->toPlainText().split(u'\n'); }
    // Polls now, as the timer does, and runs the event loop until the condition holds (false after
    // a generous watchdog).
    static bool polled_until(Topc_client_form& form, const std::function<bool()>& condition)
    {
        // One poll is asked for by hand; if it does not bring the condition about, later ones come
        // from the group's own timer while the wait runs. The wait ends as soon as the condition
        // holds.
        form.dOPCXMLServer.Refresh();
        return QTest::qWaitFor(condition, 20000);
    }
    bool polled_until(const std::function<bool()>& condition) const { return polled_until(*form, condition); }
    // Keeps "no answer" apart from an answer of 0: evaluate_request's result decides, not the
    // number, which starts at 0. Comparing an empty optional with a float is false, so a missing
    // answer cannot pass for an expected value.
    std::optional<float> request(const QString& text) const
    {
        float number = 0.0f;
        if (!client->evaluate_request(text, number))
            return std::nullopt;
        return number;
    }

    opc_client* client = nullptr;
    // Belongs to the client and is taken from it once, in the constructor, so it is good for as
    // long as that client exists.
    Topc_client_form* form = nullptr;
};

TEST_F(opc_client_test, connecting_subscribes_the_items_and_fills_the_values_memo)
{
    // An address of blanks counts as no address: one message, and no attempt that would leave a
    // line in the log checked below.
    form->server_list->setCurrentText(QStringLiteral("  "));
    form->connect_to_server();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().at(0), QStringLiteral("No OPC server selected!\n\rSelect OPC Server first before you try to connect ..."));

    connect_with({QStringLiteral("Temperature"), QStringLiteral("Setpoint"), QStringLiteral("Status")});
    ASSERT_TRUE(form->dOPCXMLServer.Active());
    EXPECT_EQ(log(), QStringList{QStringLiteral("connected to server ") + server().address()});
    ASSERT_EQ(memo().size(), 3);
    // The prefix stops inside the number, so any reading that begins with 2 fits. What follows the
    // value on a line is not compared.
    EXPECT_TRUE(memo().at(0).startsWith(QStringLiteral("Temperature,   2"))) << memo().at(0).toStdString();
    EXPECT_TRUE(memo().at(1).startsWith(QStringLiteral("Setpoint,   7,   "))) << memo().at(1).toStdString();
    EXPECT_TRUE(memo().at(2).startsWith(QStringLiteral("Status,   idle,   ")));

    // Nothing was typed as the parameter's name, so the first subscribed item becomes the one
    // whose value last_value and the label follow.
    form->get_form_values();
    EXPECT_EQ(form->opc_parameter_name, QStringLiteral("Temperature"));
    EXPECT_EQ(form->opc_server_name, server().address());
    // Setpoint is changed before Temperature, so a reply that already holds 21.5 also holds 42,
    // and the one wait below covers both lines.
    server().set_value(QStringLiteral("Setpoint"), qlonglong(42));
    server().set_value(QStringLiteral("Temperature"), 21.5);
    // 21.5 has an exact float form, so comparing with == is sound. The same goes for the other
    // fractions awaited in these tests, such as 12.25.
    ASSERT_TRUE(polled_until([this] { return form->last_value == 21.5f; }));
    EXPECT_EQ(form->value_label->text(), QStringLiteral("21.5"));
    EXPECT_EQ(form->item_label->text(), QStringLiteral("Temperature"));
    EXPECT_TRUE(memo().at(1).startsWith(QStringLiteral("Setpoint,   42,   "))) << "each item keeps its line";
    EXPECT_TRUE(memo().at(0).startsWith(QStringLiteral("Temperature,   21.5,   ")));

    // The server's counter moves on by itself, and the polling timer of the group fetches it.
    form->my_selected_items << QStringLiteral("Counter");
    form->dOPCXMLServer.Group().SetUpdateRate(20);
    // Connects while still connected. The appended item becomes the fourth, so its line is
    // expected at index 3.
    form->connect_to_server();
    // At so short a period the values may read stale for a moment, their lines gone.
    const QString first = memo().value(3);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // value(3) gives an empty string when the memo is short, where at(3) would stop the
            // program. The prefix test then keeps a vanished line from counting as a changed one.
            const QString line = memo().value(3);
            return line.startsWith(QStringLiteral("Counter,   ")) && line != first;
        },
        20000));

    form->disconnect_from_server();
    EXPECT_EQ(log().last(), QStringLiteral("disconnected from server ") + server().address());
    EXPECT_EQ(form->dOPCXMLServer.Group().Count(), 0);
}

TEST_F(opc_client_test, failures_leave_the_connection_off_without_a_connect_line)
{
    // The first address is no URL at all, the second is well formed but points to a port where no
    // server is expected. They fail at different stages, and both must leave the client inactive.
    for (const QString& address : {QStringLiteral("Vendor.OPC.Simulation.1"), QStringLiteral("http://127.0.0.1:1/opc")}) {
        form->server_list->setCurrentText(address);
        form->connect_to_server();
        EXPECT_FALSE(form->dOPCXMLServer.Active()) << address.toStdString();
    }
    // One item exists and the other does not. The refusal of one undoes the whole connection: the
    // group ends up empty and not half subscribed.
    connect_with({QStringLiteral("Temperature"), QStringLiteral("NoSuchItem")});
    EXPECT_FALSE(form->dOPCXMLServer.Active());
    EXPECT_EQ(form->dOPCXMLServer.Group().Count(), 0);
    EXPECT_TRUE(log().isEmpty()) << log().join(u'|').toStdString();
    // Each failure is told once, naming what failed.
    ASSERT_EQ(messages().size(), 3) << messages().join(u'|').toStdString();
    // The messages stand in the order of the attempts: index 0 and 1 for the loop's two addresses,
    // 2 for the refused item.
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral("Vendor.OPC.Simulation.1 is no OPC XML-DA address")));
    EXPECT_TRUE(messages().at(1).contains(QStringLiteral("http://127.0.0.1:1/opc cannot be reached")));
    EXPECT_TRUE(messages().at(2).contains(QStringLiteral("refused the item NoSuchItem"))) << messages().at(2).toStdString();

    connect_with({QStringLiteral("Temperature")});
    ASSERT_TRUE(form->dOPCXMLServer.Active());
    server().set_malformed(true);
    // Two states are told apart here. Connected() drops when the reply cannot be read, while
    // Active() stays true because the user has not disconnected, and that lets the client try
    // again.
    EXPECT_TRUE(polled_until([this] { return !form->dOPCXMLServer.Connected(); }))
        << "a malformed reply counts as a lost connection";
    EXPECT_EQ(log().last(), QStringLiteral("disconnected from server ") + server().address());
    EXPECT_TRUE(form->dOPCXMLServer.Active()) << "the connection looks for the server again";
}

// Sizes in an answer are the server's word: each is held against what came and against the limit
// of an answer, and a reply nested without end is refused before it is built as a tree.
TEST_F(opc_client_test, answers_of_impossible_sizes_or_endless_nesting_are_refused_with_a_message)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n";
    // 10000 levels are opened and closed again in order, so the text is well formed and its depth
    // is the one thing left to refuse.
    const QByteArray deep = soap_envelope(QStringLiteral("<GetStatusResponse>") + QStringLiteral("<a>").repeated(10000) +
                                          QStringLiteral("</a>").repeated(10000) + QStringLiteral("</GetStatusResponse>"));
    // The first length is 7 below the largest signed 64-bit number and the chunk size 15 below it.
    // Both still parse as numbers, but adding a few bytes for what stands before them would
    // overflow. The third row states exactly http_answer_limit, and even that is refused. The last
    // one has a correct length, so it passes the HTTP reader and fails in the XML reader.
    const std::pair<QByteArray, QString> answers[] = {
        {head + "Content-Length: 9223372036854775800\r\n\r\n<soap:Envelope/>", QStringLiteral("gave a malformed HTTP answer.")},
        {head + "Transfer-Encoding: chunked\r\n\r\n7ffffffffffffff0\r\n<soap:Envelope/>\r\n0\r\n\r\n",
         QStringLiteral("gave a malformed HTTP answer.")},
        {head + "Content-Length: " + QByteArray::number(http_answer_limit) + "\r\n\r\n<soap:Envelope/>",
         QStringLiteral("gave a malformed HTTP answer.")},
        {head + "Content-Length: " + QByteArray::number(deep.size()) + "\r\n\r\n" + deep,
         QStringLiteral("answered GetStatus with XML that cannot be read: elements nested deeper than 100.")},
    };
    for (const auto& [answer, message] : answers) {
        server().set_answer(answer);
        try {
            xml_da_call(server().address(), QStringLiteral("GetStatus"), QStringLiteral("<GetStatus/>"));
            // Reached when the call returns without throwing, which means that the answer was
            // accepted. The answer is cut to 120 bytes to keep the failure text readable.
            ADD_FAILURE() << "taken: " << answer.left(120).toStdString();
        } catch (const opc_error& error) {
            // Only the end is compared, because the text in front of it names the server.
            EXPECT_TRUE(QString::fromStdString(error.what()).endsWith(message)) << error.what();
        }
    }
    // Takes the canned answer away, so the next call gets the server's own reply. It shows that
    // the refusals above left nothing behind that disturbs a later call.
    server().set_answer(QByteArray());
    EXPECT_EQ(xml_da_call(server().address(), QStringLiteral("GetStatus"), QStringLiteral("<GetStatus/>")).name,
              QStringLiteral("GetStatusResponse"));
}

TEST_F(opc_client_test, a_server_that_stops_answering_is_left_out_and_found_again_without_the_user)
{
    // Sets an update period of 100 ms, which the waits further down count on.
    form->update_rate_edit->setText(QStringLiteral("100"));
    form->get_form_values();
    form->update_form();
    connect_with({QStringLiteral("Temperature"), QStringLiteral("Setpoint")});
    ASSERT_TRUE(form->dOPCXMLServer.Connected());
    form->nickname_edit->setText(QStringLiteral("temp"));
    // Takes the typed nickname over into the client; requests for "temp" are answered from it
    // afterwards.
    form->get_form_values();
    server().set_value(QStringLiteral("Temperature"), 23.0);
    ASSERT_TRUE(polled_until([this] { return request(QStringLiteral("temp")) == 23.0f; }));
    EXPECT_EQ(request(QStringLiteral("Setpoint")), 7.0f);
    const QString connected = QStringLiteral("connected to server ") + server().address();
    const QString disconnected = QStringLiteral("disconnected from server ") + server().address();

    // No poll is asked for by hand after this. The loss has to be noticed by the group's timer
    // alone.
    server().stop();
    // The timer's next poll (within two update periods on an idle machine) finds the server gone; a
    // request by nickname answers nothing from then on.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !request(QStringLiteral("temp")).has_value(); }, 20000));
    EXPECT_FALSE(form->dOPCXMLServer.Connected());
    // The loss is logged once, by the same line that a disconnection by the user writes.
    EXPECT_EQ(log(), QStringList({connected, disconnected}));
    EXPECT_TRUE(form->values_memo->toPlainText().isEmpty());
    EXPECT_EQ(form->value_label->text(), QStringLiteral("---"));
    EXPECT_EQ(form->last_value, 0.0f);
    EXPECT_FALSE(request(QStringLiteral("Setpoint")).has_value()) << "no value of a server that is gone";
    EXPECT_FALSE(request(QStringLiteral("Temperature")).has_value());

    // Attempts at the update rate meanwhile stay quiet.
    QTest::qWait(300);
    // 300 ms are about three update periods of 100 ms, so failed attempts have had time to happen
    // and would show here if they wrote to the log.
    EXPECT_EQ(log(), QStringList({connected, disconnected}));

    // Changed while the server is down, so a client that brought back its old value would answer
    // 7. The 11 below can only come from a new reading.
    server().set_value(QStringLiteral("Setpoint"), qlonglong(11));
    server().start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->dOPCXMLServer.Connected(); }, 20000));
    EXPECT_EQ(log(), QStringList({connected, disconnected, connected}));
    EXPECT_EQ(request(QStringLiteral("Setpoint")), 11.0f);
    EXPECT_EQ(request(QStringLiteral("temp")), 23.0f) << "the nickname answers again";
    EXPECT_EQ(form->value_label->text(), QStringLiteral("23"));
    // Two and not four: the new subscription replaces the items of the lost one and does not add
    // them a second time.
    EXPECT_EQ(form->dOPCXMLServer.Group().Count(), 2);
    // Polls go on with the new subscription.
    server().set_value(QStringLiteral("Temperature"), 25.0);
    EXPECT_TRUE(polled_until([this] { return request(QStringLiteral("Temperature")) == 25.0f; }));
}

TEST_F(opc_client_test, the_users_disconnect_and_pause_stay_while_the_server_is_gone)
{
    connect_with({QStringLiteral("Temperature")});
    server().stop();
    ASSERT_TRUE(polled_until([this] { return !form->dOPCXMLServer.Connected(); }));
    // Pausing comes before the server's return, so the client would have a server to find if the
    // pause did not hold it back.
    form->pause_button->click();
    server().start();
    // At a period of 20 ms, the 200 ms waited below cover about ten periods, enough for an attempt
    // that should not happen to show itself.
    form->dOPCXMLServer.Group().SetUpdateRate(20);
    QTest::qWait(200);
    EXPECT_FALSE(form->dOPCXMLServer.Connected()) << "a paused group does not look for its server";
    // The order matters: disconnecting first and continuing afterwards sets the group going again
    // with a server in reach. The client then stays off because of the disconnection, not because
    // of the pause.
    form->disconnect_button->click();
    form->pause_button->click();
    QTest::qWait(200);
    EXPECT_FALSE(form->dOPCXMLServer.Active()) << "the user's disconnection stays";
    EXPECT_EQ(log().last(), QStringLiteral("disconnected from server ") + server().address());
}

TEST_F(opc_client_test, a_slow_server_leaves_the_program_running)
{
    connect_with({QStringLiteral("Temperature")});
    form->get_form_values();
    // Set after connecting, so the connection itself is quick. Four seconds stay below the 5 s
    // after which a call is given up, so the reply still counts and the connection must survive
    // it.
    server().set_reply_delay_ms(4000);
    server().set_value(QStringLiteral("Temperature"), 40.0);
    // At 50 ms the timer can fire about 80 times in four seconds. Asking for 10 leaves room for a
    // busy machine and still rules out a blocked thread.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    ASSERT_TRUE(polled_until([this] { return request(QStringLiteral("Temperature")) == 40.0f; }));
    // A poll waiting on the program's thread would have let the timer fire once at most.
    EXPECT_GE(ticks, 10) << "the timer kept firing during the reply's four seconds";
    EXPECT_TRUE(form->dOPCXMLServer.Connected());
}

// A server that keeps the client waiting, or sends more than any answer may hold, is given up within
// the limit of the whole call, with a message naming it; the window's timers run meanwhile.
TEST_F(opc_client_test, connecting_to_a_server_that_never_completes_its_answer_ends_with_a_message)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n";
    QByteArray one_byte_chunks = head + "Transfer-Encoding: chunked\r\n\r\n";
    // Each piece takes 6 bytes to carry 1 byte of content, so 8 << 20 pieces make 8 MiB of body
    // out of 48 MiB sent. No closing chunk follows.
    one_byte_chunks += QByteArray("1\r\n \r\n").repeated(8 << 20);
    QString attributes;
    // The names run from a0 to a99999 without a repeat, so the element is refused for the number
    // of its attributes and not for a duplicate.
    for (int i = 0; i < 100000; ++i)
        attributes += QStringLiteral(" a%1=\"%1\"").arg(i);
    const QByteArray crowded = soap_envelope(QStringLiteral("<GetStatusResponse%1><Status/></GetStatusResponse>").arg(attributes));
    const QByteArray status = soap_envelope(QStringLiteral("<GetStatusResponse><Status/></GetStatusResponse>"));
    struct row {
        const char* server;
        QByteArray answer;
        int drip_ms;
        bool silent;
        QString reason;
        // The call takes the whole limit, so the window's timer must have fired meanwhile.
        bool waits_out_the_limit;
    };
    // The dripped row sends a byte every 4 s, so no single gap reaches 5 s. A limit on each read
    // would start anew with each byte and go on waiting; the row ends in time because the limit
    // covers the call as a whole. The last two rows arrive without delay and are refused for their
    // content.
    const row rows[] = {
        {"silent", {}, 0, true, QStringLiteral("did not answer within 5 s."), true},
        {"a byte every 4 s", head + "Content-Length: " + QByteArray::number(status.size()) + "\r\n\r\n" + status, 4000,
         false, QStringLiteral("did not answer within 5 s."), true},
        {"8 MiB of 1-byte chunks", one_byte_chunks, 0, false, QStringLiteral("gave a malformed HTTP answer."), false},
        {"100,000 attributes", head + "Content-Length: " + QByteArray::number(crowded.size()) + "\r\n\r\n" + crowded, 0,
         false, QStringLiteral("an element with more than 1000 attributes."), false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.server);
        // Clears the drip and silence of the row before, since the fixture's constructor resets
        // the server once for the whole test.
        server().reset();
        server().set_answer(r.answer);
        server().set_answer_drip_ms(r.drip_ms);
        server().set_silent(r.silent);
        // The dialogs recorded for earlier rows go too, so the count of one message below speaks
        // for this row alone.
        scripted_dialogs().log.clear();
        int ticks = 0;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start();
        QElapsedTimer clock;
        clock.start();
        // Returns when the call has succeeded or been given up, so the clock around it measures
        // the whole attempt.
        connect_with({QStringLiteral("Temperature")});
        const qint64 took = clock.elapsed();
        EXPECT_FALSE(form->dOPCXMLServer.Active());
        ASSERT_EQ(messages().size(), 1) << messages().join(u'|').toStdString();
        EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral("OPC client: The OPC server ") + server().address()))
            << messages().at(0).toStdString();
        EXPECT_TRUE(messages().at(0).endsWith(r.reason)) << messages().at(0).toStdString();
        // Generous against a busy machine, far below what a wait per read or a quadratic decoding takes.
        EXPECT_LT(took, 3 * xml_da_call_limit_ms);
        // The rows refused for their content may be over before ten ticks of 20 ms have passed, so
        // the timer is checked just where the call lasts the full limit.
        if (r.waits_out_the_limit) {
            EXPECT_GE(ticks, 10) << "the window's timer stood still during the call";
        }
    }
}

// While the window waits for its server, its own connect, disconnect and "Add items" are refused
// with the reason; the connection under way is not disturbed by them.
TEST_F(opc_client_test, the_windows_actions_wait_for_the_call_under_way)
{
    server().set_reply_delay_ms(1000);
    // Fires 50 ms after the event loop starts turning inside connect_with below, well within the
    // delayed reply of 1000 ms. The three clicks thus arrive while that call is still waiting.
    QTimer::singleShot(50, form, [this] {
        form->connect_button->click();
        form->disconnect_button->click();
        form->add_items_button->click();
    });
    connect_with({QStringLiteral("Temperature")});
    const QString waits = QStringLiteral(" is not possible while the call to the OPC server ") + server().address() +
                          QStringLiteral(" is running. Wait until it ends or stop it first.");
    // One message for each click, in the order of the clicks. The whole list is compared, so an
    // additional message would fail too.
    EXPECT_EQ(messages(), QStringList({QStringLiteral("Connecting to an OPC server") + waits,
                                       QStringLiteral("Disconnecting from the OPC server") + waits,
                                       QStringLiteral("Adding OPC items") + waits}));
    EXPECT_TRUE(form->dOPCXMLServer.Connected()) << "the slow server's answer still counts";
    EXPECT_EQ(log(), QStringList{QStringLiteral("connected to server ") + server().address()});
}

TEST_F(opc_client_test, replies_in_chunks_split_inside_the_tags_give_the_values)
{
    // Seven bytes are less than many tags of a reply, so chunk borders fall inside names and
    // attributes, and the pieces must be joined before the XML is read.
    server().set_chunk_size(7);
    connect_with({QStringLiteral("Temperature"), QStringLiteral("Status")});
    ASSERT_TRUE(form->dOPCXMLServer.Connected());
    form->get_form_values();
    ASSERT_EQ(memo().size(), 2);
    EXPECT_TRUE(memo().at(1).startsWith(QStringLiteral("Status,   idle,   "))) << memo().at(1).toStdString();
    server().set_value(QStringLiteral("Temperature"), 12.25);
    // The nickname is still the default here, so the memo answers, and it finds the item whatever
    // the case of the request.
    EXPECT_TRUE(polled_until([this] { return request(QStringLiteral("temperature")) == 12.25f; }));
    EXPECT_TRUE(form->dOPCXMLServer.Connected());
}

TEST_F(opc_client_test, requests_answer_the_nickname_first_then_the_memo)
{
    connect_with({QStringLiteral("Temperature"), QStringLiteral("Setpoint"), QStringLiteral("Status")});
    form->get_form_values();
    server().set_value(QStringLiteral("Temperature"), 30.0);
    ASSERT_TRUE(polled_until([this] { return form->last_value == 30.0f; }));

    // The default nickname matches none of the requests below, so these are looked up in the memo.
    EXPECT_EQ(form->nick_name, QStringLiteral("---"));
    EXPECT_EQ(request(QStringLiteral("SETPOINT")), 7.0f);
    EXPECT_FALSE(request(QStringLiteral("Status")).has_value()) << "a value that is no number";
    EXPECT_FALSE(request(QStringLiteral("Pressure")).has_value());
    // Case is ignored, but blanks are not: the leading space makes this another name.
    EXPECT_FALSE(request(QStringLiteral(" setpoint")).has_value());

    form->nick_name = QStringLiteral("temp");
    server().set_value(QStringLiteral("Temperature"), 35.0);
    ASSERT_TRUE(polled_until([this] { return form->last_value == 35.0f; }));
    // Puts a different number under the same name, to show which source is used. The event loop
    // does not run before the request, so no poll can rewrite the memo in between.
    form->values_memo->setPlainText(QStringLiteral("temperature,   99,   "));
    // The request need not equal the nickname: "temperature" contains "temp" and gets the last
    // value, 35, instead of the memo's 99.
    EXPECT_EQ(request(QStringLiteral("temperature")), 35.0f) << "the nickname comes first";
    form->nick_name.clear();
    // An empty text is contained in any request, so the memo is not reached at all.
    EXPECT_EQ(request(QStringLiteral("anything")), 35.0f) << "an empty nickname answers every request";
}

TEST_F(opc_client_test, commands_and_writes_reach_the_subscribed_items_whatever_their_case)
{
    connect_with({QStringLiteral("tag"), QStringLiteral("Running")});
    EXPECT_TRUE(client->object_command(QStringLiteral("opc CLIENT"), QStringLiteral("Pause Listening")));
    EXPECT_FALSE(form->dOPCXMLServer.Group().IsActive());
    EXPECT_EQ(form->pause_button->text(), QStringLiteral("Continue listening"));
    EXPECT_TRUE(client->object_command(QStringLiteral("OPC client"), QStringLiteral("continue listening")));
    EXPECT_EQ(form->pause_button->text(), QStringLiteral("Pause listening"));
    // The result says that the command was addressed to this object, not that it was understood:
    // unknown words still give true, while the name with a trailing blank on the next line gives
    // false.
    EXPECT_TRUE(client->object_command(QStringLiteral("OPC client"), QStringLiteral("whatever it says")));
    EXPECT_FALSE(client->object_command(QStringLiteral("OPC client "), QStringLiteral("connect")));

    EXPECT_TRUE(client->object_command(QStringLiteral("OPC client"), QStringLiteral("Send Integer, TAG, 5")));
    list.opc_send_integer(QStringLiteral("OPC client"), QStringLiteral("Tag"), 9);
    list.opc_send_boolean(QStringLiteral("OPC client"), QStringLiteral("RUNNING"), true);
    // Setpoint exists at the server but is not subscribed here. The call writes nothing and shows
    // no message, as the two checks below confirm.
    client->send_integer(QStringLiteral("Setpoint"), 3);
    // The writes carry the names as they were subscribed, "tag" and "Running", not the spelling
    // used in the commands.
    EXPECT_EQ(server().writes(), QStringList({QStringLiteral("write tag 5"), QStringLiteral("write tag 9"),
                                              QStringLiteral("write Running true")}));
    EXPECT_TRUE(messages().isEmpty());

    form->disconnect_from_server();
    // Unlike an item that was not subscribed, a subscribed one without connection is reported with
    // a message, and the count of writes stays at three.
    client->send_integer(QStringLiteral("tag"), 4);
    ASSERT_EQ(messages().size(), 1) << "a subscribed tag without connection is not written silently";
    EXPECT_EQ(server().writes().size(), 3);
    EXPECT_TRUE(client->object_command(QStringLiteral("OPC client"), QStringLiteral("connect")));
    EXPECT_TRUE(form->dOPCXMLServer.Active());
}

TEST_F(opc_client_test, add_items_takes_the_items_picked_in_the_browser)
{
    connect_with({});
    // Queued before add_items, because the browser is modal: add_items returns after it has
    // closed, so the picking has to happen from within. The cast to a reference throws if some
    // other dialog opens.
    runner.queue([](QDialog& window) {
        auto& browser = dynamic_cast<dOPCBrowseDlg&>(window);
        browser.select({QStringLiteral("Line1.Speed"), QStringLiteral("Running"), QStringLiteral("Line1")});
        browser.accept();
    });
    form->add_items();
    // "Line1" was selected as well but gives no item, since it is the branch above Line1.Speed.
    // The two items come in a different order from the one passed to select.
    EXPECT_EQ(form->my_selected_items, QStringList({QStringLiteral("Running"), QStringLiteral("Line1.Speed")}));
    EXPECT_TRUE(log().contains(QStringLiteral("Item Line1.Speed insert to group test"))) << log().join(u'|').toStdString();
    EXPECT_EQ(form->dOPCXMLServer.Group().Count(), 2);
    EXPECT_TRUE(memo().at(1).startsWith(QStringLiteral("Line1.Speed,   1.25,   "))) << memo().join(u'|').toStdString();
}

TEST_F(opc_client_test, the_stream_keeps_items_and_connection_above_4_5)
{
    connect_with({QStringLiteral("Temperature"), QStringLiteral("Setpoint")});
    // The fields are typed in without get_form_values, and the values still have to reach the
    // stream.
    form->nickname_edit->setText(QStringLiteral("temp"));
    form->update_rate_edit->setText(QStringLiteral("250"));
    const QByteArray current = stored(*client, 5.24f);
    // Stored from the same connected client, so the two streams differ by the version alone.
    const QByteArray old = stored(*client, 4.5f);

    auto& read = add<opc_client>(QStringLiteral("OPC client"), QStringLiteral("reader"));
    EXPECT_EQ(load(read, current, 5.24f), 0);
    Topc_client_form& read_form = *read.client_form();
    EXPECT_TRUE(read_form.dOPCXMLServer.Active()) << "stored connected, read connected";
    EXPECT_EQ(read_form.my_selected_items, QStringList({QStringLiteral("Temperature"), QStringLiteral("Setpoint")}));
    // Only the beginning is compared, as the log goes on after the items' lines.
    EXPECT_TRUE(read_form.log_memo->toPlainText().startsWith(QStringLiteral("New item: Temperature\nNew item: Setpoint\n")));
    EXPECT_EQ(read_form.nickname_edit->text(), QStringLiteral("temp"));
    EXPECT_EQ(read_form.dOPCXMLServer.Group().UpdateRate(), 250);
    EXPECT_EQ(read_form.server_list->currentText(), server().address());

    // Loaded into the client that has just become connected with two items, so the checks below
    // also show that loading replaces the earlier state instead of adding to it.
    EXPECT_EQ(load(read, old, 4.5f), 0);
    EXPECT_FALSE(read_form.dOPCXMLServer.Active()) << "4.5 and older count as not connected";
    EXPECT_TRUE(read_form.my_selected_items.isEmpty());
    EXPECT_EQ(read.name_of_spectrum(1), QStringLiteral("---"));
}

// The shapes of the published service description: a subscription's reply wraps each item value in
// an ItemValue element; a polled refresh lists the item values themselves.
TEST(xml_da_replies, item_values_are_read_in_the_published_shapes)
{
    const QByteArray namespaces = "xmlns=\"http://opcfoundation.org/webservices/XMLDA/1.0/\" "
                                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                  "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
    xml_element subscribed;
    // Two item values in separate Items elements: one complete, one refused by the server with a
    // ResultID in place of a value. Name and handle stand on the ItemValue element.
    ASSERT_TRUE(parse_xml("<SubscribeResponse " + namespaces + " ServerSubHandle=\"7\"><SubscribeResult/>"
                          "<RItemList RevisedSamplingRate=\"500\"><Items RevisedSamplingRate=\"500\">"
                          "<ItemValue ItemName=\"Temperature\" ClientItemHandle=\"0\" Timestamp=\"2026-12-14T01:02:03.250Z\">"
                          "<Value xsi:type=\"xsd:double\">21.5</Value><Quality QualityField=\"good\"/></ItemValue></Items>"
                          "<Items><ItemValue ItemName=\"Nope\" ClientItemHandle=\"1\" ResultID=\"E_UNKNOWNITEMNAME\"/></Items>"
                          "</RItemList></SubscribeResponse>",
                          subscribed));
    const std::vector<xml_da_item> first = xml_da_items(subscribed.child(QStringLiteral("RItemList")));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].item_name, QStringLiteral("Temperature"));
    EXPECT_EQ(first[0].client_handle, QStringLiteral("0"));
    EXPECT_EQ(first[0].value, QVariant(21.5));
    EXPECT_TRUE(first[0].good);
    // The fraction .250 must arrive as 250 ms, and the trailing Z as UTC rather than local time.
    EXPECT_EQ(first[0].time_stamp, QDateTime(QDate(2026, 12, 14), QTime(1, 2, 3, 250), Qt::UTC));
    EXPECT_TRUE(first[0].result_id.isEmpty());
    EXPECT_EQ(first[1].result_id, QStringLiteral("E_UNKNOWNITEMNAME")) << "a refused item is seen";

    xml_element polled;
    // Here name and handle stand on the Items element itself, with no ItemValue inside. The same
    // function has to find them in either place.
    ASSERT_TRUE(parse_xml("<SubscriptionPolledRefreshResponse " + namespaces + "><SubscriptionPolledRefreshResult/>"
                          "<RItemList SubscriptionHandle=\"7\"><Items ItemName=\"Temperature\" ClientItemHandle=\"0\">"
                          "<Value xsi:type=\"xsd:int\">3</Value><Quality QualityField=\"badCommFailure\"/></Items></RItemList>"
                          "</SubscriptionPolledRefreshResponse>",
                          polled));
    const std::vector<xml_da_item> next = xml_da_items(polled.child(QStringLiteral("RItemList")));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].client_handle, QStringLiteral("0"));
    // xsd:int is read into a qlonglong, as xsd:double is read into a double above. The value is
    // kept even though its quality is bad, so callers have to look at good.
    EXPECT_EQ(next[0].value, QVariant(qlonglong(3)));
    EXPECT_FALSE(next[0].good);
}

// However the answer is cut on its way, the reader comes to the same end and the same body.
TEST(http_answer_reader, an_answer_cut_anywhere_reads_as_the_whole)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n";
    struct row {
        QByteArray answer;
        answer_progress progress;
        QByteArray body;
    };
    // In the second row ";x=y" is a chunk extension to skip, and the one-byte chunk holds a
    // carriage return that is content, not a line end: "abc" and "\r" give four bytes. The third
    // has a trailer line after the last chunk. The fifth states no length, so its body runs until
    // the connection closes. In the sixth, "X" stands where the two-byte chunk must end. The last
    // is a size line without an end, refused rather than collected further.
    const row rows[] = {
        {head + "Content-Length: 5\r\n\r\nhello", answer_progress::complete, "hello"},
        {head + "Transfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n1\r\n\r\r\n0\r\n\r\n", answer_progress::complete, "abc\r"},
        {head + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\nExpires: never\r\n\r\n", answer_progress::complete, "ab"},
        {head + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n1", answer_progress::incomplete, {}},
        {head + "\r\nuntil the end", answer_progress::until_closed, "until the end"},
        {head + "Transfer-Encoding: chunked\r\n\r\n2\r\nabX\r\n", answer_progress::malformed, {}},
        {head + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray(2000, '0'), answer_progress::malformed, {}},
    };
    for (const row& r : rows) {
        // Both ends are included: at 0 the first piece is empty, at the full size the second one
        // is. Taking nothing must leave the progress as it was.
        for (qsizetype cut = 0; cut <= r.answer.size(); ++cut) {
            SCOPED_TRACE(r.answer.left(60).toStdString() + " cut at " + std::to_string(cut));
            http_answer_reader reader;
            reader.take(r.answer.left(cut));
            EXPECT_EQ(reader.take(r.answer.mid(cut)), r.progress);
            // For incomplete and malformed answers the row's body is just a filler, so it is not
            // compared.
            if (r.progress == answer_progress::complete || r.progress == answer_progress::until_closed) {
                EXPECT_EQ(reader.body(), r.body);
            }
        }
        http_answer_reader by_bytes;
        // One byte at a time puts a border at each position within a single reading, where the
        // loop above tries one border per reader.
        for (const char byte : r.answer)
            by_bytes.take(&byte, 1);
        EXPECT_EQ(by_bytes.progress(), r.progress);
        EXPECT_EQ(by_bytes.status(), 200);
    }
}

// The attributes are counted on the text before the reader compares them with one another: values
// in either quotes and comments holding "=" or ">" do not count.
TEST(xml_da_replies, an_element_holds_at_most_the_limit_of_attributes)
{
    // Even attributes use single quotes around x=>y, odd ones double quotes around x='>y, so a
    // counter that takes a quote, "=" or ">" inside a value for markup goes wrong. The comment in
    // front and the CDATA section inside hold further "=" signs.
    const auto element = [](int count) {
        QByteArray text = "<!-- a=1 b=2 --><a";
        for (int i = 0; i < count; ++i)
            text += " a" + QByteArray::number(i) + (i % 2 == 0 ? "='x=>y'" : "=\"x='>y\"");
        return text + "><![CDATA[c=d]]></a>";
    };
    xml_element root;
    QString problem;
    // With exactly the limit reached, a single "=" counted by mistake would already cause a
    // refusal.
    EXPECT_TRUE(parse_xml(element(xml_attribute_limit), root, &problem)) << problem.toStdString();
    EXPECT_EQ(root.attributes.size(), size_t(xml_attribute_limit));
    EXPECT_EQ(root.attribute(QStringLiteral("a6")), QStringLiteral("x=>y"));
    EXPECT_EQ(root.attribute(QStringLiteral("a7")), QStringLiteral("x='>y"));
    // One attribute above the limit, and the same text otherwise, so the refusal depends on the
    // count alone.
    EXPECT_FALSE(parse_xml(element(xml_attribute_limit + 1), root, &problem));
    EXPECT_EQ(problem, QStringLiteral("an element with more than 1000 attributes"));
}

}  // namespace
