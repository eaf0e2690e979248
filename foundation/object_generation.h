#pragma once

#include <QString>

// The object generation: the version number at the head of every stream. Writers put
// program_object_version there; readers set file_object_version from what they read, and every
// optional block of a stream is gated on one of the two.
extern float program_object_version;
extern float file_object_version;

// The generation this build writes.
inline constexpr float current_program_object_version = 5.24f;

// Stored generations are singles, thresholds are decimals held in extended precision, so a
// generation stored as exactly a threshold may lie on either side of it (3.18f lies above 3.18,
// 3.3f and 5.24f below theirs). Every gate compares through these two.
bool generation_at_least(float generation, long double threshold);
bool generation_above(float generation, long double threshold);

// Lowers (or raises) program_object_version for the lifetime of the guard, as a save "in an older
// generation" does, and restores it afterwards.
class program_generation_scope {
public:
    explicit program_generation_scope(float generation);
    ~program_generation_scope();
    program_generation_scope(const program_generation_scope&) = delete;
    program_generation_scope& operator=(const program_generation_scope&) = delete;

private:
    float saved_;
};

// Sets file_object_version for the lifetime of the guard (a read of a stream written in another
// generation) and restores it afterwards.
class file_generation_scope {
public:
    explicit file_generation_scope(float generation);
    ~file_generation_scope();
    file_generation_scope(const file_generation_scope&) = delete;
    file_generation_scope& operator=(const file_generation_scope&) = delete;

private:
    float saved_;
};

// Asks (caption "Object generation") for a generation until the answer is a number above 0; the
// current program_object_version with 2 decimals is offered, and a cancel keeps it.
float ask_object_generation(const QString& prompt);
