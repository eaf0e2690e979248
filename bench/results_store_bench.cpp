// Saving the results store whole, as the product switch and the shut-down do: beside a plain
// buffered write of the same bytes with the same flushes (fsync of the file, rename, fsync of the
// folder). And one intake pass of 20 files, which appends its records to the bytes kept for the
// file and leaves the writing to the background save.
#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_store.h"
#include "foundation/byte_stream.h"
#include "foundation/date_time_value.h"
#include "objects/exchange/poi.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int records = 10000;
constexpr int parameters = 30;

struct bench_product {
    QTemporaryDir base;
    results_store store;

    bench_product()
    {
        tovra_path = base.path() + u'/';
        product = QStringLiteral("bench");
        QDir().mkpath(result_intake::results_path());
        for (int p = 0; p < parameters; ++p)
            store.poi_results.add_parameter(QStringLiteral("P%1").arg(p));
        for (int r = 0; r < records; ++r) {
            store.poi_results.append_result();
            auto& record = *store.poi_results.current_record;
            record.vn = QStringLiteral("VN1");
            record.pane_index = QString::number(r / 10);
            record.status = QStringLiteral("OK");
            record.quality_string = QStringLiteral("OK");
            for (int p = 0; p < parameters; ++p)
                record.parameter_value[size_t(p)] = float(r + p) * 0.25f;
        }
    }
    ~bench_product() { reset_coating_line_globals(); }
};

void results_store_save(benchmark::State& state)
{
    bench_product product;
    for (auto _ : state)
        benchmark::DoNotOptimize(product.store.save());
}
BENCHMARK(results_store_save)->Unit(benchmark::kMillisecond);

// The reference: the same bytes written plainly with the same flushes.
void plain_write_same_bytes(benchmark::State& state)
{
    bench_product product;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write_single(buffer, poi_generation);
    product.store.poi_results.store_config(buffer);
    const QByteArray folder = QFile::encodeName(product.base.path());
    const QByteArray temporary = folder + "/plain.tmp";
    const QByteArray target = folder + "/plain.brs";
    for (auto _ : state) {
        const int file = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(file, bytes.constData(), size_t(bytes.size())));
        ::fsync(file);
        ::close(file);
        ::rename(temporary.constData(), target.constData());
        const int directory = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
        ::fsync(directory);
        ::close(directory);
    }
}
BENCHMARK(plain_write_same_bytes)->Unit(benchmark::kMillisecond);

void intake_pass_of_20_files(benchmark::State& state)
{
    bench_product product;
    result_intake intake(product.store, nullptr, nullptr);
    const QString time = date_time_to_string(43831.25);
    for (auto _ : state) {
        state.PauseTiming();
        for (int f = 0; f < 20; ++f) {
            QFile file(result_intake::results_path() + QStringLiteral("r%1.txt").arg(f));
            file.open(QIODevice::WriteOnly);
            for (int p = 0; p < parameters; ++p)
                file.write(QStringLiteral("P%1\r\n%2\r\n").arg(p).arg(f).toUtf8());
            file.write(("---\r\n0.5\r\nOK\r\n" + time + "\r\nVN1\r\n7\r\n100\r\n200\r\n300\r\n").toUtf8());
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(intake.process_new_results());
    }
}
BENCHMARK(intake_pass_of_20_files)->Unit(benchmark::kMillisecond);

}  // namespace
