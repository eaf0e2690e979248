#include "platform/serial/comm32.h"
#include "platform/serial/serial_port.h"

#include "foundation/timing.h"
#include "test_support/pty_peer.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>

namespace {

// Both port layers on a peer that hangs up: the loss is noticed whichever way the port meets it
// first (the event loop while idle, a write, a look at what waits), the port closes and says so
// exactly once, and it opens again on a new peer.

enum class layer { serial_port, comm32_simple, comm32_events };
enum class noticed_by { event_loop, writing, reading };

struct loss_route {
    layer port;
    noticed_by route;
};

// One port of a layer, seen the same way.
struct port_under_test {
    std::function<void()> open;
    std::function<bool()> connected;
    std::function<bool()> write;
    std::function<void()> read;
    QObject* signals_from = nullptr;
};

class line_loss : public ::testing::TestWithParam<loss_route> {
protected:
    line_loss()
    {
        switch (GetParam().port) {
        case layer::serial_port: {
            auto* port = new serial_port(&owner);
            port_.open = [port] { port->open(); };
            port_.connected = [port] { return port->connected(); };
            port_.write = [port] { return port->write_text(QStringLiteral("?\n")); };
            port_.read = [port] { port->read_text(); };
            QObject::connect(port, &serial_port::lost, &owner, [this](const QString& reason) { reasons << reason; });
            break;
        }
        case layer::comm32_simple:
        case layer::comm32_events: {
            auto* port = new TComm32(&owner);
            port->SetSimple(GetParam().port == layer::comm32_simple);
            port->SetDeviceName(QStringLiteral("COM6"));
            port_.open = [port] { port->Open(); };
            port_.connected = [port] { return port->Enabled(); };
            port_.write = [port] { return port->Write("?\n", 2) >= 0; };
            port_.read = [port] {
                char byte = 0;
                if (port->InQueCount() > 0)
                    port->Read(&byte, 1);
            };
            QObject::connect(port, &TCustomComm32::lost, &owner, [this](const QString& reason) { reasons << reason; });
            break;
        }
        }
    }

    QObject owner;
    port_under_test port_;
    QStringList reasons;
};

TEST_P(line_loss, a_hung_up_line_closes_the_port_once_and_it_opens_again)
{
    auto peer = std::make_unique<pty_peer>([](const QByteArray&) { return QByteArray("ok\r\n"); });
    peer->map_entry();
    port_.open();
    ASSERT_TRUE(port_.connected());
    peer->hang_up();
    switch (GetParam().route) {
    case noticed_by::event_loop:
        EXPECT_TRUE(QTest::qWaitFor([this] { return !port_.connected(); }, 20000));
        break;
    case noticed_by::writing:
        EXPECT_FALSE(port_.write());
        break;
    case noticed_by::reading:
        port_.read();
        break;
    }
    EXPECT_FALSE(port_.connected());
    // Whatever else meets the closed port, and the events still queued, say nothing more.
    EXPECT_FALSE(port_.write());
    port_.read();
    QTest::qWait(100);
    EXPECT_EQ(reasons, QStringList{QStringLiteral("the device hung up")});

    peer = std::make_unique<pty_peer>([](const QByteArray&) { return QByteArray("ok\r\n"); });
    peer->map_entry();
    port_.open();
    ASSERT_TRUE(port_.connected());
    EXPECT_TRUE(port_.write());
    EXPECT_TRUE(QTest::qWaitFor([&peer] { return peer->texts() == QList<QByteArray>{"?"}; }, 20000));
    EXPECT_EQ(reasons.size(), 1);
}

std::string route_name(const ::testing::TestParamInfo<loss_route>& info)
{
    static const char* const layers[] = {"serial_port", "comm32_simple", "comm32_events"};
    static const char* const routes[] = {"event_loop", "writing", "reading"};
    return std::string(layers[int(info.param.port)]) + "_" + routes[int(info.param.route)];
}

INSTANTIATE_TEST_SUITE_P(
    both_layers, line_loss,
    ::testing::Values(loss_route{layer::serial_port, noticed_by::event_loop},
                      loss_route{layer::serial_port, noticed_by::writing},
                      loss_route{layer::serial_port, noticed_by::reading},
                      loss_route{layer::comm32_simple, noticed_by::event_loop},
                      loss_route{layer::comm32_simple, noticed_by::writing},
                      loss_route{layer::comm32_simple, noticed_by::reading},
                      loss_route{layer::comm32_events, noticed_by::event_loop}),
    route_name);

}  // namespace
