// The demonstration configuration with 500 and with 10,000 master parameters, read back from its
// file by the engine main window as File > Open does: the cost of reading a list must grow with
// its length, not with its square.
#include "bench/demo_engine_window.h"
#include "fitting/master_parameters.h"
#include "foundation/message_board.h"
#include "objects/object_file.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

void read_configuration_with_master_parameters(benchmark::State& state)
{
    const auto window = demo_engine_window();
    const int count = int(state.range(0));
    // Made without the object tree, whose nodes a new parameter renews one by one; the reading
    // measured below builds them.
    use_treeview = false;
    for (int i = 0; i < count; ++i)
        window->masters->create_master_parameter(QStringLiteral("m%1").arg(i), float(i), 2);
    use_treeview = true;
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("masters.kq2"));
    if (!save_object_file(*window, path, object_file_protocol::form)) {
        state.SkipWithError("the configuration could not be written");
        return;
    }
    for (auto _ : state) {
        if (!window->load_old_configuration(path)) {
            state.SkipWithError("the configuration could not be read");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(read_configuration_with_master_parameters)->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond);
