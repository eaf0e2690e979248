// The padded password files (the supervisor's password, the SQL connection settings): the text
// read from among its padding words, then, when its length fits the layout, written again and read
// back to the same text.
#include "engine/password_files.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"

#include <cstdint>
#include <cstdlib>

FUZZ_TARGET(password_files)
{
    const QString path = fuzz_input_file(data, size, QStringLiteral("password.bin"));
    QString text;
    if (!read_password_from_file(text, path) || text.size() > UINT16_MAX)
        return;
    const QString again = fuzz_input_file(nullptr, 0, QStringLiteral("again.bin"));
    QString read_again;
    if (!write_password_file(text, again) || !read_password_from_file(read_again, again) || read_again != text)
        std::abort();
}

FUZZ_SEEDS(password_files)
{
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed.bin"));
    for (const QString& text : {QString(), QStringLiteral("7k8w2p9d4x"),
                                QStringLiteral("Driver={SQL Server};Server=line;Pwd=\u00e4\u00f6\u00fc;")}) {
        write_password_file(text, path);
        seeds.add(QStringLiteral("length_%1.bin").arg(text.size()), file_bytes(path));
    }
}
