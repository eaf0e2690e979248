#pragma once

// A fuzz target: one reader of outside data, fed arbitrary bytes. Under libFuzzer each target is an
// executable of its own; in the ordinary build all of them share one replay executable that feeds
// them the files of their seed corpus and their past failing inputs, and writes the seed corpus.
//
//   FUZZ_TARGET(word_list) { ...read data/size... }
//   FUZZ_SEEDS(word_list) { seeds.add("table.bin", bytes); }
//   FUZZ_PREPARE(word_list) { ...build once what every input needs, before the first input's clock... }

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The seed files of a target, written by the system's own writers.
struct seed_files {
    struct file {
        QString name;
        QByteArray bytes;
    };
    std::vector<file> files;
    void add(const QString& name, const QByteArray& bytes) { files.push_back({name, bytes}); }
};

using fuzz_function = void (*)(const uint8_t* data, size_t size);
using seed_function = void (*)(seed_files& seeds);
using prepare_function = void (*)();

struct fuzz_target_entry {
    const char* name = nullptr;
    fuzz_function run = nullptr;
    seed_function seeds = nullptr;
    prepare_function prepare = nullptr;
};

// Ends every input: the windows its objects let go with deleteLater go now, events posted meanwhile
// and the window system's are delivered and the message board is cleared and hidden, so that each
// input starts from the same process and leaves no memory behind. An input that leaves more
// allocated than it found (kept windows, a line on the board) makes libFuzzer run it again and scan
// the whole heap for leaks, which costs many times what the input does.
void end_fuzz_input();

// The targets linked into the replay executable.
std::vector<fuzz_target_entry>& fuzz_targets();

struct fuzz_target_registration {
    fuzz_target_registration(const char* name, fuzz_function run);
    fuzz_target_registration(const char* name, seed_function seeds);
    fuzz_target_registration(const char* name, prepare_function prepare);
};

#ifdef TOVRA_LIBFUZZER
// The preparation of the executable's target, when it has one.
[[gnu::weak]] void prepare_fuzz_target();

#define FUZZ_TARGET(name)                                                   \
    static void fuzz_##name(const uint8_t* data, size_t size);              \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) \
    {                                                                       \
        fuzz_##name(data, size);                                            \
        end_fuzz_input();                                                   \
        return 0;                                                           \
    }                                                                       \
    static void fuzz_##name([[maybe_unused]] const uint8_t* data, [[maybe_unused]] size_t size)
#define FUZZ_SEEDS(name) [[maybe_unused]] static void seeds_##name([[maybe_unused]] seed_files& seeds)
#define FUZZ_PREPARE(name) void prepare_fuzz_target()
#else
#define FUZZ_TARGET(name)                                                                      \
    static void fuzz_##name(const uint8_t* data, size_t size);                                 \
    static const fuzz_target_registration fuzz_registration_##name(#name, fuzz_##name);      \
    static void fuzz_##name([[maybe_unused]] const uint8_t* data, [[maybe_unused]] size_t size)
#define FUZZ_SEEDS(name)                                                                       \
    static void seeds_##name(seed_files& seeds);                                               \
    static const fuzz_target_registration seed_registration_##name(#name, seeds_##name);      \
    static void seeds_##name(seed_files& seeds)
#define FUZZ_PREPARE(name)                                                                     \
    static void prepare_##name();                                                              \
    static const fuzz_target_registration prepare_registration_##name(#name, prepare_##name); \
    static void prepare_##name()
#endif
