#include "foundation/object_generation.h"

#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

float program_object_version = current_program_object_version;
float file_object_version = 0.0f;

bool generation_at_least(float generation, long double threshold)
{
    return static_cast<long double>(generation) >= threshold;
}

bool generation_above(float generation, long double threshold)
{
    return static_cast<long double>(generation) > threshold;
}

program_generation_scope::program_generation_scope(float generation) : saved_(program_object_version)
{
    program_object_version = generation;
}

program_generation_scope::~program_generation_scope()
{
    program_object_version = saved_;
}

file_generation_scope::file_generation_scope(float generation) : saved_(file_object_version)
{
    file_object_version = generation;
}

file_generation_scope::~file_generation_scope()
{
    file_object_version = saved_;
}

float ask_object_generation(const QString& prompt)
{
    const QString offered = single_to_string(program_object_version, 5, 2);
    while (true) {
        QString answer = offered;
        dialogs().input_box(QStringLiteral("Object generation"), prompt, answer);
        const float generation = single_from_string_nan(answer);
        if (generation > 0)
            return generation;
    }
}
