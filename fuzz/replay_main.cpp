// The fuzz targets outside libFuzzer, in one executable:
//   fuzz_replay TARGET FOLDER|FILE...     feeds the target every file of the folders, and the files
//   fuzz_replay --write-seeds FOLDER      writes the seed corpus of every target to FOLDER/TARGET/
// A crash, a sanitizer report, an input that takes more than 10 s or an allocation beyond 2 GiB fails
// the run, as under libFuzzer with the options of `make fuzz`. The time counted is the processor
// time the run spends, which other work on a busy machine does not stretch. The first input has
// 120 s: a target builds its windows on its first call, which takes long under the sanitizers. The
// closing line gives the processor time per input after the first, the measure of a target's speed.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/time.h>
#include <unistd.h>

// Taken by the sanitizer runtime when the executable is built with one; options in ASAN_OPTIONS
// come on top.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=2048:hard_rss_limit_mb=2048";
}

std::vector<fuzz_target_entry>& fuzz_targets()
{
    static std::vector<fuzz_target_entry> targets;
    return targets;
}

namespace {

constexpr unsigned seconds_per_input = 10;
constexpr unsigned seconds_for_the_first_input = 120;

void input_took_too_long(int)
{
    const char text[] = "the input took longer than allowed\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
    _exit(1);
}

// Sends SIGPROF once the run has spent seconds of processor time from now on; 0 stops the count.
void limit_processor_time(unsigned seconds)
{
    itimerval limit{};
    limit.it_value.tv_sec = time_t(seconds);
    setitimer(ITIMER_PROF, &limit, nullptr);
}

double processor_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

fuzz_target_entry& entry_of(const char* name)
{
    for (fuzz_target_entry& entry : fuzz_targets())
        if (std::strcmp(entry.name, name) == 0)
            return entry;
    return fuzz_targets().emplace_back(fuzz_target_entry{name, nullptr, nullptr});
}

int write_seeds(const QString& folder)
{
    for (const fuzz_target_entry& target : fuzz_targets()) {
        if (!target.seeds)
            continue;
        seed_files seeds;
        target.seeds(seeds);
        const QString target_folder = folder + u'/' + QString::fromLatin1(target.name);
        QDir().mkpath(target_folder);
        for (const seed_files::file& seed : seeds.files) {
            QFile file(target_folder + u'/' + seed.name);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(seed.bytes) != seed.bytes.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                return 1;
            }
        }
        std::printf("%s: %zu seeds\n", target.name, seeds.files.size());
    }
    return 0;
}

int replay(const fuzz_target_entry& target, const QStringList& folders)
{
    if (target.prepare)
        target.prepare();
    std::signal(SIGPROF, input_took_too_long);
    int inputs = 0;
    // From the end of the first input, which builds what the target keeps.
    double after_first_input = 0;
    for (const QString& folder : folders) {
        QStringList files;
        if (QFileInfo(folder).isFile())
            files << folder;
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files << it.next();
        files.sort();
        for (const QString& name : files) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::printf("%s\n", qPrintable(name));
            std::fflush(stdout);
            limit_processor_time(inputs == 0 ? seconds_for_the_first_input : seconds_per_input);
            target.run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            end_fuzz_input();
            limit_processor_time(0);
            if (++inputs == 1)
                after_first_input = processor_seconds();
        }
    }
    std::printf("%s: %d inputs read", target.name, inputs);
    if (inputs > 1)
        std::printf(", %.1f ms of processor time per input after the first",
                    (processor_seconds() - after_first_input) * 1000 / (inputs - 1));
    std::printf("\n");
    return inputs > 0 ? 0 : 1;
}

}  // namespace

fuzz_target_registration::fuzz_target_registration(const char* name, fuzz_function run)
{
    entry_of(name).run = run;
}

fuzz_target_registration::fuzz_target_registration(const char* name, seed_function seeds)
{
    entry_of(name).seeds = seeds;
}

fuzz_target_registration::fuzz_target_registration(const char* name, prepare_function prepare)
{
    entry_of(name).prepare = prepare;
}

int main(int argc, char** argv)
{
    start_fuzz_environment(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0)
        return write_seeds(QString::fromLocal8Bit(argv[2]));
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARGET FOLDER... | --write-seeds FOLDER\n", argv[0]);
        return 2;
    }
    for (const fuzz_target_entry& target : fuzz_targets()) {
        if (std::strcmp(target.name, argv[1]) != 0 || !target.run)
            continue;
        QStringList folders;
        for (int i = 2; i < argc; ++i)
            folders << QString::fromLocal8Bit(argv[i]);
        return replay(target, folders);
    }
    std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
    return 2;
}
